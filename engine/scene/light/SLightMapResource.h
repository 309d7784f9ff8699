#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/base/resource/SGraphicObject.h"
#include "engine/sceneapi/ISceneHost.h"

class SLightMap;

/// The light maps of one map, in one file beside the map's ("Map/<map>/<name>.SLightMapResource")
/// that the map asks to load on first use. It holds its light maps (owned; entries that were not
/// light maps in the file stay empty) and the map that owns it (not counted). Registered as
/// "SLightMapResource". Render thread only.
class SLightMapResource : public SGraphicObject
{
    S_DECLARE_CLASS(SLightMapResource)

public:
    SLightMapResource();

    /// A count, then the light maps as embedded objects; reading replaces the list, and a count
    /// larger than the bytes left could hold fails the read.
    void Serialize(SArchive& archive) override;
    /// Completes every light map.
    void PostLoad() override;
    /// Ends a load (result -1 neither ready nor failed, 0 failed, else ready), then PostLoad.
    void FileOverlapAsynComplete(void* reserved, int32_t result) override;
    /// Writes the file (header, version 366, name, fields); 0 without an owning map or when the
    /// file cannot be written, else 1.
    int32_t Save() override;
    /// Queues the file with the loader; 0 (nothing done) when the resource failed before, a load
    /// is pending or it has no owning map; else the loader's answer.
    int32_t LoadOverlapped(int32_t priority) override;
    /// With on-demand download on, asks the loader to refresh the file's download.
    void UpdateDownLoadRevision() override;
    /// The object, the list and every light map.
    uint32_t GetMemorySize() override;

    /// The light map of `index` (borrowed) while the render quality enables light maps and the
    /// index is in the list; else null.
    SLightMap* GetItem(int32_t index);
    /// Releases every light map and clears ready, failed and pending.
    void Clear();

    /// The owning map (not counted; null allowed).
    void SetOwnerMap(SGraphicObject* map) { m_ownerMap = map; }
    SGraphicObject* GetOwnerMap() const { return m_ownerMap; }
    size_t GetCount() const { return m_lightMaps.size(); }
    /// Appends `lightMap` (one reference passed in; null allowed).
    void Add(SLightMap* lightMap) { m_lightMaps.push_back(lightMap); }
    /// "Map/<map>/<name>.SLightMapResource" into `path` (FILE_NAME_SIZE bytes); 1, or 0 with an
    /// empty text without an owning map, for a name that is absolute or climbs with "..", or a
    /// path that does not fit.
    int32_t GetFilePath(char* path) const;

    /// Hands the object the facade's parts it works with (borrowed, outliving it; null: none).
    void SetSceneHost(const SSceneHost* host) { m_sceneHost = host; }
    /// The facade's parts it was handed.
    SSceneHost SceneHost() const { return m_sceneHost != nullptr ? *m_sceneHost : SSceneHost(); }

protected:
    ~SLightMapResource() override;

private:
    const SSceneHost* m_sceneHost = nullptr; // borrowed
    void ReleaseLightMaps();

    std::vector<SLightMap*> m_lightMaps; // one reference each (null entries allowed)
    SGraphicObject* m_ownerMap = nullptr;
};
