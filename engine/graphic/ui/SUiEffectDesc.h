#pragma once

#include <cstdint>

/// The description PlayUiEffect takes (128 bytes, copied whole into its record).
struct SUiEffectDesc
{
    /// Types: fixed, launched towards the target at a random angle, fixed as the variant.
    static constexpr int32_t TYPE_FIXED = 0;
    static constexpr int32_t TYPE_LAUNCHED = 1;
    static constexpr int32_t TYPE_VARIANT = 2;

    char name[64];      ///< effect resource name (at most 63 characters)
    int32_t type;       ///< TYPE_*
    int32_t marked;     ///< non-zero: updated even while it does not play
    int32_t attachNode; ///< scene node the start point follows, -1 none
    int32_t startX;     ///< screen pixels, origin top left, y down
    int32_t startY;
    int32_t hasTarget;
    int32_t targetX;
    int32_t targetY;
    int32_t reserved;
    int32_t layer; ///< the pass after the UI draws layer 1
    uint32_t scalePercent;
    int32_t rotation; ///< degrees about the view axis
    int32_t effectParamA;
    int32_t effectParamB;
    int32_t effectParamC;
    int32_t screenSpace; ///< non-zero: prepared as a screen-space UI effect
};
static_assert(sizeof(SUiEffectDesc) == 128, "the UI effect description is 128 bytes");
