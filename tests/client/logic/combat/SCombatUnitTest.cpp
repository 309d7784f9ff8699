/*
 * Checks a combat unit inside a small running fight: its cool-downs, pauses, effect progress,
 * action states, target search, roll-back and release. A unit works on two NPCs, a current one and
 * a pre one, and several tests depend on which of the two is read or written. Tests drive the unit
 * directly or through the manager that owns the slots, then compare its getters with the calls the
 * fakes wrote to the shared journal. Open must come first, because it fills the slots that Unit
 * reads.
 */
#include "client/logic/combat/SCombatUnit.h"

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "client/logic/combat/SSkill.h"
#include "client/logic/combat/SSkillMgr.h"
#include "client/logic/npc/SNpc.h"
#include "client/logic/services/INpcStatusListServices.h"
#include "tests/client/logic/combat/TCombatBench.h"

namespace
{
// The status lists: the roll-back's copies go to the journal.
class TRollbackStatuses : public TFakeStatusList
{
public:
    explicit TRollbackStatuses(TBenchJournal* journal) : m_journal(journal) {}
    void CopyStatusesFrom(int32_t npcIndex, int32_t sourceIndex) override
    {
        // The receiving NPC comes first and the source second, which is the order the roll-back
        // test expects in the journal.
        m_journal->Call("StatusList.CopyStatusesFrom", npcIndex, sourceIndex);
    }

private:
    // Borrowed, not owned: the journal has to outlive this list.
    TBenchJournal* m_journal;
};

class SCombatUnitTest : public TCombatBench
{
protected:
    // A fight on map 2 with two units on side 1 and one on side 2.
    void Open()
    {
        Start();
        ASSERT_EQ(Mgr().BeginGen(COMBAT_MAP), 1);
        for (int32_t i = 0; i < 2; ++i)
            ASSERT_EQ(Mgr().ChgCombatUnit(1, i, Mgr().GenCombatUnit(FIGHTER, 1, 1), 1), 1);
        ASSERT_EQ(Mgr().ChgCombatUnit(2, 0, Mgr().GenCombatUnit(FIGHTER, 1, 2), 1), 1);
        Mgr().TriggerPlay();
        // Drops the calls made while the fight was set up, so that tests can compare the whole
        // journal.
        Journal().Clear();
    }

