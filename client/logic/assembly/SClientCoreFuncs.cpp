/*
 * Lets scripts leave the game, reach the host's window hooks and report the connection state,
 * after looking up the core singleton and giving up when there is none. The two requests to the
 * server share SendUnqueued, while the immediate exits act on the core or its modules directly. An
 * ordered exit spans several calls: SExit stores the kind in the core and sends the logout
 * request, and SGetExitWaiting reads that kind back.
 */
#include "client/logic/assembly/SClientCoreFuncs.h"

#include "client/logic/assembly/SClientCore.h"
#include "client/logic/core/SC2SRPCCaller.h"
#include "client/logic/core/SClientCoreValues.h"
#include "client/logic/core/SClientLogLine.h"
#include "engine/script/IScriptEnv.h"
#include "engine/script/SScriptCallHelper.h"

namespace
{
// Sends a request without arguments straight into the connection's ring.
int32_t SendUnqueued(const char* name)
{
    constexpr int32_t UNQUEUED = 0;
    constexpr int32_t TIMEOUT_MS = 30000;
    constexpr int32_t REQUESTING = 1;
    SC2SRPCCaller<SRPC_NATIVE_SIZE> caller(name);
    return caller.DoCall(UNQUEUED, TIMEOUT_MS, REQUESTING);
}
} // namespace

int32_t SExit(int32_t kind)
{
    SClientCore* core = SClientCore::GetInstance();
    if (core == nullptr)
    {
        return 0;
    }
    // With the limit at 5, login state 4 leaves at once and state 5 asks the server first. The
    // immediate path drops `kind`, so SGetExitWaiting does not report it.
    if (core->GetModules().GetLoginMgr().GetCurState() < SClientCore::EXIT_REQUEST_LOGIN_STATE)
    {
        core->ExitGame(0);
        return 1;
    }
    // The kind is stored before the request goes out, so it can already be read when the answer
    // arrives. The send result is dropped: the return value is 1 either way.
    core->SetExitWaiting(kind);
    SendUnqueued("ReqLgout");
    return 1;
}

int32_t SGetExitWaiting()
{
    const SClientCore* core = SClientCore::GetInstance();
    return core != nullptr ? core->GetExitWaiting() : 0;
}

int32_t SExcExit(int32_t flag)
{
    SClientCore* core = SClientCore::GetInstance();
    if (core == nullptr)
    {
        return 0;
    }
    core->ExitGame(flag);
    return 1;
}

int32_t SExit2Rolelist()
{
    if (SClientCore::GetInstance() == nullptr)
    {
        return 0;
    }
    return SendUnqueued("ReqLgRoLs");
}

int32_t SExc2Rolelist()
{
    SClientCore* core = SClientCore::GetInstance();
    if (core == nullptr)
    {
        return 0;
    }
    // The script handler runs before the modules' OnExit, so it still meets them as they were
    // during the game. Without an environment only this step is skipped.
    if (IScriptEnv* env = core->GetScriptEnv())
    {
        SScriptCallHelper call(env, SScriptPath("OnLoginEvent", "ExitGame"), 0);
        call.Call();
    }
    core->GetModules().GetLoginMgr().OrderLogoutRoleLs();
    core->GetModules().OnExit();
    return 1;
}

int32_t SForceDisconnected()
{
    SClientCore* core = SClientCore::GetInstance();
    if (core == nullptr)
    {
        return 0;
    }
    core->OnConnectionLost();
    return 1;
}

void SGWait()
{
    if (SClientCore::GetInstance() == nullptr)
    {
        return;
    }
    // The callback and its data are the pair that InitCore stored in its global stage.
    if (SHostWaitCallback callback = SGetHostWaitCallback())
    {
        callback(SGetHostWaitData());
    }
}

void SGFlashWindow()
{
    if (SClientCore::GetInstance() == nullptr)
    {
        return;
    }
    if (SHostFlashCallback callback = SGetHostFlashCallback())
    {
        callback();
    }
}

int32_t SGIsTiny()
{
    if (SClientCore::GetInstance() == nullptr)
    {
        return 0;
    }
    return SGAppType() != TVK_APP_NORMAL ? 1 : 0;
}

void SClientReport()
{
    SClientCore* core = SClientCore::GetInstance();
    if (core == nullptr)
    {
        return;
    }
    // The log guards only the three lines; the hook below runs without a log too.
    if (SGetClientLog() != nullptr)
    {
        SClientLogPrintf("Connected:%d",
                         core->GetCommunication().GetConnection() != nullptr ? 1 : 0);
        // This prints the login state's number, not a 0 or 1 like the line above.
        SClientLogPrintf("IsConnecting:%d", core->GetModules().GetLoginMgr().GetCurState());
        SClientLogPrintf("Connection counter:%d", SGetConnectionCounter());
    }
    if (SClientReportHook hook = SGetClientReportHook())
    {
        hook();
    }
}

void SClearScriptStack()
{
    SClientCore* core = SClientCore::GetInstance();
    IScriptEnv* env = core != nullptr ? core->GetScriptEnv() : nullptr;
    if (env != nullptr && env->GetTop() > 0)
    {
        env->SetTop(0);
    }
}
