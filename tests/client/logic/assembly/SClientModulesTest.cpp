/*
 * Checks the container of client logic modules in three steps: which module sits at each index and
 * answers each message id, whether the free getters follow the installed container, and what a
 * full start and stop leaves in the script state, the scheduler and the service environment. The
 * first two tests need only a constructed container. The third first builds a pak directory, a
 * script environment, a scheduler and the engine-side services, then takes them down in reverse.
 * The installed container, pak manager, scheduler and services are process-wide, so a test that
 * installs one also clears it.
 */
#include "client/logic/assembly/SClientModules.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "client/logic/assembly/SClientServices.h"
#include "client/logic/control/SMovieWorld.h"
#include "client/logic/core/IClientLogicModule.h"
#include "client/logic/core/SClientCoreValues.h"
#include "client/logic/core/SLogicEnv.h"
#include "client/logic/core/STimeTaskScheduler.h"
#include "client/logic/movie/IMovieWorld.h"
#include "engine/base/pak/SPakfileMgr.h"
#include "tests/client/logic/support/TClientScriptEnv.h"
#include "tests/client/logic/support/TScriptLoader.h"
#include "tests/client/logic/support/TToluaTypes.h"
#include "tests/engine/base/support/TTempDir.h"

namespace
{
TEST(SClientModulesTest, TheCoreModulesAreRegisteredInOrderWithTheirMessages)
{
    // Construction alone fixes the module order and the message routing; InitAll is not called
    // here.
    SClientModules modules;
    // Addresses are compared, so each index must yield the container's own object. A module added
    // to the container needs its entry here at the matching position.
    const std::vector<IClientLogicModule*> order{
        &modules.GetLoginMgr(),       &modules.GetSkillMgr(),      &modules.GetStatusMgr(),
        &modules.GetUserFuncMgr(),    &modules.GetObjSet(),        &modules.GetMapSet(),
        &modules.GetNpcSet(),         &modules.GetMissleSet(),     &modules.GetDialogMgr(),
        &modules.GetPlayerSet(),      &modules.GetPlayerCtrMgr(),  &modules.GetTeamMgr(),
        &modules.GetMailMgr(),        &modules.GetAuctionMgr(),    &modules.GetRankingMgr(),
        &modules.GetTaskMgr(),        &modules.GetMovieSceneMgr(), &modules.GetIBShop(),
        &modules.GetMovieDialogMgr(), &modules.GetDynamicDataMgr()};
    // Stops the test on a mismatch, because the loop below uses the same index for both sides.
    ASSERT_EQ(modules.GetModuleCount(), order.size());
    for (size_t i = 0; i < order.size(); ++i)
        EXPECT_EQ(modules.GetModule(static_cast<uint32_t>(i)), order[i]) << i;
    // Covers the whole uint8_t range. The counter is an int because a uint8_t would wrap from 255
    // to 0 and the loop would not end.
    for (int id = 0; id < 256; ++id)
    {
        // Ids that no branch claims must route to no module: 0 to 2, 90, 91, 96, 101 and 103 to
        // 255.
        IClientLogicModule* expected = nullptr;
        // The single ids and the ranges do not overlap, so the order of the branches has no
        // effect. At the edges, 22 belongs to the player set, 23 and 73 to the NPC set, and 74 to
        // the skill manager.
        if (id == 3)
            expected = &modules.GetLoginMgr();
        else if (id == 92 || id == 93)
            expected = &modules.GetObjSet();
        else if (id == 94)
            expected = &modules.GetTaskMgr();
        else if (id == 99)
            expected = &modules.GetRankingMgr();
        else if (id == 100)
            expected = &modules.GetIBShop();
        else if (id == 102)
            expected = &modules.GetMapSet();
        else if (id >= 23 && id <= 73)
            expected = &modules.GetNpcSet();
        else if (id >= 4 && id <= 22)
            expected = &modules.GetPlayerSet();
        else if (id >= 74 && id <= 84)
            expected = &modules.GetSkillMgr();
        else if (id >= 85 && id <= 89)
            expected = &modules.GetStatusMgr();
        else if (id == 95)
            expected = &modules.GetTeamMgr();
        else if (id == 97)
            expected = &modules.GetMailMgr();
        else if (id == 98)
            expected = &modules.GetAuctionMgr();
        EXPECT_EQ(modules.GetMsgModule(uint8_t(id)), expected) << id;
    }
}

TEST(SClientModulesTest, GettersReachTheModulesOfTheCoreContainer)
{
    // With no container installed the getters return null and the login state reads 0. This holds
    // only if earlier tests in the same process have cleared the container they installed.
    EXPECT_EQ(SGetLoginMgr(), nullptr);
    EXPECT_EQ(SGetLoginState(), 0);
    EXPECT_EQ(SGetUserFuncMgr(), nullptr);
    EXPECT_EQ(SGetMapSet(), nullptr);
    EXPECT_EQ(SGetNpcSet(), nullptr);
    EXPECT_EQ(SGetPlayerSet(), nullptr);
    EXPECT_EQ(SGetDynamicDataMgr(), nullptr);
    EXPECT_EQ(SGetTaskMgr(), nullptr);
    EXPECT_EQ(SGetRankingMgr(), nullptr);
    EXPECT_EQ(SGetIBShop(), nullptr);
    EXPECT_EQ(SGetTeamMgr(), nullptr);
    EXPECT_EQ(SGetSkillMgr(), nullptr);
    EXPECT_EQ(SGetObjSet(), nullptr);
    EXPECT_EQ(SGetStatusMgr(), nullptr);
    EXPECT_EQ(SGetMissleSet(), nullptr);
    EXPECT_EQ(SGetPlayerCtrMgr(), nullptr);
    EXPECT_EQ(SGetMovieSceneMgr(), nullptr);
    EXPECT_EQ(SGetMovieDialogMgr(), nullptr);
    SClientModules modules;
    // The getters need only the installed pointer, so they work on a container that was never
    // started.
    SSetClientModules(&modules);
    EXPECT_EQ(SGetLoginMgr(), &modules.GetLoginMgr());
    // Any value other than the 0 read above would do; reading 7 back shows that the state comes
    // from the installed login module and not from the fallback.
    modules.GetLoginMgr().SetLoginState(7);
    EXPECT_EQ(SGetLoginState(), 7);
    EXPECT_EQ(SGetUserFuncMgr(), &modules.GetUserFuncMgr());
    EXPECT_EQ(SGetMapSet(), &modules.GetMapSet());
    EXPECT_EQ(SGetNpcSet(), &modules.GetNpcSet());
    EXPECT_EQ(SGetPlayerSet(), &modules.GetPlayerSet());
    EXPECT_EQ(SGetDynamicDataMgr(), &modules.GetDynamicDataMgr());
    EXPECT_EQ(SGetTaskMgr(), &modules.GetTaskMgr());
    EXPECT_EQ(SGetRankingMgr(), &modules.GetRankingMgr());
    EXPECT_EQ(SGetIBShop(), &modules.GetIBShop());
    EXPECT_EQ(SGetTeamMgr(), &modules.GetTeamMgr());
    EXPECT_EQ(SGetSkillMgr(), &modules.GetSkillMgr());
    EXPECT_EQ(SGetObjSet(), &modules.GetObjSet());
    EXPECT_EQ(SGetStatusMgr(), &modules.GetStatusMgr());
    EXPECT_EQ(SGetMissleSet(), &modules.GetMissleSet());
    EXPECT_EQ(SGetPlayerCtrMgr(), &modules.GetPlayerCtrMgr());
    EXPECT_EQ(SGetMovieSceneMgr(), &modules.GetMovieSceneMgr());
    EXPECT_EQ(SGetMovieDialogMgr(), &modules.GetMovieDialogMgr());
    // The container is a local, so it is uninstalled before it is destroyed; otherwise the getters
    // would keep handing out addresses inside a dead object.
    SSetClientModules(nullptr);
}

// The container's modules come up in a "Client" environment whose package
// declares their types: their globals exist afterwards.
TEST(SClientModulesTest, InitAllPublishesTheModuleGlobals)
{
    TTempDir dir;
    // The working directory belongs to the whole process, so it is kept here and restored at the
    // end.
    std::filesystem::path oldCwd = std::filesystem::current_path();
    // Both paklist.txt and the ./res directory it names are relative paths, so the switch must
    // come before the pak manager starts.
    std::filesystem::current_path(dir.Path());
    // The stream is a temporary that closes at the end of the statement, so the list is fully
    // written before Init reads it. Binary mode keeps the \r\n line ends as they are.
    std::ofstream("paklist.txt", std::ios::binary)
        << "[PakDir]\r\n./res\r\n[PakUpdateNamePerfix]\r\nupdate\r\n[Paks]\r\n\r\n[Local]\r\n0\r\n";
    SPakfileMgr manager;
    ASSERT_EQ(manager.Init("paklist.txt", 0, nullptr), 1);
    SPakfileMgr::SetInstance(&manager);
    {
        // The inner block sets the lifetimes: at its end the modules are destroyed first, then the
        // scheduler, the loader and the script environment, all before the pak manager shuts down.
        TClientScriptEnv env;
        TScriptLoader loader;
        // Scripts are served from memory: each path maps to a chunk that does nothing but create
        // one empty global table.
        loader.Chunks["./scripts/userfunc/preload_c.lua"] = "UserFunc = {}";
        loader.Chunks["./scripts/map/tvk_mapset.lua"] = "G_MapSet = {}";
        loader.Chunks["./scripts/npc/preload_c.lua"] = "G_NpcSet = {}";
        loader.Chunks["./scripts/dialogue/preload_c.lua"] = "DiagEnv = {}";
        loader.Chunks["./scripts/task/preload_c.lua"] = "TaskEnv = {}";
        loader.Chunks["./scripts/player/tvk_preload_c.lua"] = "SScriptPlayer = {}";
        env.Env()->SetScriptLoader(&loader);
        // Eighteen types for twenty modules: the missile set and the dialog manager have none
        // here, and accordingly no global is checked for them below.
        TDeclareToluaTypes(env.Env()->GetLuaState(),
                           {"SClientLoginMgr", "SUserFuncMgr", "SMapSet", "SNpcSet",
                            "SDynamicDataMgr", "SClientRankingMgr", "SClientIBShop",
                            "SClientTeamMgr", "SClientMailMgr", "SClientAuctionMgr", "SSkillMgr",
                            "STaskMgr", "SObjSet", "SStatusMgr", "SPlayerSet",
                            "SClientPlayerCtrMgr", "SMovieSceneMgr", "SMovieDialogMgr"});
        STimeTaskScheduler scheduler;
        // Must precede InitAll, during which the modules add their triggers. The scheduler is new,
        // so the counts below are totals of what the start registered.
        SSetTimeTaskScheduler(&scheduler);
        // The engine side is there before the core and its modules, as the client interface
        // installs it.
        SClientServices::InstallEngineSide(nullptr);
        SClientServices::InstallNpcParts();
        // The pool has to be up before its services are installed on the next line, so a failure
        // ends the test here.
        ASSERT_EQ(SNpcSet::InitPool(), 1);
        SClientServices::InstallNpcPoolServices();
        SClientModules modules;

        EXPECT_EQ(modules.InitAll(), 1);
        lua_State* L = env.Env()->GetLuaState();
        // Compares addresses: the script global has to refer to the container's own module, not to
        // a copy.
        EXPECT_EQ(TGlobalObject(L, "LoginMgr"), &modules.GetLoginMgr());
        // The login module's tick, the world objects', the player control's, the mail module's
        // and the item-bill shop's.
        EXPECT_EQ(scheduler.GetTriggerCount(STTL_10FPS), 5u);
        // The counts are exact, sixteen triggers over six rates in all, so a module that gains or
        // loses a periodic task changes one of them.
        EXPECT_EQ(scheduler.GetTriggerCount(STTL_24FPS), 1u);
        EXPECT_EQ(TGlobalObject(L, "G_PlayerCtrl"), &modules.GetPlayerCtrMgr());
        // The cast picks the interface part of the module, whose address can differ from that of
        // the module itself.
        EXPECT_EQ(&SGetPlayerCtrServices(),
                  static_cast<IPlayerCtrServices*>(&modules.GetPlayerCtrMgr()));
        EXPECT_EQ(scheduler.GetTriggerCount(STTL_3FPS), 1u);
        EXPECT_EQ(TGlobalObject(L, "TeamMgr"), &modules.GetTeamMgr());
        // The task module asks the started team module for the own role.
        EXPECT_EQ(&SGetTeamServices(), static_cast<ITeamServices*>(&modules.GetTeamMgr()));
        EXPECT_EQ(TGlobalObject(L, "MailMgr"), &modules.GetMailMgr());
        EXPECT_EQ(TGlobalObject(L, "AucMgr"), &modules.GetAuctionMgr());
        EXPECT_EQ(TGlobalObject(L, "MapSet"), &modules.GetMapSet());
        EXPECT_EQ(TGlobalObject(L, "NpcSet"), &modules.GetNpcSet());
        EXPECT_EQ(TGlobalObject(L, "G_SkillMgr"), &modules.GetSkillMgr());
        // NPC records reach the started skill module.
        EXPECT_EQ(&SGetNpcSkillListServices(),
                  static_cast<INpcSkillListServices*>(&modules.GetSkillMgr()));
        EXPECT_EQ(TGlobalObject(L, "ObjSet"), &modules.GetObjSet());
        EXPECT_EQ(TGlobalObject(L, "StatusMgr"), &modules.GetStatusMgr());
        // NPC records reach their status lists through the status module, the maps their
        // missiles through the missile module. The map module's and the missile module's
        // (empty) triggers and the cut-scene tick run 20 times a second.
        EXPECT_EQ(&SGetNpcStatusListServices(),
                  static_cast<INpcStatusListServices*>(&modules.GetStatusMgr()));
        EXPECT_EQ(&SGetMissleServices(), static_cast<IMissleServices*>(&modules.GetMissleSet()));
        EXPECT_EQ(scheduler.GetTriggerCount(STTL_20FPS), 3u);
        EXPECT_EQ(TGlobalObject(L, "G_PlayerSet"), &modules.GetPlayerSet());
        // Other modules reach the started players' module.
        EXPECT_EQ(&SGetPlayerServices(), static_cast<IPlayerServices*>(&modules.GetPlayerSet()));
        // The map module's, the NPC module's, the world-object module's, the players' and the
        // task module's.
        EXPECT_EQ(scheduler.GetTriggerCount(STTL_1FPS), 5u);
        EXPECT_EQ(scheduler.GetTriggerCount(STTL_40FPS), 1u);
        EXPECT_EQ(TGlobalObject(L, "UserFuncMgr"), &modules.GetUserFuncMgr());
        EXPECT_EQ(TGlobalObject(L, "G_DataMgr"), &modules.GetDynamicDataMgr());
        EXPECT_EQ(TGlobalObject(L, "RankMgr"), &modules.GetRankingMgr());
        EXPECT_EQ(TGlobalObject(L, "IBMgr"), &modules.GetIBShop());
        EXPECT_EQ(TGlobalObject(L, "TaskMgr"), &modules.GetTaskMgr());
        EXPECT_EQ(TGlobalObject(L, "MovieMgr"), &modules.GetMovieSceneMgr());
        EXPECT_EQ(TGlobalObject(L, "MovieDialogMgr"), &modules.GetMovieDialogMgr());
        // The other modules reach the started cut-scene and movie-dialogue modules.
        EXPECT_EQ(&SGetMovieSceneServices(),
                  static_cast<IMovieSceneServices*>(&modules.GetMovieSceneMgr()));
        EXPECT_EQ(&SGetMovieDialogServices(),
                  static_cast<IMovieDialogServices*>(&modules.GetMovieDialogMgr()));
        // The cut-scene modules reach the world the modules installed before they started.
        EXPECT_EQ(&SGetMovieWorld(), static_cast<IMovieWorld*>(&SMovieWorld::Get()));
        EXPECT_NE(modules.GetDynamicDataMgr().AllocateMapMgr(), nullptr);
        // Runs while the script state, scheduler, NPC pool and engine-side services are still
        // there, since the modules were started on top of them.
        modules.UnInitAll();
        // Each module's services leave the environment with the module.
        const SLogicEnv& services = SLogicEnv::Get();
        // Reads the environment's pointers directly, because the service getters used above return
        // references and could not show an absent service.
        EXPECT_EQ(services.teamServices, nullptr);
        EXPECT_EQ(services.playerServices, nullptr);
        EXPECT_EQ(services.playerCtrServices, nullptr);
        EXPECT_EQ(services.npcSkillListServices, nullptr);
        EXPECT_EQ(services.npcStatusListServices, nullptr);
        EXPECT_EQ(services.missleServices, nullptr);
        EXPECT_EQ(services.movieSceneServices, nullptr);
        EXPECT_EQ(services.movieDialogServices, nullptr);
        // Undoes the setup in reverse: pool services before the pool, then the NPC parts, and the
        // engine side last.
        SClientServices::UninstallNpcPoolServices();
        SNpcSet::UnInitPool();
        SClientServices::UninstallNpcParts();
        SClientServices::UninstallEngineSide();
        // The scheduler is local to this block, so its global pointer is cleared before it goes.
        SSetTimeTaskScheduler(nullptr);
    }
    // The world leaves the environment with the modules.
    EXPECT_EQ(SLogicEnv::Get().movieWorld, nullptr);
    manager.Shutdown();
    SPakfileMgr::SetInstance(nullptr);
    // Leaves the temporary directory before its owner is destroyed at the end of the test.
    std::filesystem::current_path(oldCwd);
}
} // namespace
