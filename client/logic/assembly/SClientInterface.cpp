/*
 * Carries the host's calls into the logic core, from start-up to tear-down. The order is Create
 * for the process-wide values, Init for the graphics, the math object, the debugger and the core,
 * InitCore for the start stages, then the frame calls and at last Shutdown. Most of what the host
 * passes in goes into process-wide values; the object itself holds only its reference count and
 * the flag that stage 1 succeeded.
 */
#include "client/logic/assembly/SClientInterface.h"

#include <cstring>

#include "client/logic/assembly/SClientCore.h"
#include "client/logic/assembly/SClientGraphicFlag.h"
#include "client/logic/assembly/SClientPools.h"
#include "client/logic/assembly/SClientServices.h"
#include "client/logic/config/ILogicCfgMgr.h"
#include "client/logic/core/IClient.h"
#include "client/logic/core/SClientCoreValues.h"
#include "client/logic/core/SClientLogLine.h"
#include "engine/base/math/SLogicMath.h"
#include "engine/base/pak/SIniFile.h"
#include "engine/base/pak/SPakfileMgr.h"
#include "engine/base/system/SPlatform.h"
#include "engine/script/IScriptEnv.h"
#include "engine/script/SScriptRemoteDbgSvr.h"

namespace
{
// The remote script debugger: made by Init, released by Shutdown.
SScriptRemoteDbgSvr* g_remoteDbgSvr = nullptr;

// Stage 0 and -1 run the global steps; stage 1 and -1 the core's.
constexpr int32_t STAGE_BOTH = -1;
constexpr int32_t STAGE_GLOBAL = 0;
constexpr int32_t STAGE_CORE = 1;

// The server-ad text of ./ad.ini, cut to what the login packets carry.
void ReadSvrAd()
{
    // Set before the file is tried, so an earlier text does not outlive a failed load.
    SSetSvrAdText("");
    SIniFile ini;
    if (!ini.Load("./ad.ini"))
    {
        return;
    }
    char text[SClientInterface::SVRAD_SIZE] = {};
    // Copies at most 255 characters into the zeroed buffer, so the last byte stays a terminator
    // even when strncpy cuts the text. An entry of 300 characters keeps its first 255.
    strncpy(text, ini.GetStr("Ad", "SvrAd", ""), sizeof(text) - 1);
    SSetSvrAdText(text);
}
} // namespace

SClientInterface::SClientInterface() = default;

SClientInterface::~SClientInterface() = default;

int32_t SClientInterface::Create(SOutput* log, const SClientStartupInfo* info, int32_t appType,
                                 const char* udid, int32_t isJb)
{
    if (log != nullptr)
    {
        SSetClientLog(log);
    }
    if (udid != nullptr)
    {
        SSetDeviceIdText(udid);
    }
    SSetJailbreakFlag(isJb);
    // Only the presence of the record counts here; its contents are not read. Without it the
    // application type and the ad text keep their earlier values.
    if (info != nullptr)
    {
        SSetAppType(appType);
        ReadSvrAd();
    }
    // Comes after the type was set from `appType`, so a downloading package manager overrides it,
    // with or without a start-up record.
    SPakfileMgr* pakMgr = SPakfileMgr::GetInstance();
    if (pakMgr != nullptr && pakMgr->DownloadSupport())
    {
        SSetAppType(TVK_APP_WEB);
    }
    return 1;
}

IClientInterface* SClientInterface::NewInterface()
{
    return new SClientInterface();
}

SClientInterfaceCreators SClientInterface::GetCreators()
{
    SClientInterfaceCreators creators;
    creators.Create = &SClientInterface::Create;
    creators.NewInterface = &SClientInterface::NewInterface;
    return creators;
}

uint32_t SClientInterface::AddRef()
{
    // fetch_add gives the count before the change, so 1 is added to return the new one.
    return m_refCount.fetch_add(1) + 1;
}

uint32_t SClientInterface::Release()
{
    // The new count is kept in a local because the member is gone after the delete. With one
    // reference left, fetch_sub gives 1, the count becomes 0 and the object deletes itself.
    const uint32_t count = m_refCount.fetch_sub(1) - 1;
    if (count == 0)
    {
        delete this;
    }
    return count;
}

uint32_t SClientInterface::GetRefCount()
{
    return m_refCount.load();
}

