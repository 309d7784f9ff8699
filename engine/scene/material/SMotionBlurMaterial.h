#pragma once

#include <cstdint>

#include "engine/graphic/device/IMotionBlurMaterialSource.h"
#include "engine/scene/material/SMaterial.h"

/// A radial blur of a source (borrowed) over TapCount samples. Its fields are run-time values: the
/// file body is the material body alone. Render thread only.
class SMotionBlurMaterial : public SMaterial, public IMotionBlurMaterialSource
{
    S_DECLARE_CLASS(SMotionBlurMaterial)

public:
    SMotionBlurMaterial();

    IMotionBlurMaterialSource* AsMotionBlurMaterial() override { return this; }
    void GetFields(SMotionBlurMaterialFields* fields) override;
    /// Inputs that are not materials of the family become null.
    void SetFields(const SMotionBlurMaterialFields& fields) override;

    SMaterial* Source = nullptr;
    uint32_t TapCount = 8;
    float SpeedU = 0.005f;
    float SpeedV = 0.005f;

protected:
    ~SMotionBlurMaterial() override;
};
