/*
 * Drives a combat manager through opening a fight, filling its slots, playing and unloading, and
 * checks it by its answers and by the journal of engine and script calls. A test that needs fight
 * tables writes them first, then calls Start, then opens the fight with BeginGen, OpenFight or
 * BeginGenByInstFight. The journal collects lines from every step, so tests clear it just before
 * the part they compare. Counts of live units, pooled NPCs and used maps show whether refused
 * calls and unloading leave anything behind.
 */
#include "client/logic/combat/SCombatMgr.h"

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "client/logic/assembly/SMapCombatFactory.h"
#include "client/logic/npc/SNpc.h"
#include "client/logic/world/IMapCombatFactory.h"
#include "client/logic/world/IMapCombatMgr.h"
#include "client/logic/world/SLMapPool.h"
#include "tests/client/logic/combat/TCombatBench.h"

namespace
{
class SCombatMgrTest : public TCombatBench
{
protected:
    // Map 2 has the fight's centre at (40000, 40000, 0) facing 0; map 3 is the enemy formation
    // with its origin at (1000, 1000) facing 0 and the group "front" 200 further along x.
    void WriteFightMaps()
    {
        // The unset fields of a row keep their defaults, which is how these rows come to face 0.
        // Copying origin for "front" makes the two rows differ in name and x alone.
        TSpawnRow centre;
        centre.name = "center";
        centre.x = 40000;
        centre.y = 40000;
        WriteSpawns(COMBAT_MAP, {centre});
        TSpawnRow origin;
        origin.name = "origin";
        origin.x = 1000;
        origin.y = 1000;
        TSpawnRow front = origin;
        front.name = "front";
        front.x = 1200;
        WriteSpawns(FORMATION_MAP, {origin, front});
        // Fight ids count from 1, so these two rows are fights 1 and 2. In fight 1, group 0 brings
        // two enemies at "front", while group 1 names a spawn that map 3 lacks and so adds no
        // unit. Side 2 therefore ends up with 2 units, not 3.
        WriteFights({{{"inst_fight_map_spawn", "2"},
                      {"inst_fight_center", "center"},
                      {"inst_fight_enemy_template", "3"},
                      {"inst_max_time", "30"},
                      {"inst_fight_music", "battle"},
                      {"inst_min_showtimetype", "2"},
                      {"inst_fight_0_exchge_spawn_name", "front"},
                      {"inst_fight_0_exchge_npc", "1"},
                      {"inst_fight_0_exchge_lv", "1"},
                      {"inst_fight_0_exchge_num", "2"},
                      {"inst_fight_1_exchge_spawn_name", "missing"},
                      {"inst_fight_1_exchge_npc", "1"},
                      {"inst_fight_1_exchge_lv", "1"},
                      {"inst_fight_1_exchge_num", "1"},
                      {"inst_ui_show", "5"},
                      {"inst_ui_endtype", "3"},
                      {"inst_fight_special_ef", "flash"}},
                     {{"inst_fight_map_spawn", "2"}, {"inst_fight_center", "nowhere"}}});
    }

    // Opens the fight of map 2 and gives side 1 `count` units in slots 0 .. count - 1.
    void OpenFight(int32_t count)
    {
        // A failed ASSERT in this helper returns from the helper only. The calling test runs on
        // with the failure recorded, so later errors in the same test may just follow from this
        // one.
        ASSERT_EQ(Mgr().BeginGen(COMBAT_MAP), 1) << Script().Printed();
        for (int32_t i = 0; i < count; ++i)
        {
            SCombatUnit* unit = Mgr().GenCombatUnit(FIGHTER, 1, 1);
            ASSERT_NE(unit, nullptr);
            // The last argument lets the side grow to take the slot. Without it a slot past the
            // end is refused, and a new fight has no slots to begin with.
            ASSERT_EQ(Mgr().ChgCombatUnit(1, i, unit, 1), 1);
        }
        // Drops the lines of opening and generating, so that a test compares only what it causes
        // itself.
        Journal().Clear();
    }

    // Side 1 gets two units in slots 0 and 1.
    void OpenSelfSide()
    {
        // The fight must already be open. OpenFight cannot be used here, because its BeginGen
        // would regenerate the loaded fight and drop the enemies.
        for (int32_t i = 0; i < 2; ++i)
            ASSERT_EQ(Mgr().ChgCombatUnit(1, i, Mgr().GenCombatUnit(FIGHTER, 1, 1), 1), 1);
    }

