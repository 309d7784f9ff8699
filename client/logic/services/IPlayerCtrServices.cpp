#include "client/logic/services/IPlayerCtrServices.h"

#include "client/logic/core/SLogicEnv.h"

void IPlayerCtrServices::PlayAudio(int32_t, int32_t, int32_t, int32_t, int32_t, void*)
{
}

void IPlayerCtrServices::StopAudio(int32_t)
{
}

void IPlayerCtrServices::BeginSwitchScene(const char*, void*, int32_t, int32_t)
{
}

void IPlayerCtrServices::WaitLoadDone(int32_t, int32_t)
{
}

void IPlayerCtrServices::PushDlySwitchScript(const char*)
{
}

void IPlayerCtrServices::ReqDlySwitchScene(const char*, int32_t, int32_t, int32_t, const char*,
                                           int32_t, int32_t, const char*, int32_t)
{
}

int32_t IPlayerCtrServices::TriggerAutoActScript()
{
    return 0;
}

void IPlayerCtrServices::ResetState()
{
}

int32_t IPlayerCtrServices::GetMusicFlag()
{
    return 0;
}

void IPlayerCtrServices::OnFightChged()
{
}

void IPlayerCtrServices::MarkEndEF()
{
}

void IPlayerCtrServices::OnEnterMap(int32_t, int32_t)
{
}

void IPlayerCtrServices::Wait(int32_t)
{
}

void IPlayerCtrServices::OnNoInterruptEnter()
{
}

void IPlayerCtrServices::OnNoInterruptLeave()
{
}

void IPlayerCtrServices::SwitchMapMusic(const char*, int32_t, int32_t)
{
}

void IPlayerCtrServices::ReqSwitchScene(const char*, int32_t, int32_t, int32_t, const char*)
{
}

void IPlayerCtrServices::LoadCameraCurves()
{
}

void IPlayerCtrServices::ApplyCurCameraSet(int32_t, float)
{
}

void IPlayerCtrServices::ChangeEffectProgress(uint32_t, int32_t, float)
{
}

void IPlayerCtrServices::OnUnctrl()
{
}

int32_t IPlayerCtrServices::IsFreeControl()
{
    return 0;
}

void IPlayerCtrServices::StopAutoAct()
{
}

int32_t IPlayerCtrServices::IsDirCtrl(int32_t)
{
    return 0;
}

IPlayerCtrServices& SGetPlayerCtrServices()
{
    static IPlayerCtrServices none;
    IPlayerCtrServices* installed = SLogicEnv::Get().playerCtrServices;
    return installed != nullptr ? *installed : none;
}
