/*
 * Sets up and tears down the logic core and runs its early start steps. The constructor publishes
 * the core's members through global accessors, and the destructor withdraws them in reverse order.
 * InitGlobalCfg, InitNetwork and InitGlobalData are static and need no core instance, while
 * InitScript fills the instance's own script environment, in which the frame script of the later
 * stage runs.
 */
#include "client/logic/assembly/SClientCore.h"

#include "client/logic/assembly/SClientPools.h"
#include "client/logic/assembly/SClientScriptLoger.h"
#include "client/logic/assembly/SClientScriptOpeners.h"
#include "client/logic/assembly/SClientServices.h"
#include "client/logic/assembly/SRegClientCfgs.h"
#include "client/logic/config/SLogicCfgMgr.h"
#include "client/logic/core/IClient.h"
#include "client/logic/core/SClientCoreValues.h"
#include "client/logic/core/SClientLogLine.h"
#include "client/logic/core/SLogicRand.h"
#include "client/logic/npc/SNpc.h"
#include "engine/base/codec/SMLZOCompressor.h"
#include "engine/base/pak/SIniFile.h"
#include "engine/script/IScriptEnv.h"
#include "engine/script/SScriptObjectLuaOpen.h"

namespace
{
// The core singleton, made by the client interface's Init.
SClientCore* g_clientCore = nullptr;

// The host's wait callback between long start steps; its answer does not matter here.
void CallHostWait()
{
    if (SHostWaitCallback callback = SGetHostWaitCallback())
    {
        callback(SGetHostWaitData());
    }
}

// Reads the installed version; a missing file leaves every number 0.
void ReadVersionInfo()
{
    SIniFile ini;
    if (!ini.Load("./version.ini"))
    {
        SSetCurVersionInfo(0, 0, 0, 0);
        return;
    }
    // Each number falls back to 0 on its own: a file holding only MajorVersion=2 gives 2, 0, 0, 0.
    SSetCurVersionInfo(static_cast<uint32_t>(ini.GetInt("Version", "MajorVersion", 0)),
                       static_cast<uint32_t>(ini.GetInt("Version", "MinorVersion", 0)),
                       static_cast<uint32_t>(ini.GetInt("Version", "RevisionVersion", 0)),
                       static_cast<uint32_t>(ini.GetInt("Version", "BuildVersion", 0)));
}

// Registers every table, runs the hook script in the tool environment and loads the tables.
int32_t RegisterAndLoad(IScriptEnv* toolEnv, ILogicCfgMgr* registry)
{
    // Tables must be registered before LoadAll can load them, and the hook script runs between the
    // two steps. Loading goes on whatever became of the script.
    if (!SRegClientCfgs())
    {
        return 0;
    }
    CallHostWait();
    toolEnv->DoFile("./scripts/base/tvk_logic_cfghook.lua");
    CallHostWait();
    return registry->LoadAll();
}

// Sets the globals scripts test for the client and its platform.
int32_t SetClientGlobals(IScriptEnv* env)
{
    if (!env->PushInt(1) || !env->SetGlobalByPath("TVK_CLIENT"))
    {
        return 0;
    }
    // Scripts compare the platform name, so the desktop build keeps the device's.
    const char* platform = SGetJailbreakFlag() != 0 ? "IOSJB" : "IOS";
    if (!env->PushString(platform) || !env->SetGlobalByPath("TVK_PLATFORM"))
    {
        return 0;
    }
    // Without an editor host the global stays unset instead of becoming 0, which Lua would count
    // as true.
    if (SGetEditorHost() != nullptr && (!env->PushInt(1) || !env->SetGlobalByPath("TVK_ISEDITOR")))
    {
        return 0;
    }
    return 1;
}
} // namespace

SClientCore::SClientCore()
{
    // The accessors receive addresses of members, good only while this object lives; constructing
    // a second core would redirect them to it.
    SSetClientModules(&m_modules);
    SSetCommunication(&m_communication);
    SSetTimeTaskScheduler(&m_scheduler);
    SSetEFStatMgr(&m_statMgr);
    SSetGBinaryPacker(&m_binaryPacker);
    SSetGBinaryParser(&m_binaryParser);
    SClientServices::InstallCoreServices(this);
}

