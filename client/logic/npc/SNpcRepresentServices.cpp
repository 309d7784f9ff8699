#include "client/logic/npc/SNpcRepresentServices.h"

#include "client/logic/movie/IRepresentCameraServices.h"
#include "client/logic/movie/SHandleCall.h"
#include "client/logic/npc/SNpc.h"
#include "client/logic/npc/SNpcPool.h"
#include "client/logic/represent/SNpcRepresent.h"

namespace
{
SNpcRepresentServices g_instance;

// How long the camera takes to swing onto the NPC it is asked to follow.
constexpr int32_t FOLLOW_BLEND_MS = 500;

// The representation of any constructed record: the release runs while the record is emptied.
SNpcRepresent* Represent(int32_t npcIndex)
{
    SNpc* npc = SNpcPool::Get().GetNpc(npcIndex);
    return npc ? &npc->GetRepresent() : nullptr;
}
} // namespace

SNpcRepresentServices& SNpcRepresentServices::Get()
{
    return g_instance;
}

void SNpcRepresentServices::SetPos(int32_t npcIndex, const SLogicVectorBase& pos, int32_t mode,
                                   int32_t a, int32_t speed, int32_t actionId, int32_t e)
{
    SHandleCall::On(Represent(npcIndex), &SNpcRepresent::SetPos, pos, mode, a, speed, actionId, e);
}

int32_t SNpcRepresentServices::SetDir(int32_t npcIndex, int32_t direction, int32_t instant,
                                      int32_t checkRestore, int32_t time, int32_t mode)
{
    return SHandleCall::Or(Represent(npcIndex), direction, &SNpcRepresent::SetDir, direction,
                           instant, checkRestore, time, mode);
}

int32_t SNpcRepresentServices::GetPosition(int32_t npcIndex, SLogicVectorBase* out)
{
    return SHandleCall::Or(Represent(npcIndex), 0, &SNpcRepresent::GetPosition, out);
}

void SNpcRepresentServices::Release(int32_t npcIndex)
{
    SHandleCall::On(Represent(npcIndex), &SNpcRepresent::Unit);
}

void SNpcRepresentServices::SetVisible(int32_t npcIndex, int32_t vote, int32_t show, int32_t fadeMs)
{
    SHandleCall::On(Represent(npcIndex), &SNpcRepresent::SetVisible, vote, show, 0, fadeMs);
}

int32_t SNpcRepresentServices::GetRPID(int32_t npcIndex)
{
    return SHandleCall::Or(Represent(npcIndex), -1, &SNpcRepresent::GetRPID);
}

void SNpcRepresentServices::SetModelMovement(int32_t npcIndex, const SLogicVectorBase& velocity,
                                             const SLogicVectorBase& acceleration)
{
    SHandleCall::On(Represent(npcIndex), &SNpcRepresent::SetKinematics, velocity, acceleration);
}

void SNpcRepresentServices::AddBodyEF(int32_t npcIndex, int32_t effectId, int32_t a, int32_t b)
{
    SHandleCall::On(Represent(npcIndex), &SNpcRepresent::AddBodyEF, effectId, a, b);
}

void SNpcRepresentServices::RmvBodyEF(int32_t npcIndex, int32_t effectId)
{
    SHandleCall::On(Represent(npcIndex), &SNpcRepresent::RmvBodyEF, effectId);
}

int32_t SNpcRepresentServices::GetBodyEF(int32_t npcIndex, int32_t pos, int32_t slot)
{
    return SHandleCall::Or(Represent(npcIndex), 0, &SNpcRepresent::GetBodyEF, pos, slot);
}

void SNpcRepresentServices::SetActRate(int32_t npcIndex, float rate)
{
    SHandleCall::On(Represent(npcIndex), &SNpcRepresent::SetActionDeltaRate, rate);
}

void SNpcRepresentServices::EnableSelEF(int32_t npcIndex, int32_t on)
{
    SHandleCall::On(Represent(npcIndex), &SNpcRepresent::EnableSelEF, on);
}

