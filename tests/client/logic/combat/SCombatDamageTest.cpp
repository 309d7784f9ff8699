/*
 * Checks how a combat unit picks its targets, plans the frames and position of an act, gets its
 * turn and deals damage or heals. Each test first opens a bench with two sides of two units,
 * directly or through OpenDamage. A unit has a current NPC and a pre-calculation NPC, and the
 * tests set life, death and attributes on whichever of the two the call under test reads. Targets
 * become records in a unit's damage set; the damage calculation writes its results into those
 * records, and the apply calls turn them into lost or gained life. Script hooks and engine calls
 * leave lines in a journal, which shows what ran and in which order.
 */
#include "client/logic/combat/SCombatUnit.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "client/logic/combat/SCombatMgr.h"
#include "client/logic/combat/SNpcSkillList.h"
#include "client/logic/combat/SSkill.h"
#include "client/logic/combat/SSkillDamageApplySelector.h"
#include "client/logic/core/SLogicVector.h"
#include "client/logic/creature/SNpcCfg.h"
#include "tests/client/logic/combat/TDamageBench.h"

namespace
{
// Skills of the fixture: 1 cast in place (attack type 4) with target-selection user function
// 5; 2 with a run-up and no user function; 3 a heal (negative damage value); every skill uses
// the control data of its own id.
const std::vector<TSkillTables::Cells> SKILLS{
    {{"skill_attr_target", "4"},
     {"skill_attr_combat_targetsel_func", "5"},
     {"skill_attr_cast_ctrl_id", "1"}},
    {{"skill_attr_npcdamage_percent", "1000"}, {"skill_attr_cast_ctrl_id", "2"}},
    {{"skill_attr_damage_val_0", "-10"}, {"skill_attr_cast_ctrl_id", "3"}},
};

// Gives the three coordinates as one vector, so a single EXPECT_EQ compares them together and
// prints all of them on a mismatch.
std::vector<int32_t> XYZ(const SLogicVectorBase& v)
{
    return {v.x, v.y, v.z};
}

// One step of a unit's seed.
uint32_t Stepped(uint32_t seed)
{
    // Unsigned arithmetic wraps modulo 2^32, so any seed has a defined successor. A seed of 1000
    // gives 1000 * 214013 + 2531011 = 216544011.
    return seed * 214013u + 2531011u;
}

// Matches only at the start of a line: rfind with position 0 cannot find the prefix further in. An
// empty list gives false, and an empty prefix matches any line.
bool HasLine(const std::vector<std::string>& lines, const std::string& prefix)
{
    for (const std::string& line : lines)
        if (line.rfind(prefix, 0) == 0)
            return true;
    return false;
}

// Adds to the damage bench a way to hand C++ objects to scripts and a way to kill units for the
// pre-calculation alone.
class SCombatDamageTest : public TDamageBench
{
protected:
    // The global `name` := the object.
    void SetGlobalObject(const char* name, void* object, const char* type)
    {
        // The stack height is noted first and put back at the end, so the pushed object leaves
        // nothing behind for later script calls.
        IScriptEnv* env = Script().Env();
        const int32_t top = env->GetTop();
        env->PushObject(SSCRIPTOBJARG(object, type));
        env->SetGlobalByPath(name);
        env->SetTop(top);
    }

    // The index serves as launcher index in the apply calls and as key of m_use.runDist. The
    // current and the pre-calculation NPC are looked up separately, so pass the one the call under
    // test works on. The pointer must not be null.
    static int32_t NpcIndex(SNpc* npc) { return npc->GetPoolIndex(); }