    SCombatUnit* Unit(int32_t side, int32_t pos) { return Mgr().GetCombatUnitByPos(side, pos); }
};

TEST_F(SCombatUnitTest, CoolDownsCountDownAndStayInTheirSlots)
{
    Open();
    SCombatUnit* unit = Unit(1, 0);
    unit->SetCurCDRound(0, 5);
    unit->SetCurCDRound(1, 2);
    // Slots -1 and 20 lie outside the table: writing to them is ignored and reading slot 20 gives
    // 0.
    unit->SetCurCDRound(-1, 5);
    unit->SetCurCDRound(20, 5);
    EXPECT_EQ(unit->GetCurCDRound(20), 0);
    EXPECT_EQ(unit->ChkCurCDRound(), 1);
    unit->CoolDownRound(0);
    EXPECT_EQ(unit->GetCurCDRound(0), 5);
    // Each slot stops at 0: slot 0 goes from 5 to 2, while slot 1 goes from 2 to 0 and not to -1.
    unit->CoolDownRound(3);
    EXPECT_EQ(unit->GetCurCDRound(0), 2);
    EXPECT_EQ(unit->GetCurCDRound(1), 0);
    EXPECT_EQ(unit->GetCurCDRound(2), 0);
    // Without an argument one round passes, so two calls bring slot 0 from 2 to 0 and no cool-down
    // is left running.
    unit->CoolDownRound();
    unit->CoolDownRound();
    EXPECT_EQ(unit->ChkCurCDRound(), 0);
}

TEST_F(SCombatUnitTest, APauseFreezesTheUnitsTick)
{
    Open();
    SCombatUnit* unit = Unit(1, 0);
    const int32_t npc = unit->GetCurNpc()->GetPoolIndex();
    // A tick covers 50 units of time, so 120 gives 120 / 50 = 2 frozen ticks with the remainder
    // dropped. The third tick moves again.
    unit->Pause(120);
    // Both model units of the current NPC freeze.
    EXPECT_EQ(Journal().Take(), ModelLines(Npc(npc), "Pause 120"));
    // A progress change asked for during the pause is kept and starts once the pause is over.
    unit->ChgEfProgress(100, 100);
    unit->Tick();
    unit->Tick();
    EXPECT_EQ(unit->GetCurEfProcess(), 1.0f);
    unit->Tick();
    EXPECT_GT(unit->GetCurEfProcess(), 1.0f);

    unit->Pause();
    // The open-ended pause is a very large count, equal to 4294967295 / 50 rounded down. It still
    // goes down by one per tick, as the 100 ticks below show.
    EXPECT_EQ(unit->GetPauseTicks(), 85899345);
    for (int32_t i = 0; i < 100; ++i)
        unit->Tick();
    EXPECT_EQ(unit->GetPauseTicks(), 85899245);
    Journal().Clear();
    unit->GoOn();
    EXPECT_EQ(unit->GetPauseTicks(), 0);
    EXPECT_EQ(Journal().Take(), ModelLines(Npc(npc), "GoOn"));
}

TEST_F(SCombatUnitTest, EffectProgressMovesInEqualSteps)
{
    Open();
    SCombatUnit* unit = Unit(1, 0);
    unit->SetAttachEfId(9);
    // Progress starts at 1, and 250 / 50 gives five steps of (100 - 1) / 5 = 19.8 each, hence
    // 20.8, 40.6 and so on up to 100.
    unit->ChgEfProgress(100, 250);
    const float expected[] = {20.8f, 40.6f, 60.4f, 80.2f, 100.0f};
    for (float value : expected)
    {
        unit->Tick();
        EXPECT_NEAR(unit->GetCurEfProcess(), value, 1e-3f);
    }
    // A sixth tick neither overshoots the target nor sends another update, so the control has
    // still received five.
    unit->Tick();
    EXPECT_NEAR(unit->GetCurEfProcess(), 100.0f, 1e-3f);
    TFakePlayerCtrServices& control = *Fakes().control;
    ASSERT_EQ(control.effectProgress.size(), 5u);
    // The control gets the progress as a fraction of 100: 20.8 arrives as 0.208.
    EXPECT_NEAR(control.effectProgress[0], 0.208f, 1e-5f);
    EXPECT_EQ(Journal().Matching("ChangeEffectProgress").front(), "ChangeEffectProgress 9 50");
    // At once for no time.
    unit->ChgEfProgress(40, 0);
    EXPECT_EQ(unit->GetCurEfProcess(), 40.0f);
    EXPECT_NEAR(control.effectProgress.back(), 0.4f, 1e-5f);
}

TEST_F(SCombatUnitTest, TheTickStepsTheNpcAndFacesTheEnemyWhileStanding)
{
    Open();
    SCombatUnit* unit = Unit(1, 0);
    const int32_t npc = unit->GetCurNpc()->GetPoolIndex();
    unit->Tick();
    EXPECT_TRUE(Journal().Matching("Npc.TurnTo").empty());
    EXPECT_EQ(Journal().Matching("NpcHead.OnNpcCommonUpdate").size(), 1u);
    // The turn depends on what the NPC is doing. The first tick, before this value was set,
    // updated the head but did not turn the NPC.
    NpcServices().doing[npc] = 1;
    Journal().Clear();
    unit->Tick();
    EXPECT_EQ(Journal().Matching("Npc.TurnTo"),
              std::vector<std::string>{"Npc.TurnTo(" + std::to_string(npc) + ", (0, 0, 0), 0, 0)"});
    // A skill in the current action state stops the turning even though the NPC's doing value is
    // unchanged.
    unit->GetCurActState()->SetSkillId(3);
    Journal().Clear();
    unit->Tick();
    EXPECT_TRUE(Journal().Matching("Npc.TurnTo").empty());
}

TEST_F(SCombatUnitTest, ActionStatesCountDownAndReplace)
{
    Open();
    SCombatUnit* unit = Unit(1, 0);
    SActState* pre = unit->GetPreActState();
    pre->SetSkillId(4);
    pre->ActEndFrame = 10;
    pre->CastSkillFrame = 2;
    pre->MoveBackFrame = 0;
    pre->TargetEndFrame = -3;
    EXPECT_EQ(unit->GetCurActState()->IsNull(), 1);
    // With 0 the pre state is copied and kept; the call without an argument below also empties it.
    unit->ReplaceActState(0);
    EXPECT_EQ(unit->GetCurActState()->SkillId, 4u);
    EXPECT_EQ(pre->SkillId, 4u);
    unit->ReplaceActState();
    EXPECT_EQ(pre->IsNull(), 1);
    // Positive counters go down and stop at 0: 10 becomes 7 and 2 becomes 0. Counters already at 0
    // or below, here 0 and -3, stay as they are.
    unit->ProcFrame(3);
    const SActState& cur = *unit->GetCurActState();
    EXPECT_EQ(cur.ActEndFrame, 7);
    EXPECT_EQ(cur.CastSkillFrame, 0);
    EXPECT_EQ(cur.MoveBackFrame, 0);
    EXPECT_EQ(cur.TargetEndFrame, -3);
    // Adds to the counters whatever their sign: 0 becomes 5, -3 becomes 2 and ActEndFrame goes
    // from 7 to 12. That is why the manager's two frames below leave it at 10.
    unit->GetCurActState()->MoveActFrame(5);
    EXPECT_EQ(cur.MoveBackFrame, 5);
    EXPECT_EQ(cur.TargetEndFrame, 2);
    // The manager counts every unit down.
    Mgr().ProcFrame(2);
    EXPECT_EQ(cur.ActEndFrame, 10);
    unit->ClearActState();
    EXPECT_EQ(cur.ActEndFrame, 0);
}

TEST_F(SCombatUnitTest, FlagsSpeedsAndStrategies)
{
    Open();
    SCombatUnit* unit = Unit(1, 0);
    unit->ChgFlags(0x5, 1);
    unit->ChgFlags(0x1, 0);
    EXPECT_EQ(unit->ChkFlags(0x1), 0);
    // After the two changes only bit 0x4 is set. One shared bit is enough for the check, so 0x6
    // passes although 0x2 is clear.
    EXPECT_EQ(unit->ChkFlags(0x6), 1);
    unit->ChgDmgFlags(0x2, 1);
    EXPECT_EQ(unit->ChkDmgFlags(0x3), 1);
    unit->SetActSpeed(200);
    // Member 2 is a percent part counted in thousandths: 200 plus 100 / 1000 of it gives 220. A
    // member index that does not exist, such as 7, reads as 0.
    unit->ModActSpeed(100, 2);
    EXPECT_EQ(unit->GetActSpeed(), 220);
    EXPECT_EQ(unit->GetActSpeed(7), 0);
    unit->SetActVal(INT32_MAX);
    // Plain values wrap around on overflow instead of stopping at the maximum.
    unit->ModActVal(1);
    EXPECT_EQ(unit->GetActVal(), INT32_MIN);
    EXPECT_EQ(unit->IsStrategyBusing(), 0);
    unit->ChgStrategy(12);
    EXPECT_EQ(unit->IsStrategyBusing(), 1);
}

TEST_F(SCombatUnitTest, SearchCombatFindsTheNearestLivingEnemy)
{
    Open();
    ASSERT_EQ(Mgr().ChgCombatUnit(2, 1, Mgr().GenCombatUnit(FIGHTER, 1, 2), 1), 1);
    ASSERT_EQ(Mgr().ChgCombatUnit(2, 2, Mgr().GenCombatUnit(FIGHTER, 1, 2), 1), 1);
    SCombatUnit* unit = Unit(1, 0);
    // The enemies stand at distances 300, 100 and 100, so the slots at 1 and 2 tie for nearest.
    unit->SetOrgPos(0, 0, 0);
    Unit(2, 0)->SetOrgPos(300, 0, 0);
    Unit(2, 1)->SetOrgPos(0, 100, 0);
    Unit(2, 2)->SetOrgPos(100, 0, 0);
    EXPECT_EQ(unit->SearchCombat(0, 0), Unit(2, 1)); // the earlier slot on a tie
    EXPECT_EQ(unit->SearchCombat(1, 0), nullptr);
    // The search goes by the pre NPC's death, so marking that one alone takes the unit out of the
    // choice.
    Unit(2, 1)->GetPreNpc()->SetCombatUnitDead(1, 0);
    EXPECT_EQ(unit->SearchCombat(0, 0), Unit(2, 2));
    EXPECT_EQ(Unit(2, 0)->SearchCombat(0, 0), unit);
}

TEST_F(SCombatUnitTest, DataRollbackCopiesTheCurrentNpcIntoThePreNpc)
{
    Open();
    // Nothing hands this object on explicitly; it receives the copy simply by existing, so it has
    // to stay alive until DataRollback has run.
    TRollbackStatuses statuses(&Journal());
    SCombatUnit* unit = Unit(1, 0);
    SNpc* current = unit->GetCurNpc();
    SNpc* pre = unit->GetPreNpc();
    current->SetCompoundAttr(0, 0, 100); // the life maximum
    current->SetCompoundAttr(5, 0, 77);
    current->SetCompoundAttr(15, 2, 30);
    current->SetLife(40);
    current->SetCombatUnitDead(1, 0);
    Journal().Clear();
    EXPECT_EQ(unit->DataRollback(), 1);
    EXPECT_EQ(pre->GetCompoundAttr(5, 0), 77);
    EXPECT_EQ(pre->GetCompoundAttr(15, 2), 30);
    EXPECT_EQ(pre->GetLife(), 40);
    EXPECT_EQ(pre->IsDead(), 1u);
    EXPECT_EQ(current->GetLife(), 40);
    EXPECT_EQ(Journal().Matching("StatusList"),
              std::vector<std::string>{"StatusList.CopyStatusesFrom(" +
                                       std::to_string(pre->GetPoolIndex()) + ", " +
                                       std::to_string(current->GetPoolIndex()) + ")"});
    // Without its NPCs the unit has nothing to roll back.
    Set().Destroy(pre->GetPoolIndex());
    // The unit answers null for a destroyed NPC instead of keeping the old pointer. A missing pre
    // NPC counts as dead, and the roll-back reports 0.
    EXPECT_EQ(unit->GetPreNpc(), nullptr);
    EXPECT_EQ(unit->IsPreDead(), 1);
    EXPECT_EQ(unit->DataRollback(), 0);
}

TEST_F(SCombatUnitTest, ReleaseUnbindsTheNpcsAndForgetsTheUnitEverywhere)
{
    Open();
    SCombatUnit* unit = Unit(1, 1);
    SNpc* current = unit->GetCurNpc();
    Mgr().SetActingUnit(unit);
    Mgr().PushCommand(5, unit, 1);
    ASSERT_EQ(Mgr().ChgCombatUnit(1, 1, nullptr), 1);
    EXPECT_EQ(current->GetCombatUnit(), nullptr);
    EXPECT_EQ(Mgr().GetActingUnit(), nullptr);
    ASSERT_NE(Mgr().GetCommands().GetFrame(5), nullptr);
    // The command stays in its frame and only its unit is cleared, so code that performs commands
    // has to cope with a null unit.
    EXPECT_EQ(Mgr().GetCommands().GetFrame(5)->front().Unit, nullptr);
}
TEST_F(SCombatUnitTest, InitNeedsTwoValidNpcsAndADestroyedUnitLeavesThem)
{
    Open();
    SNpc* current = Unit(1, 0)->GetCurNpc();
    SNpc* pre = Unit(1, 1)->GetPreNpc();
    {
        // The inner scope destroys this unit before the checks at the end, which look at what its
        // destructor did to the NPCs.
        SCombatUnit unit;
        // No NPC has index 499, so Init fails as a whole and does not keep the valid current NPC
        // either.
        EXPECT_EQ(unit.Init(7, current->GetPoolIndex(), 499, 1, nullptr), 0);
        EXPECT_EQ(unit.GetCurNpc(), nullptr);
        ASSERT_EQ(unit.Init(7, current->GetPoolIndex(), pre->GetPoolIndex(), 2, nullptr), 1);
        EXPECT_EQ(unit.GetUnitId(), 7);
        EXPECT_EQ(unit.GetRandSeed(0), unit.GetGiftSeed() + 1);
        // Makes the NPC name the local unit in place of the one in slot 0. The destructor clears
        // only a link that names the dying unit, so current loses its link while pre keeps the one
        // to Unit(1, 1).
        current->SetCombatUnit(&unit);
    }
    EXPECT_EQ(current->GetCombatUnit(), nullptr);
    EXPECT_EQ(pre->GetCombatUnit(), Unit(1, 1)); // it named another unit
}
} // namespace
