#include "client/logic/movie/IRepresentUnitServices.h"

#include "client/logic/core/SLogicEnv.h"

namespace
{
constexpr uint32_t NO_NODE = 0xFFFFFFFFu;
} // namespace

int32_t IRepresentUnitServices::NewMeshUnit()
{
    return -1;
}

int32_t IRepresentUnitServices::NewEffectUnit()
{
    return -1;
}

void IRepresentUnitServices::DeleteUnit(int32_t)
{
}

uint32_t IRepresentUnitServices::GetRepresentID(int32_t)
{
    return NO_NODE;
}

int32_t IRepresentUnitServices::SetPosition(int32_t, int32_t, int32_t, int32_t)
{
    return 0;
}

int32_t IRepresentUnitServices::ChgPosition(int32_t, int32_t, int32_t, int32_t, int32_t)
{
    return 0;
}

int32_t IRepresentUnitServices::GetPosition(int32_t, int32_t*, int32_t*, int32_t*)
{
    return 0;
}

void IRepresentUnitServices::ChgScale(int32_t, int32_t, float)
{
}

void IRepresentUnitServices::SetFade(int32_t, int32_t, int32_t)
{
}

void IRepresentUnitServices::ShowHide(int32_t, int32_t, int32_t, int32_t)
{
}

int32_t IRepresentUnitServices::Move(int32_t, const SMoveToPosDesc&)
{
    return 0;
}

int32_t IRepresentUnitServices::Move(int32_t, const SFlyToScreenDesc&)
{
    return 0;
}

void IRepresentUnitServices::Destory(int32_t)
{
}

void IRepresentUnitServices::SetRotation(int32_t, int32_t, int32_t, int32_t)
{
}

void IRepresentUnitServices::ChgRotation(int32_t, int32_t, int32_t, int32_t, int32_t)
{
}

void IRepresentUnitServices::CurveMove(int32_t, const char*, int32_t)
{
}

SRepresentUnit* IRepresentUnitServices::GetUnitObject(int32_t)
{
    return nullptr;
}

void IRepresentUnitServices::ForcePosition(int32_t, int32_t, int32_t, int32_t, const char*, int32_t)
{
}

void IRepresentUnitServices::Vanish(int32_t)
{
}

int32_t IRepresentUnitServices::MeshCreate(int32_t, int32_t, const SRepresentUserData*, int32_t)
{
    return 0;
}

void IRepresentUnitServices::ResetRes(int32_t, int32_t, const char*)
{
}

void IRepresentUnitServices::ExportSetAction(int32_t, const char*, int32_t, int32_t, int32_t,
                                             int32_t, int32_t, int32_t, float, int32_t)
{
}

uint32_t IRepresentUnitServices::PlayAttachedEF(int32_t, int32_t, const char*, int32_t,
                                                const SRepresentEFParam*)
{
    return NO_NODE;
}

void IRepresentUnitServices::StopAttachedEF(int32_t, int32_t, uint32_t)
{
}

int32_t IRepresentUnitServices::IsActionInSlot(int32_t, const char*, int32_t)
{
    return 1;
}

int32_t IRepresentUnitServices::EffectCreate(int32_t, const char*, int32_t, int32_t, int32_t,
                                             const SRepresentEFParam*, int32_t,
                                             const SRepresentUserData*, int32_t)
{
    return 0;
}

int32_t IRepresentUnitServices::PlayOneTimeEffect(const char*, int32_t, int32_t, int32_t, int32_t,
                                                  int32_t, int32_t, const SRepresentEFParam*)
{
    return 0;
}

void IRepresentUnitServices::SetScale(int32_t, int32_t, float, float)
{
}
void IRepresentUnitServices::SetShadow(int32_t, int32_t)
{
}
void IRepresentUnitServices::DettachFrom(int32_t)
{
}
void IRepresentUnitServices::ChgMovement(int32_t, int32_t, int32_t, int32_t, int32_t)
{
}
void IRepresentUnitServices::ChgEnv(int32_t, const SPosParameter&, const SPosParameter&)
{
}

int32_t IRepresentUnitServices::GetRotation(int32_t, int32_t*, int32_t*, int32_t*)
{
    return 0;
}

int32_t IRepresentUnitServices::GetScreenPos(int32_t, int32_t*, int32_t*)
{
    return 0;
}

int32_t IRepresentUnitServices::IsVisible(int32_t)
{
    return 0;
}

