#include "client/logic/npc/SNpcRepresentServices.h"

#include "client/logic/movie/IRepresentCameraServices.h"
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
    if (SNpcRepresent* rp = Represent(npcIndex))
        rp->SetPos(pos, mode, a, speed, actionId, e);
}

int32_t SNpcRepresentServices::SetDir(int32_t npcIndex, int32_t direction, int32_t instant,
                                      int32_t checkRestore, int32_t time, int32_t mode)
{
    SNpcRepresent* rp = Represent(npcIndex);
    return rp ? rp->SetDir(direction, instant, checkRestore, time, mode) : direction;
}

int32_t SNpcRepresentServices::GetPosition(int32_t npcIndex, SLogicVectorBase* out)
{
    SNpcRepresent* rp = Represent(npcIndex);
    return rp ? rp->GetPosition(out) : 0;
}

void SNpcRepresentServices::Release(int32_t npcIndex)
{
    if (SNpcRepresent* rp = Represent(npcIndex))
        rp->Unit();
}

void SNpcRepresentServices::SetVisible(int32_t npcIndex, int32_t vote, int32_t show, int32_t fadeMs)
{
    if (SNpcRepresent* rp = Represent(npcIndex))
        rp->SetVisible(vote, show, 0, fadeMs);
}

int32_t SNpcRepresentServices::GetRPID(int32_t npcIndex)
{
    SNpcRepresent* rp = Represent(npcIndex);
    if (!rp)
        return -1;
    return static_cast<int32_t>(SGetRepresentUnitServices().GetRepresentID(rp->GetActiveUnit()));
}

void SNpcRepresentServices::SetModelMovement(int32_t npcIndex, const SLogicVectorBase& velocity,
                                             const SLogicVectorBase& acceleration)
{
    if (SNpcRepresent* rp = Represent(npcIndex))
        rp->SetKinematics(velocity, acceleration);
}

void SNpcRepresentServices::AddBodyEF(int32_t npcIndex, int32_t effectId, int32_t a, int32_t b)
{
    if (SNpcRepresent* rp = Represent(npcIndex))
        rp->AddBodyEF(effectId, a, b);
}

void SNpcRepresentServices::RmvBodyEF(int32_t npcIndex, int32_t effectId)
{
    if (SNpcRepresent* rp = Represent(npcIndex))
        rp->RmvBodyEF(effectId);
}

int32_t SNpcRepresentServices::GetBodyEF(int32_t npcIndex, int32_t pos, int32_t slot)
{
    SNpcRepresent* rp = Represent(npcIndex);
    return rp ? rp->GetBodyEF(pos, slot) : 0;
}

void SNpcRepresentServices::SetActRate(int32_t npcIndex, float rate)
{
    if (SNpcRepresent* rp = Represent(npcIndex))
        rp->SetActionDeltaRate(rate);
}

void SNpcRepresentServices::EnableSelEF(int32_t npcIndex, int32_t on)
{
    if (SNpcRepresent* rp = Represent(npcIndex))
        rp->EnableSelEF(on);
}

void SNpcRepresentServices::PauseAction(int32_t npcIndex, int32_t ms)
{
    if (SNpcRepresent* rp = Represent(npcIndex))
        rp->PauseAction(ms);
}

void SNpcRepresentServices::ResumeAction(int32_t npcIndex)
{
    if (SNpcRepresent* rp = Represent(npcIndex))
        rp->ResumeAction();
}

void SNpcRepresentServices::ExportSetAction(int32_t npcIndex, int32_t actionId, int32_t a,
                                            int32_t b, int32_t c, int32_t d, int32_t e, int32_t f)
{
    if (SNpcRepresent* rp = Represent(npcIndex))
        rp->SetAction(actionId, a, b, c, d, e, static_cast<float>(f));
}

void SNpcRepresentServices::EnableFade(int32_t npcIndex, int32_t on)
{
    if (SNpcRepresent* rp = Represent(npcIndex))
        rp->EnableFade(on);
}

void SNpcRepresentServices::ChgMovement(int32_t npcIndex, const SLogicVectorBase& delta, int32_t ms)
{
    if (SNpcRepresent* rp = Represent(npcIndex))
        rp->ChgMovement(delta, ms);
}

int32_t SNpcRepresentServices::IsActionDone(int32_t npcIndex)
{
    SNpcRepresent* rp = Represent(npcIndex);
    return rp ? rp->IsActionDone() : 1;
}

