#pragma once

#include <cstdint>

#include "engine/base/math/SMatrix4.h"
#include "engine/graphic/device/IFluidMaterialSource.h"
#include "engine/scene/material/SMaterial.h"

/// The shared water material: the ground under the water, its surface, bump
/// and reflection, in the simple or the full mode. Materials are borrowed. Its fields are run-time
/// values: the file body is the material body alone. Render thread only.
class SFluidMaterial : public SMaterial, public IFluidMaterialSource
{
    S_DECLARE_CLASS(SFluidMaterial)

public:
    SFluidMaterial();

    IFluidMaterialSource* AsFluidMaterial() override { return this; }
    void GetFields(SFluidMaterialFields* fields) override;

    SMaterial* Ground = nullptr;
    SMaterial* Surface = nullptr;
    SMaterial* Bump = nullptr;
    SMaterial* Reflection = nullptr;
    uint32_t FullMode = 0;
    float BumpScale = 1.0f;
    float BumpOffset = 0.01f;
    float RotateScale = 0.01f;
    uint32_t GroundOp = 6;
    uint32_t Rotate = 1;
    uint32_t TFactorColor = 0xFFFFFFFFu; ///< ARGB
    uint32_t UseTFactor = 0;
    uint32_t ReservedWord = 0;
    uint32_t TFactorOp = 6;
    float RotateSpeed = 9.0f; ///< radians per second of Time
    float Time = 0.0f;        ///< the water's own clock, seconds
    uint32_t ReflectionEnable = 0;
    SMatrix4 ReflectionMatrix = SMatrix4::IDENTITY; ///< world to reflection coordinates

protected:
    ~SFluidMaterial() override;
};
