#pragma once

#include <cstdint>

#include "engine/graphic/device/IGaussBlurMaterialSource.h"
#include "engine/scene/material/SMaterial.h"

/// One direction of a blur of a source (borrowed): TapCount taps at the
/// offsets with the weights of the eight sample vectors (offsets in the first four,
/// weights in the last four). Its fields are run-time values: the file body is the
/// material body alone. Render thread only.
class SGaussBlurMaterial : public SMaterial, public IGaussBlurMaterialSource
{
    S_DECLARE_CLASS(SGaussBlurMaterial)

public:
    SGaussBlurMaterial();

    IGaussBlurMaterialSource* AsGaussBlurMaterial() override { return this; }
    void GetFields(SGaussBlurMaterialFields* fields) override;

    SMaterial* Source = nullptr;
    uint32_t TapCount = 0;
    float Offsets[16] = {}; ///< sample vectors 0 to 3
    float Weights[16] = {}; ///< sample vectors 4 to 7
    uint32_t Vertical = 0;  ///< the direction: vertical, else horizontal

protected:
    ~SGaussBlurMaterial() override;
};