void SNpcRepresentServices::AttachTo(int32_t npcIndex, int32_t targetId, const char* tag,
                                     const char* seat)
{
    if (SNpcRepresent* rp = Represent(npcIndex))
        rp->AttachTo(tag, seat, targetId);
}

void SNpcRepresentServices::DettachFrom(int32_t npcIndex)
{
    if (SNpcRepresent* rp = Represent(npcIndex))
        rp->DettachFrom();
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
    if (SNpcRepresent* rp = Represent(npcIndex))
        rp->ResetPickFlag(value);
}

void SNpcRepresentServices::SetAutoCameraFollow(int32_t npcIndex, int32_t on)
{
    if (SNpcRepresent* rp = Represent(npcIndex))
        rp->SetAutoCameraFollow(on);
}

int32_t SNpcRepresentServices::IsVisible(int32_t npcIndex)
{
    SNpcRepresent* rp = Represent(npcIndex);
    return rp ? rp->IsVisible() : 0;
}

void SNpcRepresentServices::CastImdEF(int32_t npcIndex, int32_t effectId, int32_t value,
                                      int32_t flag)
{
    if (SNpcRepresent* rp = Represent(npcIndex))
        rp->CastImdEF(effectId, value, flag);
}

int32_t SNpcRepresentServices::GetRotation(int32_t npcIndex, int32_t* yaw)
{
    SNpcRepresent* rp = Represent(npcIndex);
    return rp ? rp->GetRotation(yaw) : 0;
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

void SNpcRepresentServices::SetUnitLogicPos(int32_t, const SLogicVectorBase&)
{
}

void SNpcRepresentServices::SetMotionValue(int32_t, int32_t)
{
}

// The action component's animations, turns and model controls.

void SNpcRepresentServices::ExportSetActionRate(int32_t npcIndex, int32_t actionId, int32_t a,
                                                int32_t b, int32_t c, int32_t d, int32_t e,
                                                float rate)
{
    if (SNpcRepresent* rp = Represent(npcIndex))
        rp->SetAction(actionId, a, b, c, d, e, rate);
}

int32_t SNpcRepresentServices::IsActionPlaying(int32_t npcIndex, int32_t actionId)
{
    SNpcRepresent* rp = Represent(npcIndex);
    return rp ? rp->IsActionPlayed(actionId) : 0;
}

void SNpcRepresentServices::EnableActLoop(int32_t npcIndex, int32_t actionId, int32_t on)
{
    if (SNpcRepresent* rp = Represent(npcIndex))
        rp->EnableActLoop(actionId, on);
}

void SNpcRepresentServices::SetActionRate(int32_t npcIndex, int32_t actionId, float rate)
{
    if (SNpcRepresent* rp = Represent(npcIndex))
        rp->SetActionRate(actionId, rate);
}

void SNpcRepresentServices::TurnBodyPart(int32_t npcIndex, int32_t part, int32_t angle, int32_t ms)
{
    if (SNpcRepresent* rp = Represent(npcIndex))
        rp->TurnPart(part, angle, ms == 0 ? 1 : 0, 0, ms, 0);
}

void SNpcRepresentServices::EnableMoveRPCtrl(int32_t npcIndex, int32_t on)
{
    if (SNpcRepresent* rp = Represent(npcIndex))
        rp->EnableMoveRPCtrl(on);
}

void SNpcRepresentServices::SetStandMode(int32_t, int32_t)
{
}

void SNpcRepresentServices::SetMotionParam(int32_t, int32_t)
{
}

void SNpcRepresentServices::ResetDmgTriggerBase(int32_t npcIndex, int32_t action,
                                                SNpcActionTriggerCallback callback,
                                                uint32_t cookieA, uint32_t cookieB, int32_t i1,
                                                int32_t i2, int32_t i3, const char* name1,
                                                const char* name2, const char* name3)
{
    if (SNpcRepresent* rp = Represent(npcIndex))
        rp->ResetDmgTriggerBase(action, callback, cookieA, cookieB, i1, i2, i3, name1, name2,
                                name3);
}

void SNpcRepresentServices::CastEF(int32_t npcIndex, const char* name, int32_t attach,
                                   int32_t value)
{
    if (SNpcRepresent* rp = Represent(npcIndex))
        rp->CastEF(name, attach, nullptr, value);
}

void SNpcRepresentServices::CastHitEF(int32_t npcIndex, const char* name, int32_t x, int32_t y,
                                      int32_t z, int32_t height, int32_t radius, int32_t value,
                                      int32_t weakness)
{
    if (SNpcRepresent* rp = Represent(npcIndex))
        rp->CastHitEF(name, {x, y, z, height, radius, value, weakness});
}

void SNpcRepresentServices::Seek(int32_t npcIndex, int32_t ms)
{
    if (SNpcRepresent* rp = Represent(npcIndex))
        rp->Seek(ms);
}

void SNpcRepresentServices::ForceReleaseRes(int32_t npcIndex, int32_t flag)
{
    if (SNpcRepresent* rp = Represent(npcIndex))
        rp->ForceReleaseRes(flag);
}

void SNpcRepresentServices::AttachToNode(int32_t npcIndex, int32_t targetId, const char* tag,
                                         const char* seat)
{
    if (SNpcRepresent* rp = Represent(npcIndex))
        rp->AttachToNode(tag, seat, static_cast<uint32_t>(targetId));
}

void SNpcRepresentServices::PlayFaceAct(int32_t npcIndex, const char* name, int32_t value)
{
    if (SNpcRepresent* rp = Represent(npcIndex))
        rp->PlayFaceAct(name, value);
}

void SNpcRepresentServices::SetScale(int32_t npcIndex, int32_t scale, float factor, float base)
{
    if (SNpcRepresent* rp = Represent(npcIndex))
        rp->SetScale(scale, factor, base);
}

void SNpcRepresentServices::Fade(int32_t npcIndex, int32_t mode, int32_t ms)
{
    if (SNpcRepresent* rp = Represent(npcIndex))
        SGetRepresentUnitServices().SetFade(rp->GetMainUnit(), mode, ms);
}

void SNpcRepresentServices::ResetSoundScale(int32_t npcIndex, float scale)
{
    if (SNpcRepresent* rp = Represent(npcIndex))
        rp->ResetSoundScale(scale);
}

void SNpcRepresentServices::ResetSoundType(int32_t npcIndex, int32_t type)
{
    if (SNpcRepresent* rp = Represent(npcIndex))
        rp->ResetSoundType(type);
}

void SNpcRepresentServices::ResetAlpha(int32_t npcIndex, int32_t mode, float alpha)
{
    if (SNpcRepresent* rp = Represent(npcIndex))
        rp->ResetAlpha(mode, alpha);
}

void SNpcRepresentServices::EnableCommonTrigger(int32_t npcIndex, const char* aniName,
                                                const char* trigger, int32_t on)
{
    if (SNpcRepresent* rp = Represent(npcIndex))
        SGetRepresentUnitServices().EnableCommonTrigger(rp->GetMainUnit(), aniName, trigger, on);
}

const char* SNpcRepresentServices::GetAniName(int32_t npcIndex, int32_t actionId)
{
    return Represent(npcIndex) ? SNpcRepresent::GetAniName(actionId) : "";
}

int32_t SNpcRepresentServices::GetPartRotation(int32_t npcIndex, int32_t part)
{
    SNpcRepresent* rp = Represent(npcIndex);
    return rp ? rp->GetPartRotation(part) : 0;
}

void SNpcRepresentServices::ShowUnitAt(int32_t npcIndex, const SLogicVectorBase& pos,
                                       int32_t fadeMs)
{
    SNpcRepresent* rp = Represent(npcIndex);
    if (!rp)
        return;
    IRepresentUnitServices& units = SGetRepresentUnitServices();
    units.ShowHide(rp->GetMainUnit(), 1, 0, fadeMs);
    units.SetPosition(rp->GetMainUnit(), pos.x, pos.y, pos.z);
}

int32_t SNpcRepresentServices::Init(int32_t npcIndex, int32_t figureId, int32_t userValue,
                                    int32_t pickFlag, uint32_t flags)
{
    SNpcRepresent* rp = Represent(npcIndex);
    return rp ? rp->Init(figureId, userValue, pickFlag, flags) : 0;
}

int32_t SNpcRepresentServices::SetFigure(int32_t npcIndex, int32_t part, int32_t record)
{
    SNpcRepresent* rp = Represent(npcIndex);
    return rp ? rp->SetFigure(part, record) : 0;
}

void SNpcRepresentServices::SetLogicCollision(int32_t npcIndex, int32_t a, int32_t b)
{
    if (SNpcRepresent* rp = Represent(npcIndex))
        rp->SetLogicCollision(a, b);
}

void SNpcRepresentServices::SetExtraHeight(int32_t, int32_t)
{
}

void SNpcRepresentServices::CastEFAt(int32_t npcIndex, const char* name,
                                     const SLogicVectorBase& offset, int32_t value)
{
    if (SNpcRepresent* rp = Represent(npcIndex))
        rp->CastEF(name, 1, &offset, value);
}