int32_t SClientInterface::Init(IGraphic* graphic, SLogicMath* math)
{
    SSetClientGraphic(graphic);
    // Every service the logic reaches is there before its first module starts.
    SClientServices::InstallEngineSide(graphic);
    // A debugger still in place means that no Shutdown has undone an earlier Init, so a second one
    // is refused.
    if (g_remoteDbgSvr != nullptr)
    {
        SClientLogLine("Scripts Failed");
        return 0;
    }
    g_remoteDbgSvr = SScriptRemoteDbgSvr::Create();
    if (g_remoteDbgSvr == nullptr)
    {
        SClientLogLine("Scripts Failed");
        return 0;
    }
    if (math == nullptr)
    {
        SClientLogLine("g_MathUtility Init Failed");
        return 0;
    }
    SSetMathUtil(math);
    if (SClientCore::GetInstance() != nullptr)
    {
        return 0;
    }
    // The core is published before InitScript runs, so code called during the script set-up can
    // already find it through GetInstance.
    SClientCore* core = new SClientCore();
    SClientCore::SetInstance(core);
    return core->InitScript();
}

int32_t SClientInterface::InitCore(IAudioSystem* audio, void* editor, SHostWaitCallback wait,
                                   void* waitData, SHostFlashCallback flash, int32_t stage,
                                   const char* deviceText)
{
    if (stage == STAGE_CORE)
    {
        return InitStage1();
    }
    // An unknown stage does nothing and counts as success: stage 2, for example, returns 1 here.
    if (stage != STAGE_GLOBAL && stage != STAGE_BOTH)
    {
        return 1;
    }
    if (!InitStage0(audio, editor, wait, waitData, flash, deviceText))
    {
        return 0;
    }
    // Stage -1 goes on to the core's steps in the same call, but only after the global ones
    // succeeded.
    return stage == STAGE_GLOBAL ? 1 : InitStage1();
}

int32_t SClientInterface::InitStage0(IAudioSystem* audio, void* editor, SHostWaitCallback wait,
                                     void* waitData, SHostFlashCallback flash,
                                     const char* deviceText)
{
    // The host's objects and callbacks are stored first, so the global steps below can already
    // reach them.
    SSetClientAudio(audio);
    SSetEditorHost(editor);
    SSetHostWaitCallback(wait, waitData);
    SSetHostFlashCallback(flash);
    SSetDeviceDescText(deviceText);
    if (!SClientCore::InitGlobalCfg())
    {
        SClientLogLine("GlobalCfg Init Failed");
        return 0;
    }
    if (!SClientCore::InitNetwork())
    {
        SClientLogLine("NetWork Init Failed");
        return 0;
    }
    if (!SClientCore::InitGlobalData())
    {
        SClientLogLine("GlobalData Failed");
        return 0;
    }
    if (wait != nullptr)
    {
        wait(waitData);
    }
    return 1;
}

int32_t SClientInterface::InitStage1()
{
    SClientCore* core = SClientCore::GetInstance();
    if (core == nullptr || !core->InitCore())
    {
        SClientLogLine("InitCore Failed");
        return 0;
    }
    // Set only after the core's start succeeded; Shutdown does nothing without it.
    m_initialised = 1;
    return 1;
}

lua_State* SClientInterface::GetScriptState()
{
    SClientCore* core = SClientCore::GetInstance();
    IScriptEnv* env = core != nullptr ? core->GetScriptEnv() : nullptr;
    return env != nullptr ? env->GetLuaState() : nullptr;
}

void SClientInterface::Update()
{
    if (SClientCore* core = SClientCore::GetInstance())
    {
        core->Update();
    }
}

void SClientInterface::KeepAlive()
{
    if (SClientCore* core = SClientCore::GetInstance())
    {
        core->KeepAlive();
    }
}

void SClientInterface::RefreshTime()
{
    // Needs no core, unlike Update and KeepAlive.
    SRefreshUnixTimeStamp();
}

void SClientInterface::Shutdown()
{
    if (m_initialised == 0)
    {
        return;
    }
    // Cleared before the work starts, so a second Shutdown returns at the check above.
    m_initialised = 0;
    // The core goes first, while the pools, the network client, the configuration registry and the
    // graphics facade are still there.
    SClientCore::Destroy();
    if (g_remoteDbgSvr != nullptr)
    {
        g_remoteDbgSvr->Release();
        g_remoteDbgSvr = nullptr;
    }
    // This also releases the pools, not only counts them, so it has to follow the end of the core.
    SCheckPoolLeaks();
    if (IClient* client = SGetTcpClient())
    {
        // The shared pointer is cleared before the client stops, so nobody can fetch a client that
        // is going away. The registry below is handled the same way.
        SSetTcpClient(nullptr);
        client->Stop();
        client->Release();
    }
    if (ILogicCfgMgr* registry = SGetLogicCfgMgr())
    {
        SSetLogicCfgMgr(nullptr);
        registry->Clear();
        registry->Release();
    }
    if (SLogicMath* math = SGetMathUtil())
    {
        math->UnInit();
    }
    SNetCleanup();
    SClientServices::UninstallEngineSide();
    // The facade is dropped last, after the services installed over it were removed.
    SSetClientGraphic(nullptr);
}

void SClientInterface::SetGraphicFlag(int32_t flag)
{
    SSetClientApplicationState(flag != 0 ? 1 : 0);
}
