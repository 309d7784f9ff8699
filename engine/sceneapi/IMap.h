#pragma once

#include <cstdint>

struct SSceneHost;
class ICameraAction;
class SGraphicObject;
class ILightMap;
struct SStaticMeshBatchList;

/// The post-processing values of a map: the bloom's bright-pass threshold and blur spread,
/// the bloom composite's intensities and saturations, and the depth-of-field blur spread and
/// step scale.
struct SMapPostRenderValues
{
    float BloomThreshold = 0.0f;
    float BloomBlurSpread = 0.0f;
    float BloomIntensity = 0.0f;
    float BaseIntensity = 0.0f;
    float BloomSaturation = 0.0f;
    float BaseSaturation = 0.0f;
    float DofBlurSpread = 0.0f;
    float DofStepScale = 0.0f;
};

/// What the graphics facade uses of a map (`SMap`, the resource of an open map slot). Its load
/// state is the resource's own (SGraphicObject). Render thread only.
class IMap
{
public:
    /// Hands the object the facade's parts it works with (borrowed, outliving it; null: none).
    virtual void SetSceneHost(const SSceneHost* host) = 0;
    /// 1 when the resources the map needs to be shown are ready (on-demand download).
    virtual int32_t IsResourcesReady() = 0;
    /// 1 while the map's camera-action player plays an action.
    virtual int32_t IsCameraActionPlayerBusy() = 0;
    /// Stops the camera-action player (it may hand the camera back to the controller first).
    virtual void StopCameraActionPlayer() = 0;
    /// The camera action the player runs (borrowed), or null.
    virtual ICameraAction* GetRunningCameraAction() = 0;
    /// Makes `action` (or none) the map's active camera action; a stopped action sets none.
    virtual void SetActiveCameraAction(ICameraAction* /*action*/) = 0;
    /// Advances the map's camera actions by `seconds`.
    virtual void UpdateCameraActions(float seconds) = 0;
    /// The curve hooks; they do nothing in this program.
    virtual void LoadMapCurve(const char* curveName) = 0;
    virtual void UnLoadMapCurve(const char* curveName) = 0;
    /// The light map of `index` (borrowed), or null: none, or not loaded yet (its load is then
    /// started or advanced).
    virtual ILightMap* GetLightMap(int32_t index) = 0;
    /// Copies the map's post-processing values into `values`.
    virtual void GetPostRenderValues(SMapPostRenderValues* values) = 0;

    /// Nonzero when the map draws the outline pass after the batches instead of before the
    /// skeletal instances.
    virtual int32_t IsEdgePassDeferred() = 0;
    /// The batches of the map's light-mapped static meshes (borrowed), or null.
    virtual SStaticMeshBatchList* GetStaticMeshBatchList() = 0;
    /// The map's three depth-of-field distances (near, focus, far); 0 when it has none.
    virtual void GetDepthOfFieldDistances(float* nearDistance, float* focusDistance,
                                          float* farDistance) = 0;

    /// Asks the map to put a static-mesh instance (`SStaticMeshInstance`) into its light-mapped
    /// batches: the map sets the instance's batch registration and fills its batch slots when
    /// it takes it.
    virtual void BatchStaticMeshInstance(SGraphicObject* /*instance*/) = 0;
    /// The first node of the map's node list named `name` (borrowed), or null.
    virtual SGraphicObject* FindMapNodeByName(const char* /*name*/) = 0;
    /// Empties the map before the facade releases it on closing.
    virtual void Unload() = 0;
    /// The number of water surfaces (`SFluid`) the map listed at load completion.
    virtual uint32_t GetFluidCount() = 0;
    /// The water surface at `index` (borrowed), or null past the list's end.
    virtual SGraphicObject* GetFluid(uint32_t /*index*/) = 0;

protected:
    ~IMap() = default;
};
