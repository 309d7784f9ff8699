/*
 * Drives the AI of an NPC through chains of actions, atom operations and weighted selections, and
 * compares the script events it raises, in order, with the expected lines. Starting a chain sends
 * ExeDefFunc for its first action at once. After that a script action moves on in the
 * once-a-second work, and an atom action when EndAtomOp is called. Events gather in a journal that
 * TakeEvents reads and Second clears before stepping, so events raised earlier have to be taken
 * before Second is called.
 */
#include "client/logic/ai/SNpcAI.h"

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "client/logic/core/SLogicRand.h"
#include "tests/client/logic/actor/TNpcAIFixture.h"

namespace
{
using Lines = std::vector<std::string>;

// Chains, atom operations and selections of the AI of an NPC with serial 20, whose
// once-a-second work comes at every twentieth update.
class SNpcAIChainTest : public TNpcAIFixture
{
protected:
    void SetUp() override
    {
        // GoogleTest builds a new fixture for each test and calls only this override, so the base
        // set-up has to be called here, before Enter is used.
        TNpcAIFixture::SetUp();
        // A runner: running to a revive point goes on while it runs.
        m_npc = Runner(Enter(1, 20));
    }

    SNpcAI& AI() { return m_npc->GetAICtrl(); }

    // One second of updates; the AI events it raised.
    Lines Second()
    {
        // Twenty updates in a row meet the once-a-second work exactly once, wherever the count
        // stands, so a call moves a chain of script actions on by one step at most.
        Journal().Clear();
        // The AI alone: the action component does not move the NPC.
        for (int32_t i = 0; i < 20; ++i)
            m_npc->GetAICtrl().Tick();
        return TakeEvents();
    }

    // The event of the AI of m_npc.
    std::string Ev(const std::string& event, const std::string& args = "") const
    {
        return Event(m_npc, event, args);
    }

    // ExeDefFunc of a chain action: its id and three texts.
    std::string Exe(uint32_t id, const char* t1 = "", const char* t2 = "",
                    const char* t3 = "") const
    {
        return Ev("ExeDefFunc",
                  std::to_string(id) + ", \"" + t1 + "\", \"" + t2 + "\", \"" + t3 + "\"");
    }

    // ExeDefFunc of a script action's follow-up: its parameter and three nils.
    std::string FollowUp(int32_t param) const
    {
        return Ev("ExeDefFunc", std::to_string(param) + ", nil, nil, nil");
    }

    // A global of the scripts, set past the global guard.
    void SetGlobal(const std::string& name, const std::string& value)
    {
        Script().Run("rawset(_G, '" + name + "', " + value + ")");
    }

