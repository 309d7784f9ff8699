#pragma once

#include <cstdint>

#include "engine/base/math/SMatrix4.h"

class IMaterialSource;

/// The fields of a water material: the ground under it, its surface, bump and reflection, in the
/// simple or the full mode ("SFluidMaterial"), as its view copies them. Materials are borrowed,
/// each possibly null.
struct SFluidMaterialFields
{
    IMaterialSource* Ground = nullptr;     ///< the ground under the water
    IMaterialSource* Surface = nullptr;    ///< the surface texture
    IMaterialSource* Bump = nullptr;       ///< the bump map of the full mode
    IMaterialSource* Reflection = nullptr; ///< the reflected scene of the full mode
    SMatrix4 ReflectionMatrix =
        SMatrix4::IDENTITY; ///< from world space to the reflection's coordinates
    float BumpOffset = 0.0f;
    float BumpScale = 1.0f;
    float RotateScale = 0.0f;  ///< scale of the turning bump matrix
    uint32_t GroundOp = 0;     ///< how the ground joins the water (water-base combine code)
    uint32_t Rotate = 0;       ///< the bump matrix turns with Time
    uint32_t TFactorColor = 0; ///< 0xAARRGGBB
    uint32_t FullMode = 0;     ///< bump, reflection and ground in one pass
    uint32_t UseTFactor = 0;   ///< TFactorColor tints the water
    uint32_t TFactorOp = 0;    ///< how it tints (water combine code)
    float RotateSpeed = 0.0f;  ///< radians per second of Time
    float Time = 0.0f;         ///< the water's own clock, seconds
    uint32_t DepthWrite = 1;   ///< the water writes depth
};

/// What the device reads of a water material: the ground under it, its surface, bump and
/// reflection, in the simple or the full mode ("SFluidMaterial"). Render thread only.
class IFluidMaterialSource
{
public:
    /// Copies the material's fields into `fields`.
    virtual void GetFields(SFluidMaterialFields* fields) = 0;

protected:
    ~IFluidMaterialSource() = default;
};
