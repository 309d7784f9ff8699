#pragma once

#include <cstdint>

class IMaterialSource;

/// The fields of a corrosion material: a material dissolved by a noise texture
/// ("SCorrosionMaterial"), as its view copies them. Materials are borrowed, each possibly null.
struct SCorrosionMaterialFields
{
    uint32_t ColorMode = 0;                    ///< 1 colour, 2 noise, 3 both
    uint32_t ColorSubMode = 0;                 ///< how the colour joins
    uint32_t NoiseMode = 0;                    ///< how the noise joins
    IMaterialSource* Base = nullptr;           ///< the material dissolved
    IMaterialSource* NoiseTexture = nullptr;   ///< the noise
    float Color[4] = {1.0f, 1.0f, 1.0f, 1.0f}; ///< RGBA
    float UVOffset[2] = {};
    float UVScale[2] = {1.0f, 1.0f};
    float Threshold = 0.0f;
    float ParamY = 1.0f;
};

/// What the device reads of a corrosion material: a material dissolved by a noise texture
/// ("SCorrosionMaterial"). A temporary of the class is filled through the view. Render thread only.
class ICorrosionMaterialSource
{
public:
    /// Copies the material's fields into `fields`.
    virtual void GetFields(SCorrosionMaterialFields* fields) = 0;
    /// Sets the material's fields from `fields`.
    virtual void SetFields(const SCorrosionMaterialFields& fields) = 0;

protected:
    ~ICorrosionMaterialSource() = default;
};
