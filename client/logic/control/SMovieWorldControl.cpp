// SMovieWorld: the player control's part in a movie: scene switches, waits, the camera, the
// effects and the map music.

#include "client/logic/control/SMovieWorld.h"

#include <string>

#include "client/logic/control/SClientPlayerCtrMgr.h"
#include "client/logic/control/SMovieWorldShared.h"
#include "client/logic/services/IPlayerCtrServices.h"
#include "client/logic/world/SLMap.h"

// Does nothing without a control manager. Otherwise the switch to `res` runs in three steps: begin
// it, wait for the load, then request the scene.
void SMovieWorld::SwitchPlayerScene(const char* res, int32_t keepPreload)
{
    if (SClientPlayerCtrMgr* control = SGetPlayerCtrMgr())
    {
        // The argument is the inverse of `keepPreload`: a nonzero `keepPreload` passes 0, and 0
        // passes 1.
        control->BeginSwitchScene(res, nullptr, keepPreload ? 0 : 1, 0);
        control->WaitLoadDone(1, 0);
        control->ReqSwitchScene(res, 0, 1, 0, "");
    }
}

// Returns 0 with nothing requested when the client map or the control manager is missing. 1 means
// only that the calls were made, as none of their results are checked here.
int32_t SMovieWorld::SwitchBackToClientMap(int32_t same, int32_t keepCameraSet, int32_t combat)
{
    SLMap* client = SMovieWorldShared::CurClientMap();
    if (!client)
        return 0;
    // A local copy keeps the name's text alive through every call below, whatever the switch does
    // to the map.
    const std::string res = client->GetCurResName();
    SClientPlayerCtrMgr* control = SGetPlayerCtrMgr();
    if (!control)
        return 0;
    // With `same` set there is no begin and no wait; the request below is the only switch call.
    if (!same)
    {
        control->BeginSwitchScene(res.c_str(), nullptr, 0, 0);
        control->WaitLoadDone(1, 0);
    }
    control->ReqDlySwitchScene(res.c_str(), 1, 1, keepCameraSet ? 1 : 0, "", 0, 0, "", 1);
    // Pushed after the request. The script tests CurMap itself, since that is looked up only when
    // the script runs.
    if (combat)
        control->PushDlySwitchScript("if CurMap then CurMap:GetCombatMgr():EnableMusic(1) end;");
    return 1;
}

void SMovieWorld::FlushDlySwitchScene()
{
    if (SClientPlayerCtrMgr* control = SGetPlayerCtrMgr())
        control->FlushDlySwitchScene();
}

void SMovieWorld::Wait(int32_t ms)
{
    if (SClientPlayerCtrMgr* control = SGetPlayerCtrMgr())
        control->Wait(ms);
}

void SMovieWorld::OnUnctrl()
{
    if (SClientPlayerCtrMgr* control = SGetPlayerCtrMgr())
        control->OnUnctrl();
}

void SMovieWorld::OnNoInterruptEnter()
{
    if (SClientPlayerCtrMgr* control = SGetPlayerCtrMgr())
        control->OnNoInterruptEnter();
}

void SMovieWorld::OnNoInterruptLeave()
{
    if (SClientPlayerCtrMgr* control = SGetPlayerCtrMgr())
        control->OnNoInterruptLeave();
}

void SMovieWorld::BeginMovieEffects()
{
    if (SClientPlayerCtrMgr* control = SGetPlayerCtrMgr())
    {
        control->BeginEF(1);
        control->BeginEF(256);
    }
}

void SMovieWorld::RestoreCamera(int32_t keepCameraSet)
{
    SClientPlayerCtrMgr* control = SGetPlayerCtrMgr();
    if (!control)
        return;
    if (keepCameraSet)
        control->UseCurSetCamera();
    else
        control->ChkCamera(0, -1);
}

void SMovieWorld::CombatCameraBack()
{
    // The camera line is read from the manager at the call, so the one current at that moment is
    // used.
    if (SClientPlayerCtrMgr* control = SGetPlayerCtrMgr())
        control->DoUseCamera(control->GetCurUseLine(), 0, 2000);
}

void SMovieWorld::SetOnlyDynamicObjRender(int32_t on, uint32_t mask)
{
    if (SClientPlayerCtrMgr* control = SGetPlayerCtrMgr())
        control->SetOnlyDynamicObjRender(on, mask);
}

void SMovieWorld::PushDlySwitchScript(const char* text)
{
    if (SClientPlayerCtrMgr* control = SGetPlayerCtrMgr())
        control->PushDlySwitchScript(text);
}

void SMovieWorld::SwitchMapMusic(const char* name, int32_t a, int32_t b)
{
    // Goes through the services, so it works without a control manager; a null name is passed on
    // as an empty text.
    SGetPlayerCtrServices().SwitchMapMusic(name ? name : "", a, b);
}
