#include "client/logic/npc/SNpcSet.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <lua.hpp>

#include "client/logic/core/SClientCoreValues.h"
#include "client/logic/core/STimeTaskScheduler.h"
#include "client/logic/npc/SNpc.h"
#include "client/logic/npc/SNpcPool.h"
#include "client/logic/player/SPlayer.h"
#include "client/logic/services/INpcServices.h"
#include "engine/base/io/SStrOutput.h"
#include "tests/client/logic/actor/TNpcSetFixture.h"
#include "tests/client/logic/actor/TRepresentFakes.h"

namespace
{
// TDestroyNpc(index): destroys an NPC from a script callback.
int DestroyFromScript(lua_State* L)
{
    if (SNpcSet* set = SGetNpcSet())
        set->Destroy(static_cast<int32_t>(lua_tointeger(L, 1)));
    return 0;
}

class SNpcSetTest : public TNpcSetFixture
{
protected:
    void SetUp() override { TNpcSetFixture::SetUp(); }

    // Templates: 1 a normal NPC, 2 a dialog NPC, 3 a creature, 4 and 5 players.
    void WriteCommonTemplates()
    {
        WriteNpcTemplates({{{"npcta_name", "wolf"}, {"npcta_type", "1"}},
                           {{"npcta_name", "elder"}, {"npcta_type", "2"}},
                           {{"npcta_name", "cat"}, {"npcta_type", "3"}},
                           {{"npcta_name", "p4"}, {"npcta_type", "0"}},
                           {{"npcta_name", "p5"}, {"npcta_type", "0"}}});
    }

    // Maps of the given types, template i + 1 of type types[i].
    void WriteMaps(const std::vector<int32_t>& types)
    {
        std::vector<TMapRow> maps;
        for (int32_t type : types)
        {
            TMapRow row;
            row.type = type;
            maps.push_back(row);
        }
        WriteTemplates(maps);
    }

    // An NPC of the template with `serial` (0: a client serial) entered into the map at `pos`.
    int32_t Enter(int32_t templateId, int32_t mapIndex, uint32_t serial = 0,
                  SLogicVectorBase pos = {1000, 2000, 0})
    {
        const int32_t index =
            Set().CreateNpcInMap(templateId, 1, mapIndex, pos, 0, serial, 0, 0, "", 0, 0, 0, 1);
        EXPECT_GE(index, 0);
        return index;
    }

    // The attribute blocks that can still be handed out.
    static int32_t FreeAttrBlocks()
    {
        std::vector<int32_t*> taken;
        while (int32_t* block = SNpcSet::AllocAttrValues())
            taken.push_back(block);
        for (int32_t* block : taken)
            SNpcSet::FreeAttrValues(block);
        return static_cast<int32_t>(taken.size());
    }

    std::vector<std::string> Lines(const std::string& prefix)
    {
        std::vector<std::string> lines = Journal().Matching(prefix);
        Journal().Clear();
        return lines;
    }

    // The journal taken, its model units' lines only for the operations in `unitOps`
    // ("Unit.SetPosition"); every other line stays.
    std::vector<std::string> TakeWithUnits(const std::vector<std::string>& unitOps)
    {
        std::vector<std::string> kept;
        for (const std::string& line : Journal().Take())
        {
            const bool unit = line.rfind("Unit.", 0) == 0;
            const bool wanted = std::any_of(unitOps.begin(), unitOps.end(),
                                            [&line](const std::string& op)
                                            { return line.rfind(op + "(", 0) == 0; });
            if (!unit || wanted)
                kept.push_back(line);
        }
        return kept;
    }

    // The journal lines of both model units of NPC `index` shown or hidden over 1250 ms.
    static std::vector<std::string> Shows(int32_t index, int32_t shown)
    {
        const SNpcRepresent& model = SNpcPool::Get().GetNpc(index)->GetRepresent();
        std::vector<std::string> lines;
        for (int32_t unit : {model.GetMainUnit(), model.GetSecondUnit()})
            lines.push_back("Unit.ShowHide(" + std::to_string(unit) + ", " + std::to_string(shown) +
                            ", 0, 1250)");
        return lines;
    }

