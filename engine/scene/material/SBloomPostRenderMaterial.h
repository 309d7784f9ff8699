#pragma once

#include <cstdint>

#include "engine/graphic/device/IBloomPostRenderMaterialSource.h"
#include "engine/scene/material/SMaterial.h"

/// The scene combined with its bloom; both materials are borrowed and
/// needed. Its fields are run-time values: the file body is the
/// material body alone. Render thread only.
class SBloomPostRenderMaterial : public SMaterial, public IBloomPostRenderMaterialSource
{
    S_DECLARE_CLASS(SBloomPostRenderMaterial)

public:
    SBloomPostRenderMaterial();

    IBloomPostRenderMaterialSource* AsBloomPostRenderMaterial() override { return this; }
    void GetFields(SBloomPostRenderMaterialFields* fields) override;
    /// Inputs that are not materials of the family become null.
    void SetFields(const SBloomPostRenderMaterialFields& fields) override;

    SMaterial* Scene = nullptr;
    SMaterial* Bloom = nullptr;
    float BloomIntensity = 1.5f;
    float BaseIntensity = 1.0f;
    float BloomSaturation = 1.0f;
    float BaseSaturation = 1.0f;

protected:
    ~SBloomPostRenderMaterial() override;
};
