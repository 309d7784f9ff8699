#pragma once

#include <cstdint>

#include "engine/graphic/device/ICorrosionParticleMaterialSource.h"
#include "engine/scene/material/SParticleMaterial.h"

class SBitmapMaterial;

/// A particle material dissolved through a noise texture (needed to draw); the device draws it
/// as a corrosion material over this one. The emitter sets the time and the alpha-test value
/// before each draw. Never batched. Render thread only.
class SCorrosionParticelMaterial : public SParticleMaterial, public ICorrosionParticleMaterialSource
{
    S_DECLARE_CLASS(SCorrosionParticelMaterial)

public:
    SCorrosionParticelMaterial() = default;

    /// The particle body, CorrosionMode, the two scales and three parameters, then
    /// CorrosionNoise as a reference.
    void Serialize(SArchive& archive) override;

    ICorrosionParticleMaterialSource* AsCorrosionParticleMaterial() override { return this; }
    using SParticleMaterial::GetFields;
    /// The device's dissolve fields: CorrosionMode, CorrosionNoise, the two scales with
    /// CorrosionTime as their factor, CorrosionParamA and B as the UV scale, CorrosionAlphaRef
    /// as the threshold and CorrosionParamC.
    void GetFields(SCorrosionParticleMaterialFields* fields) override;

    uint32_t CorrosionMode = 0;
    float CorrosionScaleU = 0.0f; ///< times CorrosionTime before use
    float CorrosionScaleV = 0.0f;
    float CorrosionTime = 0.0f; ///< run-time, set by the emitter; not stored
    float CorrosionParamA = 1.0f;
    float CorrosionParamB = 1.0f;
    float CorrosionParamC = 1.0f;
    float CorrosionAlphaRef = 0.0f;            ///< run-time, set by the emitter; not stored
    SBitmapMaterial* CorrosionNoise = nullptr; ///< one reference

protected:
    /// Releases the noise texture.
    ~SCorrosionParticelMaterial() override;
    uint32_t GetObjectSize() override { return sizeof(SCorrosionParticelMaterial); }
    int32_t IsBatchableKind() override { return 0; }
};