    // The models' units for the test's whole life.
    TNpcRepresentUnits m_units{&Journal()};
};

TEST_F(SNpcSetTest, InitPublishesTheSetLoadsThePreloadScriptOnlyAndRegistersThreeTriggers)
{
    WriteCommonTemplates();
    StartSet(1);
    lua_State* L = Script().Env()->GetLuaState();
    lua_getglobal(L, "NpcSet");
    EXPECT_EQ(*static_cast<void**>(lua_touserdata(L, -1)), &Set());
    lua_pop(L, 1);
    EXPECT_EQ(Script().Text("Preloaded"), "1");
    EXPECT_EQ(Script().Text("AiLoaded"), "<nil>");
    STimeTaskScheduler& scheduler = Clock().Scheduler();
    EXPECT_EQ(scheduler.GetTriggerCount(STTL_40FPS), 1u);
    EXPECT_EQ(scheduler.GetTriggerCount(STTL_5FPS), 1u);
    EXPECT_EQ(scheduler.GetTriggerCount(STTL_1FPS), 1u);
    // The description and pre-calculation NPCs take two slots beside the reserved one.
    EXPECT_EQ(Pool().GetUsedCount(), 3);
    EXPECT_EQ(Set().GetActiveCount(), 0);
    EXPECT_EQ(Set().GetVisibleForOtherPlayers(), 1);
    // The scheduler runs the 40-a-second tick.
    Clock().Advance(100);
    EXPECT_GE(Set().GetTickCounter(), 3);
}

// Login done binds the own player's record to the NPC it creates through the record's own
// members.
TEST_F(SNpcSetTest, LoginDoneBindsTheOwnPlayersRecordToItsNewNpc)
{
    WriteCommonTemplates();
    StartSet();
    Script().Remove("G_NpcSet.LoadLevelAttrCircle");
    Script().Remove("G_NpcSet.LoadLevelAttr");
    Fakes().players->clientPlayer = 0;
    const std::string name("me\0\0", 4);
    std::vector<uint8_t> message(46, 0);
    message[0] = 23;
    message[1] = 0x59; // serial 7001
    message[2] = 0x1B;
    message[5] = 1; // template 1
    message[7] = 3; // level 3
    message.insert(message.end(), name.begin(), name.end());
    Set().OnMsg(message.data(), static_cast<uint32_t>(message.size()));
    const int32_t index = Fakes().players->GetPlayer(0)->GetNpcIndex();
    ASSERT_NE(Npc(index), nullptr);
    EXPECT_EQ(Npc(index)->GetLevel(), 3u);
}

TEST_F(SNpcSetTest, ReloadScriptsLoadsTheAiScriptsBelowTheConfiguredCountOnce)
{
    WriteCommonTemplates();
    StartSet(3);
    EXPECT_EQ(Script().Text("AiLoaded"), "12");
    EXPECT_EQ(SNpcSet::ReloadScripts(), 1);
    EXPECT_EQ(Script().Text("Preloaded"), "2");
    EXPECT_EQ(Script().Text("AiLoaded"), "12");
}

TEST_F(SNpcSetTest, InitFailsWhenScriptInitGivesZeroOrThePreloadScriptIsMissing)
{
    WriteCommonTemplates();
    WriteIni("./settings/npc/npccfg.ini", "NpcCommonVar", {{"npc_max_ai_num", "1"}});
    LoadTables();
    EXPECT_EQ(Set().Init(), 0);
    WriteScripts(0);
    Script().Returns("G_NpcSet.ScriptInit", "0");
    EXPECT_EQ(Set().Init(), 0);
    EXPECT_EQ(Journal().Matching("G_NpcSet:ScriptInit").size(), 1u);
    // Without a ScriptInit the scripts have nothing to say.
    Script().Remove("G_NpcSet.ScriptInit");
    EXPECT_EQ(Set().Init(), 1);
}

TEST_F(SNpcSetTest, AnNpcIsCreatedEnteredFoundAndDestroyedWithItsEventsInOrder)
{
    WriteCommonTemplates();
    WriteMaps({0});
    StartSet();
    SLMap* map = Maps().LoadMap(1);
    ASSERT_NE(map, nullptr);
    // The level hooks are left to the attribute tests.
    Script().Remove("G_NpcSet.LoadLevelAttrCircle");
    Script().Remove("G_NpcSet.LoadLevelAttr");
    const int32_t index = Set().CreateNpcInMap(1, 3, map->GetIndex(), {1000, 2000, 0}, 0, 0, 0, 0,
                                               "group", 7, 0, 0, 1);
    ASSERT_GE(index, 0);
    SNpc* npc = Npc(index);
    ASSERT_NE(npc, nullptr);
    const std::string self = "SNpc#" + std::to_string(index);
    const int32_t mainUnit = npc->GetRepresent().GetMainUnit();
    const int32_t secondUnit = npc->GetRepresent().GetSecondUnit();
    const std::string unit = std::to_string(mainUnit) + ", ";
    EXPECT_EQ(TakeWithUnits({"Unit.MeshCreate", "Unit.SetPosition", "Unit.SetBodyRotation",
                             "Unit.ChgBodyRotation"}),
              (std::vector<std::string>{"NpcAI.LoadTemplate(" + std::to_string(index) + ", 0)",
                                        "OnRepresentEvent.RmvHeadInfo(" + self + ")",
                                        "OnRepresentEvent.OnNpcRPDestroy(" + self + ")",
                                        // The model is made for the NPC's pool index, facing 0.
                                        "Unit.MeshCreate(" + unit + "1, 1, " +
                                            std::to_string(index) + ", 1)",
                                        "Unit.SetBodyRotation(" + unit + "2, 0, 0, 0, 2)",
                                        // Off the map until it enters, turned to 0 at once, then
                                        // over the shortest turn.
                                        "Unit.SetPosition(" + unit + "-1, -1, -1)",
                                        "Unit.SetBodyRotation(" + unit + "2, 0, 0, 0, 2)",
                                        "Unit.ChgBodyRotation(" + unit + "2, 0, 0, 0, 20, 2)",
                                        "OnRepresentEvent.MinistunLStateChged(" + self + ")",
                                        "OnRepresentEvent.OnNpcRPCreate(" + self + ")",
                                        // Placed at once where it entered.
                                        "Unit.SetPosition(" + unit + "1000, 2000, 0)",
                                        "G_NpcSet:CreateScriptNpc(" + self + ")"}));
    EXPECT_EQ(npc->GetMap(), map);
    EXPECT_EQ(npc->GetLevel(), 3u);
    EXPECT_STREQ(npc->GetName(), "wolf");
    EXPECT_EQ(npc->GetSpawnGroupName(), "group");
    EXPECT_EQ(npc->GetCamp(), 7);
    EXPECT_EQ(npc->GetSpawnPos().x, 1000);
    EXPECT_EQ(Set().FindNpcByID(npc->GetSerial()), npc);
    EXPECT_EQ(Set().FindIndexBySerial(npc->GetSerial()), index);
    EXPECT_EQ(Set().FindNpcByIndex(index), npc);
    EXPECT_EQ(Set().FindNpcByName("wolf"), npc);
    EXPECT_EQ(Set().FindNpcByName("wol"), nullptr);
    EXPECT_EQ(Set().FindNpcByTemplateID(1), npc);
    EXPECT_EQ(Set().FindNpcByTemplateID(2), nullptr);
    // Every NPC's player name is empty: an empty name finds the first non-player NPC.
    EXPECT_EQ(Set().FindNonPlayerByName(""), npc);
    EXPECT_EQ(Set().FindNonPlayerByName("wolf"), nullptr);
    // Entering a second time fails: it is in a map already.
    EXPECT_EQ(Set().AddScriptNpc(index, map->GetIndex(), {1000, 2000, 0}), 0);

    const uint32_t serial = npc->GetSerial();
    Set().Destroy(index);
    // Both model units go last.
    EXPECT_EQ(TakeWithUnits({"Unit.Destory"}),
              (std::vector<std::string>{
                  "G_NpcSet:DestroyScriptNpc(" + self + ")",
                  "OnRepresentEvent.RmvHeadInfo(" + self + ")",
                  "OnMapEvent.NpcInfoDel(" + self + ")",
                  "OnRepresentEvent.OnNpcRPDestroy(" + self + ")",
                  "Unit.Destory(" + std::to_string(mainUnit) + ")",
                  "Unit.Destory(" + std::to_string(secondUnit) + ")",
              }));
    EXPECT_EQ(Set().FindNpcByID(serial), nullptr);
    EXPECT_EQ(Set().GetActiveCount(), 0);
    EXPECT_EQ(Pool().GetNpc(index), nullptr);
    EXPECT_EQ(map->FindNpcById(static_cast<int32_t>(serial)), nullptr);
    // Destroying it again, or an index outside the pool, does nothing.
    Set().Destroy(index);
    Set().Destroy(700);
    EXPECT_TRUE(Journal().Take().empty());
}

TEST_F(SNpcSetTest, CreationFailsWithoutATemplateRowAMapOrAValidLevelAndFreesTheSlot)
{
    WriteCommonTemplates();
    WriteMaps({0});
    StartSet();
    ASSERT_EQ(SNpcSet::AllocateAttr(2), 1);
    const int32_t freeBlocks = FreeAttrBlocks();
    SLMap* map = Maps().LoadMap(1);
    const int32_t used = Pool().GetUsedCount();
    EXPECT_EQ(Set().Create(0, 1, 0, 0, 0, 0, 1), -1);
    EXPECT_EQ(Set().Create(6, 1, 0, 0, 0, 0, 1), -1);
    EXPECT_EQ(Set().Create(1, 256, 0, 0, 0, 0, 1), -1);
    EXPECT_EQ(Set().CreateNpcInMap(1, 1, 5, {1000, 2000, 0}, 0, 0, 0, 0, "", 0, 0, 0, 1), -1);
    // Off the map: the map refuses it and the new NPC is destroyed.
    EXPECT_EQ(
        Set().CreateNpcInMap(1, 1, map->GetIndex(), {-5, 2000, 0}, 0, 0, 0, 0, "", 0, 0, 0, 1), -1);
    EXPECT_EQ(Pool().GetUsedCount(), used);
    // A serial that an active NPC carries is refused and the other NPC keeps its entry.
    const int32_t first = Enter(1, map->GetIndex(), 42);
    EXPECT_EQ(
        Set().CreateNpcInMap(1, 1, map->GetIndex(), {1000, 2000, 0}, 0, 42, 0, 0, "", 0, 0, 0, 1),
        -1);
    EXPECT_EQ(Set().FindIndexBySerial(42), first);
    EXPECT_EQ(Pool().GetUsedCount(), used + 1);
    // Every attribute block of the failed creations came back.
    Set().Destroy(first);
    EXPECT_EQ(FreeAttrBlocks(), freeBlocks);
}

TEST_F(SNpcSetTest, TheOwnPlayersNpcIsFoundOutsideTheActiveSetAndSerialZeroNever)
{
    WriteCommonTemplates();
    StartSet();
    const int32_t own = Set().Create(4, 1, 0, 1, 900, 0, 1);
    ASSERT_EQ(own, Pool().GetClientNpcIndex());
    Npc(own)->SetPlayerIndex(0);
    EXPECT_EQ(Set().Create(4, 1, 0, 1, 901, 0, 1), -1);
    EXPECT_EQ(Set().FindNpcByID(900), Npc(own));
    EXPECT_EQ(Set().FindIndexBySerial(900), -1);
    EXPECT_EQ(Set().FindNpcByID(0), nullptr);
    EXPECT_EQ(Set().FindIndexBySerial(0), -1);
    // Destroyed, the record keeps its reserved slot for the next own player.
    Set().Destroy(own);
    EXPECT_EQ(Set().FindNpcByID(900), nullptr);
    EXPECT_EQ(Set().Create(4, 1, 0, 1, 902, 0, 1), own);
}

TEST_F(SNpcSetTest, EachSerialParityStepsOnItsTicksAndModelsOnEvenTicks)
{
    WriteCommonTemplates();
    WriteMaps({0});
    StartSet();
    const int32_t mapIndex = Maps().LoadMap(1)->GetIndex();
    const int32_t odd = Enter(1, mapIndex, 11);
    const int32_t even = Enter(1, mapIndex, 12);
    Set().InitModel(0, 1);
    const int32_t model = Set().GetModelNpc(0)->GetPoolIndex();
    Set().TimeTrigger40FPS();
    EXPECT_EQ(m_ai.steps[odd], 1);
    EXPECT_EQ(m_ai.steps[even], 0);
    EXPECT_EQ(m_ai.steps[model], 0);
    EXPECT_TRUE(Journal().Matching("G_NpcSet:Active").empty());
    Set().TimeTrigger40FPS();
    EXPECT_EQ(m_ai.steps[odd], 1);
    EXPECT_EQ(m_ai.steps[even], 1);
    EXPECT_EQ(m_ai.steps[model], 1);
    EXPECT_EQ(Journal().Matching("G_NpcSet:Active").size(), 1u);

    // A client destroy waits for the next tick of the NPC's parity.
    Set().ClientDestroyNpc(odd);
    EXPECT_NE(Npc(odd), nullptr);
    Journal().Clear();
    Set().TimeTrigger40FPS();
    EXPECT_EQ(
        Lines("G_NpcSet:DestroyScriptNpc"),
        std::vector<std::string>{"G_NpcSet:DestroyScriptNpc(SNpc#" + std::to_string(odd) + ")"});
    EXPECT_EQ(Npc(odd), nullptr);
    EXPECT_EQ(Set().GetActiveCount(), 1);
    // By serial from the scripts, likewise: the next tick is even.
    Set().ClientScriptDestoryNpc(12);
    EXPECT_NE(Npc(even), nullptr);
    Set().TimeTrigger40FPS();
    EXPECT_EQ(Npc(even), nullptr);
}

TEST_F(SNpcSetTest, ACallbackThatDestroysTheNpcUnderTheWalkCursorLeavesTheWalkWhole)
{
    WriteCommonTemplates();
    WriteMaps({0});
    StartSet();
    const int32_t mapIndex = Maps().LoadMap(1)->GetIndex();
    const int32_t first = Enter(1, mapIndex, 2);
    const int32_t second = Enter(1, mapIndex, 4);
    const int32_t third = Enter(1, mapIndex, 6);
    lua_register(Script().Env()->GetLuaState(), "TDestroyNpc", &DestroyFromScript);
    Script().Hook("G_NpcSet.DestroyScriptNpc",
                  "function(self, npc) if not Done then Done = true TDestroyNpc(" +
                      std::to_string(second) + ") end end");
    Set().ClientDestroyNpc(first);
    Set().TimeTrigger40FPS();
    Set().TimeTrigger40FPS();
    EXPECT_EQ(Npc(first), nullptr);
    EXPECT_EQ(Npc(second), nullptr);
    EXPECT_EQ(m_ai.steps[third], 1);
    EXPECT_EQ(Set().GetActiveCount(), 1);
    EXPECT_EQ(Set().FindIndexBySerial(6), third);
}

TEST_F(SNpcSetTest, ADestroyFromItsOwnRemovalCallbackReleasesTheNpcOnce)
{
    WriteCommonTemplates();
    WriteMaps({0});
    StartSet();
    const int32_t used = Pool().GetUsedCount();
    const int32_t index = Enter(1, Maps().LoadMap(1)->GetIndex());
    lua_register(Script().Env()->GetLuaState(), "TDestroyNpc", &DestroyFromScript);
    Script().Hook("G_NpcSet.DestroyScriptNpc",
                  "function(self, npc) if not Done then Done = true TDestroyNpc(" +
                      std::to_string(index) + ") end end");
    Journal().Clear();
    Set().Destroy(index);
    EXPECT_EQ(Journal().Matching("OnRepresentEvent.OnNpcRPDestroy").size(), 1u);
    EXPECT_EQ(Journal().Matching("G_NpcSet:DestroyScriptNpc").size(), 2u);
    EXPECT_EQ(Npc(index), nullptr);
    EXPECT_EQ(Pool().GetUsedCount(), used);
}

TEST_F(SNpcSetTest, TheDisplayRefreshVisitsEightStepsPerTickRoundTheActiveSet)
{
    WriteCommonTemplates();
    WriteMaps({0});
    StartSet();
    const int32_t mapIndex = Maps().LoadMap(1)->GetIndex();
    std::vector<int32_t> bySerial{-1};
    for (uint32_t serial = 1; serial <= 10; ++serial)
        bySerial.push_back(Enter(1, mapIndex, serial));
    auto expected = [&](std::vector<int32_t> serials)
    {
        std::vector<std::string> lines;
        for (int32_t serial : serials)
            lines.push_back("NpcHead.OnNpcCommonUpdate(" +
                            std::to_string(bySerial[static_cast<size_t>(serial)]) + ")");
        return lines;
    };
    Journal().Clear();
    Set().TimeTrigger40FPS();
    EXPECT_EQ(Lines("NpcHead"), expected({1, 2, 3, 4, 5, 6, 7, 8}));
    Set().TimeTrigger40FPS();
    EXPECT_EQ(Lines("NpcHead"), expected({9, 10, 1, 2, 3, 4, 5}));
    // Inside the editor host there is no spread-out refresh.
    int editor = 0;
    SSetEditorHost(&editor);
    Set().TimeTrigger40FPS();
    SSetEditorHost(nullptr);
    EXPECT_TRUE(Lines("NpcHead").empty());
}

TEST_F(SNpcSetTest, RelationsFollowTheOrderOfTheirTests)
{
    WriteCommonTemplates();
    WriteMaps({0, 3, 2});
    StartSet();
    const int32_t type0 = Maps().LoadMap(1)->GetIndex();
    const int32_t type3 = Maps().LoadMap(2)->GetIndex();
    const int32_t type2 = Maps().LoadMap(3)->GetIndex();
    auto relationOf = [&](int32_t templateId, int32_t mapIndex, int32_t campA, int32_t campB)
    {
        const int32_t a = Enter(templateId, mapIndex);
        const int32_t b = Enter(templateId, mapIndex);
        Npc(a)->SetCamp(campA);
        Npc(b)->SetCamp(campB);
        return Set().GetRelation(a, b);
    };
    const int32_t normal = Enter(1, type0);
    const int32_t other = Enter(1, type0);
    EXPECT_EQ(Set().GetRelation(-1, normal), 1);
    EXPECT_EQ(Set().GetRelation(normal, 499), 1);
    EXPECT_EQ(Set().GetRelation(normal, normal), 2);
    EXPECT_EQ(Set().GetRelation(normal, Enter(2, type0)), 16);
    EXPECT_EQ(relationOf(4, type0, 1, 2), 4);
    EXPECT_EQ(relationOf(4, type3, 1, 2), 8);
    EXPECT_EQ(relationOf(4, type3, 3, 3), 4);
    EXPECT_EQ(relationOf(4, type2, 0, 0), 4);
    EXPECT_EQ(relationOf(4, type3, 0, 0), 8);
    EXPECT_EQ(relationOf(1, type0, 0, 0), 8);
    EXPECT_EQ(Set().GetRelation(normal, other), 8);
    Npc(other)->SetCombatUnitDead(1, 0);
    EXPECT_EQ(Set().GetRelation(normal, other), 1);
    Npc(other)->SetCombatUnitDead(0, 0);
    Set().ClientDestroyNpc(other);
    EXPECT_EQ(Set().GetRelation(normal, other), 1);
}

TEST_F(SNpcSetTest, TheAudioNpcIsTheNearestRankedNormalNpcInReach)
{
    WriteNpcTemplates({{{"npcta_type", "0"}},
                       {{"npcta_type", "1"}, {"npcta_function", "512"}},
                       {{"npcta_type", "1"}, {"npcta_function", "256"}},
                       {{"npcta_type", "2"}, {"npcta_function", "256"}},
                       {{"npcta_type", "1"}, {"npcta_function", "4096"}}});
    WriteMaps({0});
    StartSet();
    const int32_t mapIndex = Maps().LoadMap(1)->GetIndex();
    EXPECT_EQ(Set().FindAudioAfNpc(), nullptr);
    const int32_t own = Enter(1, mapIndex, 0, {10000, 10000, 0});
    Fakes().players->clientPlayer = 0;
    Fakes().players->npc = own;
    EXPECT_EQ(Set().FindAudioAfNpc(), nullptr);
    const int32_t rank0 = Enter(2, mapIndex, 0, {10000, 13000, 0});
    Enter(3, mapIndex, 0, {13001, 10000, 0});
    Enter(4, mapIndex, 0, {10000, 10000, 0});
    EXPECT_EQ(Set().FindAudioAfNpc(), Npc(rank0));
    const int32_t dead = Enter(3, mapIndex, 0, {10000, 10001, 0});
    Npc(dead)->SetCombatUnitDead(1, 0);
    Enter(5, mapIndex, 0, {10000, 10002, 0});
    EXPECT_EQ(Set().FindAudioAfNpc(), Npc(rank0));
    const int32_t rank1 = Enter(3, mapIndex, 0, {12000, 12000, 0});
    EXPECT_EQ(Set().FindAudioAfNpc(), Npc(rank1));
}

TEST_F(SNpcSetTest, ModelSlotsOutsideZeroToFourAreIgnoredAndAModelKeepsItsSerial)
{
    WriteCommonTemplates();
    StartSet();
    const int32_t used = Pool().GetUsedCount();
    Set().InitModel(5, 1);
    Set().InitModel(-1, 1);
    EXPECT_EQ(Pool().GetUsedCount(), used);
    EXPECT_EQ(Set().GetModelNpc(5), nullptr);
    EXPECT_EQ(Set().GetClientModelID(), -1);
    Set().InitModel(0, 1);
    SNpc* model = Set().GetModelNpc(0);
    ASSERT_NE(model, nullptr);
    const uint32_t serial = model->GetSerial();
    EXPECT_EQ(Set().GetActiveCount(), 0);
    Set().InitModel(0, 2);
    EXPECT_EQ(Set().GetModelNpc(0), model);
    EXPECT_EQ(model->GetSerial(), serial);
    EXPECT_STREQ(model->GetName(), "elder");
    Set().InitModel(3, 1);
    EXPECT_NE(Set().GetIBTryModelNpc(), nullptr);
    Set().UnitModel(0);
    EXPECT_EQ(Set().GetModelNpc(0), nullptr);
    EXPECT_EQ(Pool().GetUsedCount(), used + 1);
    // A model NPC that the scripts made and entered is destroyed at once.
    SNpc* made = Set().CreateModelNpc(1, 1);
    ASSERT_NE(made, nullptr);
    Set().DestroyModelNpc(made);
    EXPECT_EQ(Pool().GetUsedCount(), used + 1);
}

TEST_F(SNpcSetTest, DestroyAllExceptClientKeepsTheOwnPlayersNpcAndUnInitEndsAll)
{
    WriteCommonTemplates();
    WriteMaps({0});
    StartSet();
    const int32_t mapIndex = Maps().LoadMap(1)->GetIndex();
    const int32_t own =
        Set().CreateNpcInMap(4, 1, mapIndex, {1000, 2000, 0}, 1, 0, 0, 0, "", 0, 0, 0, 1);
    ASSERT_EQ(own, Pool().GetClientNpcIndex());
    Npc(own)->SetPlayerIndex(0);
    Fakes().players->clientPlayer = 0;
    Fakes().players->npc = own;
    Enter(1, mapIndex);
    Enter(2, mapIndex);
    Set().DestroyAllExceptClient();
    EXPECT_EQ(Set().GetActiveCount(), 1);
    EXPECT_NE(Npc(own), nullptr);
    // RmvGroup destroys by spawn group name.
    const int32_t grouped =
        Set().CreateNpcInMap(1, 1, mapIndex, {1000, 2000, 0}, 0, 0, 0, 0, "g1", 0, 0, 0, 1);
    Set().RmvGroup("g2");
    EXPECT_NE(Npc(grouped), nullptr);
    // The NPCs without a group (the own player's among them) are in none.
    Set().RmvGroup("");
    Set().RmvGroup(nullptr);
    EXPECT_EQ(Set().GetActiveCount(), 2);
    EXPECT_NE(Npc(own), nullptr);
    Set().RmvGroup("g1");
    EXPECT_EQ(Npc(grouped), nullptr);
    Journal().Clear();
    Set().UnInit();
    EXPECT_EQ(Journal().Lines().front(), "G_NpcSet:ScriptUnit()");
    EXPECT_EQ(Set().GetActiveCount(), 0);
    EXPECT_EQ(Npc(own), nullptr);
    // Only the reserved slot is left built.
    EXPECT_EQ(Pool().GetUsedCount(), 1);
}

TEST_F(SNpcSetTest, ThePlayerMapWalkStepsOverEntriesErasedUnderIt)
{
    WriteCommonTemplates();
    WriteMaps({0});
    StartSet();
    const int32_t mapIndex = Maps().LoadMap(1)->GetIndex();
    const int32_t first = Enter(4, mapIndex);
    const int32_t second = Enter(5, mapIndex);
    const int32_t third = Enter(4, mapIndex);
    const uint32_t ids[] = {100, 200, 300};
    const int32_t npcs[] = {first, second, third};
    for (int32_t i = 0; i < 3; ++i)
    {
        Npc(npcs[i])->SetPlayerRoleId(ids[i]);
        Set().InsertPlayerId(ids[i], npcs[i]);
    }
    EXPECT_EQ(Set().FindPlayerNpc(200), Npc(second));
    EXPECT_EQ(Set().FindPlayerNpc(201), nullptr);
    // Other modules (the team's member marks) find it through the NPC services.
    EXPECT_EQ(SGetNpcServices().FindPlayerNpc(200), second);
    EXPECT_EQ(SGetNpcServices().FindPlayerNpc(201), -1);
    Set().BeginLocalPlayerNpcIter();
    EXPECT_EQ(Set().NextLocalPlayerNpcIter(), Npc(first));
    // The NPC under the cursor goes: its player id leaves the map and the walk moves on.
    Set().Destroy(second);
    EXPECT_EQ(Set().FindPlayerNpc(200), nullptr);
    EXPECT_EQ(Set().NextLocalPlayerNpcIter(), Npc(third));
    EXPECT_EQ(Set().NextLocalPlayerNpcIter(), nullptr);
    // An entry whose NPC is no longer valid stops the walk where it stands.
    Set().InsertPlayerId(50, 480);
    Set().BeginLocalPlayerNpcIter();
    EXPECT_EQ(Set().NextLocalPlayerNpcIter(), nullptr);
    EXPECT_EQ(Set().NextLocalPlayerNpcIter(), nullptr);
    Set().ErasePlayerId(50);
    EXPECT_EQ(Set().NextLocalPlayerNpcIter(), Npc(first));
}

TEST_F(SNpcSetTest, ModelNpcsStartHiddenAndTheClientModelNamesItsModelsRepresentId)
{
    WriteCommonTemplates();
    StartSet();
    EXPECT_EQ(Set().GetClientModelID(), -1);
    Set().InitModel(0, 4);
    const SNpc* model = Set().GetModelNpc(0);
    ASSERT_NE(model, nullptr);
    // Hidden by vote 0 until a script shows it; its units answer represent id 100 + handle.
    EXPECT_EQ(model->GetRepresent().GetVote(0), 0);
    EXPECT_EQ(model->GetRepresent().GetVote(1), 1);
    EXPECT_EQ(Set().GetClientModelID(), 100 + model->GetRepresent().GetActiveUnit());
    // A model of another slot is not the client's.
    Set().UnitModel(0);
    Set().InitModel(1, 4);
    EXPECT_EQ(Set().GetClientModelID(), -1);
}

TEST_F(SNpcSetTest, VisibilityVotesReachEveryActiveNpcAndTheOwnPlayers)
{
    WriteCommonTemplates();
    WriteMaps({0});
    StartSet();
    const int32_t mapIndex = Maps().LoadMap(1)->GetIndex();
    const int32_t a = Enter(1, mapIndex);
    const int32_t b = Enter(2, mapIndex);
    const int32_t own = Set().Create(4, 1, 0, 1, 0, 0, 1);
    Fakes().players->clientPlayer = 0;
    Fakes().players->npc = own;
    Journal().Clear();
    Set().SetAllVisible(0, 1);
    // Vote 1 hides every active NPC's model, then the own player's, which is in no map.
    auto vote = [](int32_t index, int32_t which)
    { return SNpcPool::Get().GetNpc(index)->GetRepresent().GetVote(which); };
    std::vector<std::string> hidden;
    for (int32_t index : {a, b, own})
    {
        for (const std::string& line : Shows(index, 0))
            hidden.push_back(line);
        EXPECT_EQ(vote(index, 1), 0) << index;
    }
    EXPECT_EQ(Journal().Take(), hidden);
    m_head.hideCandidates.insert(b);
    Set().VisibleForAllPlayer(0);
    EXPECT_EQ(Set().GetVisibleForOtherPlayers(), 0);
    // Vote 2 of the hide candidate alone.
    EXPECT_EQ(Journal().Take(), Shows(b, 0));
    EXPECT_EQ(vote(b, 2), 0);
    EXPECT_EQ(vote(a, 2), 1);
    // Only recorded: no NPC's vote changes until the next VisibleForAllPlayer.
    Set().SetVisibleForOtherPlayers(1);
    EXPECT_EQ(Set().GetVisibleForOtherPlayers(), 1);
    EXPECT_TRUE(Journal().Take().empty());
    Set().VisibleForAllPlayer(0);
    EXPECT_EQ(Set().GetVisibleForOtherPlayers(), 0);
    EXPECT_EQ(Journal().Take(), Shows(b, 0));
}

TEST_F(SNpcSetTest, TemplateTargetsComeFromTheAutopathColumns)
{
    WriteNpcTemplates({{{"npcta_npc_autopath_fix", "5,10,20,30"}, {"npcta_type", "1"}},
                       {{"npcta_npc_autopath", "3,1,2,3"}, {"npcta_type", "1"}},
                       {{"npcta_npc_autopath", "3,1"}, {"npcta_type", "1"}}});
    StartSet();
    SNpcTemplateTarget target;
    EXPECT_EQ(Set().ChkTemplateTarget(1, &target), 1);
    EXPECT_EQ(target.mapId, 5);
    EXPECT_EQ(target.pos.z, 30);
    EXPECT_EQ(Set().ChkTemplateTarget(2, &target), 1);
    EXPECT_EQ(target.mapId, 3);
    EXPECT_EQ(target.pos.x, 1);
    EXPECT_EQ(Set().ChkTemplateTarget(3, &target), 0);
    EXPECT_EQ(Set().ChkTemplateTarget(9, &target), 0);
    EXPECT_EQ(Set().GetNpcMapId(1), 5);
    EXPECT_EQ(Set().GetNpcMapId(3), 0);
    // The description NPC takes the template without entering the world.
    SNpc* desc = Set().GetDescNpc(2);
    ASSERT_NE(desc, nullptr);
    EXPECT_EQ(desc->GetTemplateId(), 2);
    EXPECT_EQ(Set().GetDescNpc(9), nullptr);
    EXPECT_EQ(Set().GetActiveCount(), 0);
}

TEST_F(SNpcSetTest, AMoveIsClampedInTheMapUnlessTheTemplateKeepsItsHeight)
{
    WriteNpcTemplates({{{"npcta_type", "1"}, {"npcta_reviveframe", "1000"}},
                       {{"npcta_type", "1"}, {"npcta_special_flag", "2"}}});
    WriteMaps({0});
    StartSet();
    const int32_t mapIndex = Maps().LoadMap(1)->GetIndex();
    const SLogicVectorBase from{1000, 1000, 0};
    const SLogicVectorBase to{3000, 1000, 40};
    SLogicVectorBase out;
    EXPECT_EQ(Set().ClampMovePos(9, mapIndex, from, to, &out), 0);
    EXPECT_EQ(out.x, 3000);
    EXPECT_EQ(Set().ClampMovePos(2, 7, from, to, &out), 1);
    EXPECT_EQ(Set().ClampMovePos(1, 7, from, to, &out), 0);
    // A map without navigation lets every move through.
    out = {};
    EXPECT_EQ(Set().ClampMovePos(1, mapIndex, from, to, &out), 1);
    EXPECT_EQ(out.x, 3000);
    EXPECT_EQ(out.y, 1000);
    EXPECT_EQ(Set().GetTemplateCol39(1), 20);
    EXPECT_EQ(Set().GetTemplateCol39(9), 0);
}

TEST_F(SNpcSetTest, MemoryDumpMessagesAndBossesAnswerAsTheModuleSays)
{
    WriteCommonTemplates();
    WriteMaps({0});
    StartSet();
    SStrOutput out;
    const uint32_t bytes = Set().DumpMemory(&out);
    EXPECT_EQ(bytes, 3 * sizeof(SNpc) + sizeof(SNpcSet));
    EXPECT_EQ(out.GetString(), "SNpcSet:" + std::to_string(bytes) + "\n");
    // Only ids 23 to 73 have handlers; a message too short for its handler is ignored.
    for (int32_t id = 0; id < 256; ++id)
    {
        if (id < SNpcSet::MSG_FIRST || id > SNpcSet::MSG_LAST)
        {
            EXPECT_EQ(Set().HasMsgHandler(id), 0) << id;
        }
    }
    const uint8_t message[] = {23, 1, 2};
    Set().OnMsg(message, sizeof(message));
    Set().OnMsg(nullptr, 3);

    const int32_t boss = Enter(1, Maps().LoadMap(1)->GetIndex());
    Journal().Clear();
    Set().SwitchBoss(Npc(boss));
    Set().SwitchBoss(Npc(boss));
    EXPECT_EQ(Set().GetBossSerial(), Npc(boss)->GetSerial());
    Set().ClearBoss(Npc(boss));
    Set().ClearBoss(Npc(boss));
    EXPECT_EQ(Set().GetBossSerial(), 0u);
    const std::string self = "SNpc#" + std::to_string(boss);
    EXPECT_EQ(Journal().Take(), (std::vector<std::string>{
                                    "OnRepresentEvent.SwitchBoss(" + self + ")",
                                    "OnRepresentEvent.SwitchBoss(nil)",
                                }));
    Set().SetNeedMiniRefresh();
    Set().TimeTrigger5FPS();
    Set().TimeTrigger5FPS();
    EXPECT_EQ(Journal().Take(), std::vector<std::string>{"OnMapEvent.MiniNeedRefresh()"});
    Set().OnExit();
    EXPECT_EQ(Journal().Take(), std::vector<std::string>{"G_NpcSet:OnExit()"});
    EXPECT_EQ(Set().RequireRPID(), -1);
}
} // namespace
