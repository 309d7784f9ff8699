#include "engine/base/resource/SResourceRegistry.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/base/codec/SCrc32.h"
#include "engine/base/resource/IResourceHost.h"
#include "engine/base/resource/SGraphicObject.h"
#include "engine/base/system/STime.h"

namespace
{
// Bytes of the key text "Class#name", terminator included.
constexpr size_t KEY_TEXT_SIZE = 256;
// The longest resource name an object can carry.
constexpr size_t MAX_RESOURCE_NAME = 127;
constexpr float SWEEP_SECONDS = 12.0f;
constexpr float LOW_MEMORY_SWEEP_SECONDS = 5.0f;

using SEntries = std::map<uint32_t, SGraphicObject*>;

// Visits the entries in key order. The visit may free objects, and a freed
// object's destructor may release (and so remove) other entries, so the walk
// goes on from the key rather than from an iterator.
template <class Visit> void WalkEntries(SEntries& entries, Visit visit)
{
    SEntries::iterator at = entries.begin();
    while (at != entries.end())
    {
        uint32_t key = at->first;
        visit(at);
        at = entries.upper_bound(key);
    }
}

// Removes the entry, then drops the registry's reference.
void FreeEntry(SEntries& entries, SEntries::iterator at)
{
    SGraphicObject* object = at->second;
    entries.erase(at);
    if (object != nullptr)
        object->Release();
}

// One pass that frees every object held by the registry alone (and not
// pending, unless `evenPending`); the number freed. Caller holds the lock.
uint32_t FreeUnused(SResourceRegistry* registry, bool evenPending)
{
    uint32_t freed = 0;
    WalkEntries(registry->m_entries,
                [&](SEntries::iterator at)
                {
                    SGraphicObject* object = at->second;
                    if (object == nullptr)
                    {
                        registry->m_entries.erase(at);
                        return;
                    }
                    if (object->GetRefCount() != 1 || (!evenPending && object->IsPending()))
                        return;
                    FreeEntry(registry->m_entries, at);
                    ++freed;
                });
    return freed;
}
} // namespace

SResourceRegistry::SResourceRegistry()
{
    m_lock.Init();
}

SResourceRegistry::~SResourceRegistry()
{
    SResourceRegistryDestroy(this);
}

void SResourceRegistryInit(SResourceRegistry* registry)
{
    if (registry == nullptr)
        return;
    SScopedLock lock(registry->m_lock);
    // Nothing of an earlier use is dropped without its references.
    if (!registry->m_entries.empty())
        SResourceRegistryDestroy(registry);
    registry->m_sweepSeconds = 0.0f;
}

void SResourceRegistryDestroy(SResourceRegistry* registry)
{
    if (registry == nullptr)
        return;
    SScopedLock lock(registry->m_lock);
    while (FreeUnused(registry, true) != 0)
    {
    }
    SEntries left;
    left.swap(registry->m_entries);
    for (const auto& entry : left)
    {
        if (entry.second != nullptr)
            SGraphicOutputLine(std::string(entry.second->GetName()) + " is unfree ");
    }
    for (const auto& entry : left)
    {
        if (entry.second != nullptr)
            entry.second->Release();
    }
}

uint32_t SResourceKey(SResourceRegistry* /*registry*/, const char* className, const char* name)
{
    if (className == nullptr || name == nullptr)
        return SGraphicObject::NO_KEY;
    char text[KEY_TEXT_SIZE];
    int length = std::snprintf(text, sizeof(text), "%s#%s", className, name);
    // A cut text could be the key of another resource.
    if (length < 0 || static_cast<size_t>(length) >= sizeof(text))
        return SGraphicObject::NO_KEY;
    return SToCrc32(text, length);
}

