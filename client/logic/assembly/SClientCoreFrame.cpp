// The client core from start stage 1 on: the stage itself, the logic frame,
// the lost connection and the ends of a game.

#include <cstdio>
#include <cstdlib>
#include <string>

#include "client/logic/assembly/SClientCfgReaders.h"
#include "client/logic/assembly/SClientCore.h"
#include "client/logic/assembly/SClientServices.h"
#include "client/logic/core/SClientCoreValues.h"
#include "client/logic/core/SClientLogLine.h"
#include "client/logic/core/SEfStatScope.h"
#include "client/logic/core/SLogicRand.h"
#include "client/logic/core/SStartScript.h"
#include "client/logic/core/STraceLog.h"
#include "client/logic/movie/SRepresentUnit.h"
#include "engine/base/codec/SMLZOCompressor.h"
#include "engine/base/pak/SPakfileMgr.h"
#include "engine/base/system/STime.h"
#include "engine/script/IScriptEnv.h"
#include "engine/script/SScriptCallHelper.h"

namespace
{
// The logic's frame script, run at the end of start stage 1.
constexpr const char* FRAME_SCRIPT = "./scripts/base/tvk_logic_frame.lua";

// The host's wait callback between long start steps; its answer does not matter here.
void WaitForHost()
{
    if (SHostWaitCallback callback = SGetHostWaitCallback())
    {
        callback(SGetHostWaitData());
    }
}

// Calls <table>.<name> with the arguments; nothing without the environment or the function.
template <class... Args>
void RaiseScriptEvent(IScriptEnv* env, const char* table, const char* name, Args... args)
{
    if (env == nullptr)
    {
        return;
    }
    SScriptCallHelper call(env, SScriptPath(table, name), 0);
    if (call.IsPrepared() && call.PushArg(args...))
    {
        call.Call();
    }
}

// Calls the method G_LogicEnv:<name> (the table as self), timed as script work.
void CallLogicEnv(IScriptEnv* env, const char* method)
{
    if (env == nullptr)
    {
        return;
    }
    SEfStatScope scope(SEFSTAT_CLIENT_SCRIPT);
    SScriptCallHelper call(env, method, 0);
    call.Call();
}

bool IsOffLoginState(int32_t state)
{
    return state == 0 || state == 2;
}
} // namespace

SLostConnectionPlan SPlanLostConnection(int32_t exitWaiting, int32_t contiConnecting,
                                        int32_t loginState)
{
    SLostConnectionPlan plan;
    const bool conti = contiConnecting != 0;
    const bool off = IsOffLoginState(loginState);
    if (exitWaiting == 0 && conti)
    {
        plan.Reconnect = 1;
        return plan;
    }
    if (exitWaiting == 0 && off)
    {
        plan.TraceNoOp = 1;
        return plan;
    }
    plan.TraceNoMsg = exitWaiting != 2 && (conti || off) ? 1 : 0;
    if (exitWaiting == 2)
    {
        plan.ExitFlag = 1;
    }
    else
    {
        plan.ExitFlag = conti || off ? 0 : 1;
    }
    return plan;
}

int32_t SClientCore::LoadCfgReaders()
{
    return SLoadClientCfgReaders();
}

int32_t SClientCore::LoadS2CScript()
{
    return m_communication.LoadS2CScript();
}

int32_t SClientCore::InitCore()
{
    SRefreshUnixTimeStamp();
    if (!LoadCfgReaders())
    {
        SClientLogLine("Client core cfglist Failed");
        return 0;
    }
    m_statMgr.Reset();
    m_lzoCompressor.reset(new SMLZOCompressor());
    SSetLZOCompressor(m_lzoCompressor.get());
    if (!LoadS2CScript())
    {
        SClientLogLine("m_Communication init Failed");
        return 0;
    }
    WaitForHost();
    if (!m_modules.InitAll())
    {
        SClientLogLine("Modules init Failed");
        // A failed start leaves no module running with its services in place.
        m_modules.UnInitAll();
        return 0;
    }
    WaitForHost();
    m_scheduler.SpreadPhases();
    SClientServices::InstallNodeCallback();
    // Every service is in place from here on: the logic calls them without asking, so the
    // start does not go on without one (the graphics calls excepted: a host may have none).
    if (SClientServices::LogMissingRequired() != 0)
    {
        SClientLogLine("Client core services missing");
        // The modules stay as they are: taking them down would reach the missing service.
        return 0;
    }
    SRefreshUnixTimeStamp();
    m_exitWaiting = 0;
    SSetGameEnding(0);
    m_gameStarted = 1;
    srand(SUnixTimeStamp());
    SSetCurSeed(static_cast<uint32_t>(rand()));
    if (m_scriptEnv != nullptr && RunFrameScript() == 0)
    {
        return 0;
    }
    CallLogicEnv(m_scriptEnv, "G_LogicEnv:Init");
    WaitForHost();
    if (m_scriptEnv != nullptr)
    {
        m_scriptEnv->CollectGarbage(-1);
    }
    return 1;
}

