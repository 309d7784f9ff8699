#pragma once

#include <cstdint>

class IMaterialSource;

/// The fields of a normal-mapped material: its base with a normal map and a specular map
/// ("SNormalMapMaterial"), as its view copies them. Materials are borrowed, each possibly null.
struct SNormalMapMaterialFields
{
    IMaterialSource* Base = nullptr;
    IMaterialSource* NormalMap = nullptr;
    IMaterialSource* SpecularMap = nullptr; ///< or none
    float LightParams[3] = {};              ///< the lighting position the snapshot takes
    float SpecularPower[2] = {1.0f, 16.0f};
    uint32_t RimLight = 0;
};

/// What the device reads of a normal-mapped material: its base with a normal map and a specular map
/// ("SNormalMapMaterial"). Render thread only.
class INormalMapMaterialSource
{
public:
    /// Copies the material's fields into `fields`.
    virtual void GetFields(SNormalMapMaterialFields* fields) = 0;

protected:
    ~INormalMapMaterialSource() = default;
};
