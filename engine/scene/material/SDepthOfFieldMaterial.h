#pragma once

#include <cstdint>

#include "engine/graphic/device/IDepthOfFieldMaterialSource.h"
#include "engine/scene/material/SMaterial.h"

/// The sharp scene over its blurred copy by depth (both borrowed and
/// needed), sampled at twelve disc offsets. Its fields are run-time values: the file body is the
/// material body alone. Render thread only.
class SDepthOfFieldMaterial : public SMaterial, public IDepthOfFieldMaterialSource
{
    S_DECLARE_CLASS(SDepthOfFieldMaterial)

public:
    SDepthOfFieldMaterial();

    IDepthOfFieldMaterialSource* AsDepthOfFieldMaterial() override { return this; }
    void GetFields(SDepthOfFieldMaterialFields* fields) override;
    /// Inputs that are not materials of the family become null.
    void SetFields(const SDepthOfFieldMaterialFields& fields) override;

    SMaterial* Scene = nullptr; ///< the sharp scene
    SMaterial* Blurred = nullptr;
    float BasePixelPercent[4] = {};
    float PrePixelPercent[4] = {};
    float CoCFilter[12][4]; ///< x, y, 0, 0 each

protected:
    ~SDepthOfFieldMaterial() override;
};