    SNpc* m_npc = nullptr;
};

TEST_F(SNpcAIChainTest, AnEmptyChainEndsAtOnceWithZero)
{
    // The end event comes out of StartActChain itself, with no update in between.
    AI().BegCrtActChain(9, 0, 0);
    AI().StartActChain();
    EXPECT_EQ(TakeEvents(), Lines{Ev("OnActChainEnd", "9, 0")});
    EXPECT_EQ(AI().IsActChainRunning(), 0u);
}

TEST_F(SNpcAIChainTest, ScriptActionsAdvanceOnceTheirFollowUpRuns)
{
    // After the chain's id and two flags come triples of action id, kind and follow-up parameter:
    // 11 and 12 are script actions (kind 0) with follow-ups 101 and 102. The start sends 11, the
    // first second runs 101 and sends 12, the second one runs 102 and ends chain 5 with result 1.
    AI().CreateActChain(5, 0, 0, 11, 0, 101, 12, 0, 102);
    AI().StartActChain();
    EXPECT_EQ(TakeEvents(), Lines{Exe(11)});
    EXPECT_EQ(AI().IsActChainRunning(), 1u);
    EXPECT_EQ(AI().GetCurActChainId(), 5u);
    EXPECT_EQ(AI().GetCurActIndex(), 0);
    EXPECT_EQ(Second(), (Lines{FollowUp(101), Exe(12)}));
    EXPECT_EQ(Second(), (Lines{FollowUp(102), Ev("OnActChainEnd", "5, 1")}));
    EXPECT_EQ(AI().IsActChainRunning(), 0u);
    EXPECT_EQ(AI().GetCurActChainId(), 0u);
    EXPECT_TRUE(Second().empty());
}

TEST_F(SNpcAIChainTest, AFollowUpThatFailsIsTriedAgainASecondLater)
{
    // The hook raises a Lua error for follow-up 101 while TNotYet is true. The failed call still
    // shows up among the events, which is why FollowUp(101) is expected twice.
    Script().Hook(
        "NpcAi.ExeDefFunc",
        "function(self, t, npc, id) if id == 101 and TNotYet then error('not yet') end end");
    SetGlobal("TNotYet", "true");
    AI().BegCrtActChain(6, 0, 0);
    AI().PushOneAct(11, 0, 101, "a", "b", "c");
    AI().StartActChain();
    EXPECT_EQ(TakeEvents(), Lines{Exe(11, "a", "b", "c")});
    EXPECT_EQ(Second(), Lines{FollowUp(101)});
    EXPECT_EQ(AI().IsActChainRunning(), 1u);
    SetGlobal("TNotYet", "false");
    EXPECT_EQ(Second(), (Lines{FollowUp(101), Ev("OnActChainEnd", "6, 1")}));
}

TEST_F(SNpcAIChainTest, AMissingExeDefFuncEndsTheChainWithZero)
{
    // Without the function the first action cannot be carried out, so the chain fails inside
    // StartActChain instead of waiting for a second.
    Script().Remove("NpcAi.ExeDefFunc");
    AI().CreateActChain(5, 0, 0, 11, 0, 0);
    AI().StartActChain();
    EXPECT_EQ(TakeEvents(), Lines{Ev("OnActChainEnd", "5, 0")});
}

TEST_F(SNpcAIChainTest, PushOneActKeepsTheLimits)
{
    AI().BegCrtActChain(1, 0, 0);
    // Kinds other than 0 and 1 and the action id 0 are refused without taking a place in the
    // chain.
    AI().PushOneAct(50, 2, 0);
    AI().PushOneAct(50, -1, 0);
    AI().PushOneAct(0, 0, 0);
    EXPECT_EQ(AI().GetActChainCount(), 0);
    // The kinds alternate between 1 and 0, so all thirteen pushes are valid and only the limit can
    // hold the count down.
    for (uint32_t id = 1; id <= 13; ++id)
        AI().PushOneAct(id, static_cast<int32_t>(id % 2), 0);
    EXPECT_EQ(AI().GetActChainCount(), SNpcAI::MAX_CHAIN_ACTIONS);
    AI().EndCrtActChain();
    AI().StartActChain();
    // The running chain is neither interruptible nor replaced by force here, so without this stop
    // BegCrtActChain would be refused.
    AI().StopActChain();
    AI().BegCrtActChain(2, 0, 0);
    AI().PushOneAct(1, 0, 0);
    AI().StartActChain();
    // A chain that has started takes no more actions, even though EndCrtActChain was not called
    // for it.
    AI().PushOneAct(2, 0, 0);
    EXPECT_EQ(AI().GetActChainCount(), 1);
}

TEST_F(SNpcAIChainTest, OnlyForceOrAnInterruptibleChainLetsANewChainIn)
{
    AI().CreateActChain(1, 0, 0, 11, 0, 0);
    AI().StartActChain();
    // Three attempts that must leave chain 1 alone: two without force, and one with force but the
    // id 0. The interruptible flag passed here belongs to the new chain and does not open the
    // running one.
    AI().CreateActChain(2, 0, 1, 12, 0, 0);
    AI().BegCrtActChain(2, 0, 1);
    AI().CreateActChain(0, 1, 1, 12, 0, 0);
    EXPECT_EQ(AI().GetCurActChainId(), 1u);
    EXPECT_EQ(AI().GetActChainCount(), 1);
    // Forced: replaced without an end event; triples with id 0 or kind 2 are left out.
    AI().CreateActChain(3, 1, 0, 13, 0, 0, 0, 0, 0, 14, 2, 0, 15, 1, 5);
    EXPECT_EQ(AI().IsActChainRunning(), 0u);
    EXPECT_EQ(AI().GetActChainCount(), 2);
    EXPECT_EQ(AI().GetActChainFlags(), SNpcAI::CHAIN_FORCED);
    // An interruptible running chain gives way without force.
    AI().StartActChain();
    // The third flag makes the chain that is already running interruptible, so the unforced call
    // below may replace it.
    AI().SetActChainFlag(0, 0, 1);
    AI().BegCrtActChain(4, 0, 1);
    EXPECT_EQ(AI().IsActChainRunning(), 0u);
    EXPECT_EQ(AI().GetActChainFlags(), SNpcAI::CHAIN_INTERRUPTIBLE);
    AI().BegCrtActChain(4, 1, 1);
    EXPECT_EQ(AI().GetActChainFlags(), SNpcAI::CHAIN_FORCED | SNpcAI::CHAIN_INTERRUPTIBLE);
    // Only the two starts raised events. Neither replaced chain reported an end.
    EXPECT_EQ(TakeEvents(), (Lines{Exe(11), Exe(13)}));
}

TEST_F(SNpcAIChainTest, AStoppedChainKeepsItsId)
{
    AI().CreateActChain(6, 0, 0, 11, 0, 0);
    AI().StartActChain();
    EXPECT_EQ(TakeEvents(), Lines{Exe(11)});
    AI().StopActChain();
    EXPECT_EQ(AI().IsActChainRunning(), 0u);
    EXPECT_EQ(AI().GetCurActChainId(), 0u);
    EXPECT_TRUE(Second().empty());
    // The id reads as 0 while nothing runs, yet it is still held: the new start does not send
    // action 11 again but ends chain 6 with 0, as an empty chain would.
    AI().StartActChain();
    EXPECT_EQ(TakeEvents(), Lines{Ev("OnActChainEnd", "6, 0")});
}

TEST_F(SNpcAIChainTest, AnAtomActionWaitsForItsOperationsEnd)
{
    // With report set, OnAtomOpEnd comes before the chain's own step and carries the operation's
    // id, 1 or 0 for success, and the raw result. Only result 1 counts as success, so a result of
    // 3 is reported as "70, 0, 3" and ends the chain with 0.
    struct Case
    {
        const char* name;
        int32_t report;
        int32_t result;
        std::vector<std::string> events;
    };
    const Case cases[] = {
        {"a success advances", 0, 1, {"Exe 22"}},
        {"a failure ends with 0", 0, 0, {"OnActChainEnd 7, 0"}},
        {"reported success", 1, 1, {"OnAtomOpEnd 70, 1, 1", "Exe 22"}},
        {"reported failure", 1, 0, {"OnAtomOpEnd 70, 0, 0", "OnActChainEnd 7, 0"}},
        {"reported other result", 1, 3, {"OnAtomOpEnd 70, 0, 3", "OnActChainEnd 7, 0"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        AI().CreateActChain(7, 1, 0, 21, 1, 0, 22, 0, 0);
        AI().SetActChainFlag(c.report, 0, 0);
        AI().StartActChain();
        AI().AtomRunToRevPos(70, POINT_ON_MAP);
        EXPECT_EQ(TakeEvents(), Lines{Exe(21)});
        // A second passing does not move an atom action on; only the end of its operation does.
        EXPECT_TRUE(Second().empty());
        AI().EndAtomOp(70, c.result);
        Lines expected;
        // Each text splits at its first space into event and arguments: "OnAtomOpEnd 70, 1, 1"
        // gives OnAtomOpEnd and "70, 1, 1".
        for (const std::string& e : c.events)
            expected.push_back(
                e == "Exe 22" ? Exe(22) : Ev(e.substr(0, e.find(' ')), e.substr(e.find(' ') + 1)));
        EXPECT_EQ(TakeEvents(), expected);
        EXPECT_EQ(AI().IsAtomOpRunning(), 0);
        // After a success the chain still waits in action 22. The stop raises no event, or the
        // next case would find it before Exe(21).
        AI().StopActChain();
    }
}

TEST_F(SNpcAIChainTest, WithoutAWaitingChainEveryOperationEndIsReported)
{
    AI().AtomRunToRevPos(70, POINT_ON_MAP);
    AI().EndAtomOp(70, 1);
    AI().AtomRunToRevPos(71, POINT_ON_MAP);
    AI().EndAtomOp(71, 2);
    // Operation id 0 is ignored and leaves no event.
    AI().EndAtomOp(0, 1);
    // A chain waiting in a script action is not touched.
    AI().CreateActChain(8, 0, 0, 11, 0, 0);
    AI().StartActChain();
    // Operation 72 was never started, yet its end is reported.
    AI().EndAtomOp(72, 0);
    EXPECT_EQ(TakeEvents(), (Lines{Ev("OnAtomOpEnd", "70, 1, 1"), Ev("OnAtomOpEnd", "71, 0, 2"),
                                   Exe(11), Ev("OnAtomOpEnd", "72, 0, 0")}));
    EXPECT_EQ(AI().IsActChainRunning(), 1u);
}

TEST_F(SNpcAIChainTest, RunningToARevivePointStartsTheOperation)
{
    AI().SetRunType(5);
    AI().SetAIFlags(SNpcAI::FLAG_WALK_NEAR_DEST);
    AI().AtomRunToRevPos(70, POINT_ON_MAP);
    EXPECT_EQ(AI().IsAtomOpRunning(), 1);
    EXPECT_EQ(AI().GetAtomOpKind(), SNpcAI::ATOM_RUN_TO_POS);
    EXPECT_EQ(AI().GetAtomOpId(), 70u);
    // The first start leaves the run type; a start over a running operation resets it.
    EXPECT_EQ(AI().GetRunType(), 5);
    // Starting 71 over 70 raises no end event for 70.
    AI().AtomRunToRevPos(71, POINT_ON_MAP);
    EXPECT_EQ(AI().GetAtomOpId(), 71u);
    EXPECT_EQ(AI().GetRunType(), SNpcAI::DEFAULT_RUN_TYPE);
    EXPECT_EQ(AI().GetAIFlags(), 0u);
    // An operation's end does too, unless the flag keeps the run type.
    AI().SetRunType(5);
    AI().SetAIFlags(SNpcAI::FLAG_KEEP_RUN_TYPE_ATOM | SNpcAI::FLAG_WALK_NEAR_DEST);
    AI().EndAtomOp(71, 1);
    EXPECT_EQ(AI().GetRunType(), 5);
    EXPECT_EQ(AI().GetAIFlags(), SNpcAI::FLAG_KEEP_RUN_TYPE_ATOM);
    EXPECT_EQ(TakeEvents(), Lines{Ev("OnAtomOpEnd", "71, 1, 1")});
}

TEST_F(SNpcAIChainTest, AnOperationThatCannotStartEndsWithZeroAtTheNextSecond)
{
    struct Case
    {
        const char* name;
        int32_t point;
        uint32_t dead;
        uint32_t pendingDestroy;
    };
    const Case cases[] = {
        {"a missing point", POINT_MISSING, 0, 0},
        {"a point with a negative coordinate", POINT_NEGATIVE, 0, 0},
        {"a dead NPC", POINT_ON_MAP, 1, 0},
        {"an NPC about to be destroyed", POINT_ON_MAP, 0, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_npc->SetCombatUnitDead(c.dead, 0);
        m_npc->SetPendingDestroy(c.pendingDestroy);
        AI().AtomRunToRevPos(73, c.point);
        // The state is put back before any update runs, so the failure can only come from the
        // moment of the start.
        m_npc->SetCombatUnitDead(0, 0);
        m_npc->SetPendingDestroy(0);
        EXPECT_EQ(AI().IsAtomOpRunning(), 0);
        EXPECT_TRUE(TakeEvents().empty());
        EXPECT_EQ(Second(), Lines{Ev("OnAtomOpEnd", "73, 0, 0")});
        EXPECT_TRUE(Second().empty());
    }
}

TEST_F(SNpcAIChainTest, ATimeLimitOnlyByTimeHoldsTheEndBack)
{
    AI().AtomRunToRevPos(70, POINT_ON_MAP);
    // A limit of -1 never times out, so together with the only-by-time flag it holds the end back
    // for good.
    AI().SetAtomOpLmtTime(-1, 1, 1);
    AI().EndAtomOp(70, 1);
    EXPECT_EQ(AI().IsAtomOpRunning(), 1);
    EXPECT_FALSE(AI().IsAtomOpTimeOut(nullptr));
    AI().SetAtomOpLmtTime(500, 1, 1);
    // Frames would step the AI through the NPC's own trigger too: the time passes without them.
    Clock().Pass(490);
    AI().EndAtomOp(70, 0);
    EXPECT_EQ(AI().IsAtomOpRunning(), 1);
    // 490 and 10 make exactly 500, which already counts as timed out.
    Clock().Pass(10);
    int32_t result = 0;
    EXPECT_TRUE(AI().IsAtomOpTimeOut(&result));
    EXPECT_EQ(result, 1);
    // Once the time is up the end goes through with the result passed here, 0, and not the 1 the
    // limit gave. The two calls held back earlier left no event.
    AI().EndAtomOp(70, 0);
    EXPECT_EQ(AI().IsAtomOpRunning(), 0);
    EXPECT_FALSE(AI().IsAtomOpTimeOut(nullptr));
    EXPECT_EQ(TakeEvents(), Lines{Ev("OnAtomOpEnd", "70, 0, 0")});
    // A limit without the only-by-time flag lets the end through at once.
    AI().AtomRunToRevPos(71, POINT_ON_MAP);
    AI().SetAtomOpLmtTime(500, 0, 0);
    AI().EndAtomOp(71, 1);
    EXPECT_EQ(TakeEvents(), Lines{Ev("OnAtomOpEnd", "71, 1, 1")});
}

TEST_F(SNpcAIChainTest, ADisabledAIRunsItsChainWithoutEndEvents)
{
    SNpc* stone = Enter(3, 40);
    SNpcAI& ai = stone->GetAICtrl();
    ai.CreateActChain(5, 0, 0, 11, 0, 0);
    ai.StartActChain();
    ai.AtomRunToRevPos(70, POINT_ON_MAP);
    ai.EndAtomOp(70, 1);
    ai.StopActChain();
    ai.StartActChain();
    EXPECT_EQ(TakeEvents(),
              Lines{"NpcAi:ExeDefFunc(0, " + Self(stone) + ", 11, \"\", \"\", \"\")"});
}

TEST_F(SNpcAIChainTest, ReviveDropsChainAndOperationsWithoutEvents)
{
    AI().CreateActChain(5, 0, 0, 21, 1, 0);
    AI().StartActChain();
    AI().AtomRunToRevPos(70, POINT_ON_MAP);
    // This start fails, so its end event would be due at the next second; the revive has to drop
    // that one too.
    AI().AtomRunToRevPos(71, POINT_MISSING);
    Journal().Clear();
    AI().OnRevive();
    EXPECT_EQ(TakeEvents(), Lines{Ev("OnRevive")});
    EXPECT_EQ(AI().IsActChainRunning(), 0u);
    EXPECT_EQ(AI().IsAtomOpRunning(), 0);
    EXPECT_TRUE(Second().empty());
}

TEST_F(SNpcAIChainTest, ASelectionDrawsFromTheSharedSequence)
{
    AI().BegCrtActSelSys();
    AI().SetActSel(1, 50, 50);
    AI().SetActSel(2, 30, 0);
    AI().SetActSel(3, 20, 0);
    AI().EndCrtActSelSys();
    // Seed 1 draws 0 of 100.
    Clock().SetSeed(1);
    EXPECT_EQ(AI().DoActSel(), 1);
    // The drawn entry loses 50 percent of its weight, 50 to 25, and the others share the 25 in
    // proportion to their weights: 30 + 15 = 45 and 20 + 10 = 30. The sum stays 100.
    EXPECT_EQ(AI().GetActSelProb(1), 25);
    EXPECT_EQ(AI().GetActSelProb(2), 45);
    EXPECT_EQ(AI().GetActSelProb(3), 30);
    EXPECT_EQ(AI().GetActSelProb(0), 0);
    EXPECT_EQ(AI().GetActSelProb(21), 0);
}

TEST_F(SNpcAIChainTest, ASelectionOfOneEntryOrNoneDrawsNothing)
{
    AI().BegCrtActSelSys();
    AI().EndCrtActSelSys();
    Clock().SetSeed(5);
    EXPECT_EQ(AI().DoActSel(), 0);
    // Entry 3 set first counts as one entry, but entry 1 holds no weight yet.
    AI().SetActSel(3, 40, 50);
    AI().EndCrtActSelSys();
    EXPECT_EQ(AI().DoActSel(), 0);
    AI().SetActSel(1, 10, 50);
    AI().EndCrtActSelSys();
    EXPECT_EQ(AI().DoActSel(), 1);
    EXPECT_EQ(AI().DoActSel(), 1);
    // Being chosen without a draw costs entry 1 nothing: its weight is still 10 after two
    // selections.
    EXPECT_EQ(AI().GetActSelProb(1), 10);
    // An unchanged seed shows that no selection above took a number from the shared sequence.
    EXPECT_EQ(SGetCurSeed(), 5u);
}
} // namespace
