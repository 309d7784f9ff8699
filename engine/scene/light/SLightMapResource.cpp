/*
 * Loads, saves and hands out the light maps of one map as a list addressed by index.
 * LoadOverlapped builds the path from the map's name and its own, takes the pending mark and
 * queues the file; Serialize fills the list, and FileOverlapAsynComplete settles the load and
 * completes the light maps. Save uses the same path and Serialize. SetOwnerMap has to come first,
 * since no path exists without an owner, and so does SetSceneHost, since the loader and the
 * quality table are reached through it.
 */
#include "engine/scene/light/SLightMapResource.h"

#include <cstdio>

#include "engine/base/core/SCRuntime.h"
#include "engine/base/io/SArchive.h"
#include "engine/base/pak/SGFileArchive.h"
#include "engine/base/resource/IResourceHost.h"
#include "engine/base/resource/IResourceLoader.h"
#include "engine/graphic/device/SEngineCapabilityTable.h"
#include "engine/scene/light/SLightMap.h"
#include "engine/sceneapi/ISceneHost.h"

S_IMPLEMENT_CLASS(SLightMapResource, SGraphicObject);

namespace
{
// The least an entry of the list takes in the file: its present flag.
constexpr uint32_t LIGHT_MAP_ENTRY_BYTES = 4;

// Names become a path: one that is absolute or climbs out with ".." would reach files outside
// the game folder.
bool IsSafeLightMapName(const char* name)
{
    if (name[0] == '\0' || name[0] == '/' || name[0] == '\\')
        return false;
    const char* segment = name;
    // The terminator counts as a separator, so the last segment is tested too. "a/../b" fails on
    // its second segment; "..a" has three characters and passes.
    for (const char* at = name;; ++at)
    {
        if (*at != '/' && *at != '\\' && *at != '\0')
            continue;
        if (at - segment == 2 && segment[0] == '.' && segment[1] == '.')
            return false;
        if (*at == '\0')
            return true;
        segment = at + 1;
    }
}
} // namespace

SLightMapResource::SLightMapResource() = default;

SLightMapResource::~SLightMapResource()
{
    ReleaseLightMaps();
}

void SLightMapResource::ReleaseLightMaps()
{
    for (SLightMap* lightMap : m_lightMaps)
        if (lightMap != nullptr)
            lightMap->Release();
    m_lightMaps.clear();
}

void SLightMapResource::Clear()
{
    ReleaseLightMaps();
    // LoadOverlapped refuses a failed resource; resetting the flags here is what lets it be queued
    // again.
    m_loaded.store(0);
    m_failed.store(0);
    ClearLoadRequest();
}

int32_t SLightMapResource::GetFilePath(char* path) const
{
    if (path == nullptr)
        return 0;
    path[0] = '\0';
    if (m_ownerMap == nullptr || !IsSafeLightMapName(m_ownerMap->GetName()) ||
        !IsSafeLightMapName(GetName()))
        return 0;
    // snprintf returns the length the whole text needs, terminator left out, so a result equal to
    // FILE_NAME_SIZE already means a cut path.
    const int length = std::snprintf(path, FILE_NAME_SIZE, "Map/%s/%s.%s", m_ownerMap->GetName(),
                                     GetName(), s_runtime.className);
    // A cut path would name another file.
    if (length < 0 || static_cast<uint32_t>(length) >= FILE_NAME_SIZE)
    {
        path[0] = '\0';
        return 0;
    }
    return 1;
}

