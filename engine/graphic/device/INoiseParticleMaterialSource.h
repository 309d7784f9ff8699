#pragma once

#include <cstdint>

class IMaterialSource;

/// The fields of a noise particle: three textures distorted by moving noise
/// ("SNoiseParticelMaterial"), as its view copies them. Materials are borrowed, each possibly null.
struct SNoiseParticleMaterialFields
{
    IMaterialSource* Texture0 = nullptr;
    IMaterialSource* Texture1 = nullptr;
    IMaterialSource* Texture2 = nullptr;
    uint32_t VertexColor = 0;  ///< the result times the vertex colour
    uint32_t ColorCombine = 0; ///< combine code of the vertex colour
    uint32_t Mode = 0;         ///< 0 noise moved by time, 1 moved radially
    float SpeedU = 0.0f;
    float SpeedV = 0.0f;
    float TimeOffset = 0.0f; ///< seconds added to the device's time
    float Time2[2] = {};
    float DistortionPower = 0.0f;
    float HeightPower[4] = {};
};

/// What the device reads of a noise particle: three textures distorted by moving noise
/// ("SNoiseParticelMaterial"). Render thread only.
class INoiseParticleMaterialSource
{
public:
    /// Copies the material's fields into `fields`.
    virtual void GetFields(SNoiseParticleMaterialFields* fields) = 0;

protected:
    ~INoiseParticleMaterialSource() = default;
};
