#pragma once

#include <cstdint>

#include "engine/graphic/device/IMotionBlurFadeMaterialSource.h"
#include "engine/scene/material/SMaterial.h"

/// This frame laid over the last one, which fades by FadePower. Both are
/// borrowed. Its fields are run-time values: the file body is the
/// material body alone. Render thread only.
class SMotionBlurFadeMaterial : public SMaterial, public IMotionBlurFadeMaterialSource
{
    S_DECLARE_CLASS(SMotionBlurFadeMaterial)

public:
    SMotionBlurFadeMaterial();

    IMotionBlurFadeMaterialSource* AsMotionBlurFadeMaterial() override { return this; }
    void GetFields(SMotionBlurFadeMaterialFields* fields) override;
    /// Inputs that are not materials of the family become null.
    void SetFields(const SMotionBlurFadeMaterialFields& fields) override;

    SMaterial* Current = nullptr;
    SMaterial* Previous = nullptr;
    float FadePower = 0.95f;

protected:
    ~SMotionBlurFadeMaterial() override;
};