void SNpcRepresentServices::PauseAction(int32_t npcIndex, int32_t ms)
{
    SHandleCall::On(Represent(npcIndex), &SNpcRepresent::PauseAction, ms);
}

void SNpcRepresentServices::ResumeAction(int32_t npcIndex)
{
    SHandleCall::On(Represent(npcIndex), &SNpcRepresent::ResumeAction);
}

void SNpcRepresentServices::ExportSetAction(int32_t npcIndex, int32_t actionId, int32_t a,
                                            int32_t b, int32_t c, int32_t d, int32_t e, int32_t f)
{
    SHandleCall::On(Represent(npcIndex), &SNpcRepresent::SetAction, actionId, a, b, c, d, e,
                    static_cast<float>(f));
}

void SNpcRepresentServices::EnableFade(int32_t npcIndex, int32_t on)
{
    SHandleCall::On(Represent(npcIndex), &SNpcRepresent::EnableFade, on);
}

void SNpcRepresentServices::ChgMovement(int32_t npcIndex, const SLogicVectorBase& delta, int32_t ms)
{
    SHandleCall::On(Represent(npcIndex), &SNpcRepresent::ChgMovement, delta, ms);
}

int32_t SNpcRepresentServices::IsActionDone(int32_t npcIndex)
{
    return SHandleCall::Or(Represent(npcIndex), 1, &SNpcRepresent::IsActionDone);
}

void SNpcRepresentServices::AttachTo(int32_t npcIndex, int32_t targetId, const char* tag,
                                     const char* seat)
{
    SHandleCall::On(Represent(npcIndex), &SNpcRepresent::AttachTo, tag, seat, targetId);
}

void SNpcRepresentServices::DettachFrom(int32_t npcIndex)
{
    SHandleCall::On(Represent(npcIndex), &SNpcRepresent::DettachFrom);
}

void SNpcRepresentServices::ShowNode(uint32_t node, int32_t visible)
{
    SNpcRepresent::ShowNode(node, visible);
}

void SNpcRepresentServices::SetNodeFigureRes(uint32_t node, int32_t figureId)
{
    SNpcRepresent::SetNodeFigureRes(node, figureId);
}

void SNpcRepresentServices::PlayNodeAction(uint32_t node, int32_t actionId, int32_t value,
                                           int32_t loop)
{
    SNpcRepresent::PlayNodeAction(node, actionId, value, loop);
}

void SNpcRepresentServices::PlayNodeFacialAction(uint32_t node, const char* name)
{
    SNpcRepresent::PlayNodeFacialAction(node, name);
}

void SNpcRepresentServices::AttachNodePart(uint32_t node, int32_t figureId, int32_t part,
                                           int32_t record)
{
    SNpcRepresent::AttachNodePart(node, figureId, part, record);
}

void SNpcRepresentServices::DetachNodePart(uint32_t node, int32_t part)
{
    SNpcRepresent::DetachNodePart(node, part);
}

void SNpcRepresentServices::ResetPickFlag(int32_t npcIndex, int32_t value)
{
    SHandleCall::On(Represent(npcIndex), &SNpcRepresent::ResetPickFlag, value);
}

void SNpcRepresentServices::SetAutoCameraFollow(int32_t npcIndex, int32_t on)
{
    SHandleCall::On(Represent(npcIndex), &SNpcRepresent::SetAutoCameraFollow, on);
}

int32_t SNpcRepresentServices::IsVisible(int32_t npcIndex)
{
    return SHandleCall::Or(Represent(npcIndex), 0, &SNpcRepresent::IsVisible);
}

void SNpcRepresentServices::CastImdEF(int32_t npcIndex, int32_t effectId, int32_t value,
                                      int32_t flag)
{
    SHandleCall::On(Represent(npcIndex), &SNpcRepresent::CastImdEF, effectId, value, flag);
}