    // Compared before and after a refused call, to show that the refusal came before any NPC was
    // taken from the pool.
    int32_t UsedNpcs() { return Pool().GetUsedCount(); }
};

TEST_F(SCombatMgrTest, RandomNumbersFollowTheSharedGenerator)
{
    Start();
    SCombatMgr& mgr = Mgr();
    mgr.SetRandSeed(1);
    EXPECT_EQ(mgr.GetOrgRandSeed(), 1u);
    // The values fit a generator that steps seed * 214013 + 2531011 and scales bits 16 to 30 to
    // the range. From seed 1 those bits give 41, 18467 and 6334, so 41 * 1000 / 32768 is 1, and
    // the next two become 563 and 193. Another order of rolls, or one roll more, changes every
    // later result.
    EXPECT_EQ(mgr.CombatRand(1000), 1);
    EXPECT_EQ(mgr.CombatRand(1000), 563);
    EXPECT_EQ(mgr.CombatRand(1000), 193);
    // The original seed stays as it was set, while GetRandSeed moves with each step.
    EXPECT_EQ(mgr.GetOrgRandSeed(), 1u);

    mgr.SetRandSeed(1);
    // The same two draws scaled to 100 are 0 and 56. A roll succeeds when the draw is below the
    // chance: 0 < 1 succeeds, 56 < 56 does not, so the limit itself is a miss.
    EXPECT_EQ(mgr.CombatRandP(1), 1);
    EXPECT_EQ(mgr.CombatRandP(56), 0);

    const uint32_t seed = mgr.GetRandSeed();
    // An empty range answers 0 without stepping, so the sequence stays where it was. This differs
    // from the sure rolls below, which do step.
    EXPECT_EQ(mgr.CombatRand(0), 0);
    EXPECT_EQ(mgr.GetRandSeed(), seed);
    for (int32_t i = 0; i < 50; ++i)
    {
        // A negative range mirrors the positive one: -10 gives -9 to 0, with the bound itself left
        // out.
        const int32_t r = mgr.CombatRand(-10);
        EXPECT_GE(r, -9);
        EXPECT_LE(r, 0);
    }
    // Sure rolls still step.
    const uint32_t before = mgr.GetRandSeed();
    EXPECT_EQ(mgr.CombatRandP(0), 0);
    EXPECT_EQ(mgr.CombatRandP(100), 1);
    EXPECT_NE(mgr.GetRandSeed(), before);
}

TEST_F(SCombatMgrTest, NewUnitsDrawTheirSeedsFromTheGiftSeed)
{
    Start();
    ASSERT_EQ(Mgr().BeginGen(COMBAT_MAP), 1);
    Mgr().SetGiftSeed(1);
    SCombatUnit* unit = Mgr().GenCombatUnit(FIGHTER, 1, 1);
    ASSERT_NE(unit, nullptr);
    // The unit's own seeds come from one step of the gift seed, and all its channels start equal.
    // They drift apart only as each channel is rolled.
    EXPECT_EQ(unit->GetGiftSeed(), 25u);
    for (int32_t c = 0; c < SCombatUnit::SEED_COUNT; ++c)
        EXPECT_EQ(unit->GetRandSeed(c), 26u) << c;
    EXPECT_EQ(unit->GetRandSeed(15), 0u);
    // One unit costs one step of the gift seed: 1 * 214013 + 2531011 = 2745024. The order in which
    // units are generated therefore decides which seeds each one gets.
    EXPECT_EQ(Mgr().GetGiftSeed(), 2745024u);

    // Rolls outside the channels change no seed.
    EXPECT_EQ(unit->CombatRand(0, 3), 0);
    EXPECT_EQ(unit->CombatRand(10, 15), 0);
    EXPECT_EQ(unit->CombatRandP(50, 5), 0);
    for (int32_t c = 0; c < SCombatUnit::SEED_COUNT; ++c)
        EXPECT_EQ(unit->GetRandSeed(c), 26u) << c;
    // Percentage channel 0 steps seed 5 and shares it with CombatRand channel 5.
    unit->CombatRandP(50, 0);
    EXPECT_NE(unit->GetRandSeed(5), 26u);
    EXPECT_EQ(unit->GetRandSeed(0), 26u);
}

TEST_F(SCombatMgrTest, GenCombatUnitBindsAHiddenPairOfNpcsInTheCombatMap)
{
    Start();
    // Generating needs the combat map, since the unit's NPCs are put into it; before BeginGen the
    // call answers null.
    EXPECT_EQ(Mgr().GenCombatUnit(FIGHTER, 1, 1), nullptr); // no combat map yet
    ASSERT_EQ(Mgr().BeginGen(COMBAT_MAP), 1);
    Journal().Clear();
    SCombatUnit* unit = Mgr().GenCombatUnit(FIGHTER, 1, 1);
    ASSERT_NE(unit, nullptr);
    SNpc* current = unit->GetCurNpc();
    SNpc* pre = unit->GetPreNpc();
    ASSERT_NE(current, nullptr);
    ASSERT_NE(pre, nullptr);
    EXPECT_EQ(unit->GetUnitId(), 1);
    EXPECT_EQ(unit->GetSide(), 1);
    EXPECT_EQ(unit->GetMgr(), &Mgr());
    // Both NPCs point back to the unit, so that code holding either of them can find it. These
    // links have to be cleared when the unit goes, as the end of this test checks.
    EXPECT_EQ(current->GetCombatUnit(), unit);
    EXPECT_EQ(pre->GetCombatUnit(), unit);
    EXPECT_EQ(current->GetMapIndex(), Mgr().GetCombatMapIndex());
    EXPECT_EQ(current->IsFightState(), 1u);
    // The life at generation is kept as the reference for the life totals, and later damage to the
    // NPC does not reach it.
    EXPECT_EQ(unit->GetOrgLife(), current->GetLife());
    const std::vector<std::string> lines = Journal().Take();
    auto has = [&lines](const std::string& line)
    { return std::find(lines.begin(), lines.end(), line) != lines.end(); };
    const std::string c = std::to_string(current->GetPoolIndex());
    const std::string p = std::to_string(pre->GetPoolIndex());
    // Both NPCs are hidden by vote 6 and the current one stops fading.
    for (const SNpc* npc : {current, pre})
    {
        EXPECT_EQ(npc->GetRepresent().GetVote(6), 0);
        for (const std::string& line : ModelLines(npc, "ShowHide 0 0 1250"))
            EXPECT_TRUE(has(line)) << line;
    }
    for (const std::string& line : ModelLines(current, "SetFade 0 1250"))
        EXPECT_TRUE(has(line)) << line;
    EXPECT_EQ(current->GetRepresent().GetFlags() & SNpcRepresent::FLAG_FADE_OUT, 0u);
    EXPECT_TRUE(has("Npc.Revive(" + c + ", 1)"));
    EXPECT_TRUE(has("Npc.Revive(" + p + ", 1)"));

    // The unit goes with its slot; its NPCs go with the combat map.
    ASSERT_EQ(Mgr().ChgCombatUnit(1, 0, unit, 1), 1);
    // Putting null into a slot releases the unit that stood there, so the pointer unit must not be
    // used after this line. The NPC current is still valid, because it belongs to the map, and it
    // has lost its link to the unit.
    ASSERT_EQ(Mgr().ChgCombatUnit(1, 0, nullptr), 1);
    EXPECT_EQ(Mgr().GetLiveUnitCount(), 0);
    EXPECT_EQ(current->GetCombatUnit(), nullptr);
}

TEST_F(SCombatMgrTest, TheUnitIdCounterWrapsAfter255)
{
    Start();
    ASSERT_EQ(Mgr().BeginGen(COMBAT_MAP), 1);
    // Ids run from 1 to 255 and then start at 1 again, so 0 is never given out. After 256 units
    // the first and the last share id 1, which means an id names a unit uniquely only while fewer
    // than 256 have been generated.
    for (int32_t n = 1; n <= 256; ++n)
    {
        SCombatUnit* unit = Mgr().GenCombatUnit(FIGHTER, 1, 1);
        ASSERT_NE(unit, nullptr) << n;
        EXPECT_EQ(unit->GetUnitId(), n == 256 ? 1 : n);
        // The NPC pool holds 500: each unit's NPCs go at once.
        Set().Destroy(unit->GetCurNpc()->GetPoolIndex());
        Set().Destroy(unit->GetPreNpc()->GetPoolIndex());
    }
    // Destroying the NPCs does not release their units: all 256 still count as live although none
    // was ever put into a slot. Unload is what returns them.
    EXPECT_EQ(Mgr().GetLiveUnitCount(), 256);
    Mgr().Unload();
    EXPECT_EQ(Mgr().GetLiveUnitCount(), 0);
}

TEST_F(SCombatMgrTest, ResultsNameTheFallenSide)
{
    Start();
    OpenFight(2);
    // Result 1 means that side 2 has fallen, 2 that side 1 has, and -1 that both still stand.
    EXPECT_EQ(Mgr().ChkCurResult(), 1); // an empty side has fallen
    SCombatUnit* enemy = Mgr().GenCombatUnit(FIGHTER, 1, 2);
    ASSERT_EQ(Mgr().ChgCombatUnit(2, 0, enemy, 1), 1);
    EXPECT_EQ(Mgr().ChkCurResult(), -1);
    EXPECT_EQ(Mgr().ChkPreResult(), -1);
    // Only the current NPC dies here. The previous one is untouched, so ChkPreResult still finds
    // both sides standing and the dead count with the extra 1 stays 0.
    enemy->GetCurNpc()->SetCombatUnitDead(1, 0);
    EXPECT_EQ(Mgr().ChkCurResult(), 1);
    EXPECT_EQ(Mgr().ChkPreResult(), -1);
    EXPECT_EQ(Mgr().CalcDeadUnitNum(2), 1);
    EXPECT_EQ(Mgr().CalcDeadUnitNum(2, 1), 0);
    for (int32_t i = 0; i < 2; ++i)
        Mgr().GetCombatUnitByPos(1, i)->GetCurNpc()->SetCombatUnitDead(1, 0);
    // Now both sides are down and the answer is 2, so the fall of side 1 outweighs that of side 2.
    // The same rule gives 2 after Unload, when neither side has a unit.
    EXPECT_EQ(Mgr().ChkCurResult(), 2);
    EXPECT_EQ(Mgr().CalcCurTotalLife(1), 0);
    // With 0 as second argument the original life of fallen units counts too; without it they are
    // left out, which makes the total 0 here. Doubling the first unit's life works because both
    // units share template and level.
    EXPECT_EQ(Mgr().CalcOrgTotalLife(1, 0), 2 * Mgr().GetCombatUnitByPos(1, 0)->GetOrgLife());
    EXPECT_EQ(Mgr().CalcOrgTotalLife(1), 0);

    Mgr().Unload();
    EXPECT_EQ(Mgr().ChkCurResult(), 2); // no units at all
}

TEST_F(SCombatMgrTest, FieldsAnswerForOtherSidesAndMissingFights)
{
    Start();
    // Names are kept for sides 1 and 2 only: the one for side 3 is ignored, and a null name reads
    // back as an empty string, never as null.
    Mgr().SetTeamName(1, "blue");
    Mgr().SetTeamName(3, "none");
    Mgr().SetTeamName(2, nullptr);
    EXPECT_STREQ(Mgr().GetTeamName(1), "blue");
    EXPECT_STREQ(Mgr().GetTeamName(2), "");
    EXPECT_STREQ(Mgr().GetTeamName(3), "");
    // Side 0 stands for the centre itself. The addresses are compared because the two calls must
    // return the same object, not an equal copy.
    EXPECT_EQ(&Mgr().GetSidePos(0), &Mgr().GetCenterPosRef());
    EXPECT_EQ(Mgr().GetSidePos(1).x, 0); // Reset clears the side positions
    EXPECT_EQ(Mgr().GetUIEndStyle(), -1);
    EXPECT_EQ(Mgr().ChkUIProperty(1), 0);
    EXPECT_EQ(Mgr().IsNull(), 1);
    EXPECT_EQ(Mgr().GetParentMap(), m_parent);
    EXPECT_EQ(Mgr().GetMap(), nullptr);
    EXPECT_EQ(Mgr().GetCombatUnitNum(3), 0);
    // The focus NPC exists as soon as the manager has started, before any fight is open.
    EXPECT_NE(Mgr().GetCombatFocuse(), nullptr);
    EXPECT_EQ(Mgr().GetCombatFocuse()->GetTemplateId(), SCombatMgr::FOCUS_TEMPLATE);
}

TEST_F(SCombatMgrTest, SlotOperationsKeepTheirBounds)
{
    Start();
    OpenFight(2);
    SCombatUnit* first = Mgr().GetCombatUnitByPos(1, 0);
    SCombatUnit* second = Mgr().GetCombatUnitByPos(1, 1);

    // Sizes 0 and 257 lie just outside the allowed 1 to 256, and there is no side 3. A refused
    // resize leaves both the size and the units in place.
    Mgr().ResizeCombatUnits(1, 0);
    Mgr().ResizeCombatUnits(1, 257);
    Mgr().ResizeCombatUnits(3, 4);
    EXPECT_EQ(Mgr().GetCombatUnitNum(1), 2);
    EXPECT_EQ(Mgr().GetCombatUnitPos(1, second->GetUnitId()), 1);

    EXPECT_EQ(Mgr().ChgCombatUnit(1, -1, first), 0);
    EXPECT_EQ(Mgr().ChgCombatUnit(3, 0, first), 0);
    // Slot 5 is past the two slots of the side, and without the grow argument the side is not
    // enlarged.
    EXPECT_EQ(Mgr().ChgCombatUnit(1, 5, first), 0);
    // The unit already in its slot stays (and lives).
    EXPECT_EQ(Mgr().ChgCombatUnit(1, 0, first), 1);
    EXPECT_EQ(Mgr().GetCombatUnitByPos(1, 0), first);
    // Moving a unit empties its old slot; growing appends empty slots.
    EXPECT_EQ(Mgr().ChgCombatUnit(1, 4, second, 1), 1);
    EXPECT_EQ(Mgr().GetCombatUnitNum(1), 5);
    EXPECT_EQ(Mgr().GetCombatUnitByPos(1, 1), nullptr);
    EXPECT_EQ(Mgr().GetCombatUnitPos(1, second->GetUnitId()), 4);
    EXPECT_EQ(Mgr().FindCombatUnit(second->GetUnitId()), second);
    EXPECT_EQ(Mgr().FindCombatUnit(second->GetUnitId(), 2), nullptr);

    const int32_t npcs = UsedNpcs();
    // After the move, slots 1 to 3 are empty. Mode 2 does not fill them but appends, and with a
    // last argument of 0 it may not grow the side, so it fails before taking any NPC.
    EXPECT_EQ(Mgr().AutoPushCombatUnit(1, FIGHTER, 1, 0, 2, 0), nullptr);
    EXPECT_EQ(UsedNpcs(), npcs);
    // Mode 0 takes the first empty slot, mode 1 the last.
    SCombatUnit* a = Mgr().AutoPushCombatUnit(1, FIGHTER, 1, 0, 0);
    EXPECT_EQ(Mgr().GetCombatUnitByPos(1, 1), a);
    SCombatUnit* b = Mgr().AutoPushCombatUnit(1, FIGHTER, 1, 0, 1);
    EXPECT_EQ(Mgr().GetCombatUnitByPos(1, 3), b);
    // Slot 2 is still empty, yet mode 2 goes to the new slot 5 once growing is allowed.
    SCombatUnit* c = Mgr().AutoPushCombatUnit(1, FIGHTER, 1, 0, 2, 1);
    EXPECT_EQ(Mgr().GetCombatUnitByPos(1, 5), c);
    // The side now has slots 0 to 5. PushCombatUnit never grows it, so slot 6 is refused, while
    // ForcePushCombatUnit enlarges side 2 to 3 slots to reach slot 2.
    EXPECT_EQ(Mgr().PushCombatUnit(1, 6, FIGHTER, 1), nullptr);
    EXPECT_NE(Mgr().ForcePushCombatUnit(2, 2, FIGHTER, 1), nullptr);
    EXPECT_EQ(Mgr().GetCombatUnitNum(2), 3);

    // A unit of another manager never enters a slot.
    SCombatMgr other;
    EXPECT_EQ(other.ChgCombatUnit(1, 0, first, 1), 0);
}

// A script's slot number never sizes a side past the slots a side has: beyond, the side stays
// as it was and the log says why.
TEST_F(SCombatMgrTest, GrowingASidePastItsLargestSizeIsRefused)
{
    Start();
    OpenFight(2);
    SCombatUnit* second = Mgr().GetCombatUnitByPos(1, 1);
    const int32_t npcs = UsedNpcs();
    // The first value is the smallest refused slot, 256. With INT32_MAX, a size worked out as slot
    // + 1 would overflow, so the slot has to be checked before anything is added to it.
    for (const int32_t pos : {SCombatMgr::MAX_SIDE_SLOTS, INT32_MAX})
    {
        SCOPED_TRACE(pos);
        EXPECT_EQ(Mgr().ChgCombatUnit(1, pos, second, 1), 0);
        EXPECT_EQ(Mgr().ForcePushCombatUnit(2, pos, FIGHTER, 1), nullptr);
        EXPECT_EQ(Mgr().GetCombatUnitNum(1), 2);
        // A refused move must not have emptied the old slot already, or the unit would be left
        // without one.
        EXPECT_EQ(Mgr().GetCombatUnitPos(1, second->GetUnitId()), 1);
        EXPECT_EQ(UsedNpcs(), npcs);
        EXPECT_NE(m_log.GetString().find("SCombatMgr: slot " + std::to_string(pos) +
                                         " of side 1 is past the 256 slots"),
                  std::string::npos);
    }
    // The last slot of the largest side is still taken.
    EXPECT_EQ(Mgr().ChgCombatUnit(1, SCombatMgr::MAX_SIDE_SLOTS - 1, second, 1), 1);
    EXPECT_EQ(Mgr().GetCombatUnitNum(1), SCombatMgr::MAX_SIDE_SLOTS);
    EXPECT_NE(Mgr().ForcePushCombatUnit(2, SCombatMgr::MAX_SIDE_SLOTS - 1, FIGHTER, 1), nullptr);
    EXPECT_EQ(Mgr().GetCombatUnitNum(2), SCombatMgr::MAX_SIDE_SLOTS);
}

TEST_F(SCombatMgrTest, DroppedAndUnplacedUnitsGoBackToThePoolOnUnload)
{
    Start();
    OpenFight(3);
    Mgr().GenCombatUnit(FIGHTER, 1, 2); // never placed
    Mgr().ResizeCombatUnits(1, 1);      // drops three units
    // Three placed units and one unplaced make 4. Shrinking the side takes units out of their
    // slots but does not release them, so they count until Unload.
    EXPECT_EQ(Mgr().GetLiveUnitCount(), 4);
    SCombatUnit* dropped = Mgr().GenCombatUnit(FIGHTER, 1, 1);
    ASSERT_EQ(Mgr().ChgCombatUnit(1, 0, dropped), 1);
    Mgr().Unload();
    EXPECT_EQ(Mgr().GetLiveUnitCount(), 0);
    EXPECT_EQ(Mgr().IsNull(), 1);
    EXPECT_EQ(Mgr().GetCombatUnitNum(1), 0);
    // Only the parent map is left in use; the combat map went back together with its units.
    EXPECT_EQ(Maps().Pool().GetUsedCount(), 1);
    EXPECT_EQ(Journal().Matching("G_CombatMgr:LeaveCombat").size(), 1u);
}

TEST_F(SCombatMgrTest, FormationsLayOutRanksOfColumns)
{
    WriteFightMaps();
    Start();
    ASSERT_EQ(Mgr().BeginGenByInstFight(1), 1) << Script().Printed();
    for (int32_t i = 0; i < 4; ++i)
        ASSERT_EQ(Mgr().ChgCombatUnit(1, i, Mgr().GenCombatUnit(FIGHTER, 1, 1), 1), 1);
    Mgr().ChgCombatUnit(1, 5, Mgr().GenCombatUnit(FIGHTER, 1, 1), 1); // slot 4 stays empty
    Mgr().DefRefSelfUnitsPosDir();
    // Side 1 stands 1000 behind the centre, facing it; its columns run across the direction.
    const int32_t expected[][2] = {{39000, 39800}, {39000, 40000}, {39000, 40200},
                                   {38700, 39800}, {0, 0},         {38700, 40200}};
    // Slot i stands in column i % 3 of rank i / 3, at x = 39000 - 300 * rank and y = 39800 + 200 *
    // column. Slot 5 is rank 1, column 2, which gives (38700, 40200). The empty slot 4 keeps its
    // place in the grid, so slot 5 does not move up.
    for (int32_t i = 0; i < 6; ++i)
    {
        SCombatUnit* unit = Mgr().GetCombatUnitByPos(1, i);
        if (i == 4)
        {
            EXPECT_EQ(unit, nullptr);
            continue;
        }
        ASSERT_NE(unit, nullptr);
        EXPECT_EQ(unit->GetOrgPos().x, expected[i][0]) << i;
        EXPECT_EQ(unit->GetOrgPos().y, expected[i][1]) << i;
        EXPECT_EQ(unit->GetOrgDir(), 0) << i;
        EXPECT_EQ(unit->GetPriority(), i + 1);
        EXPECT_EQ(unit->GetCurNpc()->GetPosition().x, expected[i][0]) << i;
    }
    // The enemies' centre was taken first.
    EXPECT_EQ(Mgr().GetSidePos(2).x, 40800);
    EXPECT_EQ(Mgr().GetSidePos(2).y, 40000);

    Mgr().DefRefTargetUnitsPosDir();
    // The enemies leave their template places for the same grid as side 1, seen from the other
    // end. Facing the opposite way mirrors the columns, so the first one is at 40200 instead of
    // 39800.
    SCombatUnit* enemy = Mgr().GetCombatUnitByPos(2, 0);
    EXPECT_EQ(enemy->GetOrgPos().x, 41000);
    EXPECT_EQ(enemy->GetOrgPos().y, 40200);
    EXPECT_EQ(enemy->GetOrgDir(), 32768);
}

TEST_F(SCombatMgrTest, ASideWhoseNpcsAreAllDeadKeepsItsPosition)
{
    WriteFightMaps();
    Start();
    ASSERT_EQ(Mgr().BeginGenByInstFight(1), 1);
    Mgr().RefreshCamera(1);
    EXPECT_EQ(Mgr().GetSidePos(2).x, 40800);
    for (int32_t i = 0; i < 2; ++i)
    {
        SCombatUnit* enemy = Mgr().GetCombatUnitByPos(2, i);
        enemy->GetCurNpc()->SetCombatUnitDead(1, 0);
        // The dead units are moved far away on purpose. If they still counted, the side's position
        // would jump to (10, 10); with nobody alive to measure, the last position is kept.
        enemy->SetPos(10, 10, 0);
    }
    Mgr().RefreshCamera(1);
    EXPECT_EQ(Mgr().GetSidePos(2).x, 40800);
    EXPECT_EQ(Mgr().GetSidePos(2).y, 40000);
}

// A server may place NPCs anywhere in the 32-bit range: a side's extent then spans more than 32
// bits, and its squared diagonal more than 64; the radius holds at the largest root.
TEST_F(SCombatMgrTest, ASideSpreadOverTheWholeRangeHoldsItsRadius)
{
    WriteFightMaps();
    Start();
    ASSERT_EQ(Mgr().BeginGenByInstFight(1), 1);
    // Each axis now spans 4294967295. Even half of the diagonal, about 3037000500, is more than an
    // int32_t holds, so the radius has to stop at INT32_MAX instead of wrapping to a negative
    // number.
    Mgr().GetCombatUnitByPos(2, 0)->SetPos(INT32_MAX, INT32_MAX, 0);
    Mgr().GetCombatUnitByPos(2, 1)->SetPos(INT32_MIN, INT32_MIN, 0);
    Mgr().RefreshCamera(1);
    EXPECT_EQ(Mgr().GetSideRadius(2), INT32_MAX);
}

TEST_F(SCombatMgrTest, AnInstanceFightOpensPlaysAndUnloadsWithEveryUnitBack)
{
    WriteFightMaps();
    Start();
    // The answer must be set before the fight opens, because the script function is asked during
    // the opening. The name it returns comes back in the PlayUiEffect line below.
    Script().Returns("UserFunc[110]", "'enter_ef'");
    const int32_t usedMaps = Maps().Pool().GetUsedCount();
    // Only ids 1 and 2 have rows. The refused calls come before the journal is cleared, so nothing
    // they write can mix with the opening.
    EXPECT_EQ(Mgr().BeginGenByInstFight(3), 0);
    EXPECT_EQ(Mgr().BeginGenByInstFight(0), 0);
    Journal().Clear();

    ASSERT_EQ(Mgr().BeginGenByInstFight(1), 1) << Script().Printed();
    // The listed kinds of lines are filtered out, which leaves the calls whose order matters:
    // sound and music stop before the scripts prepare the combat, and the entry effect follows
    // with its wait.
    const std::vector<std::string> opening =
        TakeWithout({"NpcRepresent", "Npc.", "G_NpcSet", "OnRepresentEvent", "NpcAI", "SkillList",
                     "OnMapEvent", "u"});
    const std::vector<std::string> expectedOpening{
        "OnUnctrl",
        "StopAllSound",
        "SwitchMapMusic '' 1 1",
        "EnableMapMusic 0",
        "Camera.StopEffect",
        "OnCombatEvent.PrepareCombat()",
        "UserFunc[110](nil, SLMap#" + std::to_string(m_parentIndex) + ")", // no own player
        "PlayUiEffect enter_ef 400 300 100",
        "Wait 700"};
    EXPECT_EQ(opening, expectedOpening);
    EXPECT_EQ(Maps().Pool().GetUsedCount(), usedMaps + 1);
    EXPECT_EQ(Mgr().GetFightId(), 1);
    // The table's 30 becomes 600 frames, which is 20 frames for each unit of time.
    EXPECT_EQ(Mgr().GetMaxFrame(), 600);
    EXPECT_EQ(Mgr().GetShowType(), 2);
    EXPECT_STREQ(Mgr().GetMusicName(), "battle");
    EXPECT_EQ(Mgr().GetCenterPosRef().x, 40000);
    EXPECT_EQ(Mgr().GetUIEndStyle(), 3);
    // The property is a set of bits: 5 is 4 + 1, so 4 is found and 2 is not.
    EXPECT_EQ(Mgr().ChkUIProperty(4), 1);
    EXPECT_EQ(Mgr().ChkUIProperty(2), 0);
    // The combat map has a manager of its own, a different object from Mgr(), and that manager
    // knows the parent map by its index.
    EXPECT_EQ(SCombatMgr::Of(Mgr().GetMap())->GetParentMapIndex(), m_parentIndex);
    // Two enemies of group 0 on the same point; group 1's template group is missing.
    ASSERT_EQ(Mgr().GetCombatUnitNum(2), 2);
    for (int32_t i = 0; i < 2; ++i)
    {
        SCombatUnit* enemy = Mgr().GetCombatUnitByPos(2, i);
        EXPECT_EQ(enemy->GetOrgPos().x, 40800);
        EXPECT_EQ(enemy->GetOrgPos().y, 40000);
        EXPECT_EQ(enemy->GetOrgDir(), 32768);
    }

    OpenSelfSide();
    Mgr().DefRefSelfUnitsPosDir();
    Mgr().DefRefTargetUnitsPosDir();
    Mgr().ResetSelfSide(1);
    m_scene.sceneName = "scene1";
    Journal().Clear();
    Mgr().Play();
    const std::vector<std::string> play = TakeWithout({"NpcRepresent", "Npc.", "u"});
    // The journal holds the whole order of Play: the new scene is loaded before the switch, the
    // switch carries the fight's special effect, and the fight's music starts only after it.
    // "flash" and "battle" come from the fight row.
    const std::vector<std::string> expectedPlay{"OnNoInterruptEnter",
                                                "BeginSwitchScene scene2 null 0 0",
                                                "WaitLoadDone 1 0",
                                                "Wait 300",
                                                "ReqSwitchScene scene2 0 1 0 'flash'",
                                                "Ctrl.SwitchMapMusic 'battle' 1 1",
                                                "LoadCameraCurves",
                                                "ApplyCurCameraSet 2000 2010"};
    EXPECT_EQ(play, expectedPlay);
    // Play only asks for the start. Commands wait until TriggerPlay, which is why the first Tick
    // below performs nothing.
    EXPECT_EQ(Mgr().GetState(), SCombatMgr::STATE_PLAY_ASKED);

    // The timeline plays frame by frame once triggered.
    Mgr().PushCommand(0, Mgr().GetCombatUnitByPos(2, 0), 7, 1, 1, 2, 3, "hit");
    Mgr().PushCommand(2, nullptr, 8);
    Mgr().Tick();
    EXPECT_TRUE(Journal().Matching("G_CombatMgr:ProcessCmd").empty());
    Mgr().TriggerPlay();
    Journal().Clear();
    // The ticks play frames 0, 1 and 2, so the command of frame 0 runs in the first and that of
    // frame 2 in the third. The frame counter then stands at 3, the next frame to play.
    for (int32_t i = 0; i < 3; ++i)
        Mgr().Tick();
    const std::vector<std::string> performed{
        "G_CombatMgr:ProcessCmd(SCombatMgr#?, SCombatUnit#1, 7, 1, 2, \"hit\", 3)",
        "G_CombatMgr:ProcessCmd(SCombatMgr#?, nil, 8, 0, 0, \"\", 0)"};
    EXPECT_EQ(Journal().Matching("G_CombatMgr:ProcessCmd"), performed);
    EXPECT_EQ(Mgr().GetProcFrame(), 3);

    Journal().Clear();
    Mgr().Stop();
    EXPECT_EQ(Mgr().GetLiveUnitCount(), 0);
    EXPECT_EQ(Mgr().IsNull(), 1);
    EXPECT_EQ(Maps().Pool().GetUsedCount(), usedMaps);
    const std::vector<std::string> stop =
        TakeWithout({"NpcRepresent", "Npc.", "G_NpcSet", "u", "OnRepresentEvent", "NpcAI",
                     "OnMapEvent", "SkillList"});
    // Stop first lets the scripts say goodbye and then undoes what opening and playing changed,
    // such as the map music, which the opening had switched off. A step added to the opening needs
    // its counterpart here.
    const std::vector<std::string> expectedStop{"G_CombatMgr:Unit(SCombatMgr#?)",
                                                "G_MapSet:OnUnitDirector(SLMap#1)",
                                                "G_CombatMgr:LeaveCombat(SCombatMgr#?)",
                                                "Camera.StopEffect",
                                                "StopAllSound",
                                                "PauseAllSound 0",
                                                "ClearAttackBillboard",
                                                "GoOnScene",
                                                "GoOnMoveCamera",
                                                "SwitchMapMusic '' 1 1",
                                                "EnableMapMusic 1",
                                                "EnableFog 1",
                                                "EnableBlur 0",
                                                "OnCoreEvent.OnChgTimeScale(-1, 0)",
                                                "OnNoInterruptLeave"};
    EXPECT_EQ(stop, expectedStop);
}

TEST_F(SCombatMgrTest, BeginGenOverALoadedCombatRegeneratesQuietly)
{
    Start();
    OpenFight(2);
    ASSERT_EQ(Mgr().BeginGen(COMBAT_MAP), 1);
    EXPECT_EQ(Mgr().IsReGend(), 1u);
    EXPECT_EQ(Mgr().GetLiveUnitCount(), 0);
    const std::vector<std::string> lines =
        TakeWithout({"NpcRepresent", "Npc.", "G_NpcSet", "u", "OnRepresentEvent", "NpcAI",
                     "OnMapEvent", "SkillList", "G_CombatMgr:Unit"});
    // Compared with a full stop and opening, the lines for sounds, music, fog and the scene are
    // missing. The old fight is still unloaded completely before the new one is prepared.
    const std::vector<std::string> expected{"G_MapSet:OnUnitDirector(SLMap#1)",
                                            "G_CombatMgr:LeaveCombat(SCombatMgr#?)",
                                            "Camera.StopEffect",
                                            "ClearAttackBillboard",
                                            "OnCoreEvent.OnChgTimeScale(-1, 0)",
                                            "OnNoInterruptLeave",
                                            "OnUnctrl",
                                            "Camera.StopEffect",
                                            "OnCombatEvent.PrepareCombat()"};
    EXPECT_EQ(lines, expected);
}

TEST_F(SCombatMgrTest, PausesAndVisibilityReachEveryUnit)
{
    Start();
    OpenFight(2);
    Mgr().PauseAllUnits(120);
    // The argument 120 comes out as 2 pause ticks, so it is a length of time and not a count of
    // ticks.
    EXPECT_EQ(Mgr().GetCombatUnitByPos(1, 1)->GetPauseTicks(), 2);
    Mgr().GoOnUnits(1);
    EXPECT_EQ(Mgr().GetCombatUnitByPos(1, 1)->GetPauseTicks(), 0);
    Journal().Clear();
    Mgr().ShowHideUnits(1, 0, 9);
    Mgr().SetAllUnitsVisible(1);
    const SNpc* a = Mgr().GetCombatUnitByPos(1, 0)->GetCurNpc();
    const SNpc* b = Mgr().GetCombatUnitByPos(1, 1)->GetCurNpc();
    // Side 1 hides by vote 6, then every unit votes 5 to show: the models stay hidden while
    // vote 6 is 0.
    std::vector<std::string> expected;
    // Each vote sends the visible state to the models again even when it has not changed, so both
    // steps give the same lines, first for a and then for b.
    for (const auto& step :
         {std::make_pair(a, "ShowHide 0 0 1250"), std::make_pair(b, "ShowHide 0 0 1250"),
          std::make_pair(a, "ShowHide 0 0 1250"), std::make_pair(b, "ShowHide 0 0 1250")})
        for (const std::string& line : ModelLines(step.first, step.second))
            expected.push_back(line);
    std::vector<std::string> shown;
    for (const std::string& line : Journal().Take())
        if (line.find(" ShowHide ") != std::string::npos)
            shown.push_back(line);
    EXPECT_EQ(shown, expected);
    for (const SNpc* npc : {a, b})
    {
        EXPECT_EQ(npc->GetRepresent().GetVote(6), 0);
        EXPECT_EQ(npc->GetRepresent().GetVote(5), 1);
    }
}

TEST_F(SCombatMgrTest, EffectUnitsAreIndexed)
{
    Start();
    Journal().Clear();
    Mgr().CreateEfUnit("spark", 1, 2, 3, 4, 11);
    Mgr().CreateEfUnit("lost", 1, 2, 3, 4, 12);
    Mgr().DestoryEfUnit(-1);
    Mgr().CreateSceneEf("fog", 5, 6, 7);
    Mgr().DestorySceneEf();
    const std::vector<std::string> lines = Journal().Take();
    // Five calls leave three lines: neither "lost" nor the destroy with index -1 reaches the
    // journal, so the last line belongs to DestorySceneEf.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NE(lines[0].find(" EffectCreate spark 1 2 3 "), std::string::npos);
    EXPECT_NE(lines[0].find(" 4"), std::string::npos);
    EXPECT_NE(lines[1].find(" EffectCreate fog 5 6 7 "), std::string::npos);
    EXPECT_NE(lines[2].find(" Destory"), std::string::npos);
}
TEST_F(SCombatMgrTest, CursorsWalkTheSlotsWithTheirFilters)
{
    Start();
    OpenFight(3);
    ASSERT_EQ(Mgr().ChgCombatUnit(1, 4, Mgr().GenCombatUnit(FIGHTER, 1, 1), 1), 1);
    std::vector<SCombatUnit*> u;
    for (int32_t i = 0; i < 5; ++i)
        u.push_back(Mgr().GetCombatUnitByPos(1, i));
    // Only this unit gets act step 1, which the filters tell apart: 1 finds it, 2 passes over it,
    // and 3 matches no unit.
    u[1]->GetCurActState()->SetActStep(1);

    Mgr().ResetUnitIter(1);
    Mgr().LResetUnitIter(1);
    // The two cursors move independently. The second one runs to its end at null, and the first
    // still goes on from slot 2 to slot 4. A cursor that has reached the end stays there until it
    // is reset.
    EXPECT_EQ(Mgr().NextUnitIter(0), u[0]);
    EXPECT_EQ(Mgr().LNextUnitIter(1), u[1]);
    EXPECT_EQ(Mgr().NextUnitIter(2), u[2]);
    EXPECT_EQ(Mgr().LNextUnitIter(1), nullptr);
    EXPECT_EQ(Mgr().NextUnitIter(0), u[4]); // the empty slot 3 is passed
    EXPECT_EQ(Mgr().NextUnitIter(0), nullptr);
    Mgr().ResetUnitIter(1);
    EXPECT_EQ(Mgr().NextUnitIter(3), nullptr);
    Mgr().ResetUnitIter(3);
    EXPECT_EQ(Mgr().NextUnitIter(0), nullptr);
}

TEST_F(SCombatMgrTest, DeathsHitsAndMarkersReachTheScripts)
{
    Start();
    OpenFight(2);
    SCombatUnit* a = Mgr().GetCombatUnitByPos(1, 0);
    SCombatUnit* b = Mgr().GetCombatUnitByPos(1, 1);
    Mgr().OnUnitDeath(a, 1);
    // A null unit is passed over, so only the first death reaches the scripts.
    Mgr().OnUnitDeath(nullptr, 0);
    Mgr().OnCombatHit(a, b, -30);
    EXPECT_EQ(
        Journal().Matching("G_CombatMgr:On"),
        (std::vector<std::string>{"G_CombatMgr:OnUnitDeath(SCombatUnit#1, 1)",
                                  "G_CombatMgr:OnCombatHit(SCombatUnit#1, SCombatUnit#2, -30)"}));
    Mgr().SetWaitActUnit(a);
    EXPECT_EQ(Mgr().GetWaitActUnit(), a);
    EXPECT_EQ(Mgr().CalcCameraRate(), 0.0f); // no own side yet
    // The camera rate needs to know the own side; until one is set it answers 0, which lies below
    // the lower bound of 0.5.
    Mgr().ResetSelfSide(2);
    EXPECT_FLOAT_EQ(Mgr().CalcCameraRate(), 0.5f); // both sides at (0, 0, 0): the lower bound
}
} // namespace

