#include "client/logic/services/INpcRepresentServices.h"

#include "client/logic/core/SLogicEnv.h"

void INpcRepresentServices::SetPos(int32_t, const SLogicVectorBase&, int32_t, int32_t, int32_t,
                                   int32_t, int32_t)
{
}

int32_t INpcRepresentServices::SetDir(int32_t, int32_t direction, int32_t, int32_t, int32_t,
                                      int32_t)
{
    return direction;
}

int32_t INpcRepresentServices::GetPosition(int32_t, SLogicVectorBase*)
{
    return 0;
}

void INpcRepresentServices::Release(int32_t)
{
}

void INpcRepresentServices::SetVisible(int32_t, int32_t, int32_t, int32_t)
{
}

int32_t INpcRepresentServices::GetRPID(int32_t)
{
    return -1;
}

void INpcRepresentServices::SetModelMovement(int32_t, const SLogicVectorBase&,
                                             const SLogicVectorBase&)
{
}

void INpcRepresentServices::AddBodyEF(int32_t, int32_t, int32_t, int32_t)
{
}

void INpcRepresentServices::RmvBodyEF(int32_t, int32_t)
{
}

int32_t INpcRepresentServices::GetBodyEF(int32_t, int32_t, int32_t)
{
    return 0;
}

void INpcRepresentServices::SetActRate(int32_t, float)
{
}

void INpcRepresentServices::EnableSelEF(int32_t, int32_t)
{
}

void INpcRepresentServices::PauseAction(int32_t, int32_t)
{
}

void INpcRepresentServices::ResumeAction(int32_t)
{
}

void INpcRepresentServices::ExportSetAction(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
                                            int32_t, int32_t)
{
}

void INpcRepresentServices::EnableFade(int32_t, int32_t)
{
}

void INpcRepresentServices::ShowNode(uint32_t, int32_t)
{
}

void INpcRepresentServices::SetNodeFigureRes(uint32_t, int32_t)
{
}

void INpcRepresentServices::PlayNodeAction(uint32_t, int32_t, int32_t, int32_t)
{
}

void INpcRepresentServices::PlayNodeFacialAction(uint32_t, const char*)
{
}

void INpcRepresentServices::AttachNodePart(uint32_t, int32_t, int32_t, int32_t)
{
}

void INpcRepresentServices::DetachNodePart(uint32_t, int32_t)
{
}

void INpcRepresentServices::ResetPickFlag(int32_t, int32_t)
{
}

void INpcRepresentServices::SetAutoCameraFollow(int32_t, int32_t)
{
}

int32_t INpcRepresentServices::IsVisible(int32_t)
{
    return 0;
}

void INpcRepresentServices::CastImdEF(int32_t, int32_t, int32_t, int32_t)
{
}

void INpcRepresentServices::CameraFollowNpc(int32_t)
{
}

void INpcRepresentServices::ClearCameraFollow()
{
}

void INpcRepresentServices::SetCameraParam(int32_t)
{
}

void INpcRepresentServices::SetUnitLogicPos(int32_t, const SLogicVectorBase&)
{
}

int32_t INpcRepresentServices::GetRotation(int32_t, int32_t*)
{
    return 0;
}

void INpcRepresentServices::SetMotionValue(int32_t, int32_t)
{
}

void INpcRepresentServices::ExportSetActionRate(int32_t, int32_t, int32_t, int32_t, int32_t,
                                                int32_t, int32_t, float)
{
}

int32_t INpcRepresentServices::IsActionPlaying(int32_t, int32_t)
{
    return 0;
}

void INpcRepresentServices::ResetDmgTriggerBase(int32_t, int32_t, SNpcActionTriggerCallback,
                                                uint32_t, uint32_t, int32_t, int32_t, int32_t,
                                                const char*, const char*, const char*)
{
}

void INpcRepresentServices::CastEF(int32_t, const char*, int32_t, int32_t)
{
}

void INpcRepresentServices::CastHitEF(int32_t, const char*, int32_t, int32_t, int32_t, int32_t,
                                      int32_t, int32_t, int32_t)
{
}

void INpcRepresentServices::Seek(int32_t, int32_t)
{
}

void INpcRepresentServices::ForceReleaseRes(int32_t, int32_t)
{
}

void INpcRepresentServices::AttachTo(int32_t, int32_t, const char*, const char*)
{
}

void INpcRepresentServices::AttachToNode(int32_t, int32_t, const char*, const char*)
{
}

void INpcRepresentServices::PlayFaceAct(int32_t, const char*, int32_t)
{
}

void INpcRepresentServices::SetScale(int32_t, int32_t, float, float)
{
}

void INpcRepresentServices::Fade(int32_t, int32_t, int32_t)
{
}

void INpcRepresentServices::ResetSoundScale(int32_t, float)
{
}

void INpcRepresentServices::ResetSoundType(int32_t, int32_t)
{
}

void INpcRepresentServices::ResetAlpha(int32_t, int32_t, float)
{
}

void INpcRepresentServices::EnableCommonTrigger(int32_t, const char*, const char*, int32_t)
{
}

const char* INpcRepresentServices::GetAniName(int32_t, int32_t)
{
    return "";
}

int32_t INpcRepresentServices::GetPartRotation(int32_t, int32_t)
{
    return 0;
}

void INpcRepresentServices::EnableActLoop(int32_t, int32_t, int32_t)
{
}

void INpcRepresentServices::SetActionRate(int32_t, int32_t, float)
{
}

void INpcRepresentServices::TurnBodyPart(int32_t, int32_t, int32_t, int32_t)
{
}

void INpcRepresentServices::EnableMoveRPCtrl(int32_t, int32_t)
{
}

void INpcRepresentServices::SetStandMode(int32_t, int32_t)
{
}

void INpcRepresentServices::SetMotionParam(int32_t, int32_t)
{
}

void INpcRepresentServices::ChgMovement(int32_t, const SLogicVectorBase&, int32_t)
{
}

int32_t INpcRepresentServices::IsActionDone(int32_t)
{
    return 1;
}

int32_t INpcRepresentServices::Init(int32_t, int32_t, int32_t, int32_t, uint32_t)
{
    return 1;
}

int32_t INpcRepresentServices::SetFigure(int32_t, int32_t, int32_t)
{
    return 0;
}

void INpcRepresentServices::SetLogicCollision(int32_t, int32_t, int32_t)
{
}

void INpcRepresentServices::SetExtraHeight(int32_t, int32_t)
{
}

void INpcRepresentServices::CastEFAt(int32_t, const char*, const SLogicVectorBase&, int32_t)
{
}

INpcRepresentServices& SGetNpcRepresentServices()
{
    static INpcRepresentServices none;
    INpcRepresentServices* installed = SLogicEnv::Get().npcRepresentServices;
    return installed != nullptr ? *installed : none;
}

void INpcRepresentServices::ShowUnitAt(int32_t, const SLogicVectorBase&, int32_t)
{
}
