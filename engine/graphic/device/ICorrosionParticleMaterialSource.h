#pragma once

#include <cstdint>

class IMaterialSource;

/// The fields of a dissolving particle (also a particle material): its noise
/// ("SCorrosionParticelMaterial"), as its view copies them. Materials are borrowed, each possibly
/// null.
struct SCorrosionParticleMaterialFields
{
    uint32_t NoiseMode = 0;
    IMaterialSource* NoiseTexture = nullptr;
    float OffsetU = 0.0f;
    float OffsetV = 0.0f;
    float OffsetScale = 1.0f; ///< scales both offsets
    float UVScale[2] = {1.0f, 1.0f};
    float Threshold = 0.0f;
    float ParamY = 1.0f;
};

/// What the device reads of a dissolving particle (also a particle material): its noise
/// ("SCorrosionParticelMaterial"). Render thread only.
class ICorrosionParticleMaterialSource
{
public:
    /// Copies the material's fields into `fields`.
    virtual void GetFields(SCorrosionParticleMaterialFields* fields) = 0;

protected:
    ~ICorrosionParticleMaterialSource() = default;
};
