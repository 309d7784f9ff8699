#include "engine/base/resource/SGraphicObject.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/base/pak/SGFileArchive.h"
#include "engine/base/pak/SGMemArchive.h"
#include "engine/base/resource/IResourceHost.h"
#include "engine/base/resource/IResourceLoader.h"
#include "engine/base/resource/SResourceRegistry.h"
#include "engine/base/system/SSleep.h"

S_IMPLEMENT_ABSTRACT_CLASS(SGraphicObject, SObject);

namespace
{
std::atomic<SSceneNodeSerializeFunc> g_sceneNodeSerialize{nullptr};
std::atomic<SEffectResSerializeFunc> g_effectResSerialize{nullptr};
std::atomic<uint32_t> g_resourceKeyCounter{0};
std::atomic<uint32_t> g_loadRequestCounter{0};
// Objects whose background load is queued or running, over the whole process.
std::atomic<uint32_t> g_pendingLoads{0};

// A new load request number, never 0 (the number of an object never requested).
uint32_t NextLoadRequest()
{
    uint32_t request = g_loadRequestCounter.fetch_add(1) + 1;
    return request != 0 ? request : g_loadRequestCounter.fetch_add(1) + 1;
}

// Bytes of the name buffers of references and embedded objects.
constexpr uint32_t REF_NAME_SIZE = 256;

// A class of a later subsystem, looked up by name: this layer only tests
// against it and never includes its header.
bool IsResourceClassOrDerived(const SCRuntime* runtime, const char* className)
{
    const SCRuntime* base = SCRuntime::FindClass(className);
    return base != nullptr && SCRuntime::IsDerivedFrom(base, runtime) != 0;
}

struct SFolderRule
{
    const char* className;
    const char* folder;
};

// Tested in this order; the first class the runtime class is or derives from
// gives the folder.
constexpr SFolderRule FOLDER_RULES[] = {
    {"SStaticMesh", "Mesh/"},
    {"SMaterial", "Texture/"},
    {"SMap", "Map/"},
    {"SEffect", "Effect/"},
    {"SSkeletalMesh", "Animation/"},
    {"SSkelAnimation", "Animation/"},
    {"SSkeletalMeshCFG", "Animation/"},
};

const char* FolderOf(const SCRuntime* runtime, bool lightMapsInMaps)
{
    if (runtime == nullptr)
        return nullptr;
    for (const SFolderRule& rule : FOLDER_RULES)
    {
        if (IsResourceClassOrDerived(runtime, rule.className))
            return rule.folder;
        // The registry files light maps with their maps; file names do not
        // (a light map names its own path).
        if (lightMapsInMaps && std::strcmp(rule.className, "SMap") == 0 &&
            IsResourceClassOrDerived(runtime, "SLightMapResource"))
            return "Map/";
    }
    return nullptr;
}

// Names become paths: one that is absolute or climbs out with ".." would
// reach files outside the game folder.
bool IsSafeResourceName(const char* name)
{
    if (name[0] == '/' || name[0] == '\\')
        return false;
    const char* segment = name;
    for (const char* at = name;; ++at)
    {
        if (*at == '/' || *at == '\\' || *at == '\0')
        {
            if (at - segment == 2 && segment[0] == '.' && segment[1] == '.')
                return false;
            if (*at == '\0')
                return true;
            segment = at + 1;
        }
    }
}

IResourceLoader* CurrentLoader()
{
    IResourceHost* host = SGetResourceHost();
    return host != nullptr ? host->GetResourceLoader() : nullptr;
}

bool IsEffect(SGraphicObject* object)
{
    return IsResourceClassOrDerived(object->GetRuntimeClass(), "SEffect");
}

// The data of an embedded object after its names: an effect's scene-node part
// and its effect-resource reference, for every other class its Serialize.
void SerializeEmbeddedData(SArchive& archive, SGraphicObject* object)
{
    if (!IsEffect(object))
    {
        object->Serialize(archive);
        return;
    }
    SSceneNodeSerializeFunc sceneNode = g_sceneNodeSerialize.load();
    SEffectResSerializeFunc effectRes = g_effectResSerialize.load();
    // Without the owners' functions the effect's data cannot be written or
    // read, and nothing after it in the file could be found.
    if (sceneNode == nullptr || effectRes == nullptr)
    {
        archive.SetFailed();
        return;
    }
    sceneNode(object, archive);
    effectRes(object, archive);
}

// Reads the present flag and the two names; 1 with the names, 0 for an absent
// object (flag 0) or a failed read (the archive says which).
int32_t ReadRefHeader(SArchive& archive, char* className, char* objectName)
{
    uint32_t present = 0;
    archive.ReadUInt32(present);
    if (present == 0 || archive.HasFailed())
        return 0;
    archive.ReadCString(className, REF_NAME_SIZE);
    archive.ReadCString(objectName, REF_NAME_SIZE);
    return archive.HasFailed() ? 0 : 1;
}

void WriteRefHeader(SArchive& archive, SGraphicObject* object)
{
    archive.WriteUInt32(1);
    archive.WriteCString(object->GetRuntimeClass()->className);
    archive.WriteCString(object->GetName());
}

// Names the object's file (by the object's own name: a damaged file's is not to be trusted)
// and what is wrong with it.
void LogLoadFailed(SGraphicObject* object, const std::string& cause)
{
    char fileName[SGraphicObject::FILE_NAME_SIZE];
    SGraphicObject::GetFileName(object, fileName);
    SGraphicOutputLine(std::string("Warning  ") + fileName + " Load Failed! " + cause);
}

constexpr const char* CUT_SHORT = "it is cut short or damaged";
} // namespace