    // Kills the pre-calculation NPCs of the units.
    static void KillPre(std::initializer_list<SCombatUnit*> units)
    {
        // Only the pre-calculation NPC is marked dead. The current NPC lives on, and the Ex test
        // relies on that difference.
        for (SCombatUnit* unit : units)
            unit->GetPreNpc()->SetCombatUnitDead(1, 0);
    }
};

// Targets ---------------------------------------------------------------------

TEST_F(SCombatDamageTest, TargetsComeFromTheUserFunctionElseTheFirstLivingUnitOfTheAimedSide)
{
    Open(SKILLS, {1, 2, 3});
    SCombatUnit* self = Unit(1, 0);
    // The hook below reads TTarget when it runs, so the global has to be set before the selection.
    SetGlobalObject("TTarget", Unit(2, 1), "SCombatUnit");
    Script().Hook("UserFunc[5]",
                  "function(unit, selector, skill) TSelTarget(selector, TTarget) end");
    ASSERT_EQ(self->SelTargetByActSkill(1), 1);
    EXPECT_EQ(Journal().Take(), std::vector<std::string>{
                                    "UserFunc[5](SCombatUnit#1, SSkillUserSelector#?, SSkill#1)"});
    SCombatDmgHelper* set = self->GetDamageHelper();
    // The script's choice is the second enemy unit. The fallback would have taken Unit(2, 0), so
    // this tells the two ways apart.
    ASSERT_EQ(set->GetDmgCnt(), 1);
    EXPECT_EQ(set->GetDmgData(0)->DamageUnit, Unit(2, 1));
    EXPECT_EQ(set->GetDmgData(0)->LauncherUnit, self);
    EXPECT_EQ(self->IsActTargeting(Unit(2, 1)), 1);
    EXPECT_EQ(self->IsActTargeting(Unit(2, 0)), 0);

    // No record from the user function: the first living unit of the other side.
    Script().Hook("UserFunc[5]", "function() end");
    // The set held Unit(2, 1) from the call before. Finding Unit(2, 0) at index 0 shows that a new
    // selection starts the set over.
    ASSERT_EQ(self->SelTargetByActSkill(1), 1);
    EXPECT_EQ(set->GetDmgData(0)->DamageUnit, Unit(2, 0));
    KillPre({Unit(2, 0)});
    // Skill 2 has no user function, so the fallback is reached without a script. Whether a unit
    // lives is judged by its pre-calculation NPC, the only one KillPre touched.
    ASSERT_EQ(self->SelTargetByActSkill(2), 1);
    ASSERT_EQ(set->GetDmgCnt(), 1);
    EXPECT_EQ(set->GetDmgData(0)->DamageUnit, Unit(2, 1));
    // A heal aims at the own side.
    ASSERT_EQ(self->SelTargetByActSkill(3), 1);
    EXPECT_EQ(set->GetDmgData(0)->DamageUnit, self);
    // Nobody left to hit: no target.
    KillPre({Unit(2, 1)});
    EXPECT_EQ(self->SelTargetByActSkill(2), 0);
    // A failed selection also drops the record of the heal before it, so no old target can be hit
    // by mistake.
    EXPECT_EQ(set->GetDmgCnt(), 0);
    // Skill 9 is not among the opened skills; the call gives 0 rather than falling back to a
    // target.
    EXPECT_EQ(self->SelTargetByActSkill(9), 0);
}

// Two units share a target when some unit is recorded in both of their damage sets. The test grows
// the sets by hand, then takes the shared unit away and checks what is left in the records.
TEST_F(SCombatDamageTest, SameTargetsAreFoundAcrossUnits)
{
    Open(SKILLS, {1, 2, 3});
    Unit(1, 0)->GetDamageHelper()->SelTarget(Unit(2, 0), Unit(1, 0));
    Unit(1, 1)->GetDamageHelper()->SelTarget(Unit(2, 1), Unit(1, 1));
    EXPECT_EQ(Unit(1, 0)->IsActSameTargeting(Unit(1, 1)), 0);
    // SelTarget appends. The set of Unit(1, 1) now holds Unit(2, 1) at index 0 and Unit(2, 0) at
    // index 1, and the second one is shared.
    Unit(1, 1)->GetDamageHelper()->SelTarget(Unit(2, 0), Unit(1, 1));
    EXPECT_EQ(Unit(1, 0)->IsActSameTargeting(Unit(1, 1)), 1);
    EXPECT_EQ(Unit(1, 0)->IsActSameTargeting(nullptr), 0);
    EXPECT_EQ(Unit(1, 0)->IsActTargeting(nullptr), 0);
    // A unit given back leaves no record behind.
    SCombatUnit* gone = Unit(2, 0);
    Mgr().GetCombatExDmgHelper()->SelTarget(gone, Unit(1, 0));
    // Giving the unit back clears pointers to it in the sets of other units and in the manager's
    // Ex set. The records keep their places, so indexes stay valid, but readers must expect a null
    // DamageUnit.
    ASSERT_EQ(Mgr().ChgCombatUnit(2, 0, nullptr), 1);
    EXPECT_EQ(Unit(1, 0)->GetDamageHelper()->GetDmgData(0)->DamageUnit, nullptr);
    EXPECT_EQ(Unit(1, 1)->GetDamageHelper()->GetDmgData(1)->DamageUnit, nullptr);
    EXPECT_EQ(Mgr().GetCombatExDmgHelper()->GetDmgData(0)->DamageUnit, nullptr);
    EXPECT_EQ(Mgr().GetCombatExDmgHelper()->GetDmgData(0)->LauncherUnit, Unit(1, 0));
    // Both sets now contain a record with a null target. Two nulls do not count as a common
    // target.
    EXPECT_EQ(Unit(1, 0)->IsActSameTargeting(Unit(1, 1)), 0);
}

TEST_F(SCombatDamageTest, RecordsReachTheirNpcsWhileTheyStandInTheLaunchersMap)
{
    Open(SKILLS, {1, 2, 3});
    SCombatUnit* self = Unit(1, 0);
    SCombatDmgHelper* set = self->GetDamageHelper();
    // A first argument of 1 selects the other side only, and 0 further down selects both sides.
    set->SelAll(1, self);
    ASSERT_EQ(set->GetDmgCnt(), 2);
    EXPECT_EQ(set->GetDmgData(1)->DamageUnit, Unit(2, 1));
    KillPre({Unit(1, 1)});
    set->SelAll(0, self);
    // Three and not five: SelAll replaces the two earlier records instead of adding to them.
    // Unit(1, 1) is left out as dead, and the other side comes before the launcher's own.
    ASSERT_EQ(set->GetDmgCnt(), 3);
    EXPECT_EQ(set->GetDmgData(2)->DamageUnit, self);
    EXPECT_EQ(set->FindDmgData(Unit(2, 1)->GetUnitId()), set->GetDmgData(1));
    EXPECT_EQ(set->FindDmgData(99), nullptr);

    SDmgPreData* record = set->GetDmgData(0);
    // Validity is asked with the pool index of the launcher's current NPC; an index of -1 names no
    // NPC and is refused.
    const int32_t launcher = NpcIndex(self->GetCurNpc());
    EXPECT_EQ(record->GetLauncher(), self->GetCurNpc());
    // A record stores units and looks up the NPC on demand: GetDamageNpc(1) gives the
    // pre-calculation NPC, GetTarget the current one.
    EXPECT_EQ(record->GetDamageNpc(1), Unit(2, 0)->GetPreNpc());
    EXPECT_EQ(record->GetTarget(), Unit(2, 0)->GetCurNpc());
    EXPECT_EQ(record->IsValidToLauncher(launcher, 0), 1);
    EXPECT_EQ(record->IsValidToLauncher(-1, 0), 0);
    EXPECT_EQ(set->ChkUnitDead(1), 0);

    // The apply selector walks the targets' current NPCs.
    SSkillDamageApplySelector selector(set, launcher);
    // The walk follows the order of the records and ends with null, which is what stops a caller's
    // loop.
    EXPECT_EQ(selector.RestartIterMightDmg(), Unit(2, 0)->GetCurNpc());
    EXPECT_EQ(selector.NextMightDmg(), Unit(2, 1)->GetCurNpc());
    EXPECT_EQ(selector.NextMightDmg(), self->GetCurNpc());
    EXPECT_EQ(selector.NextMightDmg(), nullptr);

    // Vote 6 of every target's current NPC: both of its model units hide.
    set->SetUnitVisible(0, 3);
    std::vector<std::string> hidden;
    for (SCombatUnit* target : {Unit(2, 0), Unit(2, 1), self})
    {
        EXPECT_EQ(target->GetCurNpc()->GetRepresent().GetVote(6), 0);
        for (const std::string& line : ModelLines(target->GetCurNpc(), "ShowHide 0 0 1250"))
            hidden.push_back(line);
    }
    EXPECT_EQ(Journal().Take(), hidden);

    // Once the target's NPC is gone the record reaches nothing.
    Set().Destroy(NpcIndex(Unit(2, 0)->GetCurNpc()));
    EXPECT_EQ(record->GetTarget(), nullptr);
    EXPECT_EQ(record->IsValidToLauncher(launcher, 0), 0);
}

// Pre-calculation of frames ------------------------------------------------------

TEST_F(SCombatDamageTest, ASkillCastInPlaceTakesTheControlDataFrames)
{
    // Skill 1 is cast where the unit stands, so the trigger point and direction are simply the
    // unit's original position and direction.
    Open(SKILLS, {1, 2, 3});
    Script().Hook("UserFunc[5]", "function() end");
    SCombatUnit* self = Unit(1, 0);
    self->SetOrgPos(10, 20, 30);
    self->SetOrgDir(1234);
    ASSERT_EQ(self->PrecalcActSkill(PreSkill(self, 1)), 1);
    const SActState& pre = *self->GetPreActState();
    EXPECT_EQ(pre.SkillId, 1u);
    EXPECT_EQ(pre.ActDir, 1234);
    EXPECT_EQ(XYZ(pre.TriggerPos), (std::vector<int32_t>{10, 20, 30}));
    EXPECT_EQ(pre.PreRunFrame, 0);
    EXPECT_EQ(pre.CastSkillFrame, 0);
    // The cast starts at frame 0 and is done at 40, where the move back begins. With 30 total
    // frames the act ends one frame later, at 41.
    EXPECT_EQ(pre.MoveBackFrame, 40);
    EXPECT_EQ(pre.ActEndFrame, 41);
    EXPECT_EQ(pre.TargetEndFrame, 0);
    // Total frames beyond that minimum win: with 50 the act ends at 50 instead of 41.
    Ctrl(1)->TotalFrames = 50;
    ASSERT_EQ(self->PrecalcActSkill(PreSkill(self, 1)), 1);
    EXPECT_EQ(self->GetPreActState()->ActEndFrame, 50);
    // Without a skill or its control data the state is cleared.
    EXPECT_EQ(self->PrecalcActSkill(nullptr), 0);
    EXPECT_EQ(self->GetPreActState()->IsNull(), 1);
}

// Follows one run-up from its geometry to its frame numbers, then changes one input at a time: the
// control flags, the run distance and the position of the target.
TEST_F(SCombatDamageTest, ARunUpStopsWhereTheSkillReachesTheTargets)
{
    // Figure 1: radius 50; figure 2: combat run percentages 150 forward, 80 backward.
    Open(SKILLS, {1, 2, 3}, {{"1", "50", "0", "0"}, {"2", "0", "150", "80"}});
    SCombatUnit* self = Unit(1, 0);
    SCombatUnit* target = Unit(2, 0);
    ShowFigure(target, 1);
    ShowFigure(self, 2);
    self->SetOrgPos(0, 0, 7);
    target->SetOrgPos(1000, 0, 0);
    SNpc* pre = self->GetPreNpc();
    // The bench answers run distances by NPC pool index. The run is planned with the
    // pre-calculation NPC, so its index must be the key, not that of the current NPC.
    m_use.runDist[NpcIndex(pre)] = 50;
    ASSERT_EQ(target->GetR(), 50);

    ASSERT_EQ(self->PrecalcActSkill(PreSkill(self, 2)), 1);
    // This is a reference to the unit's own state, so the checks further down see the values of
    // the latest PrecalcActSkill call.
    const SActState& state = *self->GetPreActState();
    EXPECT_EQ(state.SkillId, 2u);
    // The run covers 750 at 50 a frame, which takes 15 frames.
    EXPECT_EQ(state.PreRunFrame, 15);
    // The unit stops 250 short of the target's centre at 1000: 50 for the target's radius and 200
    // of reach. It keeps its own height of 7, although the target stands at 0.
    EXPECT_EQ(XYZ(state.TriggerPos), (std::vector<int32_t>{750, 0, 7}));
    EXPECT_EQ(state.CastSkillFrame, 15);
    // The cast begins at 15 and is done 40 frames later, so the move back starts at 55.
    EXPECT_EQ(state.MoveBackFrame, 55);
    // Total frames (30) below the done frame (40): the targets end with the move back.
    EXPECT_EQ(state.TargetEndFrame, 55);
    // 750 back at 50 a frame.
    EXPECT_EQ(state.ActEndFrame, 15 + 15 + 40);
    // Both points are taken at the same height, which leaves 1000 along x and 0 along y for the
    // direction.
    EXPECT_EQ(state.ActDir, SGetMathUtil()->RotByZAxis(1000, -7 + 7));
    // The forward run percentage, then the backward one, set the run speed's append member.
    EXPECT_EQ(pre->GetCompoundAttr(13, SCompoundVar::compound_append_idx), -20);
    // The run distance is asked once for each way, and the second question uses the opposite of
    // the act's direction.
    ASSERT_EQ(m_use.runAsked.size(), 2u);
    EXPECT_EQ(m_use.runAsked[1][1], SCombatUnit::FlipDir(state.ActDir));

    // A skill without run-up frames still triggers at the same point.
    Ctrl(2)->Flags = 2;
    ASSERT_EQ(self->PrecalcActSkill(PreSkill(self, 2)), 1);
    EXPECT_EQ(state.PreRunFrame, 0);
    // Without the 15 run frames the cast starts at 0, so the move back starts at 0 + 40.
    EXPECT_EQ(state.MoveBackFrame, 40);
    EXPECT_EQ(XYZ(state.TriggerPos), (std::vector<int32_t>{750, 0, 7}));

    // An NPC that cannot run fails with the state cleared.
    m_use.runDist[NpcIndex(pre)] = 0;
    EXPECT_EQ(self->PrecalcActSkill(PreSkill(self, 2)), 0);
    EXPECT_EQ(state.IsNull(), 1);
    EXPECT_EQ(state.PreRunFrame, 0);

    // Targets within reach: no run.
    target->SetOrgPos(200, 0, 0);
    // The target is 200 away and the unit reaches 250, so it acts from where it stands. The act
    // then ends at 41, as it does for a skill cast in place.
    ASSERT_EQ(self->PrecalcActSkill(PreSkill(self, 2)), 1);
    EXPECT_EQ(XYZ(state.TriggerPos), (std::vector<int32_t>{0, 0, 7}));
    EXPECT_EQ(state.PreRunFrame, 0);
    EXPECT_EQ(state.ActEndFrame, 0 + 1 + 40);
}

// Without an argument PrecalcActSkill chooses the skill itself: the strategy's skill if there is
// one, else the normal skill of the pre-calculation NPC.
TEST_F(SCombatDamageTest, TheStrategySkillGoesBeforeTheNormalSkill)
{
    Open(SKILLS, {1, 2, 3});
    Script().Hook("UserFunc[5]", "function() end");
    SCombatUnit* self = Unit(1, 0);
    // Neither skill has been set yet, so there is nothing to plan and the call gives 0.
    EXPECT_EQ(self->PrecalcActSkill(), 0);
    self->GetPreNpc()->GetSkillList().SetNormSkillId(1);
    ASSERT_EQ(self->PrecalcActSkill(), 1);
    EXPECT_EQ(self->GetPreActState()->SkillId, 1u);
    self->ChgStrategy(3);
    ASSERT_EQ(self->PrecalcActSkill(), 1);
    EXPECT_EQ(self->GetPreActState()->SkillId, 3u);
    // No skill 77 was opened. The call fails although the normal skill 1 is still set, so an
    // unusable strategy skill does not fall back to it.
    self->ChgStrategy(77);
    EXPECT_EQ(self->PrecalcActSkill(), 0);
}

TEST_F(SCombatDamageTest, FramesOfTheCurrentNpcLeaveTheSkillIdAlone)
{
    Open(SKILLS, {1, 2, 3});
    SCombatUnit* self = Unit(1, 0);
    self->SetOrgDir(99);
    // The 7 is a marker that no calculation here would write. It shows that CalcFrameByActSkill
    // fills direction and frames of the same state but does not touch the id.
    self->GetPreActState()->SkillId = 7;
    ASSERT_EQ(self->CalcFrameByActSkill(1), 1);
    EXPECT_EQ(self->GetPreActState()->SkillId, 7u);
    EXPECT_EQ(self->GetPreActState()->ActDir, 99);
    EXPECT_EQ(self->GetPreActState()->ActEndFrame, 41);
    // An id without a skill gives 0.
    EXPECT_EQ(self->CalcFrameByActSkill(8), 0);
}

// Turn order ----------------------------------------------------------------------

TEST_F(SCombatDamageTest, TheActionValueWindowFollowsTheFasterUnit)
{
    Open(SKILLS, {1, 2, 3});
    // One living unit on each side is left, so q alone limits the window of u.
    KillPre({Unit(1, 1), Unit(2, 1)});
    SCombatUnit* u = Unit(1, 0);
    SCombatUnit* q = Unit(2, 0);
    struct Case
    {
        // The fields a and s are set on u, aq and sq on q.
        int32_t a, s, aq, sq;
        bool exists;
        int32_t first, last;
    };
    // In the first row u is 50 behind and gains 5 a frame, so its window opens at 50 / 5 = 10 and
    // stays open. In the second it is 50 ahead and loses 5 a frame, so the window closes at 10. A
    // tie at equal speed counts as open, while any gap behind at equal speed never closes. The
    // last row has a gap of 2^32 - 1, which does not fit in 32 bits.
    const Case cases[] = {
        {100, 10, 150, 5, true, 10, 2147483647},
        {150, 5, 100, 10, true, 0, 10},
        {100, 5, 150, 5, false, 0, 0},
        {150, 5, 150, 5, true, 0, 2147483647},
        {100, 10, 101, 5, true, 0, 2147483647}, // g rounds to 0
        {150, 10, 100, 5, true, 0, 2147483647}, // u ahead and faster
        {100, 5, 150, 10, false, 0, 0},         // q ahead and faster
        {INT32_MIN, 0, INT32_MAX, 1, false, 0, 0},
    };
    for (const Case& c : cases)
    {
        u->SetActVal(c.a);
        u->SetActSpeed(c.s);
        q->SetActVal(c.aq);
        q->SetActSpeed(c.sq);
        // No row expects -5, so an output the call left unwritten shows up as a mismatch.
        int32_t first = -5;
        int32_t last = -5;
        const bool exists = Mgr().CalcActValWindow(u, &first, &last);
        EXPECT_EQ(exists, c.exists) << c.a << " " << c.s << " " << c.aq << " " << c.sq;
        // The bounds are compared only when a window exists; the zeros in rows without one are
        // never checked.
        if (exists && c.exists)
        {
            EXPECT_EQ(first, c.first) << c.a << " " << c.s << " " << c.aq << " " << c.sq;
            EXPECT_EQ(last, c.last) << c.a << " " << c.s << " " << c.aq << " " << c.sq;
        }
    }
}

TEST_F(SCombatDamageTest, WithNobodyActingTheLargestActionValueGoesFirst)
{
    Open(SKILLS, {1, 2, 3});
    Script().Hook("UserFunc[5]", "function() end");
    // The manager is moved to frame 3 first, and a unit that need not wait then begins its act at
    // that frame.
    Mgr().ProcFrame(3);
    const int32_t values[] = {5, 9, 9, 1};
    for (int32_t i = 0; i < 4; ++i)
    {
        // The index runs through side 1 and then side 2: 0 and 1 give Unit(1, 0) and Unit(1, 1), 2
        // and 3 give Unit(2, 0) and Unit(2, 1).
        SCombatUnit* unit = Unit(1 + i / 2, i % 2);
        unit->SetActVal(values[i]);
        unit->GetPreNpc()->GetSkillList().SetNormSkillId(1);
        // Both states get skill 3 so that a change is visible: the chosen unit's plan turns into
        // skill 1, and the queued units' states become null.
        unit->GetCurActState()->SkillId = 3;
        unit->GetPreActState()->SkillId = 3;
    }
    SCombatUnit* next = Mgr().PrecalcNextUnit();
    // Unit(1, 1) and Unit(2, 0) tie at 9, and the earlier one in the order of sides and places
    // wins.
    ASSERT_EQ(next, Unit(1, 1));
    EXPECT_EQ(next->GetBeginActFrame(), 3);
    EXPECT_EQ(next->GetPreActState()->SkillId, 1u);
    // The others were queued: both their states are cleared.
    EXPECT_EQ(Unit(2, 0)->GetCurActState()->IsNull(), 1);
    EXPECT_EQ(Unit(2, 0)->GetPreActState()->IsNull(), 1);
    // Dead units are not queued; nobody alive gives null.
    KillPre({Unit(1, 0), Unit(1, 1), Unit(2, 0), Unit(2, 1)});
    EXPECT_EQ(Mgr().PrecalcNextUnit(), nullptr);
}

// CalcUnitWait gives the frames an idle unit has to wait for units that are acting, or -1 when it
// gets no turn. PrecalcNextUnit then picks a unit by these waits.
TEST_F(SCombatDamageTest, AnIdleUnitWaitsForTheActingUnitsItMeets)
{
    Open(SKILLS, {1, 2, 3});
    Script().Hook("UserFunc[5]", "function() end");
    Mgr().ProcFrame(4);
    for (int32_t i = 0; i < 4; ++i)
        Unit(1 + i / 2, i % 2)->GetPreNpc()->GetSkillList().SetNormSkillId(1);
    // Unit 4 acts and hits unit 2.
    SCombatUnit* acting = Unit(2, 1);
    // A step of 1 marks the unit as acting, while the other three stay idle. The two frame numbers
    // below are the ones the waiting units are measured against.
    acting->GetCurActState()->ActStep = 1;
    acting->GetCurActState()->MoveBackFrame = 20;
    acting->GetCurActState()->ActEndFrame = 30;
    acting->GetDamageHelper()->SelTarget(Unit(1, 1), acting);
    // Unit 1 hits unit 3, which is not acting: it waits for the move back only.
    EXPECT_EQ(Mgr().CalcUnitWait(Unit(1, 0)), 20);
    // The wait counts from the current frame: 4 + 20 = 24.
    EXPECT_EQ(Unit(1, 0)->GetBeginActFrame(), 24);
    // Unit 2 is hit by the acting unit: it waits for the end of that action.
    EXPECT_EQ(Mgr().CalcUnitWait(Unit(1, 1)), 30);
    // A unit that is already acting cannot be given another turn, which is reported as -1 and not
    // as a wait of 0.
    EXPECT_EQ(Mgr().CalcUnitWait(acting), -1);
    SCombatUnit* next = Mgr().PrecalcNextUnit();
    // Unit 1 can start after 20 frames and unit 2 only after 30, so unit 1 goes ahead of it.
    ASSERT_EQ(next, Unit(1, 0));
    EXPECT_EQ(next->GetBeginActFrame(), 24);
    // The acting unit keeps its state.
    EXPECT_EQ(acting->GetCurActState()->ActStep, 1);
    // A unit that can never catch up with a faster idle unit gets no turn.
    Unit(1, 0)->SetActVal(1);
    Unit(2, 0)->SetActVal(5);
    EXPECT_EQ(Mgr().CalcUnitWait(Unit(1, 0)), -1);
    // A window that closes before the acting units are done gives none either.
    Unit(1, 0)->SetActVal(10);
    Unit(1, 0)->SetActSpeed(1);
    Unit(1, 1)->SetActVal(5);
    Unit(1, 1)->SetActSpeed(2);
    // Unit 1 starts at 10 and gains 1 a frame, unit 2 starts at 5 and gains 2. They are level
    // after 5 frames, so unit 1's window is over long before the 20 frames it would have to wait.
    EXPECT_EQ(Mgr().CalcUnitWait(Unit(1, 0)), -1);
}

// Damage -----------------------------------------------------------------------

class SCombatDamageCalcTest : public SCombatDamageTest
{
protected:
    // Skill 1: physical damage 100 at 100 % (1000 per mille), control data 1.
    void OpenDamage(std::vector<TSkillTables::Cells> skills = {
                        {{"skill_attr_npcdamage_percent", "1000"},
                         {"skill_attr_damage_val_0", "100"},
                         {"skill_attr_target", "4"},
                         {"skill_attr_cast_ctrl_id", "1"}}})
    {
        // The units have to exist before the lines below fetch them, so the bench is opened first.
        Open(skills, {1});
        // Neutral rules: no chances, no bases, the result as it is (Q = 100).
        const std::vector<std::pair<int32_t, int32_t>> keys{
            {npc_def_explode_p, 0},        {npc_min_explode_p, 0},
            {npc_max_explode_p, 100000},   {npc_def_break_p, 0},
            {npc_min_break_p, 0},          {npc_max_break_p, 100000},
            {npc_def_explode_v, 0},        {npc_min_explode_v, 0},
            {npc_max_explode_v, 100000},   {npc_dmg_rist_p, 0},
            {npc_ignore_base, 0},          {npc_nodmg_base, 0},
            {npc_min_damage_fix, -1},      {npc_hel_damage_explode_p, 0},
            {npc_hel_damage_explode_c, 0}, {npc_hel_explode_append_p, 0},
            {explode_prob_calcnum, 100},   {calcdmg_result_probnum, 0},
            {ministun_prob_num, 0},        {ministun_exploed_delta, 100},
            {ministun_breaked_delta, 100}, {ministun_rand_min, 100},
            {calcdmg_result_prob_min, 100}};
        // A test that needs another value must set it after OpenDamage, because this loop
        // overwrites the keys in the list.
        for (const auto& key : keys)
            SetCfg(key.first, key.second);
        caster = Unit(1, 0);
        target = Unit(2, 0);
        // PrecalcDamage takes no arguments, so the target record and the current skill id are put
        // in place by hand. The members record, caster and target stay null until OpenDamage has
        // run.
        caster->GetDamageHelper()->SelTarget(target, caster);
        caster->GetCurActState()->SkillId = 1;
        record = caster->GetDamageHelper()->GetDmgData(0);
    }

