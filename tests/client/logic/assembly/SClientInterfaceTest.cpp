/*
 * Checks the client's entry point over its whole life: Create stores the host's settings, Init
 * makes the core and the script environment, stage 0 loads the configuration, starts the network
 * and makes the pools, stage 1 starts the game, and Shutdown takes it all down. The failure tests
 * break one precondition, such as a file, a registered table or a global already set, and then
 * look for the log line of the step that fails and for signs that later steps did not run. Much of
 * the state checked is global, so tests put back what they set themselves.
 */
#include "client/logic/assembly/SClientInterface.h"

#include <string>

#include <gtest/gtest.h>
#include <lua.hpp>

#include "client/logic/assembly/SClientCore.h"
#include "client/logic/assembly/SClientCoreFuncs.h"
#include "client/logic/assembly/SClientPools.h"
#include "client/logic/config/SLogicCfgMgr.h"
#include "client/logic/core/IClient.h"
#include "client/logic/core/SClientCoreValues.h"
#include "client/logic/core/SLogicEnv.h"
#include "client/logic/world/SLMapPool.h"
#include "client/logic/world/SMapNavCache.h"
#include "engine/base/system/STime.h"
#include "engine/base/system/SVERSION.h"
#include "engine/script/IScriptEnv.h"
#include "tests/client/logic/assembly/TClientCoreFixture.h"

