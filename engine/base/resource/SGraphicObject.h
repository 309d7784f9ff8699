#pragma once

#include <atomic>
#include <cstdint>
#include <functional>

#include "engine/base/core/SObject.h"

class SArchive;

/// The base of every engine resource: an object with a name that lives in one
/// resource file ("Folder/name.Class") and is loaded at once from memory or
/// in the background by the resource loader. It keeps the state of its load
/// (pending, loaded, failed) and the key under which the resource registry
/// holds it.
///
/// Threads: LoadOverlapped, UpdateDownLoadRevision and WaitLoaded on any
/// thread; FileOverlapAsynComplete and LoadFromBuffer on the thread that runs
/// the loader's completions (normally the render thread); Save on the calling
/// thread. The load flags are atomic; the registry's bookkeeping (key and
/// last-use time) is changed only under the registry's lock.
class SGraphicObject : public SObject
{
    S_DECLARE_CLASS(SGraphicObject)

public:
    /// The magic at the start of a resource file, the bytes "TLVK".
    static constexpr uint32_t FILE_MAGIC = 0x4B564C54u;
    /// The version written into resource files.
    static constexpr uint32_t FILE_VERSION = 366;
    /// The oldest version that is read.
    static constexpr uint32_t OLDEST_VERSION = 300;
    /// The registry key of an object that the registry does not hold.
    static constexpr uint32_t NO_KEY = 0xFFFFFFFFu;
    /// Bytes of a file-name buffer, terminator included.
    static constexpr uint32_t FILE_NAME_SIZE = 256;

    SGraphicObject();

    /// Does nothing here; every resource class writes and reads its fields.
    void Serialize(SArchive& archive) override;
    /// Does nothing here.
    virtual void PostLoad();
    /// 0 here.
    virtual int32_t CopyFrom(SGraphicObject* source);
    /// 1 here.
    virtual int32_t IsReady();
    /// Ends a load: result -1 (cancelled) leaves neither loaded nor failed, 0 fails it, any other
    /// value makes it loaded; pending is cleared last.
    virtual void FileOverlapAsynComplete(void* reserved, int32_t result);
    /// Writes the resource file (header, then Serialize); 1, or 0 when the file cannot be
    /// created, the name is not a safe path or a write fell short.
    virtual int32_t Save();
    /// Queues a background load with the loader; its result, or 0 when the load failed before,
    /// one is pending, there is no loader or it refused (pending stays clear).
    virtual int32_t LoadOverlapped(int32_t priority);
    /// While a load is pending and on-demand downloading is on, asks the loader to keep the
    /// file's download alive and most urgent.
    virtual void UpdateDownLoadRevision();
    /// The bytes of the object's buffers; 0 here.
    virtual uint32_t GetMemorySize();

    /// The resource folder of the class ("Mesh/", "Texture/", "Map/", "Effect/", "Animation/"),
    /// or null for a class without one (or a null class).
    static const char* GetResFolderByClass(const SCRuntime* runtime);
    /// The resource folder of the object's class as file names use it (light maps have none
    /// here), or null.
    static const char* GetResFolder(SGraphicObject* object);
    /// Writes "Folder/name.Class" (or "name.Class") into `fileName` (FILE_NAME_SIZE bytes); 1, or
    /// 0 with an empty text for a null object, a name that is absolute or holds a ".." segment,
    /// or a text that does not fit. Nothing for a null buffer (0).
    static int32_t GetFileName(SGraphicObject* object, char* fileName);
    /// Parses a whole resource file image into the object: 1 when the header was valid and the
    /// data was read; 0, logged with the object's file name and the cause, for an empty file, a
    /// wrong magic, an old version, a name or data cut short or that does not fit, or objects
    /// that cannot be made (0 without a line for a null object or buffer). The file's name
    /// becomes the object's only once the header is valid.
    static int32_t LoadFromBuffer(SGraphicObject* object, const void* bytes, uint32_t count);
    /// Queues a load when none ran yet and runs the loader's completions on this thread until
    /// the load ends; 1 when the object is loaded, else 0.
    static int32_t WaitLoaded(SGraphicObject* object);

