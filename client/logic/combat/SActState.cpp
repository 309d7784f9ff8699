/*
 * Shifts or counts down four frame counters of an action together.
 */
#include "client/logic/combat/SActState.h"

namespace
{
// Adds as unsigned, because signed overflow is undefined: 2147483647 + 1 gives -2147483648.
int32_t AddWrapped(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

// With n = 5, 12 becomes 7 and 3 becomes 0; zero and negative counters stay.
void CountDownOne(int32_t* frame, int32_t n)
{
    if (*frame > 0)
        *frame = *frame > n ? *frame - n : 0;
}
} // namespace

void SActState::MoveActFrame(int32_t n)
{
    ActEndFrame = AddWrapped(ActEndFrame, n);
    CastSkillFrame = AddWrapped(CastSkillFrame, n);
    MoveBackFrame = AddWrapped(MoveBackFrame, n);
    TargetEndFrame = AddWrapped(TargetEndFrame, n);
}

void SActState::CountDown(int32_t n)
{
    // A negative n would raise the counters instead.
    if (n <= 0)
        return;
    CountDownOne(&ActEndFrame, n);
    CountDownOne(&CastSkillFrame, n);
    CountDownOne(&MoveBackFrame, n);
    CountDownOne(&TargetEndFrame, n);
}
