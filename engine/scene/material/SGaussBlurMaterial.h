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
    /// The taps of the five-tap blur of the off-screen materials, at -2 to +2 spacings.
    static constexpr uint32_t FIVE_TAPS = 5;
    /// The bloom's weights: the standard normal density at -2 to +2.
    static constexpr float BLOOM_WEIGHTS[FIVE_TAPS] = {0.05399097f, 0.24197073f, 0.39894229f,
                                                       0.24197073f, 0.05399097f};
    /// The edge glow's weights: 2.5 times the bloom's, which brightens the glow.
    static constexpr float EDGE_GLOW_WEIGHTS[FIVE_TAPS] = {0.13497742f, 0.60492682f, 0.99735570f,
                                                           0.60492682f, 0.13497742f};

    SGaussBlurMaterial();

    /// Makes the material the five-tap blur of `source` (borrowed) with taps `spacing` apart
    /// (texture units) weighted by `weights`, vertical when `vertical` is nonzero; it draws
    /// over whatever is there (depth compare always, no depth write).
    void SetFiveTaps(SMaterial* source, float spacing, const float* weights, uint32_t vertical);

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
