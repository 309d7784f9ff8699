#pragma once

#include <cstdint>

#include "client/logic/core/SLogicVector.h"

/// One action of a combat unit: the skill it casts, its direction, where it
/// is triggered and the frame counters of its parts, counted down by the
/// combat timeline. `ActStep` is non-zero while the unit performs it. The
/// fields are script variables. Logic thread only.
struct SActState
{
    int32_t ActStep = 0;
    uint32_t SkillId = 0;
    int32_t ActDir = 0;
    SLogicVector TriggerPos;
    int32_t PreRunFrame = 0;
    int32_t ActEndFrame = 0;
    int32_t CastSkillFrame = 0;
    int32_t MoveBackFrame = 0;
    int32_t TargetEndFrame = 0;

    /// 1 while no skill is set.
    int32_t IsNull() const { return SkillId == 0 ? 1 : 0; }
    /// Every field 0.
    void Clear() { *this = SActState(); }
    void SetActStep(int32_t step) { ActStep = step; }
    void SetSkillId(uint32_t id) { SkillId = id; }
    /// Adds `n` to the end, cast, move-back and target-end frames, without bound (wrapping).
    void MoveActFrame(int32_t n);
    /// Counts the end, cast, move-back and target-end frames down by `n` > 0, those above 0
    /// only and not below 0.
    void CountDown(int32_t n);
};
