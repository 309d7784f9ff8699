#pragma once

#include <cstdint>

/// The switches of the facade's scene settings the scene reads while it updates and draws
/// (ambient effects, shakes, sky, fog, water, outlines, on-demand download, lighting) and the
/// world unit scale. Render thread only.
class ISceneSettings
{
public:
    /// Nonzero while ambient effects (the camera's effect among them) are on.
    virtual int32_t GetAmbientEffect() const = 0;
    /// Nonzero while camera shakes are disabled by a graphics setting.
    virtual int32_t IsCameraShakeDisabled() const = 0;
    /// Nonzero while only dynamic objects are drawn.
    virtual int32_t IsOnlyDynamicRender() = 0;
    /// Nonzero while the current map is loaded and forces its own render layer on skinned
    /// characters.
    virtual int32_t IsSceneMapLayerForced() = 0;
    /// The facade's alternate sequence flag (skeletal instances choose their second sequence
    /// set by it; the camera controller reads it).
    virtual int32_t IsSceneAlternateSequence() = 0;
    /// The facade's world unit scale (100 unless changed): movement speeds are multiplied by it.
    virtual float GetWorldScale() = 0;
    /// Nonzero while the facade has a current light environment; that environment's intensity.
    virtual int32_t HasSceneLightEnvironment() = 0;
    virtual float GetSceneLightIntensity() = 0;
    /// Nonzero while the facade draws without sky.
    virtual int32_t IsSceneSkyLess() = 0;
    /// Nonzero while the facade draws its mirrored (reflection) pass.
    virtual int32_t IsSceneMirroredPass() = 0;
    /// Nonzero while the flag of the facade's current scene holder is on: skeletal instances
    /// an emitter draws then keep their parent's transform out (their inherited flag cleared).
    virtual int32_t IsSceneHolderFlagOn() = 0;
    /// Nonzero while the scene shows the fog of its volumes ("EnableSceneFog").
    virtual int32_t IsSceneFogEnabled() = 0;
    /// Nonzero while missing resources are fetched as the game runs ("ResDownLoad"): meshes
    /// then draw grey stand-ins while their materials download.
    virtual int32_t IsSceneDownloadOnDemand() = 0;
    /// The facade's deferred-drawing switch.
    virtual int32_t IsSceneDeferredDrawing() = 0;
    /// The facade's terrain warm-up counter (borrowed; terrains draw nothing while it is 0 or
    /// less and count it up instead), or null.
    virtual int32_t* GetSceneTerrainWarmUp() = 0;
    /// The facade's water flag: the water surfaces of the current map take their batch-pass
    /// steps while it is on.
    virtual int32_t IsSceneWaterEnabled() = 0;
    /// Nonzero while the facade suppresses outlines: the scene then collects no outlined node.
    virtual int32_t IsSceneOutlineSuppressed() = 0;
    /// The facade's scale of the dynamic lights and of the ambient colour skinned characters are
    /// lit with (lights of a fixed colour keep theirs).
    virtual float GetSceneDynamicLightScale() = 0;

protected:
    ~ISceneSettings() = default;
};