int32_t SNpcRepresentServices::GetRotation(int32_t npcIndex, int32_t* yaw)
{
    return SHandleCall::Or(Represent(npcIndex), 0, &SNpcRepresent::GetRotation, yaw);
}

void SNpcRepresentServices::CameraFollowNpc(int32_t npcIndex)
{
    // An NPC that is not there gives the camera nothing to follow; following "no unit" would
    // drop the camera's current target instead.
    if (Represent(npcIndex) != nullptr)
        SGetRepresentCameraServices().Follow(GetRPID(npcIndex), FOLLOW_BLEND_MS, 1, 0, "", "");
}

void SNpcRepresentServices::ClearCameraFollow()
{
    SGetRepresentCameraServices().ClearTarget();
}

void SNpcRepresentServices::SetCameraParam(int32_t value)
{
    SGetRepresentCameraServices().SetCameraParam(value);
}

// The action component's animations, turns and model controls.

void SNpcRepresentServices::ExportSetActionRate(int32_t npcIndex, int32_t actionId, int32_t a,
                                                int32_t b, int32_t c, int32_t d, int32_t e,
                                                float rate)
{
    SHandleCall::On(Represent(npcIndex), &SNpcRepresent::SetAction, actionId, a, b, c, d, e, rate);
}

int32_t SNpcRepresentServices::IsActionPlaying(int32_t npcIndex, int32_t actionId)
{
    return SHandleCall::Or(Represent(npcIndex), 0, &SNpcRepresent::IsActionPlayed, actionId);
}

void SNpcRepresentServices::EnableActLoop(int32_t npcIndex, int32_t actionId, int32_t on)
{
    SHandleCall::On(Represent(npcIndex), &SNpcRepresent::EnableActLoop, actionId, on);
}

void SNpcRepresentServices::SetActionRate(int32_t npcIndex, int32_t actionId, float rate)
{
    SHandleCall::On(Represent(npcIndex), &SNpcRepresent::SetActionRate, actionId, rate);
}

void SNpcRepresentServices::TurnBodyPart(int32_t npcIndex, int32_t part, int32_t angle, int32_t ms)
{
    SHandleCall::On(Represent(npcIndex), &SNpcRepresent::TurnPart, part, angle, ms == 0 ? 1 : 0, 0,
                    ms, 0);
}

void SNpcRepresentServices::EnableMoveRPCtrl(int32_t npcIndex, int32_t on)
{
    SHandleCall::On(Represent(npcIndex), &SNpcRepresent::EnableMoveRPCtrl, on);
}

void SNpcRepresentServices::ResetDmgTriggerBase(int32_t npcIndex, int32_t action,
                                                SNpcActionTriggerCallback callback,
                                                uint32_t cookieA, uint32_t cookieB, int32_t i1,
                                                int32_t i2, int32_t i3, const char* name1,
                                                const char* name2, const char* name3)
{
    SHandleCall::On(Represent(npcIndex), &SNpcRepresent::ResetDmgTriggerBase, action, callback,
                    cookieA, cookieB, i1, i2, i3, name1, name2, name3);
}

void SNpcRepresentServices::CastEF(int32_t npcIndex, const char* name, int32_t attach,
                                   int32_t value)
{
    SHandleCall::On(Represent(npcIndex), &SNpcRepresent::CastEF, name, attach, nullptr, value);
}

void SNpcRepresentServices::CastHitEF(int32_t npcIndex, const char* name, int32_t x, int32_t y,
                                      int32_t z, int32_t height, int32_t radius, int32_t value,
                                      int32_t weakness)
{
    const int32_t values[7] = {x, y, z, height, radius, value, weakness};
    SHandleCall::On(Represent(npcIndex), &SNpcRepresent::CastHitEF, name, values);
}

void SNpcRepresentServices::Seek(int32_t npcIndex, int32_t ms)
{
    SHandleCall::On(Represent(npcIndex), &SNpcRepresent::Seek, ms);
}