void SLightMapResource::Serialize(SArchive& archive)
{
    if (archive.IsSaving())
    {
        archive.WriteUInt32(static_cast<uint32_t>(m_lightMaps.size()));
        for (SLightMap* lightMap : m_lightMaps)
            SWriteEmbeddedObject(archive, lightMap);
        return;
    }
    ReleaseLightMaps();
    uint32_t count = 0;
    archive.ReadUInt32(count);
    if (archive.HasFailed() != 0)
        return;
    // Every entry takes at least its flag: a larger count is not this file's.
    const uint32_t left =
        archive.GetSize() > archive.Tell() ? archive.GetSize() - archive.Tell() : 0;
    // Checked before reserve, so a damaged count cannot ask for a huge block: with 40 bytes left,
    // at most 10 entries pass.
    if (count > left / LIGHT_MAP_ENTRY_BYTES)
    {
        archive.SetFailed();
        return;
    }
    m_lightMaps.reserve(count);
    for (uint32_t i = 0; i < count && archive.HasFailed() == 0; ++i)
    {
        SGraphicObject* object = nullptr;
        if (SReadEmbeddedObject(archive, object) == 0)
            break;
        SLightMap* lightMap = dynamic_cast<SLightMap*>(object);
        if (lightMap == nullptr && object != nullptr)
            object->Release();
        // Null is stored too: dropping the entry would shift the later light maps to lower
        // indices.
        m_lightMaps.push_back(lightMap);
    }
}

void SLightMapResource::PostLoad()
{
    for (SLightMap* lightMap : m_lightMaps)
        if (lightMap != nullptr)
            lightMap->PostLoad();
}

void SLightMapResource::FileOverlapAsynComplete(void* reserved, int32_t result)
{
    SGraphicObject::FileOverlapAsynComplete(reserved, result);
    PostLoad();
}

int32_t SLightMapResource::Save()
{
    char path[FILE_NAME_SIZE];
    if (GetFilePath(path) == 0)
        return 0;
    SGFileArchive archive(1, 0);
    if (!archive.Open(path))
        return 0;
    archive.WriteUInt32(FILE_MAGIC);
    archive.WriteUInt32(FILE_VERSION);
    archive.WriteCString(GetName());
    Serialize(archive);
    // Closed before the failure check, so an error met while closing counts too.
    archive.Close();
    // A short write (a full disk) leaves a broken file: not a saved one.
    return archive.HasFailed() != 0 ? 0 : 1;
}

int32_t SLightMapResource::LoadOverlapped(int32_t priority)
{
    if (IsFailed() != 0 || IsPending() != 0 || m_ownerMap == nullptr)
        return 0;
    char path[FILE_NAME_SIZE];
    if (GetFilePath(path) == 0)
        return 0;
    // Pending is taken before the request leaves: its completion may run before Overlapped
    // returns.
    if (TakeLoadRequest() == 0)
        return 0;
    // Cleared after the request is taken but before it is queued: a fast completion sets these
    // flags, and clearing them later would wipe its result.
    m_loaded.store(0);
    m_failed.store(0);
    IResourceHost* host = SceneHost().Resources;
    IResourceLoader* loader = host != nullptr ? host->GetResourceLoader() : nullptr;
    const int32_t result = loader != nullptr ? loader->Overlapped(this, path, priority) : 0;
    // A result of 0 means nothing was queued and no completion will come, so the pending mark is
    // given back and a later call can try again.
    if (result == 0)
        ClearLoadRequest();
    return result;
}

void SLightMapResource::UpdateDownLoadRevision()
{
    IResourceHost* host = SceneHost().Resources;
    if (host == nullptr || host->IsDownloadEnabled() == 0)
        return;
    IResourceLoader* loader = host->GetResourceLoader();
    char path[FILE_NAME_SIZE];
    if (loader != nullptr && GetFilePath(path) != 0)
        loader->UpdateDownLoadRevision(path);
}

uint32_t SLightMapResource::GetMemorySize()
{
    // Capacity, not size: reserved slots take memory as well.
    uint32_t bytes = GetRuntimeClass()->instanceSize +
                     static_cast<uint32_t>(m_lightMaps.capacity() * sizeof(SLightMap*));
    for (SLightMap* lightMap : m_lightMaps)
        if (lightMap != nullptr)
            bytes += lightMap->GetMemorySize();
    return bytes;
}

SLightMap* SLightMapResource::GetItem(int32_t index)
{
    ISceneDevice* sceneDevice = SceneHost().Device;
    // Asked on each call, so switching light maps off or on in the quality table takes effect
    // without a reload.
    if (sceneDevice == nullptr || sceneDevice->GetQualityTable().Current().LightMapEnable == 0)
        return nullptr;
    if (index < 0 || static_cast<size_t>(index) >= m_lightMaps.size())
        return nullptr;
    return m_lightMaps[static_cast<size_t>(index)];
}
