#pragma once

#include <cstdint>

#include "engine/base/math/SVector3.h"
#include "engine/graphic/ui/SCurveMotionInterpolation.h"
#include "engine/graphic/ui/SUiTargetContent.h"

/// What an attack billboard (`SUiAttackInfoMaterial`) keeps: its place on the screen and in the
/// world, the state of its animation with its seven interpolators (numbered 1 to 7, index 0
/// unused), alpha and scale, kind and content. Render thread only.
struct SAttackInfoState
{
    /// States; kinds 1 and 2 use START, GROW and FADE_READY as bits.
    static constexpr uint32_t START = 1;
    static constexpr uint32_t GROW = 4;
    static constexpr uint32_t FADE_READY = 8;
    static constexpr uint32_t FADING = 32;
    static constexpr uint32_t FINISHED = 64;
    static constexpr uint32_t WAITING = 0x80000000u;

    float screenX = 0.0f;
    float screenY = 0.0f;
    float screenZ = 0.0f;
    SVector3 world = SVector3::ZERO;
    uint32_t state = 0;
    SCurveMotionInterpolation<float> motion[8];
    float alpha = 1.0f;
    float scale = 1.0f;
    int32_t kind = 0;
    int32_t active = 0;
    int32_t width = 0;
    int32_t height = 0;
    SUiTargetContent content;
};