TEST_F(SCombatMgrTest, UnloadCombatReleasesTheManagerAndKeepsTheMap)
{
    Start();
    OpenFight(2);
    // The index has to be read now, because the manager forgets it on unloading and answers -1
    // afterwards. Unloading through the map removes the focus NPC as well.
    const int32_t focus = Mgr().GetFocusNpcIndex();
    ASSERT_NE(Npc(focus), nullptr);
    ASSERT_EQ(Maps().Pool().GetUsedCount(), 2);

    m_parent->UnloadCombat();
    const std::vector<std::string> lines = Journal().Matching("G_CombatMgr");
    // The manager's farewell, then the combat map's own manager's as that map unloads.
    const std::vector<std::string> expected{"G_CombatMgr:Unit(SCombatMgr#?)",
                                            "G_CombatMgr:Unit(SCombatMgr#?)",
                                            "G_CombatMgr:LeaveCombat(SCombatMgr#?)"};
    EXPECT_EQ(lines, expected);
    EXPECT_EQ(Mgr().GetLiveUnitCount(), 0);
    EXPECT_EQ(Mgr().IsNull(), 1);
    EXPECT_EQ(Mgr().GetFocusNpcIndex(), -1);
    EXPECT_EQ(Npc(focus), nullptr);
    // The combat map went back to the pool; the parent map is still loaded.
    EXPECT_EQ(Maps().Pool().GetUsedCount(), 1);
    EXPECT_TRUE(m_parent->IsValid());
    EXPECT_EQ(m_parent->GetIndex(), m_parentIndex);
}

TEST_F(SCombatMgrTest, TheMapTicksTheManagerTheInstalledFactoryMadeForIt)
{
    Start();
    ASSERT_EQ(SGetMapCombatFactory(), &SMapCombatFactory::Get());
    // The map knows its manager only through the interface, so Mgr() is cast to that type before
    // the addresses are compared.
    EXPECT_EQ(m_parent->GetCombatMgr(), static_cast<IMapCombatMgr*>(&Mgr()));
    OpenFight(1);
    Mgr().PushCommand(0, nullptr, 8);
    Mgr().TriggerPlay();
    Journal().Clear();

    // The tick goes through the map, not through Mgr(). The command of frame 0 and the counter at
    // 1 show that it reached this manager exactly once.
    m_parent->TickCombat();
    const std::vector<std::string> performed{
        "G_CombatMgr:ProcessCmd(SCombatMgr#?, nil, 8, 0, 0, \"\", 0)"};
    EXPECT_EQ(Journal().Matching("G_CombatMgr:ProcessCmd"), performed);
    EXPECT_EQ(Mgr().GetProcFrame(), 1);
}
