#include "client/logic/combat/SActState.h"

namespace SActStateImpl
{
int32_t AddWrapped(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

void CountDownOne(int32_t* frame, int32_t n)
{
    if (*frame > 0)
        *frame = *frame > n ? *frame - n : 0;
}
} // namespace SActStateImpl

void SActState::MoveActFrame(int32_t n)
{
    using SActStateImpl::AddWrapped;
    ActEndFrame = AddWrapped(ActEndFrame, n);
    CastSkillFrame = AddWrapped(CastSkillFrame, n);
    MoveBackFrame = AddWrapped(MoveBackFrame, n);
    TargetEndFrame = AddWrapped(TargetEndFrame, n);
}

void SActState::CountDown(int32_t n)
{
    if (n <= 0)
        return;
    SActStateImpl::CountDownOne(&ActEndFrame, n);
    SActStateImpl::CountDownOne(&CastSkillFrame, n);
    SActStateImpl::CountDownOne(&MoveBackFrame, n);
    SActStateImpl::CountDownOne(&TargetEndFrame, n);
}
