#include "client/logic/services/IPlayerCtrServices.h"

namespace
{
// Installed by the player control module; read on the logic thread only.
IPlayerCtrServices* g_playerCtrServices = nullptr;
} // namespace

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

void SSetPlayerCtrServices(IPlayerCtrServices* services)
{
    g_playerCtrServices = services;
}

IPlayerCtrServices& SGetPlayerCtrServices()
{
    static IPlayerCtrServices none;
    return g_playerCtrServices ? *g_playerCtrServices : none;
}