void IRepresentUnitServices::ResetPickFlag(int32_t, int32_t)
{
}
void IRepresentUnitServices::Shake(int32_t, int32_t, int32_t, int32_t)
{
}
void IRepresentUnitServices::Seek(int32_t, int32_t)
{
}
void IRepresentUnitServices::EnableSelEF(int32_t, int32_t)
{
}
void IRepresentUnitServices::SetBaseFace(int32_t, const char*)
{
}
void IRepresentUnitServices::Pause(int32_t, int32_t)
{
}
void IRepresentUnitServices::GoOn(int32_t)
{
}
void IRepresentUnitServices::ResetSoundScale(int32_t, float)
{
}
void IRepresentUnitServices::ResetSoundType(int32_t, int32_t)
{
}
void IRepresentUnitServices::ForceReleaseRes(int32_t, int32_t)
{
}
void IRepresentUnitServices::EnableSound(int32_t, int32_t)
{
}
void IRepresentUnitServices::SetAutoCameraFollow(int32_t, int32_t)
{
}
void IRepresentUnitServices::AttachTo(int32_t, const char*, uint32_t, int32_t, const char*)
{
}
void IRepresentUnitServices::PlayFaceAct(int32_t, const char*, int32_t)
{
}
void IRepresentUnitServices::StopSlotAction(int32_t, int32_t, int32_t)
{
}
void IRepresentUnitServices::SetActionRate(int32_t, const char*, float)
{
}
void IRepresentUnitServices::SetActionDeltaRate(int32_t, float)
{
}
void IRepresentUnitServices::EnableMoveRPCtrl(int32_t, int32_t)
{
}
void IRepresentUnitServices::SetLogicCollision(int32_t, int32_t, int32_t)
{
}
void IRepresentUnitServices::SetCollisionFlag(int32_t, int32_t)
{
}
void IRepresentUnitServices::SetBodyRotation(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t)
{
}

void IRepresentUnitServices::ChgBodyRotation(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
                                             int32_t)
{
}

void IRepresentUnitServices::ForceBodyRotation(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
                                               int32_t)
{
}

int32_t IRepresentUnitServices::GetBodyRotation(int32_t, int32_t)
{
    return -1;
}

int32_t IRepresentUnitServices::IsActionRestoreDir(int32_t, int32_t)
{
    return 0;
}

const char* IRepresentUnitServices::GetActionPartName(int32_t, int32_t)
{
    return nullptr;
}

void IRepresentUnitServices::QueryNodePoint(int32_t, int32_t, SPosParameter* out)
{
    if (out)
        *out = SPosParameter();
}

int32_t IRepresentUnitServices::IsActionPlayed(int32_t, const char*)
{
    return 0;
}

void IRepresentUnitServices::SeekCtrlAction(int32_t, const char*, int32_t, int32_t,
                                            const SPosParameter&, int32_t, int32_t)
{
}

void IRepresentUnitServices::EnalbeActLoop(int32_t, const char*, int32_t)
{
}

int32_t IRepresentUnitServices::IsActLooping(int32_t, const char*)
{
    return 0;
}

int32_t IRepresentUnitServices::IsActionDone(int32_t)
{
    return 0;
}

void IRepresentUnitServices::SeekActFrame(int32_t, const char*, int32_t, int32_t, int32_t)
{
}
void IRepresentUnitServices::Attach(int32_t, const char*, const char*)
{
}
void IRepresentUnitServices::Dettach(int32_t, const char*)
{
}
void IRepresentUnitServices::SetPartColor(int32_t, const char*, uint32_t)
{
}

void IRepresentUnitServices::ChgAttachedEFRot(int32_t, uint32_t, int32_t, int32_t, int32_t, int32_t)
{
}

void IRepresentUnitServices::SeekAttachedEF(int32_t, uint32_t, int32_t)
{
}
void IRepresentUnitServices::CoverBeatEF(int32_t, const char*)
{
}
void IRepresentUnitServices::ResetAlpha(int32_t, int32_t, float)
{
}
void IRepresentUnitServices::EnableCallbackTrigger(int32_t, int32_t)
{
}
void IRepresentUnitServices::EnableCameraShake(int32_t, float)
{
}
void IRepresentUnitServices::ShowHitEF(int32_t, const char*, const int32_t (&)[7])
{
}

void IRepresentUnitServices::SetActionTrigger(int32_t, const char*, SRepresentTriggerCallback,
                                              uint32_t, uint32_t, int32_t, int32_t, int32_t,
                                              const char*, const char*, const char*)
{
}

void IRepresentUnitServices::EnableCommonTrigger(int32_t, const char*, const char*, int32_t)
{
}

void IRepresentUnitServices::SetActDoneCallback(int32_t, const char*, SActDoneCallback, void*)
{
}

IRepresentUnitServices& SGetRepresentUnitServices()
{
    static IRepresentUnitServices none;
    IRepresentUnitServices* installed = SLogicEnv::Get().representUnitServices;
    return installed != nullptr ? *installed : none;
}

SRepresentUnitHolder::SRepresentUnitHolder(SKind kind)
    : m_unit(kind == MESH_UNIT ? SGetRepresentUnitServices().NewMeshUnit()
                               : SGetRepresentUnitServices().NewEffectUnit())
{
}

SRepresentUnitHolder::~SRepresentUnitHolder()
{
    if (m_unit != -1)
        SGetRepresentUnitServices().DeleteUnit(m_unit);
}
