#pragma once

#include <cstdint>

/// The fields of a material's base ("SMaterial") that decide how its pass
/// draws, with the base's defaults: what a compile copies into the pass's
/// render states.
struct SMaterialRenderFields
{
    uint32_t DepthWrite = 1;         ///< the pass writes depth
    uint32_t MultiPass = 0;          ///< a final material lays its self-illumination over it
    uint32_t Transparent = 0;        ///< the pass blends (unless the blend mode says otherwise)
    uint32_t AlphaTest = 0;          ///< alpha test on
    uint32_t TwoSided = 0;           ///< no face culling
    uint32_t DepthFunc = 3;          ///< depth compare index 0..7 (others: less-or-equal)
    float TexScale = 1.0f;           ///< coordinate scale when the material is a detail layer
    uint32_t AlphaRef = 0;           ///< alpha-test reference (low byte)
    uint32_t BlendMode = 0;          ///< 0..10; above leaves the blend state alone
    uint32_t AlphaBlendOverride = 0; ///< alpha blending forced on, alpha from the colour
};

/// The run-time parameters at the end of a material's base: two vectors and
/// two sizes that a final material hands down its diffuse filter chain, where
/// the viewport panner reads them.
struct SMaterialParams
{
    float ParamVectorA[3] = {};
    float ParamVectorB[3] = {};
    float ParamValueA = 0.0f;
    float ParamValueB = 0.0f;
};
