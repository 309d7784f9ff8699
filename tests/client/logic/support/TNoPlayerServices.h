#pragma once

#include <cstdint>

#include "client/logic/services/IPlayerCtrServices.h"
#include "client/logic/services/IPlayerServices.h"

// The player services of a client that has no player: each query answers as for no player and
// each call does nothing. The tests' player fakes derive from it and answer what their test asks.
class TNoPlayerServices : public IPlayerServices
{
public:
    int32_t GetClientPlayer() override { return -1; }
    SPlayer* GetPlayer(int32_t) override { return nullptr; }
    int32_t GetPoolIndex(const SPlayer*) override { return -1; }
    int32_t IsValid(int32_t) override { return 0; }
    int32_t GetNpc(int32_t) override { return -1; }
    int32_t GetTotalFatigue(int32_t) override { return 0; }
    int32_t GetTaskCompletedFlag(int32_t, int32_t) override { return 0; }
    int32_t GetLastDlger(int32_t) override { return -1; }
    void RegUIPos(int32_t) override {}
    void ResetTarget(int32_t) override {}
    void ReqInstStep(int32_t, int32_t, int32_t) override {}
    SPlayerTask* GetPlayerTask(int32_t) override { return nullptr; }
    int32_t GetLevel(int32_t) override { return 0; }
    int32_t GetProf(int32_t) override { return -1; }
    int32_t GetSeries(int32_t) override { return 0; }
    uint32_t GetTeamId(int32_t) override { return 0; }
    void OnNewroleFlagExChged(int32_t) override {}
    int32_t GetTaskValNum() override { return -1; }
    void MergeRewardInfo(SDefPlayerRwder*, const SDefPlayerRwder&) override {}
    void SetPoint(int32_t, int32_t, int32_t) override {}
    uint32_t GetID(int32_t) override { return 0; }
    const char* GetName(int32_t) override { return ""; }
    void SetTeamId(int32_t, uint32_t) override {}
    void ChgMapChnl(int32_t, int32_t) override {}
    uint32_t GetSyncAttr(int32_t, int32_t) override { return 0; }
    void OnLevelUp(int32_t, int32_t, int32_t) override {}
    void OnDeath(int32_t) override {}
    int32_t ChkFlags(int32_t, uint32_t) override { return 0; }
    int32_t GetUIPos(int32_t, SLogicVectorBase*) override { return 0; }
    void ClearUIPos(int32_t) override {}
    void OnBodyMoved(int32_t) override {}
    void OnNpcEnterMap(int32_t, int32_t, int32_t) override {}
    void OnNpcLeaveMap(int32_t, int32_t) override {}
};

// The player control of a client whose player is not steered: each call does nothing and each
// query answers 0. The tests' control fakes derive from it and record what their test asks.
class TNoPlayerCtrServices : public IPlayerCtrServices
{
public:
    void PlayAudio(int32_t, int32_t, int32_t, int32_t, int32_t, void*) override {}
    void StopAudio(int32_t) override {}
    // A switch goes on without a control module: it begins and its wait ends at once.
    int32_t BeginSwitchScene(const char*, void*, int32_t, int32_t) override { return 1; }
    int32_t WaitLoadDone(int32_t, int32_t) override { return 1; }
    void PushDlySwitchScript(const char*) override {}
    void HoldSwitchUntilConnected() override {}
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