    /// 1 while a background load is queued or running.
    int32_t IsPending() const { return m_pendingRequest.load() != 0 ? 1 : 0; }
    /// The number of objects of the process whose background load is queued or running (an
    /// object that goes while pending leaves the count). Any thread.
    static uint32_t GetPendingLoadCount();
    /// 1 after a load that succeeded.
    int32_t IsLoaded() const { return m_loaded.load(); }
    /// 1 after a load that failed.
    int32_t IsFailed() const { return m_failed.load(); }
    /// The number of the background load request that is pending (never 0), or 0 when none is:
    /// the loader completes an object only for that request, so a completion of an earlier
    /// request, or of another object of the same name that is gone, is dropped.
    uint32_t GetLoadRequest() const { return m_pendingRequest.load(); }

    /// The registry key, or NO_KEY. Registry bookkeeping.
    uint32_t GetRegistryKey() const { return m_registryKey; }
    /// Registry bookkeeping: sets the key.
    void SetRegistryKey(uint32_t key) { m_registryKey = key; }
    /// The last-use time in milliseconds, 0 while not timed. Registry bookkeeping.
    uint32_t GetLastUseTime() const { return m_userWord0; }
    /// Registry bookkeeping: sets the last-use time.
    void SetLastUseTime(uint32_t ms) { m_userWord0 = ms; }

protected:
    ~SGraphicObject() override;

    /// Marks a background load pending under a new request number, before the request leaves
    /// (its completion may run on another thread before Overlapped returns); the number, or 0
    /// when a load is pending already.
    uint32_t TakeLoadRequest();
    /// Clears pending (the request did not leave, or the load ended) and takes the object out
    /// of GetPendingLoadCount when it was pending.
    void ClearLoadRequest();

    std::atomic<uint32_t> m_pendingRequest{0}; // the pending request's number, 0 when none
    std::atomic<int32_t> m_loaded{0};
    std::atomic<int32_t> m_failed{0};
    uint32_t m_registryKey = NO_KEY;
};

/// Writes or reads the scene-node part of an embedded effect's data.
using SSceneNodeSerializeFunc = void (*)(SGraphicObject* node, SArchive& archive);
/// Writes or reads an effect's reference to its effect resource.
using SEffectResSerializeFunc = void (*)(SGraphicObject* effect, SArchive& archive);

/// Installs the scene's node serializer (or null) used for embedded effects; at start-up.
void SSetSceneNodeSerializeFunc(SSceneNodeSerializeFunc func);
/// Installs the effects' resource-reference serializer (or null); at start-up.
void SSetEffectResSerializeFunc(SEffectResSerializeFunc func);

/// Writes a reference to a shared resource: 0 for null, else 1, the class name and the name.
void SWriteObjectRef(SArchive& archive, SGraphicObject* object);
/// Reads a reference and finds or creates the resource in the host's registry; `object` gets it
/// with one reference for the caller, or null (no resource, no registry, a class without a
/// folder). 1, or 0 with null when the archive failed (a name over 255 bytes).
int32_t SReadObjectRef(SArchive& archive, SGraphicObject*& object);
/// Writes an embedded object: 0 for null, else 1, the class name, the name and the object's data
/// (for an effect its scene-node part and its effect-resource reference). A missing serializer
/// marks the archive failed.
void SWriteEmbeddedObject(SArchive& archive, SGraphicObject* object);
/// Reads an embedded object, creating it by class name; `object` gets the new unregistered
/// object (the caller owns it) or null. 1, or 0 with null and the archive failed when a name is
/// over 255 bytes, the class is unknown or not a resource, or its data fails (what was made is
/// released).
int32_t SReadEmbeddedObject(SArchive& archive, SGraphicObject*& object);
/// Reads a count and that many embedded objects, each entry taking at least `minEntryBytes`: a
/// count the bytes left cannot hold fails the archive before anything is made. Objects of the
/// class named `className` or a subclass go to `keep` with their reference; null entries are
/// passed over and objects of other classes released. Stops at the first entry that fails.
void SReadEmbeddedObjects(SArchive& archive, uint32_t minEntryBytes, const char* className,
                          const std::function<void(SGraphicObject*)>& keep);

/// Splits "name.ext" at the last dot between the second and the second-from-last character into
/// `name` and `extension` (buffers of the given sizes); 1, or 0 (outputs empty) for a path under 3
/// characters, no such dot, a one-character extension or outputs too small.
int32_t SSplitFileExt(const char* path, char* extension, uint32_t extensionSize, char* name,
                      uint32_t nameSize);
/// A new render-resource key: `typeCode` or'ed with a process-wide counter (from 0, advanced
/// atomically) shifted left by 16.
uint32_t SNewResourceKey(uint16_t typeCode);