void SSetSceneNodeSerializeFunc(SSceneNodeSerializeFunc func)
{
    g_sceneNodeSerialize.store(func);
}

void SSetEffectResSerializeFunc(SEffectResSerializeFunc func)
{
    g_effectResSerialize.store(func);
}

SGraphicObject::SGraphicObject() = default;

SGraphicObject::~SGraphicObject()
{
    // A load that never completes (its object went first) is no longer under way.
    ClearLoadRequest();
}

uint32_t SGraphicObject::GetPendingLoadCount()
{
    return g_pendingLoads.load();
}

void SGraphicObject::ClearLoadRequest()
{
    if (m_pendingRequest.exchange(0) != 0)
        g_pendingLoads.fetch_sub(1);
}

void SGraphicObject::Serialize(SArchive& /*archive*/)
{
}

void SGraphicObject::PostLoad()
{
}

int32_t SGraphicObject::CopyFrom(SGraphicObject* /*source*/)
{
    return 0;
}

int32_t SGraphicObject::IsReady()
{
    return 1;
}

void SGraphicObject::FileOverlapAsynComplete(void* /*reserved*/, int32_t result)
{
    // The outcome is published before pending clears: a thread in WaitLoaded
    // that sees pending end reads the final loaded flag.
    if (result == -1)
    {
        m_loaded.store(0);
        m_failed.store(0);
    }
    else if (result == 0)
    {
        m_loaded.store(0);
        m_failed.store(1);
    }
    else
    {
        m_loaded.store(1);
        m_failed.store(0);
    }
    ClearLoadRequest();
}

int32_t SGraphicObject::Save()
{
    char fileName[FILE_NAME_SIZE];
    if (!GetFileName(this, fileName))
        return 0;
    SGFileArchive archive(1, 0);
    if (!archive.Open(fileName))
        return 0;
    archive.WriteUInt32(FILE_MAGIC);
    archive.WriteUInt32(FILE_VERSION);
    archive.WriteCString(GetName());
    Serialize(archive);
    archive.Close();
    // A short write (a full disk) leaves a broken file: not a saved one.
    if (archive.HasFailed())
        return 0;
    m_marked = 0;
    return 1;
}

int32_t SGraphicObject::LoadOverlapped(int32_t priority)
{
    // A resource whose load failed is not loaded again this way.
    if (m_failed.load())
        return 0;
    // Pending is taken before the request leaves: the completion may run on
    // another thread before Overlapped returns, and a completion that finds
    // the object not pending is dropped. Taking it atomically also keeps two
    // threads from queueing the same object twice. Pending is the request's
    // number, which the loader's records carry: only their completion ends
    // this load.
    if (TakeLoadRequest() == 0)
        return 0;
    m_loaded.store(0);
    m_failed.store(0);
    char fileName[FILE_NAME_SIZE];
    IResourceLoader* loader = CurrentLoader();
    int32_t result = 0;
    if (loader != nullptr && GetFileName(this, fileName))
        result = loader->Overlapped(this, fileName, priority);
    if (!result)
        ClearLoadRequest();
    return result;
}

