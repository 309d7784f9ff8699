#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>
#include <lua.hpp>

#include "client/logic/assembly/SClientInterface.h"
#include "client/logic/assembly/SClientScriptOpeners.h"
#include "client/logic/core/SClientCoreValues.h"
#include "client/scriptapi/CfgToolOpen.h"
#include "client/scriptapi/ClientAllOpen.h"
#include "engine/base/io/SStrOutput.h"
#include "engine/base/math/SLogicMath.h"
#include "engine/base/pak/SPakfileMgr.h"
#include "tests/client/logic/assembly/TClientCfgTree.h"
#include "tests/client/logic/support/TToluaTypes.h"
#include "tests/engine/base/support/TTempDir.h"

// One scenario of the client core in a data tree of its own: the fixed
// tables, the scripts the core and its modules run (each printing what it
// was called for, which the core's printer writes to the client log), the
// script packages installed and a client interface made. The core, the
// registry, the TCP client, the pools and the remote debugger belong to the
// process, so each scenario runs in a process of its own (one CTest shard per
// test); a second scenario in one process fails at once.
class TClientCoreFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        static int s_scenarios = 0;
        ASSERT_EQ(++s_scenarios, 1) << "one client core scenario per process (run one shard)";
        m_oldCwd = std::filesystem::current_path();
        std::filesystem::current_path(m_dir.Path());
        WriteFile("paklist.txt", "[PakDir]\r\n./res\r\n[PakUpdateNamePerfix]\r\nupdate"
                                 "\r\n[Paks]\r\n\r\n[Local]\r\n0\r\n");
        ASSERT_EQ(m_pakMgr.Init("paklist.txt", 0, nullptr), 1);
        SPakfileMgr::SetInstance(&m_pakMgr);
        TClientCfgTree::WriteFixedTables();
        WriteScripts();
        SClientScriptOpeners openers;
        openers.ClientAllOpen = &tolua_client_all_open;
        openers.CfgToolOpen = &tolua_cfgtool_open;
        SSetClientScriptOpeners(&openers);
        m_math.Init(1024, 4096, 1024);
    }

    void TearDown() override
    {
        if (m_client != nullptr)
        {
            m_client->Shutdown();
            m_client->Release();
        }
        SSetClientScriptOpeners(nullptr);
        SSetClientLog(nullptr);
        m_pakMgr.Shutdown();
        SPakfileMgr::SetInstance(nullptr);
        std::filesystem::current_path(m_oldCwd);
    }

    // Writes the file, creating its folders.
    static void WriteFile(const std::string& path, const std::string& content)
    {
        const std::filesystem::path parent = std::filesystem::path(path).parent_path();
        if (!parent.empty())
            std::filesystem::create_directories(parent);
        std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
    }

    static void WriteScripts()
    {
        WriteFile("version.ini", "[Version]\r\nMajorVersion=1\r\nMinorVersion=2\r\n"
                                 "RevisionVersion=3\r\nBuildVersion=4\r\n");
        WriteFile("scripts/s2crpc.lua", "S2C = {}");
        WriteFile("scripts/base/tvk_logic_cfghook.lua", "CfgHookRan = 1");
        WriteFile("scripts/base/tvk_logic_frame.lua",
                  "print('frame script')\n"
                  "G_LogicEnv = {}\n"
                  "function G_LogicEnv:Init() print('LogicEnv.Init') end\n"
                  "function G_LogicEnv:Unit() print('LogicEnv.Unit') end\n"
                  "function G_LogicEnv:Exit() print('LogicEnv.Exit') end\n"
                  "OnCoreEvent = {}\n"
                  "function OnCoreEvent.EndGame() print('Core.EndGame') end\n"
                  "function OnCoreEvent.Disconnect(n) print('Core.Disconnect ' .. n) "
                  "end\n"
                  "OnLoginEvent = {}\n"
                  "function OnLoginEvent.ExitGame() print('Login.ExitGame') end\n"
                  "function OnLoginEvent.ReqReconnect() print('Login.ReqReconnect') "
                  "return 1 end\n");
        WriteFile("scripts/userfunc/preload_c.lua", "UserFunc = {}");
        WriteFile("scripts/map/tvk_mapset.lua", "G_MapSet = {}");
        WriteFile("scripts/npc/preload_c.lua", "G_NpcSet = {}");
        WriteFile("scripts/dialogue/preload_c.lua", "DiagEnv = {}");
        WriteFile("scripts/task/preload_c.lua", "TaskEnv = {}");
        WriteFile("scripts/player/tvk_preload_c.lua", "SScriptPlayer = {}");
    }

    static int32_t CountWait(void* data)
    {
        ++*static_cast<int32_t*>(data);
        return 1;
    }

    // Create and Init as the host runs them, with the graphics facade `graphic` (none by
    // default); the result of Init.
    int32_t MakeClient(int32_t isJb = 0, IGraphic* graphic = nullptr)
    {
        const SClientStartupInfo startup;
        SClientInterface::Create(&m_log, &startup, TVK_APP_NORMAL, "udid-1", isJb);
        m_client = SClientInterface::NewInterface();
        const int32_t result = m_client->Init(graphic, &m_math);
        // The modules' classes come with their own bindings; until then they are declared here,
        // between Init and the start stages, as the host sets the UI up on the same state.
        if (lua_State* L = m_client->GetScriptState())
            TDeclareToluaTypes(L, {"SClientLoginMgr", "SUserFuncMgr", "SMapSet", "SNpcSet",
                                   "SDynamicDataMgr", "SClientRankingMgr", "SClientIBShop",
                                   "SClientTeamMgr", "SClientMailMgr", "SClientAuctionMgr",
                                   "SSkillMgr", "STaskMgr", "SObjSet", "SStatusMgr", "SPlayerSet",
                                   "SClientPlayerCtrMgr", "SMovieSceneMgr", "SMovieDialogMgr"});
        return result;
    }

    // One start stage as the host calls it.
    int32_t Stage(int32_t stage)
    {
        return m_client->InitCore(nullptr, nullptr, &CountWait, &m_waits, nullptr, stage,
                                  "model|udid-1|iOS9.0");
    }

    // Create, Init and both stages, each asserted.
    void Start()
    {
        ASSERT_EQ(MakeClient(), 1) << Log();
        ASSERT_EQ(Stage(0), 1) << Log();
        ASSERT_EQ(Stage(1), 1) << Log();
    }

    const std::string& Log() const { return m_log.GetString(); }
    bool Logged(const std::string& line) const
    {
        return ("\n" + Log()).find("\n" + line + "\n") != std::string::npos;
    }

    // The global of the client state as text ("<nil>" for nil).
    std::string Global(const char* name)
    {
        lua_State* L = m_client->GetScriptState();
        if (L == nullptr)
            return "<no state>";
        lua_getglobal(L, name);
        std::string value = lua_isnil(L, -1)      ? "<nil>"
                            : lua_isstring(L, -1) ? lua_tostring(L, -1)
                                                  : luaL_typename(L, -1);
        lua_pop(L, 1);
        return value;
    }

    TTempDir m_dir;
    std::filesystem::path m_oldCwd;
    SPakfileMgr m_pakMgr;
    SStrOutput m_log;
    SLogicMath m_math;
    int32_t m_waits = 0;
    IClientInterface* m_client = nullptr;
};