int32_t SClientCore::RunFrameScript()
{
    // The logic's frame defines what every module's script calls on: the game cannot start
    // without it.
    const char* path = FRAME_SCRIPT;
    std::string fault;
    {
        SStartScript script(m_scriptEnv, path);
        if (script.CanRun())
            m_scriptEnv->DoFile(path);
        fault = script.Fault();
    }
    if (fault.empty())
        return 1;
    SClientLogLine("Client frame script failed");
    if (const SPakfileMgr* files = SPakfileMgr::GetInstance())
        files->NoteFault(path, fault);
    return 0;
}

void SClientCore::Update()
{
    m_statMgr.BeginFrame();
    {
        SEfStatScope breathe(SEFSTAT_CLIENT_LOGICBREATHE);
        SRefreshUnixTimeStamp();
        ProcessNetMsgs();
        m_scheduler.Tick();
        CheckScriptStack();
    }
    m_statMgr.EndFrame();
}

void SClientCore::ProcessNetMsgs()
{
    SEfStatScope scope(SEFSTAT_CLIENT_SVRMSG);
    if (m_communication.Poll())
    {
        DecideLostConnection();
    }
}

void SClientCore::CheckScriptStack()
{
    const uint32_t now = SGetMilliSecondes();
    if (now - m_lastStackCheck <= STACK_CHECK_MS)
    {
        return;
    }
    if (m_scriptEnv != nullptr && m_scriptEnv->GetTop() > 0)
    {
        m_scriptEnv->SetTop(0);
    }
    m_lastStackCheck = now;
}

void SClientCore::OnConnectionLost()
{
    DropConnection();
    DecideLostConnection();
}

void SClientCore::DropConnection()
{
    // Dropping none would only log a duplicate installation.
    if (m_communication.GetConnection() != nullptr)
    {
        m_communication.SetConnection(nullptr);
    }
}

void SClientCore::DecideLostConnection()
{
    SClientLoginMgr& login = m_modules.GetLoginMgr();
    const int32_t state = login.GetCurState();
    const SLostConnectionPlan plan =
        SPlanLostConnection(m_exitWaiting, login.ContiConnecting(), state);
    if (plan.Reconnect)
    {
        login.OrderReconnect();
        return;
    }
    if (plan.TraceNoOp)
    {
        // A note for the log, not a failure: standard error keeps the run's one line of its cause.
        SClientLogLine("No oping disconnectd");
        return;
    }
    if (plan.TraceNoMsg)
    {
        char text[SCLIENT_LOG_LINE_SIZE];
        snprintf(text, sizeof(text), "No Msg out:m_ExitWating:%d LgState:%d\n", m_exitWaiting,
                 state);
        STraceLog(text);
    }
    ExitGame(plan.ExitFlag);
    m_exitWaiting = 0;
}

void SClientCore::ExitGame(int32_t flag)
{
    RaiseScriptEvent(m_scriptEnv, "OnLoginEvent", "ExitGame");
    if (flag != 0)
    {
        RaiseScriptEvent(m_scriptEnv, "OnCoreEvent", "Disconnect", DISCONNECT_NOTICE);
    }
    m_modules.OnExit();
    SClientLogLine("ExcExit");
    DropConnection();
    m_exitWaiting = 0;
}

void SClientCore::EndGame()
{
    if (!m_gameStarted)
    {
        return;
    }
    m_gameStarted = 0;
    SSetGameEnding(1);
    RaiseScriptEvent(m_scriptEnv, "OnCoreEvent", "EndGame");
    m_modules.UnInitAll();
    CallLogicEnv(m_scriptEnv, "G_LogicEnv:Unit");
    m_communication.Reset();
    ReleaseScriptEnv();
    SSetLZOCompressor(nullptr);
    m_lzoCompressor.reset();
    SReleaseClientCfgReaders();
    SRepresentUnit::RemoveNodeCallback();
}

void SClientCore::KeepAlive()
{
    SRefreshUnixTimeStamp();
    m_communication.TouchReceive();
    m_communication.SendPing();
}