uint32_t SGraphicObject::TakeLoadRequest()
{
    uint32_t idle = 0;
    const uint32_t request = NextLoadRequest();
    if (!m_pendingRequest.compare_exchange_strong(idle, request))
        return 0;
    g_pendingLoads.fetch_add(1);
    return request;
}

void SGraphicObject::UpdateDownLoadRevision()
{
    IResourceHost* host = SGetResourceHost();
    if (host == nullptr || !host->IsDownloadEnabled() || !IsPending())
        return;
    IResourceLoader* loader = host->GetResourceLoader();
    char fileName[FILE_NAME_SIZE];
    if (loader != nullptr && GetFileName(this, fileName))
        loader->UpdateDownLoadRevision(fileName);
}

uint32_t SGraphicObject::GetMemorySize()
{
    return 0;
}

const char* SGraphicObject::GetResFolderByClass(const SCRuntime* runtime)
{
    return FolderOf(runtime, true);
}

const char* SGraphicObject::GetResFolder(SGraphicObject* object)
{
    return object != nullptr ? FolderOf(object->GetRuntimeClass(), false) : nullptr;
}

int32_t SGraphicObject::GetFileName(SGraphicObject* object, char* fileName)
{
    if (fileName == nullptr)
        return 0;
    fileName[0] = '\0';
    if (object == nullptr || !IsSafeResourceName(object->GetName()))
        return 0;
    const char* folder = GetResFolder(object);
    int length = std::snprintf(fileName, FILE_NAME_SIZE, "%s%s.%s", folder ? folder : "",
                               object->GetName(), object->GetRuntimeClass()->className);
    // A cut file name would name another file.
    if (length < 0 || static_cast<uint32_t>(length) >= FILE_NAME_SIZE)
    {
        fileName[0] = '\0';
        return 0;
    }
    return 1;
}

int32_t SGraphicObject::LoadFromBuffer(SGraphicObject* object, const void* bytes, uint32_t count)
{
    if (object == nullptr || bytes == nullptr)
        return 0;
    if (count == 0)
    {
        LogLoadFailed(object, "it is empty");
        return 0;
    }
    SGMemArchive archive(bytes, count, 0);
    uint32_t magic = 0;
    uint32_t version = 0;
    archive.ReadUInt32(magic);
    archive.ReadUInt32(version);
    // The magic first: a file of other bytes (noise, zeros) has no version to speak of.
    if (magic != FILE_MAGIC)
    {
        LogLoadFailed(object, "it is not a resource file");
        return 0;
    }
    if (archive.HasFailed())
    {
        LogLoadFailed(object, CUT_SHORT);
        return 0;
    }
    if (version < OLDEST_VERSION)
    {
        LogLoadFailed(object, "its version " + std::to_string(version) + " is older than " +
                                  std::to_string(OLDEST_VERSION));
        return 0;
    }
    char name[NAME_SIZE];
    archive.ReadCString(name, NAME_SIZE);
    if (archive.HasFailed())
    {
        LogLoadFailed(object, CUT_SHORT);
        return 0;
    }
    // The file's name replaces the object's once the header is known to be one. The file is
    // found by the object's name, so the two are almost always equal: the name is written only when
    // it differs, since threads that wait for the load read it (download revisions) while this
    // completion runs.
    if (std::strcmp(object->GetName(), name) != 0)
        object->SetName(name);
    archive.SetVersion(version);
    object->Serialize(archive);
    if (archive.HasFailed())
    {
        LogLoadFailed(object, CUT_SHORT);
        return 0;
    }
    return 1;
}

int32_t SGraphicObject::WaitLoaded(SGraphicObject* object)
{
    if (object == nullptr)
        return 0;
    if (!object->IsLoaded() && !object->IsFailed() && !object->IsPending())
        object->LoadOverlapped(1);
    while (object->IsPending())
    {
        IResourceLoader* loader = CurrentLoader();
        // Nothing could end the load without a loader.
        if (loader == nullptr)
            break;
        loader->ProcessTasks(0);
        object->UpdateDownLoadRevision();
        SSleepOneMs();
    }
    return object->IsLoaded();
}

void SWriteObjectRef(SArchive& archive, SGraphicObject* object)
{
    if (object == nullptr)
    {
        archive.WriteUInt32(0);
        return;
    }
    WriteRefHeader(archive, object);
}

