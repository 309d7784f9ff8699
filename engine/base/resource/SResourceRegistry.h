#pragma once

#include <cstdint>
#include <map>

#include "engine/base/core/SMutex.h"

class SGraphicObject;

/// The resource registry: every shared resource exists once, under the
/// CRC-32 of "Class#name". The registry holds one reference of its own to each
/// object; an object held by the registry alone is freed by the periodic
/// sweep once it has been idle for 12,000 ms, by a purge, or when the registry
/// is destroyed. There is one per process (the graphics facade owns it).
///
/// Every operation takes the registry's recursive lock, so the render thread
/// (sweeps, completions, scenes) and the loader thread (references read with
/// the camera tracks) may use it at once; freeing an object may release
/// further resources from inside its destructor on the same thread. The
/// fields are touched only by the functions below.
struct SResourceRegistry
{
    /// An empty registry.
    SResourceRegistry();
    /// Destroys what is still registered (SResourceRegistryDestroy).
    ~SResourceRegistry();
    SResourceRegistry(const SResourceRegistry&) = delete;
    SResourceRegistry& operator=(const SResourceRegistry&) = delete;

    std::map<uint32_t, SGraphicObject*> m_entries; // key -> object holding one reference
    float m_sweepSeconds = 0.0f;                   // seconds since the last sweep
    SMutex m_lock;                                 // guards both fields
};

/// Idle time in milliseconds after which a resource held by the registry alone is freed.
constexpr uint32_t SRESOURCE_IDLE_MS = 12000;

/// Makes the registry empty (anything still in it is destroyed first) and restarts the sweep
/// timing.
void SResourceRegistryInit(SResourceRegistry* registry);
/// Frees what the registry alone holds, logs "<name> is unfree " for every object someone else
/// still holds, drops the registry's reference to those and empties the map.
void SResourceRegistryDestroy(SResourceRegistry* registry);
/// The CRC-32 of "Class#name"; 0xFFFFFFFF for a missing name or a text over 255 characters. The
/// registry is not consulted.
uint32_t SResourceKey(SResourceRegistry* registry, const char* className, const char* name);
/// The one resource of that class and name with a reference added for the caller, created and
/// registered when missing and `create` is not 0; null for a null argument, a class without a
/// resource folder (or unregistered), a name over 127 characters, a key text over 255
/// characters, a missing resource without `create`, or a class that cannot be made.
SGraphicObject* SResourceFindOrCreate(SResourceRegistry* registry, const char* className,
                                      const char* name, int32_t create);
/// The registered resource of the key, or null; no reference is added, so the pointer is only
/// good while the caller otherwise knows the object is held.
SGraphicObject* SResourceFind(SResourceRegistry* registry, uint32_t key);
/// The registered resource of the key with one reference added for the caller (released with
/// SResourceRelease or Release), or null. The reference is taken under the registry's lock, so
/// another thread's release cannot free the object between the lookup and its use: every caller
/// that keeps the pointer finds it this way.
SGraphicObject* SResourceFindRef(SResourceRegistry* registry, uint32_t key);
/// Drops the caller's reference. With `registryAware` set, an object that only the registry then
/// holds is freed and removed at once (an object of another key under its key is logged).
void SResourceRelease(SResourceRegistry* registry, SGraphicObject* object, int32_t registryAware);
/// The periodic sweep: once 12.0 s of frame time have gathered (5.0 s in the host's low-memory
/// state), frees every resource held by the registry alone, not pending and idle for 12,000 ms.
void SResourceGarbageCollect(SResourceRegistry* registry, float seconds);
/// Frees every resource held by the registry alone and not pending, again and again while a pass
/// frees something.
void SResourcePurge(SResourceRegistry* registry);
