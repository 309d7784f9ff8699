#pragma once

#include <cstdint>

#include "client/logic/services/IPlayerCtrServices.h"

// The player control of a client whose player is not steered: each call does nothing and each
// query answers 0. The tests' control fakes derive from it and record what their test asks.
class TNoPlayerCtrServices : public IPlayerCtrServices
{
public:
    void PlayAudio(int32_t, int32_t, int32_t, int32_t, int32_t, void*) override {}
    void StopAudio(int32_t) override {}
    void BeginSwitchScene(const char*, void*, int32_t, int32_t) override {}
    void WaitLoadDone(int32_t, int32_t) override {}
    void PushDlySwitchScript(const char*) override {}
    void ReqDlySwitchScene(const char*, int32_t, int32_t, int32_t, const char*, int32_t, int32_t,
                           const char*, int32_t) override
    {
    }
    int32_t TriggerAutoActScript() override { return 0; }
    void ResetState() override {}
    int32_t GetMusicFlag() override { return 0; }
    void OnFightChged() override {}
    void MarkEndEF() override {}
    void StopAutoAct() override {}
    void OnEnterMap(int32_t, int32_t) override {}
    void Wait(int32_t) override {}
    void OnNoInterruptEnter() override {}
    void OnNoInterruptLeave() override {}
    void SwitchMapMusic(const char*, int32_t, int32_t) override {}
    void ReqSwitchScene(const char*, int32_t, int32_t, int32_t, const char*) override {}
    void LoadCameraCurves() override {}
    void ApplyCurCameraSet(int32_t, float) override {}
    void ChangeEffectProgress(uint32_t, int32_t, float) override {}
    void OnUnctrl() override {}
    int32_t IsDirCtrl(int32_t) override { return 0; }
    int32_t IsFreeControl() override { return 0; }
};
