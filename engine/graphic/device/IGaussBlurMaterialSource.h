#pragma once

#include <cstdint>

class IMaterialSource;

/// The fields of one direction of a gaussian blur ("SGaussBlurMaterial"), as its view copies them.
/// Materials are borrowed, each possibly null.
struct SGaussBlurMaterialFields
{
    IMaterialSource* Source = nullptr;
    uint32_t TapCount = 10;
    float Offsets[16] = {};
    float Weights[16] = {};
    uint32_t Vertical = 0;
};

/// What the device reads of one direction of a gaussian blur ("SGaussBlurMaterial").
/// Render thread only.
class IGaussBlurMaterialSource
{
public:
    /// Copies the material's fields into `fields`.
    virtual void GetFields(SGaussBlurMaterialFields* fields) = 0;

protected:
    ~IGaussBlurMaterialSource() = default;
};
