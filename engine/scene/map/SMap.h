#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/math/SBox.h"
#include "engine/base/math/SVector3.h"
#include "engine/base/resource/SGraphicObject.h"
#include "engine/graphic/pipeline/SStaticMeshBatchList.h"
#include "engine/scene/light/SLightMap.h"
#include "engine/sceneapi/IMap.h"
#include "engine/sceneapi/ISceneHost.h"

class SFluid;
class SLightMapResource;
class SSceneNode;
class SStaticMeshInstance;

/// One loaded map ("Map/<name>.SMap"): the scene nodes placed in it (owned, one reference each;
/// entries that were not scene nodes in the file stay empty), its light maps, the light-mapped
/// batches of its static meshes, and its rendering settings (post-processing, depth of field,
/// global lighting). Registered as "SMap". Render thread only.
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
    /// map's slot; a loaded map's nodes are completed and placed in the slot's scene, their
    /// collision shapes registered, fluids listed, effects marked as the map's and unready
    /// meshes asked to load; the static-mesh batches are built whatever the result; the end is
    /// reported and the global lighting applied. A map no slot names only keeps its flags.
    void FileOverlapAsynComplete(void* reserved, int32_t result) override;
    /// Empties the map: waits for a running load, clears the slot's scene, releases the nodes
    /// and the light maps, stops the sounds (music flagged to stay keeps playing) and destroys
    /// the batches.
    void Unload() override;

    /// Forgets the batch bookkeeping of the frame and hands every node not yet batched to
    /// AddInstanceToBatches (the batches made so far stay).
    void BuildStaticMeshBatches();
    /// Puts every section of `instance` into the batch of its material and light-map index
    /// (a new batch when none has room); 1 when batched. An instance that can never be batched
    /// is marked registered (it draws itself); one whose mesh or materials are not ready yet is
    /// left unmarked for a later try.
    int32_t AddInstanceToBatches(SStaticMeshInstance* instance);
    void BatchStaticMeshInstance(SGraphicObject* instance) override;
    SStaticMeshBatchList* GetStaticMeshBatchList() override { return &m_batches; }
    /// 0: the outline pass comes before the skeletal instances.
    int32_t IsEdgePassDeferred() override { return 0; }
    /// The fluids of the map's nodes (borrowed from the node list), filled at load completion.
    const std::vector<SFluid*>& GetFluids() const { return m_fluids; }
    uint32_t GetFluidCount() override { return static_cast<uint32_t>(m_fluids.size()); }
    SGraphicObject* GetFluid(uint32_t index) override;

    /// The node named `name` (borrowed) once the map is ready, else null.
    SSceneNode* FindSceneNodeByName(const char* name);
    /// The first node of the list named `name` (borrowed), ready or not, or null.
    SGraphicObject* FindMapNodeByName(const char* name) override;
    /// The light map of `index` (borrowed), or null: no light maps, or not ready yet (then a
    /// loading resource refreshes its download and an idle one is asked to load).
    SLightMap* GetLightMap(int32_t index) override;
    /// Nothing: every curve is loaded with the camera tracks.
    void LoadMapCurve(const char* curveName) override;
    /// Nothing: the tracks stay loaded.
    void UnLoadMapCurve(const char* curveName) override;
    /// 1 when on-demand download is off, or the map is ready and the materials of its volumes
    /// and its light maps are absent or ready (unready ones are asked to load or refresh); 0
    /// while the map is not ready.
    int32_t CheckResourcesReady();
    int32_t IsResourcesReady() override { return CheckResourcesReady(); }
    void GetPostRenderValues(SMapPostRenderValues* values) override;
    void GetDepthOfFieldDistances(float* nearDistance, float* focusDistance,
                                  float* farDistance) override;

    // The camera-action share: the action that drives the camera while one plays.

    /// 1 while no camera action is set.
    int32_t IsCameraActionIdle() const { return m_cameraAction == nullptr ? 1 : 0; }
    /// Takes a reference on `action` (null clears) as the action that drives the camera; the
    /// previous one is released.
    void SetCameraAction(SGraphicObject* action);
    /// Releases and forgets the set action.
    void StopCameraInterpolation() { SetCameraAction(nullptr); }
    /// The facade's camera track `curveName` of this map, or of map `mapName` (borrowed), or
    /// null (also for a null curve name).
    ICameraAction* GetCameraAction(const char* curveName);
    ICameraAction* GetCameraActionByMapName(const char* curveName, const char* mapName);
    int32_t IsCameraActionPlayerBusy() override { return 1 - IsCameraActionIdle(); }
    void StopCameraActionPlayer() override { StopCameraInterpolation(); }
    ICameraAction* GetRunningCameraAction() override;
    /// The camera action share's SetCameraAction for an action (null clears it).
    void SetActiveCameraAction(ICameraAction* action) override;
    /// Actions have no clock of their own (the camera controller evaluates them): nothing.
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

    /// Hands the object the facade's parts it works with (borrowed, outliving it; null: none).
    /// Also the light maps' (the ones it holds and those it takes later).
    void SetSceneHost(const SSceneHost* host) override;
    /// The facade's parts it was handed.
    SSceneHost SceneHost() const { return m_sceneHost != nullptr ? *m_sceneHost : SSceneHost(); }

protected:
    ~SMap() override;

private:
    const SSceneHost* m_sceneHost = nullptr; // borrowed
    /// The facade slot holding a map of this map's name, or -1.
    int32_t FindSlotByName();
    /// The facade slot holding this map, or -1.
    int32_t FindSlotByPointer();
    void PlaceSceneNodes(int32_t slot);
    void ReadFields(SArchive& archive);
    void WriteFields(SArchive& archive);
    void ReadSceneNodes(SArchive& archive);
    void ReleaseSceneNodes();
    void RegisterCollision(SSceneNode* node, int32_t slot);
    int32_t VolumeMaterialsReady();
    // Batching steps.
    int32_t CheckBatchable(SStaticMeshInstance* instance);
    int32_t CheckSectionMaterials(SStaticMeshInstance* instance);
    uint32_t FindOrOpenBatch(SGraphicObject* material, int32_t lightMapIndex);
    uint32_t OpenBatch(SGraphicObject* material, int32_t lightMapIndex);
    void DestroyBatches();

    std::vector<SSceneNode*> m_sceneNodes;    // one reference each (null entries allowed)
    SLightMapResource* m_lightMaps = nullptr; // one reference
    std::vector<SFluid*> m_fluids;            // borrowed from m_sceneNodes
    SStaticMeshBatchList m_batches;
    SGraphicObject* m_cameraAction = nullptr; // one reference
    // Keyed by the whole name: two names of one hash must not find each other's node.
    std::unordered_map<std::string, SSceneNode*> m_nodeNames;
};

/// The first object of `objects` named exactly `name`, else null (also for a null name).
SGraphicObject* SFindGraphicObjectByName(const std::vector<SGraphicObject*>& objects,
                                         const char* name);
