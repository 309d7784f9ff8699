#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/math/SBox.h"
#include "engine/base/math/SVector3.h"
#include "engine/base/resource/SGraphicObject.h"
#include "engine/scene/IMap.h"
#include "engine/scene/light/SLightMap.h"

class SLightMapResource;
class SSceneNode;

/// One loaded map ("Map/<name>.SMap"): the scene nodes placed in it (owned, one reference each;
/// entries that were not scene nodes in the file stay empty), its light maps, and its rendering
/// settings (post-processing, depth of field, global lighting). Registered as "SMap". Render
/// thread only.
class SMap : public SGraphicObject, public IMap
{
    S_DECLARE_CLASS(SMap)

public:
    SMap();

    /// The defaults of every field (the node and batch lists are not touched).
    void Reset();
    /// Reads the fields of files from version 300 on (older layouts lack their later fields);
    /// writes them all in the current layout.
    void Serialize(SArchive& archive) override;
    /// Ends the load (result -1 cancelled, 0 failed, else loaded): reads the navigation of the
    /// map's slot; a loaded map's nodes are completed and placed in the slot's scene, effects
    /// marked as the map's and unready meshes asked to load; the end is reported and the global
    /// lighting applied. A map no slot names only keeps its flags.
    void FileOverlapAsynComplete(void* reserved, int32_t result) override;
    /// Empties the map: waits for a running load, clears the slot's scene, releases the nodes
    /// and the light maps.
    void Unload();

    /// The node named `name` (borrowed) once the map is ready, else null.
    SSceneNode* FindSceneNodeByName(const char* name);
    /// The light map of `index` (borrowed), or null: no light maps, or not ready yet (then a
    /// loading resource refreshes its download and an idle one is asked to load).
    SLightMap* GetLightMap(int32_t index) override;
    /// Nothing: every curve is loaded with the camera tracks.
    void LoadMapCurve(const char* curveName) override;
    /// Nothing: the tracks stay loaded.
    void UnLoadMapCurve(const char* curveName) override;
    /// 1 when on-demand download is off, or the map is ready and its light maps are absent or
    /// ready (unready ones are asked to load or refresh); 0 while the map is not ready.
    int32_t CheckResourcesReady();
    int32_t IsResourcesReady() override { return CheckResourcesReady(); }
    void GetPostRenderValues(SMapPostRenderValues* values) override;
    void GetDepthOfFieldDistances(float* nearDistance, float* focusDistance,
                                  float* farDistance) override;

    // The camera-action share: no action is ever set on a map yet.
    int32_t IsCameraActionPlayerBusy() override { return 0; }
    void StopCameraActionPlayer() override {}
    ICameraAction* GetRunningCameraAction() override { return nullptr; }
    void UpdateCameraActions(float /*seconds*/) override {}

    const std::vector<SSceneNode*>& GetSceneNodes() const { return m_sceneNodes; }
    /// Appends `node` (one reference passed in; null allowed).
    void AddSceneNode(SSceneNode* node) { m_sceneNodes.push_back(node); }
    SLightMapResource* GetLightMapResource() const { return m_lightMaps; }
    /// Takes `resource` (one reference passed in; null clears) and becomes its owner.
    void SetLightMapResource(SLightMapResource* resource);

    // Stored settings, written back unchanged.
    uint32_t RenderSettingA = 3;
    uint32_t RenderSettingB = 0;
    uint32_t SettingC = 0;
    uint32_t SettingD = 0;
    SBox Bounds{};
    float LightingScales[3] = {0.0f, 1.0f, 1.0f};
    uint32_t SkeletalBucketSwitch = 0;
    float BloomIntensity = 1.3f;
    float BaseIntensity = 0.85f;
    float BaseSaturation = 1.0f;
    float BloomSaturation = 1.0f;
    float BloomThreshold = 0.55f;
    float BloomBlurSpread = 2.0f;
    /// Near, focus and far.
    float DofDistances[3] = {40.0f, 100.0f, 28000.0f};
    float DofStepScale = 2.0f;
    float DofBlurSpread = 1.5f;
    SVector3 GlobalLightVector{0.3f, 1.0f, 0.8f};
    uint32_t GlobalColor = 0xFFFFFFFFu;
    uint32_t GlobalLightMode = 1;

    /// Enters every named node under its name; a later node of a name replaces an earlier one.
    /// Load completion fills it.
    void BuildNameMap();

protected:
    ~SMap() override;

private:
    /// The facade slot holding a map of this map's name, or -1.
    int32_t FindSlotByName();
    /// The facade slot holding this map, or -1.
    int32_t FindSlotByPointer();
    void PlaceSceneNodes(int32_t slot);
    void ReadFields(SArchive& archive);
    void WriteFields(SArchive& archive);
    void ReadSceneNodes(SArchive& archive);
    void ReleaseSceneNodes();

    std::vector<SSceneNode*> m_sceneNodes;    // one reference each (null entries allowed)
    SLightMapResource* m_lightMaps = nullptr; // one reference
    // Keyed by the whole name: two names of one hash must not find each other's node.
    std::unordered_map<std::string, SSceneNode*> m_nodeNames;
};

/// The first object of `objects` named exactly `name`, else null (also for a null name).
SGraphicObject* SFindGraphicObjectByName(const std::vector<SGraphicObject*>& objects,
                                         const char* name);
