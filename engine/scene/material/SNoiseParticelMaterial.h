#pragma once

#include <cstdint>

#include "engine/graphic/device/INoiseParticleMaterialSource.h"
#include "engine/scene/material/SParticleMaterial.h"

class SBitmapMaterial;

/// A particle material distorted by three scrolling noise textures (all three needed to draw).
/// The phase is drawn once so that emitters made together do not scroll in step; the emitter
/// sets NoiseOffset before each draw when NoiseMode is 1. Never batched. Render thread only.
class SNoiseParticelMaterial : public SParticleMaterial, public INoiseParticleMaterialSource
{
    S_DECLARE_CLASS(SNoiseParticelMaterial)

public:
    /// The archive version from which the body holds the fourth NoiseHeight value.
    static constexpr uint32_t FOURTH_HEIGHT_VERSION = 329;
    /// The archive version from which the body holds the accelerations and NoiseMode.
    static constexpr uint32_t ACCELERATION_VERSION = 328;

    /// Draws NoisePhase from the engine's random source.
    SNoiseParticelMaterial();

    /// The particle body, the speeds, NoiseDistortion, NoiseHeight (the fourth from version
    /// 329), NoiseBlend, the accelerations and NoiseMode (from version 328), then the three
    /// noise textures as references.
    void Serialize(SArchive& archive) override;

    INoiseParticleMaterialSource* AsNoiseParticleMaterial() override { return this; }
    using SParticleMaterial::GetFields;
    /// The device's noise fields: the three noise textures, NoiseBlend, ColorOp, NoiseMode,
    /// the speeds, NoisePhase as the time offset, NoiseOffset, NoiseDistortion and NoiseHeight.
    void GetFields(SNoiseParticleMaterialFields* fields) override;

    uint32_t NoiseMode = 0; ///< 0 scrolls with time, 1 NoiseOffset, other values do not draw
    float NoiseSpeedU = 0.68f;
    float NoiseSpeedV = 0.75f;
    float NoiseDistortion = 0.1f;
    float NoiseHeight[4] = {0.44f, 0.0f, 0.29f, 0.0f};
    SBitmapMaterial* NoiseTexture1 = nullptr; ///< each: one reference
    SBitmapMaterial* NoiseTexture2 = nullptr;
    SBitmapMaterial* NoiseTexture3 = nullptr;
    uint32_t NoiseBlend = 0;
    float NoisePhase = 0.0f;   ///< in [0, 1); not stored
    float NoiseOffset[2] = {}; ///< run-time, set by the emitter; not stored
    float NoiseAccelU = 0.0f;
    float NoiseAccelV = 0.0f;

protected:
    /// Releases the noise textures.
    ~SNoiseParticelMaterial() override;
    uint32_t GetObjectSize() override { return sizeof(SNoiseParticelMaterial); }
    int32_t IsBatchableKind() override { return 0; }
};