SClientCore::~SClientCore()
{
    // EndGame does nothing for a core whose start never set m_gameStarted, so the environment may
    // still be held here. After a full EndGame it is null and this call returns at once.
    ReleaseScriptEnv();
    SSetLZOCompressor(nullptr);
    m_lzoCompressor.reset();
    SDestroyRandomSeed();
    SClientServices::UninstallCoreServices(this);
    SSetGBinaryParser(nullptr);
    SSetGBinaryPacker(nullptr);
    SSetEFStatMgr(nullptr);
    SSetTimeTaskScheduler(nullptr);
    SSetCommunication(nullptr);
    SSetClientModules(nullptr);
}

SClientCore* SClientCore::GetInstance()
{
    return g_clientCore;
}

void SClientCore::SetInstance(SClientCore* core)
{
    g_clientCore = core;
}

void SClientCore::Destroy()
{
    SClientCore* core = g_clientCore;
    if (core == nullptr)
    {
        return;
    }
    // Runs while the singleton is still set, so code called during the wind-down can still reach
    // the core through GetInstance.
    core->EndGame();
    delete core;
    g_clientCore = nullptr;
}

void SClientCore::ReleaseScriptEnv()
{
    if (m_scriptEnv == nullptr)
    {
        return;
    }
    // Another environment may have been published since; only this core's own is withdrawn.
    if (SGetClientScriptEnv() == m_scriptEnv)
    {
        SSetClientScriptEnv(nullptr);
    }
    m_scriptEnv->Release();
    m_scriptEnv = nullptr;
}

int32_t SClientCore::InitScript()
{
    // EndGame leaves this process-wide flag at 1, so a new start has to clear it.
    SSetGameEnding(0);
    m_scriptEnv = SCreateScriptEnv("Client");
    if (m_scriptEnv == nullptr)
    {
        SClientLogLine("SCreateScriptEnv Failed");
        return 0;
    }
    SSetClientScriptEnv(m_scriptEnv);
    m_scriptEnv->SetPrinter(&SClientScriptLoger::Get());
    lua_State* L = m_scriptEnv->GetLuaState();
    // On failure the environment stays held and published until ReleaseScriptEnv.
    if (!SOpenScriptPackage(L, SGetClientScriptOpeners().ClientAllOpen))
    {
        SClientLogLine("client_all_open Failed");
        return 0;
    }
    SScriptObjectLuaOpen(L);
    return SetClientGlobals(m_scriptEnv);
}

int32_t SClientCore::InitGlobalCfg()
{
    ReadVersionInfo();
    SNpc::InitAttrIndexTable();
    // A repeated call ends here with 0 and keeps the existing registry.
    if (SGetLogicCfgMgr() != nullptr)
    {
        return 0;
    }
    IScriptEnv* toolEnv = SCreateScriptEnv("CfgToolEnv");
    if (toolEnv == nullptr)
    {
        return 0;
    }
    // The tool package's failure does not stop the start: the hook script then finds less.
    SOpenScriptPackage(toolEnv->GetLuaState(), SGetClientScriptOpeners().CfgToolOpen);
    ILogicCfgMgr* registry = new SLogicCfgMgr();
    // Published before registration, as SRegClientCfgs is handed no registry. It stays published
    // when loading fails.
    SSetLogicCfgMgr(registry);
    const int32_t result = RegisterAndLoad(toolEnv, registry);
    toolEnv->Release();
    return result;
}

int32_t SClientCore::InitNetwork()
{
    // Null when no core has been constructed yet.
    if (SCommunication* communication = SGetCommunication())
    {
        communication->OpenHighIds();
    }
    if (SGetTcpClient() != nullptr)
    {
        return 0;
    }
    IClient* client = SCreateClient();
    if (client == nullptr)
    {
        SClientLogLine("SCreateClient Init Failed");
        return 0;
    }
    // Installed before Start, so after a failed Start the client remains and another call answers
    // 0.
    SSetTcpClient(client);
    // The send ring equals three largest packets (3 * 24576 = 73728 bytes); the receive ring has
    // room for 21.
    return client->Start(TCP_SEND_SIZE, TCP_RECV_SIZE, TCP_LARGEST_PACKET, TCP_SLOT_COUNT);
}

int32_t SClientCore::InitGlobalData()
{
    return SClientPools::Create();
}