    // The rules are written through SNpcComVar() and not into a member of the fixture, which is
    // why OpenDamage sets them afresh for each test.
    static void SetCfg(int32_t key, int32_t value) { SNpcComVar()->SetInt(0, key, value); }

    int32_t Precalc() { return caster->PrecalcDamage(); }

    SCombatUnit* caster = nullptr;
    SCombatUnit* target = nullptr;
    SDmgPreData* record = nullptr;
};

// Attack is the attribute plus the skill's own value: 500 + 100 = 600. Defence takes off 100, and
// 1000 per mille leaves 500.
TEST_F(SCombatDamageCalcTest, DamageIsAttackLessDefenceScaledByThePercentWithTheHooksAround)
{
    OpenDamage();
    caster->GetPreNpc()->SetCompoundAttr(1, 0, 500);
    target->GetPreNpc()->SetCompoundAttr(3, 0, 100);
    // The target starts with 0x17. The record's flag comes out as 0, so the low three bits are
    // cleared and 0x10 must survive.
    target->ChgDmgFlags(0x10 | 0x7, 1);
    ASSERT_EQ(Precalc(), 1);
    EXPECT_EQ(record->Get(0), 500);
    EXPECT_EQ(record->GetResult(), 500);
    EXPECT_EQ(record->Flag, 0u);
    // Flag bits 0 .. 2 replace those of the target unit's damage flags only.
    EXPECT_EQ(target->GetDmgFlags(), 0x10u);
    const std::vector<std::string> lines = Journal().Take();
    const std::string args = "(SSkill#1, SDmgPreData#?, SNpc#" +
                             std::to_string(NpcIndex(caster->GetPreNpc())) + ", SNpc#" +
                             std::to_string(NpcIndex(target->GetPreNpc())) + ")";
    // The three hooks run once each, before, between and after the steps of the calculation, with
    // the same four arguments.
    EXPECT_EQ(lines, (std::vector<std::string>{"G_SkillMgr:BCalcDamage" + args,
                                               "G_SkillMgr:MCalcDamage" + args,
                                               "G_SkillMgr:ECalcDamage" + args}));
}

// A hook that returns a value other than 0 ends the calculation there, and whatever was worked out
// before it remains in the record. PrecalcDamage still reports success.
TEST_F(SCombatDamageCalcTest, AHookThatTakesOverEndsTheCalculation)
{
    OpenDamage();
    caster->GetPreNpc()->SetCompoundAttr(1, 0, 500);
    Script().Returns("G_SkillMgr.BCalcDamage", "1");
    ASSERT_EQ(Precalc(), 1);
    EXPECT_EQ(record->Get(0), 0);
    EXPECT_EQ(record->GetResult(), 0);
    // Only the first hook has left a line; the other two were not called.
    EXPECT_EQ(Journal().Take().size(), 1u);
    Script().Returns("G_SkillMgr.BCalcDamage", "0");
    Script().Returns("G_SkillMgr.MCalcDamage", "2");
    ASSERT_EQ(Precalc(), 1);
    // The second hook comes after the damage step, so 500 + 100 = 600 is already stored, but
    // before the result step, so the result stays 0.
    EXPECT_EQ(record->Get(0), 600);
    EXPECT_EQ(record->GetResult(), 0);
}

TEST_F(SCombatDamageCalcTest, WithoutAttackTheDamageStaysButTheResultIsAtLeastOne)
{
    OpenDamage({{{"skill_attr_npcdamage_percent", "1000"}, {"skill_attr_cast_ctrl_id", "1"}}});
    ASSERT_EQ(Precalc(), 1);
    EXPECT_EQ(record->Get(0), 0);
    // The lower limit of 1 applies to the result only; slot 0 keeps the true damage of 0.
    EXPECT_EQ(record->GetResult(), 1);
}

TEST_F(SCombatDamageCalcTest, AHealGivesANegativeResultAndIsNeverBroken)
{
    OpenDamage({{{"skill_attr_npcdamage_percent", "1000"},
                 {"skill_attr_damage_val_0", "-50"},
                 {"skill_attr_cast_ctrl_id", "1"}}});
    // The lowest break chance is raised from 0, so that an unbroken hit below is due to the heal
    // and not to a chance of zero.
    SetCfg(npc_min_break_p, 1000);
    ASSERT_EQ(Precalc(), 1);
    EXPECT_EQ(record->Get(0), -50);
    EXPECT_EQ(record->GetResult(), -50);
    EXPECT_EQ(record->IsBreaked(), 0);
    // A heal of almost nothing is still -1.
    record->Set(0, 0);
    // Attack offsets the heal value: 49 - 50 = -1, which keeps its sign instead of being lifted to
    // 1 like a hit.
    caster->GetPreNpc()->SetCompoundAttr(1, 0, 49);
    ASSERT_EQ(Precalc(), 1);
    EXPECT_EQ(record->GetResult(), -1);
}

// Attribute 7 of the caster adds damage and attribute 8 of the target takes some off, but each
// counts only once its base rule is above 0.
TEST_F(SCombatDamageCalcTest, TheIgnoreAndDecreaseTermsNeedTheirBases)
{
    OpenDamage({{{"skill_attr_npcdamage_percent", "1000"}, {"skill_attr_cast_ctrl_id", "1"}}});
    caster->GetPreNpc()->SetCompoundAttr(7, 0, 1000);
    ASSERT_EQ(Precalc(), 1);
    // The base is still 0, so 1000 in attribute 7 adds nothing and the result is the lower limit
    // of 1.
    EXPECT_EQ(record->GetResult(), 1);
    SetCfg(npc_ignore_base, 10);
    ASSERT_EQ(Precalc(), 1);
    EXPECT_EQ(record->GetResult(), 100);
    target->GetPreNpc()->SetCompoundAttr(8, 0, 300);
    SetCfg(npc_nodmg_base, 10);
    ASSERT_EQ(Precalc(), 1);
    // The term of attribute 7 still gives 100, and the target's 300 takes off 30, which leaves 70.
    EXPECT_EQ(record->GetResult(), 70);
}

// Seeds belong to a unit and a channel. A calculation steps each of the four channels once, so
// rolling twice or skipping a roll would change later results for the same seed.
TEST_F(SCombatDamageCalcTest, TheDiceStepChannelsTenToThirteenOnceInOrder)
{
    OpenDamage();
    // The neutral rules switch the dice off with zeros. These three lines turn them on, otherwise
    // there would be no rolls to observe.
    SetCfg(calcdmg_result_probnum, 10);
    SetCfg(ministun_prob_num, 10);
    SetCfg(npc_min_explode_p, 200);
    uint32_t seeds[4];
    for (int32_t c = 0; c < 4; ++c)
    {
        caster->SetOneRandSeed(1000u + c, 10 + c);
        // The start value is read back from the unit, so the comparison does not depend on how the
        // seed was stored.
        seeds[c] = caster->GetRandSeed(10 + c);
    }
    const uint32_t other = caster->GetRandSeed(9);
    ASSERT_EQ(Precalc(), 1);
    for (int32_t c = 0; c < 4; ++c)
        EXPECT_EQ(caster->GetRandSeed(10 + c), Stepped(seeds[c])) << c;
    // Channel 9 lies just outside the group and must not move.
    EXPECT_EQ(caster->GetRandSeed(9), other);
    // An explode chance of 200 in 100 always explodes.
    EXPECT_EQ(record->IsExploeded(), 1);
    // The explosion is noted on the target unit as well as in the record, as bit 0 of its damage
    // flags.
    EXPECT_EQ(target->ChkDmgFlags(1), 1);
}

// Takes the arithmetic to sizes where plain 32 or 64 bit products would overflow, and expects
// exact or capped values instead of wrapped ones.
TEST_F(SCombatDamageCalcTest, HugeAttacksGiveDefinedSaturatedResults)
{
    OpenDamage();
    SetCfg(npc_min_damage_fix, 500);
    // The skill adds its own 100, so the attack is exactly 10^7.
    caster->GetPreNpc()->SetCompoundAttr(1, 0, 10000000 - 100);
    target->GetPreNpc()->SetCompoundAttr(3, 0, 9500000);
    ASSERT_EQ(Precalc(), 1);
    // A^2 m (1000 - m) / (Dv 10^6) = 10^14 * 250000 / 9.5 10^12.
    EXPECT_EQ(record->Get(0), 2631578);
    EXPECT_EQ(record->GetResult(), 2631578);
    record->Set(0, 0);
    SSkill* skill = PreSkill(caster, 1);
    ASSERT_NE(skill, nullptr);
    skill->SetLevel(1);
    // Q x R passes 64 bits: the result saturates.
    SetCfg(calcdmg_result_prob_min, 2000000000);
    caster->GetPreNpc()->SetCompoundAttr(1, 0, 2000000000);
    target->GetPreNpc()->SetCompoundAttr(3, 0, 1);
    ASSERT_EQ(Precalc(), 1);
    // Far above the defence plain subtraction applies again: 2000000000 + 100 - 1. The result is
    // then capped at the largest int32_t.
    EXPECT_EQ(record->Get(0), 2000000099);
    EXPECT_EQ(record->GetResult(), 2147483647);
}

// Application ----------------------------------------------------------------------

TEST_F(SCombatDamageCalcTest, PreDamageLowersLifeAtOnce)
{
    OpenDamage();
    SSkill* skill = PreSkill(caster, 1);
    const int32_t casterIndex = NpcIndex(caster->GetPreNpc());
    SNpc* victim = target->GetPreNpc();
    // Attribute 0 is the upper limit of life. It is set to 100 with the life at 50, which leaves
    // room to move both ways.
    victim->SetCompoundAttr(0, 0, 100);
    victim->SetLife(50);
    record->ResetResult(3);
    // The fourth argument is the percentage of the result to apply. At 0 nothing is taken, not
    // even the minimum of 1.
    skill->ApplyPreDmg(caster->GetDamageHelper(), casterIndex, 0, 0, 0, 0);
    EXPECT_EQ(victim->GetLife(), 50);
    // 10 % of 3 rounds to 0, but a hit of any size takes at least 1.
    skill->ApplyPreDmg(caster->GetDamageHelper(), casterIndex, 0, 10, 0, 0);
    EXPECT_EQ(victim->GetLife(), 49);
    record->ResetResult(0);
    skill->ApplyPreDmg(caster->GetDamageHelper(), casterIndex, 0, 10, 0, 0);
    // A result of 0 is no hit, so the minimum of 1 does not apply to it.
    EXPECT_EQ(victim->GetLife(), 49);
    record->ResetResult(-4000);
    skill->ApplyPreDmg(caster->GetDamageHelper(), casterIndex, 0, 50, 0, 0);
    // Half of -4000 would heal 2000, but life stops at its limit of 100.
    EXPECT_EQ(victim->GetLife(), 100);
    EXPECT_EQ(victim->IsDead(), 0u);
    record->ResetResult(2147483647);
    // The product of both numbers is far beyond 32 bits. Wrapping could turn it into a heal, so
    // the test asks for a dead victim.
    skill->ApplyPreDmg(caster->GetDamageHelper(), casterIndex, 0, 2147483647, 0, 0);
    EXPECT_LT(victim->GetLife(), 1);
    EXPECT_EQ(victim->IsDead(), 1u);
    // A dead target takes no more.
    const int32_t life = victim->GetLifeValue();
    // The life value is compared with the one noted just before, since its exact number after the
    // kill is not fixed by the test.
    skill->ApplyPreDmg(caster->GetDamageHelper(), casterIndex, 0, 100, 0, 0);
    EXPECT_EQ(victim->GetLifeValue(), life);
}

TEST_F(SCombatDamageCalcTest, TheApplySelectorChoosesTheRecords)
{
    OpenDamage({{{"skill_attr_combat_applysel_func", "6"}, {"skill_attr_cast_ctrl_id", "1"}}});
    SSkill* skill = PreSkill(caster, 1);
    const int32_t casterIndex = NpcIndex(caster->GetPreNpc());
    target->GetPreNpc()->SetCompoundAttr(0, 0, 100);
    target->GetPreNpc()->SetLife(50);
    record->ResetResult(10);
    // The 9 has no effect in C++; it is handed to the user function as its last argument.
    skill->ApplyPreDmg(caster->GetDamageHelper(), casterIndex, 0, 100, 9, 0);
    EXPECT_EQ(Journal().Take(),
              std::vector<std::string>{"UserFunc[6](SNpc#" + std::to_string(casterIndex) +
                                       ", SSkillDamageApplySelector#?, SSkill#1, 9)"});
    // Nothing was selected.
    EXPECT_EQ(target->GetPreNpc()->GetLife(), 50);
}

TEST_F(SCombatDamageCalcTest, HitsCarryTheirBitsOnlyAtTheFirstDamageKeyFrame)
{
    OpenDamage();
    SSkill* skill = CurSkill(caster, 1);
    // The first damage key frame is 3, so of the calls below only those with 3 as last argument
    // may carry the record's bits.
    Ctrl(1)->StartDmgKeyFrame = 3;
    const int32_t casterIndex = NpcIndex(caster->GetCurNpc());
    const std::string victim = std::to_string(NpcIndex(target->GetCurNpc()));
    const std::string from = std::to_string(casterIndex);
    record->ResetResult(10);
    record->Flag = 7;
    // The five calls vary one thing at a time. 500 percent of 10 is 50; at key frame 4 the bits
    // become 0; a sixth argument of 4 leaves a hit of 0. 5 percent of 10 rounds to 0 and is lifted
    // to 1, while a result of 0 stays 0 but is still reported.
    skill->ApplyDamage(caster->GetDamageHelper(), casterIndex, 0, 500, 7, 1, 3);
    skill->ApplyDamage(caster->GetDamageHelper(), casterIndex, 0, 500, 7, 1, 4);
    skill->ApplyDamage(caster->GetDamageHelper(), casterIndex, 0, 500, 7, 4, 3);
    skill->ApplyDamage(caster->GetDamageHelper(), casterIndex, 0, 5, 7, 0, 3);
    record->ResetResult(0);
    skill->ApplyDamage(caster->GetDamageHelper(), casterIndex, 0, 5, 7, 0, 3);
    const std::string head = "Npc.OnDamaged(" + victim + ", " + from + ", ";
    // Of the record's flag 7 only 3 arrives, so the bit of value 4 is not passed on with the hit.
    EXPECT_EQ(Journal().Take(), (std::vector<std::string>{head + "50, 0, 1, 0, 3, 7, 1, 3, 1)",
                                                          head + "50, 0, 1, 0, 0, 7, 1, 4, 1)",
                                                          head + "0, 0, 1, 0, 3, 7, 4, 3, 1)",
                                                          head + "1, 0, 1, 0, 3, 7, 0, 3, 1)",
                                                          head + "0, 0, 1, 0, 3, 7, 0, 3, 1)"}));
}

// While the key frame scripts run, G_SD holds the pre-calculation data and G_CacheSD the live
// value. Afterwards G_SD is put back and G_CacheSD removed, so scripts that run later find the
// live data again.
TEST_F(SCombatDamageCalcTest, DamageKeyFramesRunWithThePreCalculationGlobals)
{
    OpenDamage();
    SSkillDDData* data = Ctrl(1);
    data->AtkerKeyFrames[3].Frame = 3;
    // Flag 1 makes this a damage key frame. Frame 5 has a script but no flag and must be skipped,
    // which is why y stays unset.
    data->AtkerKeyFrames[3].Flag = 1;
    data->AtkerKeyFrames[3].Script =
        "x = (tonumber(x) or 0) + 1 seenSD = G_SD seenRole = type(pRole) seenCache = G_CacheSD";
    data->AtkerKeyFrames[5].Frame = 5;
    data->AtkerKeyFrames[5].Script = "y = 1";
    // The scripts' globals exist before the key frames write them (the global guard is on).
    Script().Run("rawset(_G, 'G_SD', 'live') rawset(_G, 'G_PreSD', 'pre') "
                 "rawset(_G, 'pRole', 'old') for _, name in ipairs({'x', 'seenSD', 'seenRole', "
                 "'seenCache'}) do rawset(_G, name, '') end");
    ASSERT_EQ(caster->ApplyPrecalcDmg(), 1) << Script().Printed();
    // x begins as an empty string, which tonumber turns into nil, so the first run gives 0 + 1.
    EXPECT_EQ(Script().Text("x"), "1") << Script().Printed();
    EXPECT_EQ(Script().Text("y"), "<nil>");
    EXPECT_EQ(Script().Text("seenSD"), "pre");
    EXPECT_EQ(Script().Text("seenCache"), "live");
    EXPECT_EQ(Script().Text("seenRole"), "userdata");
    EXPECT_EQ(Script().Text("pRole"), "old");
    EXPECT_EQ(Script().Text("G_SD"), "live");
    EXPECT_EQ(Script().Text("G_CacheSD"), "<nil>");
    // By frame: at or after 4 there is no damage frame; at or before 3 there is.
    ASSERT_EQ(caster->ApplyPrecalcDmgByFrame(4, 1), 1);
    // Still 1: the call succeeds although no key frame matched, so its return value does not tell
    // whether a script ran.
    EXPECT_EQ(Script().Text("x"), "1");
    ASSERT_EQ(caster->ApplyPrecalcDmgByFrame(3, 0), 1);
    EXPECT_EQ(Script().Text("x"), "2");
    // This call leaves pRole empty, whereas ApplyPrecalcDmg above put the old value back.
    EXPECT_EQ(Script().Text("pRole"), "<nil>");
    EXPECT_EQ(Script().Text("G_SD"), "live");
    // The skill comes from the current act state, and 9 names none, so nothing can be applied.
    caster->GetCurActState()->SkillId = 9;
    EXPECT_EQ(caster->ApplyPrecalcDmg(), 0);
}

// The Ex pre-calculation and effects ------------------------------------------------

TEST_F(SCombatDamageCalcTest, TheExSetTakesTheTargetsTriggerAndDamage)
{
    // A skill without damage value aims at the other side.
    OpenDamage({{{"skill_attr_npcdamage_percent", "1000"},
                 {"skill_attr_target", "4"},
                 {"skill_attr_cast_ctrl_id", "1"}}});
    Unit(2, 0)->SetOrgPos(1000, 0, 0);
    // Only the pre-calculation NPC dies. A selection that looked at it would pass over this unit.
    Unit(2, 0)->GetPreNpc()->SetCombatUnitDead(1, 0);
    SCombatDmgHelper* ex = Mgr().GetCombatExDmgHelper();
    // The three Ex calls build on each other: this one fills the manager's set, PrecalcExActSkill
    // takes the trigger point from the centre of that set, and PrecalcExDamage writes results into
    // its records.
    ASSERT_EQ(Mgr().CalcExDefTargetByAtker(caster->GetUnitId(), 1), 1);
    ASSERT_EQ(ex->GetDmgCnt(), 1);
    // The Ex selection asks for a living current NPC.
    EXPECT_EQ(ex->GetDmgData(0)->DamageUnit, Unit(2, 0));
    EXPECT_EQ(XYZ(*ex->GetUnitsCenter()), (std::vector<int32_t>{1000, 0, 0}));
    ASSERT_EQ(Mgr().PrecalcExActSkill(caster->GetUnitId(), 1), 1);
    const SActState& state = *caster->GetExActState();
    SLogicVector expected(1000, 0, 0);
    // The same vector function as for game positions builds the expected point 200 from the
    // centre, so rounding cannot cause a difference.
    expected.ExtendByAngle(0, 200);
    EXPECT_EQ(XYZ(state.TriggerPos), XYZ(expected));
    EXPECT_EQ(state.SkillId, 1u);
    // Angle 0 leads from the centre to the trigger point, so the unit looks the opposite way, half
    // a turn or 32768.
    EXPECT_EQ(state.ActDir, 32768);
    // The act ends with the move back at 40, without the extra frame PrecalcActSkill adds, and the
    // targets end at the total of 30 frames.
    EXPECT_EQ(state.ActEndFrame, 40);
    EXPECT_EQ(state.MoveBackFrame, 40);
    EXPECT_EQ(state.TargetEndFrame, 30);
    // Ex damage is calculated from the current NPCs, so the attack is set there. The skill has no
    // damage value of its own, which leaves 500.
    caster->GetCurNpc()->SetCompoundAttr(1, 0, 500);
    // Emptied here so that the hook line found below can only come from PrecalcExDamage.
    Journal().Clear();
    ASSERT_EQ(Mgr().PrecalcExDamage(caster->GetUnitId()), 1);
    EXPECT_EQ(ex->GetDmgData(0)->GetResult(), 500);
    EXPECT_TRUE(HasLine(Journal().Take(), "G_SkillMgr:BCalcDamage"));
    // An unknown unit or skill id gives 0 in all three calls.
    EXPECT_EQ(Mgr().CalcExDefTargetByAtker(99, 1), 0);
    EXPECT_EQ(Mgr().PrecalcExActSkill(caster->GetUnitId(), 5), 0);
    EXPECT_EQ(Mgr().PrecalcExDamage(99), 0);
}

TEST_F(SCombatDamageCalcTest, EffectsPlayAtTheNpcOrTheTargetsCentre)
{
    OpenDamage();
    target->SetOrgPos(0, 1000, 0);
    // The centre of the targets is worked out here, so this has to follow SetOrgPos and come
    // before the effects that use it.
    caster->GetDamageHelper()->PreCalc();
    SNpc* npc = caster->GetCurNpc();
    const SLogicVectorBase at = npc->GetPosition();
    const int32_t dir = npc->GetDirection();
    Journal().Clear();
    // The first argument picks the place: 0 the NPC, 1 the targets' centre, and 7, which is
    // neither, gives -1 for all coordinates. The second picks the direction: 0 the NPC's, 1 its
    // opposite, 2 towards the centre.
    caster->CastEF(0, 0, 0, "a");
    caster->CastEF(1, 1, 0, "b", 5);
    caster->CastEF(7, 2, 0, "c");
    // A null name plays nothing, so four calls leave three lines.
    caster->CastEF(0, 0, 0, nullptr);
    const int32_t toCentre = SGetMathUtil()->RotByZAxis(0 - at.x, 1000 - at.y);
    auto line = [](const std::string& name, int32_t x, int32_t y, int32_t z, int32_t r)
    {
        return "PlayOneTimeEffect " + name + " " + std::to_string(x) + " " + std::to_string(y) +
               " " + std::to_string(z) + " " + std::to_string(r) + " 0 0 none";
    };
    EXPECT_EQ(TakeWithout({"Npc", "G_", "UserFunc"}),
              (std::vector<std::string>{line("a", at.x, at.y, at.z, dir),
                                        line("b", 0, 1000, 5, SCombatUnit::FlipDir(dir)),
                                        line("c", -1, -1, -1, toCentre)}));
}
} // namespace