void SNpcRepresentServices::ForceReleaseRes(int32_t npcIndex, int32_t flag)
{
    SHandleCall::On(Represent(npcIndex), &SNpcRepresent::ForceReleaseRes, flag);
}

void SNpcRepresentServices::AttachToNode(int32_t npcIndex, int32_t targetId, const char* tag,
                                         const char* seat)
{
    SHandleCall::On(Represent(npcIndex), &SNpcRepresent::AttachToNode, tag, seat,
                    static_cast<uint32_t>(targetId));
}

void SNpcRepresentServices::PlayFaceAct(int32_t npcIndex, const char* name, int32_t value)
{
    SHandleCall::On(Represent(npcIndex), &SNpcRepresent::PlayFaceAct, name, value);
}

void SNpcRepresentServices::SetScale(int32_t npcIndex, int32_t scale, float factor, float base)
{
    SHandleCall::On(Represent(npcIndex), &SNpcRepresent::SetScale, scale, factor, base);
}

void SNpcRepresentServices::Fade(int32_t npcIndex, int32_t mode, int32_t ms)
{
    SHandleCall::On(Represent(npcIndex), &SNpcRepresent::Fade, mode, ms);
}

void SNpcRepresentServices::ResetSoundScale(int32_t npcIndex, float scale)
{
    SHandleCall::On(Represent(npcIndex), &SNpcRepresent::ResetSoundScale, scale);
}

void SNpcRepresentServices::ResetSoundType(int32_t npcIndex, int32_t type)
{
    SHandleCall::On(Represent(npcIndex), &SNpcRepresent::ResetSoundType, type);
}

void SNpcRepresentServices::ResetAlpha(int32_t npcIndex, int32_t mode, float alpha)
{
    SHandleCall::On(Represent(npcIndex), &SNpcRepresent::ResetAlpha, mode, alpha);
}

void SNpcRepresentServices::EnableCommonTrigger(int32_t npcIndex, const char* aniName,
                                                const char* trigger, int32_t on)
{
    SHandleCall::On(Represent(npcIndex), &SNpcRepresent::EnableCommonTrigger, aniName, trigger, on);
}

const char* SNpcRepresentServices::GetAniName(int32_t npcIndex, int32_t actionId)
{
    return Represent(npcIndex) ? SNpcRepresent::GetAniName(actionId) : "";
}

int32_t SNpcRepresentServices::GetPartRotation(int32_t npcIndex, int32_t part)
{
    return SHandleCall::Or(Represent(npcIndex), 0, &SNpcRepresent::GetPartRotation, part);
}

void SNpcRepresentServices::ShowUnitAt(int32_t npcIndex, const SLogicVectorBase& pos,
                                       int32_t fadeMs)
{
    SHandleCall::On(Represent(npcIndex), &SNpcRepresent::ShowMainUnitAt, pos, fadeMs);
}

int32_t SNpcRepresentServices::Init(int32_t npcIndex, int32_t figureId, int32_t userValue,
                                    int32_t pickFlag, uint32_t flags)
{
    return SHandleCall::Or(Represent(npcIndex), 0, &SNpcRepresent::Init, figureId, userValue,
                           pickFlag, flags);
}

int32_t SNpcRepresentServices::SetFigure(int32_t npcIndex, int32_t part, int32_t record)
{
    return SHandleCall::Or(Represent(npcIndex), 0, &SNpcRepresent::SetFigure, part, record);
}

void SNpcRepresentServices::SetLogicCollision(int32_t npcIndex, int32_t a, int32_t b)
{
    SHandleCall::On(Represent(npcIndex), &SNpcRepresent::SetLogicCollision, a, b);
}

void SNpcRepresentServices::CastEFAt(int32_t npcIndex, const char* name,
                                     const SLogicVectorBase& offset, int32_t value)
{
    SHandleCall::On(Represent(npcIndex), &SNpcRepresent::CastEF, name, 1, &offset, value);
}