int32_t SReadObjectRef(SArchive& archive, SGraphicObject*& object)
{
    object = nullptr;
    char className[REF_NAME_SIZE];
    char objectName[REF_NAME_SIZE];
    if (!ReadRefHeader(archive, className, objectName))
        return archive.HasFailed() ? 0 : 1;
    IResourceHost* host = SGetResourceHost();
    SResourceRegistry* registry = host != nullptr ? host->GetResourceRegistry() : nullptr;
    object = SResourceFindOrCreate(registry, className, objectName, 1);
    return 1;
}

void SWriteEmbeddedObject(SArchive& archive, SGraphicObject* object)
{
    if (object == nullptr)
    {
        archive.WriteUInt32(0);
        return;
    }
    WriteRefHeader(archive, object);
    SerializeEmbeddedData(archive, object);
}

int32_t SReadEmbeddedObject(SArchive& archive, SGraphicObject*& object)
{
    object = nullptr;
    char className[REF_NAME_SIZE];
    char objectName[REF_NAME_SIZE];
    if (!ReadRefHeader(archive, className, objectName))
        return archive.HasFailed() ? 0 : 1;
    // The format gives no length with which an object of an unknown class
    // could be passed over, so nothing after it can be read reliably: the
    // whole read fails.
    SObject* created = SCRuntime::CreateObjectByName(className);
    if (created == nullptr)
    {
        archive.SetFailed();
        return 0;
    }
    if (!created->IsKindOf(&SGraphicObject::s_runtime))
    {
        created->Release();
        archive.SetFailed();
        return 0;
    }
    SGraphicObject* embedded = static_cast<SGraphicObject*>(created);
    embedded->SetName(objectName);
    // An embedded object may embed others: each level reads through here
    // again, and a file must not decide how deep the calls go.
    if (archive.EnterEmbedded())
    {
        SerializeEmbeddedData(archive, embedded);
        archive.LeaveEmbedded();
    }
    if (archive.HasFailed())
    {
        embedded->Release();
        return 0;
    }
    object = embedded;
    return 1;
}

void SReadEmbeddedObjects(SArchive& archive, uint32_t minEntryBytes, const char* className,
                          const std::function<void(SGraphicObject*)>& keep)
{
    uint32_t count = 0;
    archive.ReadUInt32(count);
    if (archive.HasFailed())
        return;
    // A damaged or hostile count must not make objects past the end of the data.
    const uint32_t left = archive.GetSize() - std::min(archive.GetSize(), archive.Tell());
    if (count > left / minEntryBytes)
    {
        archive.SetFailed();
        return;
    }
    const SCRuntime* kind = SCRuntime::FindClass(className);
    for (uint32_t index = 0; index < count; ++index)
    {
        SGraphicObject* object = nullptr;
        // An unknown class fails the archive: the entries after it cannot be found.
        if (SReadEmbeddedObject(archive, object) == 0)
            return;
        if (object == nullptr)
            continue;
        if (kind == nullptr || object->IsKindOf(kind) == 0)
        {
            object->Release();
            continue;
        }
        keep(object);
    }
}

int32_t SSplitFileExt(const char* path, char* extension, uint32_t extensionSize, char* name,
                      uint32_t nameSize)
{
    if (extension != nullptr && extensionSize != 0)
        extension[0] = '\0';
    if (name != nullptr && nameSize != 0)
        name[0] = '\0';
    if (path == nullptr || extension == nullptr || name == nullptr)
        return 0;
    size_t length = std::strlen(path);
    if (length < 3)
        return 0;
    // The last dot from the second to the second-from-last character.
    size_t dot = 0;
    for (size_t at = length - 2; at >= 1; --at)
    {
        if (path[at] == '.')
        {
            dot = at;
            break;
        }
    }
    // No dot, or an extension of one character.
    if (dot == 0 || dot == length - 2)
        return 0;
    size_t nameLength = dot;
    size_t extensionLength = length - dot - 1;
    if (nameLength >= nameSize || extensionLength >= extensionSize)
        return 0;
    std::memcpy(name, path, nameLength);
    name[nameLength] = '\0';
    std::memcpy(extension, path + dot + 1, extensionLength + 1);
    return 1;
}

uint32_t SNewResourceKey(uint16_t typeCode)
{
    uint32_t counter = g_resourceKeyCounter.fetch_add(1);
    return static_cast<uint32_t>(typeCode) | (counter << 16);
}