SGraphicObject* SResourceFindOrCreate(SResourceRegistry* registry, const char* className,
                                      const char* name, int32_t create)
{
    if (registry == nullptr || className == nullptr || name == nullptr)
        return nullptr;
    // Only resources with a folder are registered.
    const SCRuntime* runtime = SCRuntime::FindClass(className);
    if (SGraphicObject::GetResFolderByClass(runtime) == nullptr)
        return nullptr;
    // Neither the key text nor the object's name may be cut: a cut name would
    // load another resource's file, a cut key find another resource.
    size_t nameLength = std::strlen(name);
    if (nameLength > MAX_RESOURCE_NAME || std::strlen(className) + 1 + nameLength >= KEY_TEXT_SIZE)
        return nullptr;
    uint32_t key = SResourceKey(registry, className, name);

    SScopedLock lock(registry->m_lock);
    SEntries::iterator found = registry->m_entries.find(key);
    if (found != registry->m_entries.end() && found->second != nullptr)
    {
        found->second->AddRef();
        found->second->SetLastUseTime(SGetMilliSecondes());
        return found->second;
    }
    if (!create)
        return nullptr;
    SObject* created = SCRuntime::CreateObject(runtime);
    if (created == nullptr)
        return nullptr;
    if (!created->IsKindOf(&SGraphicObject::s_runtime))
    {
        created->Release();
        return nullptr;
    }
    SGraphicObject* object = static_cast<SGraphicObject*>(created);
    registry->m_entries[key] = object;
    // One reference for the registry (the creator's), one for the caller.
    object->AddRef();
    object->SetName(name);
    object->SetLastUseTime(SGetMilliSecondes());
    object->SetRegistryKey(key);
    return object;
}

SGraphicObject* SResourceFind(SResourceRegistry* registry, uint32_t key)
{
    if (registry == nullptr)
        return nullptr;
    SScopedLock lock(registry->m_lock);
    SEntries::iterator found = registry->m_entries.find(key);
    return found != registry->m_entries.end() ? found->second : nullptr;
}

SGraphicObject* SResourceFindRef(SResourceRegistry* registry, uint32_t key)
{
    if (registry == nullptr)
        return nullptr;
    SScopedLock lock(registry->m_lock);
    SEntries::iterator found = registry->m_entries.find(key);
    if (found == registry->m_entries.end() || found->second == nullptr)
        return nullptr;
    found->second->AddRef();
    return found->second;
}

void SResourceRelease(SResourceRegistry* registry, SGraphicObject* object, int32_t registryAware)
{
    if (object == nullptr)
        return;
    if (!registryAware || registry == nullptr || object->GetRegistryKey() == SGraphicObject::NO_KEY)
    {
        object->Release();
        return;
    }
    // Under the lock no one can find the object between the count test and
    // the removal.
    SScopedLock lock(registry->m_lock);
    if (object->GetRefCount() == 1)
    {
        object->Release();
        return;
    }
    // Still used by others: nothing more to do.
    if (object->Release() != 1)
        return;
    SEntries::iterator found = registry->m_entries.find(object->GetRegistryKey());
    if (found == registry->m_entries.end())
        return;
    if (found->second != object)
    {
        SGraphicOutputLine(std::string("Error: Resource ") + object->GetName() + "." +
                           object->GetRuntimeClass()->className);
        return;
    }
    FreeEntry(registry->m_entries, found);
}

void SResourceGarbageCollect(SResourceRegistry* registry, float seconds)
{
    if (registry == nullptr)
        return;
    SScopedLock lock(registry->m_lock);
    registry->m_sweepSeconds += seconds;
    IResourceHost* host = SGetResourceHost();
    float interval =
        host != nullptr && host->IsLowMemState() ? LOW_MEMORY_SWEEP_SECONDS : SWEEP_SECONDS;
    if (registry->m_sweepSeconds < interval)
        return;
    uint32_t now = SGetMilliSecondes();
    WalkEntries(registry->m_entries,
                [&](SEntries::iterator at)
                {
                    SGraphicObject* object = at->second;
                    if (object == nullptr)
                    {
                        registry->m_entries.erase(at);
                        return;
                    }
                    if (object->GetRefCount() != 1)
                    {
                        object->SetLastUseTime(0);
                        return;
                    }
                    // Held by the registry alone from now on: its idle time starts.
                    if (object->GetLastUseTime() == 0)
                    {
                        object->SetLastUseTime(now);
                        return;
                    }
                    if (object->IsPending())
                        return;
                    if (now - object->GetLastUseTime() >= SRESOURCE_IDLE_MS)
                        FreeEntry(registry->m_entries, at);
                });
    registry->m_sweepSeconds = 0.0f;
}

void SResourcePurge(SResourceRegistry* registry)
{
    if (registry == nullptr)
        return;
    SScopedLock lock(registry->m_lock);
    // Freeing an object may leave the resources it held to the registry
    // alone: another pass frees those.
    while (!registry->m_entries.empty() && FreeUnused(registry, false) != 0)
    {
    }
}