namespace
{
using SClientInterfaceTest = TClientCoreFixture;

// Init makes the core and the script environment but starts no game; that is left to the stages.
TEST_F(SClientInterfaceTest, InitMakesTheClientEnvironmentWithItsPackagesAndGlobals)
{
    EXPECT_EQ(m_client, nullptr);
    ASSERT_EQ(MakeClient(), 1) << Log();
    EXPECT_EQ(m_client->GetRefCount(), 1u);
    ASSERT_NE(m_client->GetScriptState(), nullptr);
    EXPECT_EQ(SGetClientScriptEnv()->GetLuaState(), m_client->GetScriptState());
    EXPECT_EQ(Global("TVK_CLIENT"), "1");
    EXPECT_EQ(Global("TVK_PLATFORM"), "IOS");
    EXPECT_EQ(Global("TVK_ISEDITOR"), "<nil>");
    // client_all and the container extension are open: their names answer.
    lua_State* L = m_client->GetScriptState();
    // The two type names come back joined, so "tabletable" means that both packages are open.
    ASSERT_EQ(luaL_dostring(L, "return type(SBinaryPacker) .. type(SScriptObjectIntMap)"), 0);
    EXPECT_STREQ(lua_tostring(L, -1), "tabletable");
    // The result is taken off so that the stack is left as it was found.
    lua_pop(L, 1);
    // The printer writes what scripts print as lines of the client log.
    ASSERT_EQ(luaL_dostring(L, "print('hello log')"), 0);
    EXPECT_TRUE(Logged("hello log")) << Log();
    EXPECT_EQ(SClientCore::GetInstance()->IsGameStarted(), 0);
    EXPECT_EQ(SGetMathUtil(), &m_math);
}

TEST_F(SClientInterfaceTest, AJailbrokenDeviceNamesItsPlatformIOSJB)
{
    ASSERT_EQ(MakeClient(1), 1) << Log();
    EXPECT_EQ(Global("TVK_PLATFORM"), "IOSJB");
}

// The graphics pointer is stored before the check that fails, so it changes although Init returns
// 0. The math object, the core and the script state stay those of the first Init.
TEST_F(SClientInterfaceTest, ASecondInitFailsWithScriptsFailedAndOnlyReplacesTheGraphics)
{
    ASSERT_EQ(MakeClient(), 1) << Log();
    SClientCore* core = SClientCore::GetInstance();
    lua_State* state = m_client->GetScriptState();
    IGraphic* graphic = reinterpret_cast<IGraphic*>(&m_waits); // never called
    SLogicMath other;
    EXPECT_EQ(m_client->Init(graphic, &other), 0);
    EXPECT_TRUE(Logged("Scripts Failed")) << Log();
    EXPECT_EQ(SGetClientGraphic(), graphic);
    EXPECT_EQ(SGetMathUtil(), &m_math);
    EXPECT_EQ(SClientCore::GetInstance(), core);
    EXPECT_EQ(m_client->GetScriptState(), state);
    // The global would otherwise go on pointing into this fixture after the test.
    SSetClientGraphic(nullptr);
}

// The math object is required, and it is checked before a core is made, so a failed Init leaves
// neither a core nor a script state. The graphics may be null.
TEST_F(SClientInterfaceTest, InitWithoutMathFailsWithoutACore)
{
    SClientInterface::Create(&m_log, nullptr, 0, nullptr, 0);
    m_client = SClientInterface::NewInterface();
    EXPECT_EQ(m_client->Init(nullptr, nullptr), 0);
    EXPECT_TRUE(Logged("g_MathUtility Init Failed")) << Log();
    EXPECT_EQ(SClientCore::GetInstance(), nullptr);
    EXPECT_EQ(m_client->GetScriptState(), nullptr);
}

TEST_F(SClientInterfaceTest, InitWithoutTheScriptPackagesFailsWithItsLine)
{
    SSetClientScriptOpeners(nullptr);
    EXPECT_EQ(MakeClient(), 0);
    EXPECT_TRUE(Logged("client_all_open Failed")) << Log();
}

TEST_F(SClientInterfaceTest, StageZeroLoadsTablesStartsTheNetworkAndMakesThePools)
{
    ASSERT_EQ(MakeClient(), 1) << Log();
    ASSERT_EQ(Stage(0), 1) << Log();
    const SVERSION* version = SGetCurVersionInfo();
    EXPECT_EQ(version->Major, 1u);
    EXPECT_EQ(version->Minor, 2u);
    EXPECT_EQ(version->Revision, 3u);
    EXPECT_EQ(version->Build, 4u);
    SLogicCfgMgr* registry = static_cast<SLogicCfgMgr*>(SGetLogicCfgMgr());
    ASSERT_NE(registry, nullptr);
    EXPECT_NE(registry->GetInstalledCfg("StringRes"), nullptr);
    EXPECT_NE(registry->GetInstalledCfg("MotionCfg"), nullptr);
    EXPECT_NE(SGetTcpClient(), nullptr);
    // Ids above the modules' take any length now.
    EXPECT_EQ(SGetCommunication()->GetFixedLength(104), SCommunication::ANY_LENGTH);
    EXPECT_EQ(SGetCommunication()->GetFixedLength(255), SCommunication::ANY_LENGTH);
    // The pools get their slots in this stage. Before it, or when an earlier step fails, the slot
    // count is 0.
    EXPECT_EQ(SClientPools::GetSlotCount(SClientPools::POOL_PLAYERS), 1);
    EXPECT_EQ(SClientPools::GetSlotCount(SClientPools::POOL_MAPS), 8);
    EXPECT_EQ(SClientPools::GetSlotCount(SClientPools::POOL_OBJS), 1000);
    EXPECT_EQ(SClientPools::GetSlotCount(SClientPools::POOL_MISSLES), 10);
    EXPECT_NE(SGetMapNavCache(), nullptr);
    // The device text joins the model, the device id and the system with bars.
    EXPECT_EQ(std::string(SGetDeviceDescText()), "model|udid-1|iOS9.0");
    EXPECT_GE(m_waits, 3); // around the hook script and at the end of the stage
    // Stage 0 alone does not initialise: Shutdown leaves everything.
    m_client->Shutdown();
    EXPECT_EQ(SGetLogicCfgMgr(), registry);
    EXPECT_NE(SGetTcpClient(), nullptr);
    EXPECT_NE(SClientCore::GetInstance(), nullptr);
}

// Only 0, 1 and -1 name work to do. Any other number tried here returns success without loading,
// connecting or calling the wait callback, so a result of 1 alone does not prove that a stage ran.
TEST_F(SClientInterfaceTest, OtherStagesDoNothing)
{
    ASSERT_EQ(MakeClient(), 1) << Log();
    EXPECT_EQ(Stage(7), 1);
    EXPECT_EQ(Stage(-2), 1);
    EXPECT_EQ(SGetLogicCfgMgr(), nullptr);
    EXPECT_EQ(SGetTcpClient(), nullptr);
    EXPECT_EQ(m_waits, 0);
}

// The configuration step refuses to replace a registry that is already in place. The network comes
// after it and is not started.
TEST_F(SClientInterfaceTest, AStartWithARegistryAlreadySetFailsInTheConfiguration)
{
    ASSERT_EQ(MakeClient(), 1) << Log();
    SLogicCfgMgr* registry = new SLogicCfgMgr();
    SSetLogicCfgMgr(registry);
    EXPECT_EQ(Stage(0), 0);
    EXPECT_TRUE(Logged("GlobalCfg Init Failed")) << Log();
    EXPECT_EQ(SGetTcpClient(), nullptr);
    // The failed start leaves this registry in the global. It is taken out before the release, so
    // that the global does not point to an object that may be gone.
    SSetLogicCfgMgr(nullptr);
    registry->Release();
}

TEST_F(SClientInterfaceTest, ATableThatDoesNotLoadFailsTheConfiguration)
{
    // The file has to go before stage 0, which is the stage that reads it.
    std::filesystem::remove("settings/stringres.txt");
    ASSERT_EQ(MakeClient(), 1) << Log();
    EXPECT_EQ(Stage(0), 0);
    EXPECT_TRUE(Logged("GlobalCfg Init Failed")) << Log();
    EXPECT_EQ(SGetTcpClient(), nullptr);
    // The tool environment is gone (the leak check at exit would find it otherwise); the
    // registry stays, as every object of a failed start does.
    EXPECT_NE(SGetLogicCfgMgr(), nullptr);
}

TEST_F(SClientInterfaceTest, TheHostsCallbacksServeTheScriptsOnceTheCoreExists)
{
    ASSERT_EQ(MakeClient(), 1) << Log();
    // Static, because the callback is a lambda without captures, the only kind that converts to a
    // plain function pointer.
    static int32_t s_flashes = 0;
    ASSERT_EQ(m_client->InitCore(
                  nullptr, nullptr, &CountWait, &m_waits, [] { ++s_flashes; }, 0, "text"),
              1)
        << Log();
    // The stage itself calls the wait callback, so the count is noted here and only the one
    // further call of SGWait is measured.
    const int32_t waits = m_waits;
    lua_State* L = m_client->GetScriptState();
    ASSERT_EQ(luaL_dostring(L, "print('stack')"), 0);
    SGWait();
    SGFlashWindow();
    EXPECT_EQ(m_waits, waits + 1);
    EXPECT_EQ(s_flashes, 1);
    EXPECT_EQ(SGIsTiny(), 0);
    // The type is global and outlives the core, so it is set back to normal after the check.
    SSetAppType(TVK_APP_TINY);
    EXPECT_EQ(SGIsTiny(), 1);
    SSetAppType(TVK_APP_NORMAL);
    // One value is left on the stack on purpose; clearing has to bring the top back to 0.
    lua_pushinteger(L, 3);
    SClearScriptStack();
    EXPECT_EQ(lua_gettop(L), 0);
}

// The network step refuses a client that is already set, and this has a log line other than the
// one for a client that could not be created. The pools come after the network, so they have no
// slots.
TEST_F(SClientInterfaceTest, AStartWithATcpClientAlreadySetFailsInTheNetwork)
{
    ASSERT_EQ(MakeClient(), 1) << Log();
    IClient* client = SCreateClient();
    SSetTcpClient(client);
    EXPECT_EQ(Stage(0), 0);
    EXPECT_TRUE(Logged("NetWork Init Failed")) << Log();
    EXPECT_FALSE(Logged("SCreateClient Init Failed")) << Log();
    EXPECT_EQ(SClientPools::GetSlotCount(SClientPools::POOL_MAPS), 0);
}

TEST_F(SClientInterfaceTest, AMissingFixedReaderFailsStageOne)
{
    ASSERT_EQ(MakeClient(), 1) << Log();
    ASSERT_EQ(Stage(0), 1) << Log();
    // Taken out between the stages: stage 0 has loaded the table, and stage 1 looks it up by name
    // and finds nothing. Two lines follow, one from the core and one from the stage around it.
    SGetLogicCfgMgr()->Unregister("TextFilter");
    EXPECT_EQ(Stage(1), 0);
    EXPECT_TRUE(Logged("Client core cfglist Failed")) << Log();
    EXPECT_TRUE(Logged("InitCore Failed")) << Log();
    EXPECT_EQ(static_cast<SClientInterface*>(m_client)->IsInitialised(), 0);
}

// The script is needed by stage 1 and not before, so stage 0 still succeeds without it.
TEST_F(SClientInterfaceTest, AMissingServerScriptFailsTheCommunication)
{
    std::filesystem::remove("scripts/s2crpc.lua");
    ASSERT_EQ(MakeClient(), 1) << Log();
    ASSERT_EQ(Stage(0), 1) << Log();
    EXPECT_EQ(Stage(1), 0);
    EXPECT_TRUE(Logged("m_Communication init Failed")) << Log();
}

// One failing module does not stop the loop over the modules; the failure is reported after the
// last one. The game is not started then, so the frame script does not run.
TEST_F(SClientInterfaceTest, AFailingModuleFailsStageOneAfterEveryModuleRan)
{
    std::filesystem::remove("scripts/player/tvk_preload_c.lua");
    ASSERT_EQ(MakeClient(), 1) << Log();
    ASSERT_EQ(Stage(0), 1) << Log();
    EXPECT_EQ(Stage(1), 0);
    EXPECT_TRUE(Logged("Modules init Failed")) << Log();
    // The modules after the players' ran their Init as well.
    EXPECT_EQ(Global("MovieDialogMgr"), "userdata");
    EXPECT_FALSE(Logged("frame script")) << Log();
    // and were taken down again: no module's services stay in place for the rest of the logic.
    EXPECT_EQ(SLogicEnv::Get().teamServices, nullptr);
    EXPECT_EQ(SLogicEnv::Get().playerServices, nullptr);
    EXPECT_EQ(SLogicEnv::Get().movieDialogServices, nullptr);
}

TEST_F(SClientInterfaceTest, StageOneStartsTheGameAndShutdownEndsIt)
{
    Start();
    SClientCore* core = SClientCore::GetInstance();
    ASSERT_NE(core, nullptr);
    EXPECT_EQ(static_cast<SClientInterface*>(m_client)->IsInitialised(), 1);
    EXPECT_EQ(core->IsGameStarted(), 1);
    EXPECT_EQ(SIsGameEnding(), 0);
    EXPECT_NE(SGetLZOCompressor(), nullptr);
    EXPECT_NE(SUnixTimeStamp(), 0u);
    // The frame script has to run before the logic environment is initialised.
    EXPECT_LT(Log().find("frame script"), Log().find("LogicEnv.Init")) << Log();
    for (int frame = 0; frame < 5; ++frame)
        m_client->Update();
    m_client->KeepAlive();
    m_client->RefreshTime();

    // Two maps still taken when the game ends: their pool reports them.
    SLMapPool* maps = SLMapPool::GetInstance();
    ASSERT_NE(maps, nullptr);
    // The two indexes are never given back, so that the pool has something to report. The player
    // pool has nothing taken and must stay silent.
    ASSERT_GE(maps->Require(), 0);
    ASSERT_GE(maps->Require(), 0);
    m_client->Shutdown();
    EXPECT_TRUE(Logged("Core.EndGame")) << Log();
    // The script hears of the end of the game while the logic environment is still there; the
    // environment is taken down afterwards.
    EXPECT_LT(Log().find("Core.EndGame"), Log().find("LogicEnv.Unit")) << Log();
    EXPECT_TRUE(Logged("gMaps Index leak : 2")) << Log();
    EXPECT_EQ(Log().find("gPlayers Index leak"), std::string::npos) << Log();
    EXPECT_EQ(SClientCore::GetInstance(), nullptr);
    EXPECT_EQ(SGetClientScriptEnv(), nullptr);
    EXPECT_EQ(SGetLZOCompressor(), nullptr);
    EXPECT_EQ(SGetTcpClient(), nullptr);
    EXPECT_EQ(SGetLogicCfgMgr(), nullptr);
    EXPECT_EQ(SGetMapNavCache(), nullptr);
    EXPECT_EQ(SClientPools::GetSlotCount(SClientPools::POOL_MAPS), 0);
    EXPECT_EQ(SGetCommunication(), nullptr);
    EXPECT_EQ(m_client->GetScriptState(), nullptr);
    EXPECT_EQ(SIsGameEnding(), 1);
    // A second Shutdown does nothing.
    const std::string log = Log();
    m_client->Shutdown();
    EXPECT_EQ(Log(), log);
}

TEST_F(SClientInterfaceTest, StageMinusOneRunsBothStages)
{
    ASSERT_EQ(MakeClient(), 1) << Log();
    ASSERT_EQ(Stage(-1), 1) << Log();
    EXPECT_EQ(static_cast<SClientInterface*>(m_client)->IsInitialised(), 1);
    EXPECT_EQ(SClientCore::GetInstance()->IsGameStarted(), 1);
    EXPECT_NE(SGetTcpClient(), nullptr);
    EXPECT_NE(SGetLZOCompressor(), nullptr);
    EXPECT_TRUE(Logged("LogicEnv.Init")) << Log();
    EXPECT_EQ(SGetCurVersionInfo()->Build, 4u);
}

// The first update at 50000 sets the time of the last check. At 51000 exactly 1000 ms have passed,
// which is not enough, and that time is not moved on; at 51001 the 1001 ms are, and the stack is
// cleared.
TEST_F(SClientInterfaceTest, TheScriptStackIsClearedOnlyMoreThanASecondAfterTheLastCheck)
{
    Start();
    IScriptEnv* env = SGetClientScriptEnv();
    STimeSetTestMilliSecondes(50000);
    m_client->Update(); // the first check
    env->PushInt(1);
    STimeSetTestMilliSecondes(51000);
    m_client->Update();
    EXPECT_EQ(env->GetTop(), 1);
    STimeSetTestMilliSecondes(51001);
    m_client->Update();
    EXPECT_EQ(env->GetTop(), 0);
    // The test clock is global; without this call later tests would keep the frozen time.
    STimeClearTestClock();
}

TEST_F(SClientInterfaceTest, CreateTakesTheServerAdTextCutTo255Characters)
{
    // 300 characters are written and 255 are kept. The file is read from the working directory
    // when Create is called.
    WriteFile("ad.ini", "[Ad]\r\nSvrAd=" + std::string(300, 'a') + "\r\n");
    const SClientStartupInfo startup;
    EXPECT_EQ(SClientInterface::Create(&m_log, &startup, TVK_APP_PARSER, "udid-2", 1), 1);
    EXPECT_EQ(std::string(SGetSvrAdText()), std::string(255, 'a'));
    EXPECT_EQ(SGAppType(), TVK_APP_PARSER);
    EXPECT_STREQ(SGetDeviceIdText(), "udid-2");
    EXPECT_EQ(SGetJailbreakFlag(), 1);
    EXPECT_EQ(SGetClientLog(), &m_log);
    // Without a record the type and the text stay.
    WriteFile("ad.ini", "[Ad]\r\nSvrAd=other\r\n");
    // The jailbreak flag is taken on every call, even without a record, so it falls back to 0
    // here. A null device id leaves the earlier id in place.
    EXPECT_EQ(SClientInterface::Create(nullptr, nullptr, TVK_APP_NORMAL, nullptr, 0), 1);
    EXPECT_EQ(SGAppType(), TVK_APP_PARSER);
    EXPECT_EQ(std::string(SGetSvrAdText()), std::string(255, 'a'));
    EXPECT_STREQ(SGetDeviceIdText(), "udid-2");
    EXPECT_EQ(SGetJailbreakFlag(), 0);
    // With a record and no ad.ini the text is empty.
    std::filesystem::remove("ad.ini");
    // The record alone makes Create read the text again: with no file to read it becomes empty
    // instead of keeping the 255 characters.
    EXPECT_EQ(SClientInterface::Create(nullptr, &startup, TVK_APP_NORMAL, nullptr, 0), 1);
    EXPECT_STREQ(SGetSvrAdText(), "");
    EXPECT_EQ(SGAppType(), TVK_APP_NORMAL);
}

// The creators hand out the same functions as the class. A new interface starts with one
// reference, and AddRef and Release return the count after the change: 2, 1, 0. After the 0 the
// pointer must not be used.
TEST_F(SClientInterfaceTest, TheCreatorsMakeCountedInterfaces)
{
    const SClientInterfaceCreators creators = SClientInterface::GetCreators();
    ASSERT_NE(creators.NewInterface, nullptr);
    EXPECT_EQ(creators.Create, &SClientInterface::Create);
    IClientInterface* client = creators.NewInterface();
    EXPECT_EQ(client->AddRef(), 2u);
    EXPECT_EQ(client->Release(), 1u);
    EXPECT_EQ(client->Release(), 0u);
}
} // namespace
