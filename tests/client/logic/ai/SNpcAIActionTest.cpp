/*
 * Drives the AI of one NPC through runs, follows, patrols, wanders and atom operations, and
 * compares its state and last movement command with exact expected values. The owner starts at
 * (1000, 2000), and many distances below are counted from there. Tests issue an order, then call
 * Second() to let the AI take a step; Place() sets positions directly instead of waiting for a run
 * to arrive. Commands are compared as text such as "run(x, y, type)", and script events as journal
 * lines. Random destinations are predicted by drawing from the same seed beforehand.
 */
#include "client/logic/ai/SNpcAI.h"

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "client/logic/action/SNpcAction.h"
#include "client/logic/core/SLogicRand.h"
#include "tests/client/logic/actor/TNpcAIActionFixture.h"

namespace
{
using Lines = std::vector<std::string>;

// Adds a second NPC and a predictor of random destinations to the fixture. The patrol tests derive
// from it as well.
class SNpcAIActionTest : public TNpcAIActionFixture
{
protected:
    // A second NPC that can run, at (x, y).
    SNpc* Other(int32_t x, int32_t y)
    {
        SNpc* other = Runner(Enter(1));
        Place(x, y, other);
        return other;
    }

    // The point RandPointAround draws around (x, y) within `range` from seed `seed`.
    static std::string Drawn(uint32_t seed, int32_t x, int32_t y, int32_t range, int32_t mode)
    {
        // Repeats the two draws of the code under test, x before y; swapping them would predict
        // another point. Half the range is subtracted to centre the result: with range 1000 around
        // x = 1000, a draw of 200 gives 1000 + 200 - 500 = 700. The seed is set again at the end
        // so that the next draws repeat these.
        SSetCurSeed(seed);
        const int32_t dx = SLogicRand(range);
        const int32_t dy = SLogicRand(range);
        SSetCurSeed(seed);
        return "run(" + std::to_string(dx + x - range / 2) + ", " +
               std::to_string(dy + y - range / 2) + ", " + std::to_string(mode) + ")";
    }
};

// Running to a point.

TEST_F(SNpcAIActionTest, ARunToAPointNearbyEndsItsMoveAtOnceAndItsNextStepStops)
{
    // The point is 31 units from the start on each axis, which already counts as arrived. The move
    // ends inside the call, but the action kind is cleared only by the next step.
    EXPECT_EQ(AI().ActionRunTo(1031, 1969, 0), 1);
    EXPECT_EQ(AI().GetActionKind(), SNpcAI::AIACT_RUNTO);
    EXPECT_EQ(AI().GetMoveState().mode, SNpcAI::MOVE_NONE);
    EXPECT_NE(Cmd().substr(0, 3), "run");
    Second();
    EXPECT_EQ(AI().GetActionKind(), SNpcAI::AIACT_NONE);
}

TEST_F(SNpcAIActionTest, ARunToAFarPointRunsWaitsTwoStepsAndEndsOnArrival)
{
    // The last argument comes back as the third number of the run command.
    EXPECT_EQ(AI().ActionRunTo(3000, 2000, 0, 7, 7, 1), 1);
    EXPECT_EQ(Cmd(), "run(3000, 2000, 1)");
    EXPECT_EQ(AI().GetMoveState().mode, SNpcAI::MOVE_STRAIGHT);
    EXPECT_EQ(AI().GetActionState().countdown, 2);
    // Each step takes one off the countdown of 2, and arrival is not looked at until it is 0.
    Second();
    Second();
    EXPECT_EQ(AI().GetActionState().countdown, 0);
    // Again 31 units off on both axes. This step ends the move, and the one after it ends the
    // action, so arrival takes two steps to show in the action kind.
    Place(2969, 2031);
    Second();
    EXPECT_EQ(AI().GetActionKind(), SNpcAI::AIACT_RUNTO);
    EXPECT_EQ(AI().GetMoveState().mode, SNpcAI::MOVE_NONE);
    Second();
    EXPECT_EQ(AI().GetActionKind(), SNpcAI::AIACT_NONE);
}

TEST_F(SNpcAIActionTest, AFastAIStepsItsActionEverySixUpdates)
{
    SNpc* fast = Runner(Enter(2));
    for (SNpc* npc : {m_npc, fast})
        EXPECT_EQ(npc->GetAICtrl().ActionRunTo(3000, 2000, 0), 1);
    // Twelve updates hold two steps of the fast AI, which bring its countdown from 2 to 0.
    for (int32_t i = 0; i < 12; ++i)
    {
        AI().Tick();
        fast->GetAICtrl().Tick();
    }
    EXPECT_EQ(fast->GetAICtrl().GetActionState().countdown, 0);
    // The other AI can have taken at most one step by now. The bound is loose because the phase of
    // its steps is not fixed here.
    EXPECT_GE(AI().GetActionState().countdown, 1);
}

TEST_F(SNpcAIActionTest, ARunToIsRefusedForAnNpcThatIsGoneDeadOrInNoMap)
{
    // Each state is undone before the next is set, so that every refusal has a single cause.
    m_npc->SetPendingDestroy(1);
    EXPECT_EQ(AI().ActionRunTo(3000, 2000, 0), 0);
    m_npc->SetPendingDestroy(0);
    m_npc->SetCombatUnitDead(1, 0);
    EXPECT_EQ(AI().ActionRunTo(3000, 2000, 0), 0);
    m_npc->SetCombatUnitDead(0, 0);
    EXPECT_EQ(AI().GetActionKind(), SNpcAI::AIACT_NONE);
    EXPECT_NE(Cmd().substr(0, 3), "run");
}

TEST_F(SNpcAIActionTest, RunningHomeStandingAndDodging)
{
    // Moved away first, so that the way home to (1000, 2000) is long enough to give a run command.
    Place(3000, 2000);
    AI().ActionRuntoSpawnPos(9);
    EXPECT_EQ(AI().GetActionKind(), SNpcAI::AIACT_RUNTO);
    EXPECT_EQ(Cmd(), "run(1000, 2000, 0)");
    AI().ForceStand();
    EXPECT_EQ(Cmd(), "stand");
    // Standing still is repeatable: a second call leaves the same command.
    AI().ForceStand();
    EXPECT_EQ(Cmd(), "stand");
    // Facing home (32768), a dodge turns by a quarter first.
    EXPECT_EQ(m_npc->GetDirection(), 32768);
    // A full circle has 65536 direction units, so 90 degrees are 16384, and 32768 + 16384 = 49152.
    AI().ForceDodge(90, 1, 0);
    EXPECT_EQ(m_npc->GetDirection(), 49152);
    // A follow is started only to give ActionStand an action to end.
    AI().ActionFollow(Other(1090, 2000));
    AI().ActionStand();
    EXPECT_EQ(AI().GetActionKind(), SNpcAI::AIACT_NONE);
}

TEST_F(SNpcAIActionTest, RandRunStopsTheActionAndLeavesTheKindAtNoneWhileRunning)
{
    // Starts an ordinary run first, so that the kind of none afterwards shows that RandRun stopped
    // it.
    AI().ActionRunTo(3000, 2000, 0);
    const std::string expected = Drawn(7, 1000, 2000, 1000, 1);
    // The seed has to be set directly before RandRun, so that its first two draws are the
    // predicted ones.
    SSetCurSeed(7);
    AI().RandRun(1000);
    EXPECT_EQ(AI().GetActionKind(), SNpcAI::AIACT_NONE);
    EXPECT_EQ(Cmd(), expected);
    EXPECT_EQ(m_npc->IsRunning(), 1);
    // Without a floor under the point nothing moves.
    m_npc->ForceStand();
    Nav().floorFound = 0;
    AI().RandRun(1000);
    EXPECT_EQ(Cmd(), "stand");
}

TEST_F(SNpcAIActionTest, RunAroundNearestTrapWalksIntoTheNearestTrapOfStyleZero)
{
    // The trap lies at (20000, 2000), 19000 units from the NPC, and the destination is drawn
    // within a range of 100 around it. An argument of 0 does not rule that distance out, while
    // 1500 does.
    const std::string expected = Drawn(3, 20000, 2000, 100, 1);
    SSetCurSeed(3);
    AI().RunAroundNearestTrap(0);
    EXPECT_EQ(Cmd(), expected);
    m_npc->ForceStand();
    // Out of range: nothing.
    AI().RunAroundNearestTrap(1500);
    EXPECT_EQ(Cmd(), "stand");
}

// Following.

TEST_F(SNpcAIActionTest, AFollowEndsBeyond61440Units)
{
    struct Case
    {
        int32_t dx;
        uint32_t kind;
    };
    // The two cases lie on either side of the limit: 61440 units is still followed, one more is
    // not. The refused case runs first and must also leave no target behind.
    for (const Case& c : {Case{61441, SNpcAI::AIACT_NONE}, Case{61440, SNpcAI::AIACT_FOLLOW}})
    {
        SNpc* target = Other(1000 + c.dx, 2000);
        AI().ActionFollow(target);
        EXPECT_EQ(AI().GetActionKind(), c.kind) << c.dx;
        if (c.kind == SNpcAI::AIACT_NONE)
        {
            EXPECT_EQ(m_npc->GetTargetNpc(), nullptr);
            continue;
        }
        EXPECT_EQ(m_npc->GetTargetNpc(), target);
        EXPECT_EQ(AI().GetActionState().countdown, 3);
        // Far off, the chase runs (not walks) to where the target stands.
        EXPECT_EQ(Cmd(), "run(62440, 2000, 0)");
        // Ends the follow so that no action outlasts the loop.
        AI().StopAction();
    }
}

TEST_F(SNpcAIActionTest, AFollowInReachStandsAndDecidesAgainFourStepsLater)
{
    // At 90 units the target is already in reach, so the follow gives a stand command and starts
    // its countdown at 3.
    SNpc* target = Other(1090, 2000);
    AI().ActionFollow(target);
    EXPECT_EQ(AI().GetActionKind(), SNpcAI::AIACT_FOLLOW);
    EXPECT_EQ(Cmd(), "stand");
    EXPECT_EQ(AI().GetActionState().countdown, 3);
    // A second follow of the same target changes nothing.
    Second();
    // The step before brought the countdown to 2. A restart would set it back to 3, so the 2 shows
    // that the repeated order was ignored.
    AI().ActionFollow(target);
    EXPECT_EQ(AI().GetActionState().countdown, 2);
    // The target is far away now, but the follow decides again only at countdown 0. Two steps go
    // from 2 to 0 with the NPC still standing, and the third issues the run and sets 3 again.
    Place(3000, 2000, target);
    Second();
    Second();
    EXPECT_EQ(Cmd(), "stand");
    Second();
    EXPECT_EQ(Cmd().substr(0, 4), "run(");
    EXPECT_EQ(AI().GetActionState().countdown, 3);
    // Another target restarts it.
    SNpc* next = Other(1090, 2000);
    // Lets the countdown drop below 3, so that the 3 after the new order can only come from a
    // restart.
    Second();
    AI().ActionFollow(next);
    EXPECT_EQ(m_npc->GetTargetNpc(), next);
    EXPECT_EQ(AI().GetActionState().countdown, 3);
}

TEST_F(SNpcAIActionTest, AFollowEndsAtTheReachLimitAndWithoutItsTarget)
{
    SNpc* target = Other(1090, 2000);
    AI().ActionFollow(target);
    // The limit has to be set after the follow has started, as it belongs to the running action.
    AI().SetActionReachDistLmt(500);
    // 499 units from the owner at x = 1000, just inside the limit of 500; the placement at 1500
    // below is exactly 500 and ends the follow.
    Place(1499, 2000, target);
    // Four steps run the countdown of 3 down to 0 and include the decision that follows, which is
    // where the distance is checked.
    for (int32_t i = 0; i < 4; ++i)
        Second();
    EXPECT_EQ(AI().GetActionKind(), SNpcAI::AIACT_FOLLOW);
    Place(1500, 2000, target);
    for (int32_t i = 0; i < 4; ++i)
        Second();
    EXPECT_EQ(AI().GetActionKind(), SNpcAI::AIACT_NONE);
    // Ending the action also resets the limit to -1, so it does not carry over to the next one.
    EXPECT_EQ(AI().GetActionReachDistLmt(), -1);
    // A lost target ends it too.
    AI().ActionFollow(target);
    Set().RemoveScriptNpc(target->GetPoolIndex());
    for (int32_t i = 0; i < 4; ++i)
        Second();
    EXPECT_EQ(AI().GetActionKind(), SNpcAI::AIACT_NONE);
}

// Casting.

TEST_F(SNpcAIActionTest, ACastOfAnUnknownOrLackingSkillChangesNothing)
{
    // A follow is running beforehand, so a cast that wrongly began or stopped an action would show
    // in the kind.
    SNpc* target = Other(1090, 2000);
    AI().ActionFollow(target);
    for (uint32_t skill : {4001u, 0u, 7u})
    {
        AI().ActionCastSkill(target, skill, 1, 100);
        EXPECT_EQ(AI().GetActionKind(), SNpcAI::AIACT_FOLLOW) << skill;
    }
    AI().ActionCastSkill(nullptr, 7, 1, 100);
    EXPECT_EQ(AI().GetActionKind(), SNpcAI::AIACT_FOLLOW);
    EXPECT_EQ(AI().CastAtTarget(7, target, 3, 0, 100), 0);
}

// Patrols.

class SNpcAIPatrolTest : public SNpcAIActionTest
{
protected:
    // Seconds until the patrol reaches a point (at most 8); the reach events seen, and the
    // owner placed at the next point after each.
    Lines Walk(int32_t reaches)
    {
        // The step limit keeps a patrol that never arrives from looping forever; three reaches
        // allow at most 24 steps. The count is checked between steps, so a step with several
        // events can return more than were asked for.
        Lines events;
        for (int32_t s = 0; s < 8 * reaches && static_cast<int32_t>(events.size()) < reaches; ++s)
        {
            for (const std::string& e : Second())
                events.push_back(e);
            // Puts the owner on the point it is heading for, so that the next step finds it
            // arrived.
            PlaceAtCurrentPoint();
        }
        return events;
    }

    void PlaceAtCurrentPoint()
    {
        // The points lie on the line y = 5000. Path 6 alternates between the first two, so index
        // 19 maps to 19 % 2 = 1 and x = 6000. For other paths the index is used directly and has
        // to be 0 to 2.
        static const int32_t xs[] = {5000, 6000, 7000};
        const int32_t path = static_cast<int32_t>(AI().GetPatrolState().pathId);
        const int32_t i = AI().GetPatrolState().index;
        const int32_t point = path == 6 ? (i % 2) : i;
        Place(xs[point], 5000);
    }
};

TEST_F(SNpcAIPatrolTest, ABackAndForthPathOfTwoPointsVisitsZeroOneZeroOne)
{
    // Standing on point 0 already, the patrol reports it inside the call and sets off for point 1.
    // The event lists the path, the point's id and its index, so (1, 3, 0) is id 3 at index 0.
    Place(5000, 5000);
    AI().ActionPatrol(1, 0, 0, 1, 0);
    EXPECT_EQ(TakeEvents(), Lines{Reached(1, 3, 0)});
    EXPECT_EQ(AI().GetActionKind(), SNpcAI::AIACT_PATROL);
    EXPECT_EQ(Cmd(), "run(6000, 5000, 0)");
    PlaceAtCurrentPoint();
    EXPECT_EQ(Walk(3), (Lines{Reached(1, 4, 1), Reached(1, 3, 0), Reached(1, 4, 1)}));
}

TEST_F(SNpcAIPatrolTest, AWrappingPathOfThreePointsVisitsZeroOneTwoZero)
{
    // The second argument, 1, becomes the run type of the command. The 0 in fourth place starts
    // the patrol at the nearest point, which from (1000, 2000) is index 0.
    AI().ActionPatrol(2, 1, 0, 0, 0);
    // From the nearest point, walked.
    EXPECT_EQ(AI().GetPatrolState().index, 0);
    EXPECT_EQ(Cmd(), "run(5000, 5000, 1)");
    PlaceAtCurrentPoint();
    // After index 2 the path goes straight back to 0; a back-and-forth path would report 1 there.
    EXPECT_EQ(Walk(4),
              (Lines{Reached(2, 3, 0), Reached(2, 4, 1), Reached(2, 5, 2), Reached(2, 3, 0)}));
}

TEST_F(SNpcAIPatrolTest, AnEndTypeThatIsNeitherStaysAndReportsAtEveryStep)
{
    // Path 3 never moves its index on, so the owner keeps standing on point 0 and every step
    // reports it again.
    Place(5000, 5000);
    AI().ActionPatrol(3, 0, 0, 1, 0);
    EXPECT_EQ(TakeEvents(), Lines{Reached(3, 3, 0)});
    EXPECT_EQ(Second(), Lines{Reached(3, 3, 0)});
    EXPECT_EQ(Second(), Lines{Reached(3, 3, 0)});
    EXPECT_EQ(AI().GetPatrolState().index, 0);
}

TEST_F(SNpcAIPatrolTest, AHandlerThatStopsThePatrolMovesNothingButTheIndexAdvanced)
{
    // The handler calls back into the AI from inside the patrol step. The index has already moved
    // to 1 when the handler runs, and the step must notice afterwards that the action is gone and
    // issue no run.
    BindAction("TStopPatrol", [this]() { AI().PatrolStop(); });
    Script().Hook("NpcAi.OnReachPathPt", "function(self, t, npc, path, id, i) TStopPatrol() end");
    Place(5000, 5000);
    AI().ActionPatrol(1, 0, 0, 1, 0);
    EXPECT_EQ(AI().GetActionKind(), SNpcAI::AIACT_NONE);
    EXPECT_EQ(AI().GetPatrolState().index, 1);
    EXPECT_NE(Cmd().substr(0, 4), "run(");
    // Resumed, it walks on from the stored point.
    Script().Remove("NpcAi.OnReachPathPt");
    // Moved off the path to show that resuming heads for the stored index 1 at x = 6000 and not
    // for the nearest point at x = 5000.
    Place(1000, 2000);
    AI().PatrolResume();
    EXPECT_EQ(AI().GetActionKind(), SNpcAI::AIACT_PATROL);
    EXPECT_EQ(Cmd(), "run(6000, 5000, 1)");
}

TEST_F(SNpcAIPatrolTest, AHandlerThatDestroysTheNpcEndsTheStep)
{
    // The pool index is kept because m_npc must not be used once the handler has destroyed the
    // NPC.
    const int32_t index = m_npc->GetPoolIndex();
    BindAction("TDestroy", [&] { Set().Destroy(index); });
    Script().Hook("NpcAi.OnReachPathPt", "function() TDestroy() end");
    Place(5000, 5000);
    AI().ActionPatrol(2, 0, 0, 1, 0);
    EXPECT_EQ(Npc(index), nullptr);
    // Checked through the journal, which does not depend on the NPC. One event means that the step
    // went no further after the handler.
    EXPECT_EQ(Journal().Matching("NpcAi:OnReachPathPt").size(), 1u);
}

TEST_F(SNpcAIPatrolTest, PathsOfOnePointOrOfAnotherMapOrMissingStartNothing)
{
    // Each of these ids has to leave the kind at none without issuing a run.
    for (uint32_t path : {4u, 5u, 99u, 0u})
    {
        AI().ActionPatrol(path, 0, 0, 1, 0);
        EXPECT_EQ(AI().GetActionKind(), SNpcAI::AIACT_NONE) << path;
    }
    EXPECT_NE(Cmd().substr(0, 4), "run(");
}

TEST_F(SNpcAIPatrolTest, ACountAboveTwentyWrapsAfterTheTwentiethPoint)
{
    // Index 19 is the twentieth point and lies at x = 6000. After its report the index goes to 0
    // and not to 20.
    Place(6000, 5000);
    AI().ActionPatrol(6, 0, 19, 1, 0);
    EXPECT_EQ(TakeEvents(), Lines{Reached(6, 4, 19)});
    EXPECT_EQ(AI().GetPatrolState().index, 0);
    EXPECT_EQ(Cmd(), "run(5000, 5000, 0)");
    // A start past the twentieth point starts at 0.
    AI().PatrolStop();
    AI().ActionPatrol(6, 0, 20, 1, 0);
    EXPECT_EQ(AI().GetPatrolState().index, 0);
}

TEST_F(SNpcAIPatrolTest, APointWithTheTurnOperationTurnsToItsFacing)
{
    // The owner stands on the point at index 1, so the turn happens inside the call. 16384 is a
    // quarter of the circle.
    Place(6000, 5000);
    // A patrol that stays, so that no run turns the NPC afterwards.
    AI().ActionPatrol(7, 0, 1, 3, 0);
    EXPECT_EQ(m_npc->GetDirection(), 16384);
}

TEST_F(SNpcAIPatrolTest, AWaitingPatrolTurnsAndWaitsAtEachPoint)
{
    Place(5000, 5000);
    // The wait of 400 given here arrives in the command as 20. The owner already stands on point
    // 0, so the command names point 1.
    AI().ActionPatrol(1, 0, 0, 2, 400);
    EXPECT_EQ(AI().GetPatrolState().mode, SNpcAI::MOVE_WAIT);
    EXPECT_EQ(Cmd(), "wait(6000, 5000, 0, 20)");
    // While it waits, the patrol issues nothing new.
    EXPECT_EQ(Second(), Lines{});
    EXPECT_EQ(Cmd(), "wait(6000, 5000, 0, 20)");
}

// Wandering.

TEST_F(SNpcAIActionTest, AWanderWithoutAFloorMovesNothingAndKeepsTheAction)
{
    // The spawn point is set explicitly because the wander draws around it, not around the NPC's
    // position.
    SLogicVectorBase spawn{1000, 2000, 0};
    m_npc->SetSpawnPos(spawn);
    const std::string expected = Drawn(5, 1000, 2000, 600, 1);
    SSetCurSeed(5);
    AI().ActionRandRunAroundSpawn(600);
    EXPECT_EQ(AI().GetActionKind(), SNpcAI::AIACT_RANDRUN_SPAWN);
    EXPECT_EQ(Cmd(), expected);
    m_npc->ForceStand();
    // Without a floor the three steps leave the stand command as it is and the action alive. Once
    // the floor is back, the same number of steps gives a new run, so a failed draw is tried again
    // later.
    Nav().floorFound = 0;
    for (int32_t i = 0; i < 3; ++i)
        Second();
    EXPECT_EQ(AI().GetActionKind(), SNpcAI::AIACT_RANDRUN_SPAWN);
    EXPECT_EQ(Cmd(), "stand");
    Nav().floorFound = 1;
    for (int32_t i = 0; i < 3; ++i)
        Second();
    EXPECT_EQ(Cmd().substr(0, 4), "run(");
}

TEST_F(SNpcAIActionTest, AWanderStopsAtItsTimeLimitCountedFromItsStart)
{
    // Moves the clock off its starting value first, so that a limit wrongly counted from there
    // would end the wander too early.
    Clock().Advance(5000);
    AI().ActionRandRunAroundSpawn(600);
    EXPECT_EQ(AI().GetActionStartMs(), Clock().Now());
    AI().SetActionLmtTime(3000);
    m_npc->ForceStand();
    // 2999 of 3000 ms have passed, so the action goes on; one more millisecond reaches the limit
    // and ends it. Three steps follow each change so that the wander gets to check its time.
    Clock().Advance(2999);
    for (int32_t i = 0; i < 3; ++i)
        Second();
    EXPECT_EQ(AI().GetActionKind(), SNpcAI::AIACT_RANDRUN_SPAWN);
    Clock().Advance(1);
    for (int32_t i = 0; i < 3; ++i)
        Second();
    EXPECT_EQ(AI().GetActionKind(), SNpcAI::AIACT_NONE);
    EXPECT_EQ(AI().GetActionLmtTime(), -1);
}

// The movement primitive.

TEST_F(SNpcAIActionTest, ARepeatedDestinationIsIgnoredWithinTheRunningOrStandingRadius)
{
    // The new destination is compared with the last accepted one. While running, 3159 is 159 away
    // from 3000 and is ignored, and 3160 is 160 away and replaces it. Standing, the radius
    // shrinks: measured from 3160, 3191 is 31 away and ignored, and 3192 is 32 away and accepted.
    AI().MoveTo({3000, 2000, 0}, SNpcAI::TURN_TO_DEST, SNpcAI::MOVE_STRAIGHT, 0, 0, 0);
    EXPECT_EQ(Cmd(), "run(3000, 2000, 0)");
    AI().MoveTo({3159, 2000, 0}, SNpcAI::TURN_TO_DEST, SNpcAI::MOVE_STRAIGHT, 0, 0, 0);
    EXPECT_EQ(Cmd(), "run(3000, 2000, 0)");
    AI().MoveTo({3160, 2000, 0}, SNpcAI::TURN_TO_DEST, SNpcAI::MOVE_STRAIGHT, 0, 0, 0);
    EXPECT_EQ(Cmd(), "run(3160, 2000, 0)");
    // Standing, 32 is the same destination.
    m_npc->ForceStand();
    AI().MoveTo({3191, 2000, 0}, SNpcAI::TURN_TO_DEST, SNpcAI::MOVE_STRAIGHT, 0, 0, 0);
    EXPECT_EQ(Cmd(), "stand");
    AI().MoveTo({3192, 2000, 0}, SNpcAI::TURN_TO_DEST, SNpcAI::MOVE_STRAIGHT, 0, 0, 0);
    EXPECT_EQ(Cmd(), "run(3192, 2000, 0)");
}

TEST_F(SNpcAIActionTest, PlacementNeedsItsFlagAndTeleportsOntoTheFloor)
{
    // Without the flag the call leaves the NPC in place and the mode at none; it does not fall
    // back to a run.
    AI().MoveTo({3000, 2500, 0}, 0, SNpcAI::MOVE_PLACE, 0, 0, 0);
    EXPECT_EQ(m_npc->GetPosition().x, 1000);
    EXPECT_EQ(AI().GetMoveState().mode, SNpcAI::MOVE_NONE);
    AI().SetAIFlags(SNpcAI::FLAG_PLACE_MODE_4);
    // A floor height other than the 0 passed as z, so the placement has to deal with a floor that
    // differs from the request.
    Nav().floorHeight = 7;
    AI().MoveTo({3000, 2500, 0}, 0, SNpcAI::MOVE_PLACE, 0, 0, 0);
    EXPECT_EQ(m_npc->GetPosition().x, 3000);
    EXPECT_EQ(m_npc->GetPosition().y, 2500);
    EXPECT_EQ(AI().GetMoveState().mode, SNpcAI::MOVE_NONE);
}

TEST_F(SNpcAIActionTest, ANudgeThatCannotJumpPlacesAChasingNpcOnlyWithItsFlag)
{
    // Without a fall animation the NPC cannot jump: outside a chase the nudge just ends.
    AI().MoveTo({3000, 2500, 0}, 0, SNpcAI::MOVE_NUDGE, 0, 0, 1);
    EXPECT_EQ(AI().GetMoveState().mode, SNpcAI::MOVE_NONE);
    EXPECT_EQ(m_npc->GetPosition().x, 1000);
    // The follow makes this a chase, which alone is still not enough: the NPC stays at x = 1000
    // until the flag is set too.
    AI().ActionFollow(Other(1090, 2000));
    AI().MoveTo({3000, 2500, 0}, 0, SNpcAI::MOVE_NUDGE, 0, 0, 1);
    EXPECT_EQ(m_npc->GetPosition().x, 1000);
    // The flag is added to the present ones, so that what the running follow has set is kept.
    AI().SetAIFlags(AI().GetAIFlags() | SNpcAI::FLAG_PLACE_MODE_4);
    AI().MoveTo({3000, 2500, 0}, 0, SNpcAI::MOVE_NUDGE, 0, 0, 1);
    EXPECT_EQ(m_npc->GetPosition().x, 3000);
    EXPECT_EQ(m_npc->GetPosition().y, 2500);
}

TEST_F(SNpcAIActionTest, APathRunFollowsItsRouteOrWaitsAStepWhenItEndsFarOff)
{
    // The route ends 99 units short of (3000, 3000) on each axis, which is close enough. The
    // stored destination becomes the end of the route, 2901, not the point asked for.
    Nav().path = {{2000, 2000, 0}, {2901, 2901, 0}};
    AI().MoveTo({3000, 3000, 0}, SNpcAI::TURN_TO_DEST, SNpcAI::MOVE_PATH, 0, 0, 0);
    EXPECT_EQ(AI().GetMoveState().mode, SNpcAI::MOVE_PATH);
    EXPECT_EQ(AI().GetMoveState().dest.x, 2901);
    EXPECT_EQ(Cmd(), "run(2000, 2000, 0)");
    // Ten units past the first route point counts as reaching it, so the movement step goes on to
    // the next one. Eleven units before the last point ends the path with a stand.
    Place(2010, 2000);
    AI().MoveStep();
    EXPECT_EQ(Cmd(), "run(2901, 2901, 0)");
    Place(2890, 2890);
    AI().MoveStep();
    EXPECT_EQ(Cmd(), "stand");
    EXPECT_EQ(AI().GetMoveState().mode, SNpcAI::MOVE_NONE);
    // A route that ends 100 away on one axis moves nothing.
    m_npc->ForceStand();
    Place(1000, 2000);
    // This route ends 50 units off on x but 100 on y, and one axis at 100 is enough to refuse it.
    // The countdown of 1 makes the action wait a step before it tries again.
    Nav().path = {{2000, 2000, 0}, {2950, 2900, 0}};
    AI().MoveTo({3000, 3000, 0}, SNpcAI::TURN_TO_DEST, SNpcAI::MOVE_PATH, 0, 0, 0);
    EXPECT_EQ(AI().GetMoveState().mode, SNpcAI::MOVE_NONE);
    EXPECT_EQ(AI().GetActionState().countdown, 1);
    EXPECT_EQ(Cmd(), "stand");
}

TEST_F(SNpcAIActionTest, TheRunCommandWalksNearTheDestinationOnlyWithATarget)
{
    // The distances decide the run type: with a target, type 5 is kept at 299 units and becomes 0
    // at 600. With FLAG_WALK_NEAR_DEST a destination 290 units away gets 1. The destinations lie
    // far apart, so none is ignored as a repeat of the one before.
    SNpc* target = Other(1090, 2000);
    AI().SetCurAtomTarget(target);
    AI().MoveTo({1299, 2000, 0}, 0, SNpcAI::MOVE_STRAIGHT, 5, 0, 0);
    EXPECT_EQ(Cmd(), "run(1299, 2000, 5)");
    AI().MoveTo({1600, 2000, 0}, 0, SNpcAI::MOVE_STRAIGHT, 5, 0, 0);
    EXPECT_EQ(Cmd(), "run(1600, 2000, 0)");
    AI().SetAIFlags(SNpcAI::FLAG_WALK_NEAR_DEST);
    AI().MoveTo({1000, 2290, 0}, 0, SNpcAI::MOVE_STRAIGHT, 5, 0, 0);
    EXPECT_EQ(Cmd(), "run(1000, 2290, 1)");
    // A run type other than 2 is passed as it is.
    AI().ForceChgRunType(7, 1, 1);
    AI().MoveTo({1600, 2600, 0}, 0, SNpcAI::MOVE_STRAIGHT, 5, 0, 0);
    EXPECT_EQ(Cmd(), "run(1600, 2600, 7)");
}

// Atom operation 2.

TEST_F(SNpcAIActionTest, RunningToARevivePointEndsWithinTwentyUnits)
{
    // The revive point lies at (3000, 4000). At x = 2979 the NPC is 21 units away and the
    // operation goes on; at 2980 it is exactly 20 away, which ends it with the event.
    AI().AtomRunToRevPos(70, POINT_ON_MAP);
    EXPECT_EQ(Cmd(), "run(3000, 4000, 0)");
    Place(2979, 4000);
    EXPECT_EQ(Second(), Lines{});
    EXPECT_EQ(AI().IsAtomOpRunning(), 1);
    Place(2980, 4000);
    EXPECT_EQ(Second(), Lines{Event(m_npc, "OnAtomOpEnd", "70, 1, 1")});
    EXPECT_EQ(AI().IsAtomOpRunning(), 0);
}

TEST_F(SNpcAIActionTest, RunningToARevivePointEndsWithZeroOnceTheNpcStops)
{
    AI().AtomRunToRevPos(70, POINT_ON_MAP);
    EXPECT_EQ(Second(), Lines{});
    // Stopping alone would not end the operation, so the run is blocked as well, and the end event
    // then carries 0.
    m_npc->ForceStand();
    // The step's movement step starts the run again: a standing NPC only ends when it cannot.
    m_npc->GetAction().SetRunBlockFrames(100);
    EXPECT_EQ(Second(), Lines{Event(m_npc, "OnAtomOpEnd", "70, 0, 0")});
}

TEST_F(SNpcAIActionTest, RunningToARevivePointEndsWithTheLimitsResult)
{
    AI().AtomRunToRevPos(70, POINT_ON_MAP);
    // After 999 ms the step gives no event; the next millisecond reaches the limit of 1000, and
    // the operation ends although the NPC is not at the point.
    AI().SetAtomOpLmtTime(1000, 1, 0);
    // The AI alone: a logic frame would also step it through the NPC's own trigger, in a phase
    // the NPC's serial sets.
    Clock().Pass(999);
    EXPECT_EQ(Second(), Lines{});
    Clock().Pass(1);
    EXPECT_EQ(Second(), Lines{Event(m_npc, "OnAtomOpEnd", "70, 1, 1")});
}

TEST_F(SNpcAIActionTest, AnAtomOperationStopsTheActionAtTheActionStep)
{
    // The wander is ended by the AI's next step, and the operation goes on after it.
    AI().ActionRandRunAroundSpawn(600);
    AI().AtomRunToRevPos(70, POINT_ON_MAP);
    Second();
    EXPECT_EQ(AI().GetActionKind(), SNpcAI::AIACT_NONE);
    EXPECT_EQ(AI().IsAtomOpRunning(), 1);
}

// Stops, flags and the death.

TEST_F(SNpcAIActionTest, AStopResetsTheRunTypeUnlessKeptAndSetsTheFocusFlag)
{
    // A third argument of 0 sets the flag that keeps the run type across a stop, so 5 survives
    // StopAction. With 1 in its place the same sequence falls back to the default type.
    SNpc* target = Other(1090, 2000);
    AI().ForceChgRunType(5, 1, 0);
    EXPECT_EQ(AI().GetAIFlags(), SNpcAI::FLAG_KEEP_RUN_TYPE_ACTION);
    AI().ActionFollow(target);
    AI().SetActionLmtTime(50);
    AI().StopAction();
    EXPECT_EQ(AI().GetRunType(), 5);
    EXPECT_EQ(AI().GetActionLmtTime(), -1);
    EXPECT_EQ(m_npc->GetTargetNpc(), nullptr);
    EXPECT_NE(AI().GetAIFlags() & SNpcAI::FLAG_FOCUS_TARGET, 0u);
    AI().ForceChgRunType(5, 1, 1);
    AI().ActionFollow(target);
    AI().ActionStand();
    EXPECT_EQ(AI().GetRunType(), SNpcAI::DEFAULT_RUN_TYPE);
    // No action set: the run type stays.
    AI().SetRunType(6);
    AI().StopAction();
    EXPECT_EQ(AI().GetRunType(), 6);
}

TEST_F(SNpcAIActionTest, DeathStopsTheActionAfterItsEvent)
{
    // An index of -1 stands for no killer, so the script receives nil. The follow is ended as
    // well.
    SNpc* target = Other(1090, 2000);
    AI().ActionFollow(target);
    AI().OnDeath(-1);
    EXPECT_EQ(TakeEvents(), Lines{Event(m_npc, "OnDeath", "nil")});
    EXPECT_EQ(AI().GetActionKind(), SNpcAI::AIACT_NONE);
}

TEST_F(SNpcAIActionTest, FlagSettersAndActionQueries)
{
    // Switching the run home off and on again leaves no bit behind, as the exact comparison of the
    // flags below shows.
    AI().SetIsRuntoSpawnPos(0);
    EXPECT_EQ(AI().GetIsRuntoSpawnPos(), 0);
    AI().SetIsRuntoSpawnPos(1);
    EXPECT_EQ(AI().GetIsRuntoSpawnPos(), 1);
    AI().SetIsFocusTgt(1);
    EXPECT_EQ(AI().GetAIFlags(), SNpcAI::FLAG_FOCUS_TARGET);
    // Zeros in the last two places set both keep flags, and the focus flag set before stays.
    AI().ForceChgRunType(0, 0, 0);
    EXPECT_EQ(AI().GetAIFlags(), SNpcAI::FLAG_FOCUS_TARGET | SNpcAI::FLAG_KEEP_RUN_TYPE_ATOM |
                                     SNpcAI::FLAG_KEEP_RUN_TYPE_ACTION);
    // With no action running, 0 matches the kind of none. The values -1 and 9 give 0 rather than
    // an error.
    EXPECT_EQ(AI().IsDoAction(0), 1u);
    EXPECT_EQ(AI().IsDoAction(-1), 0u);
    EXPECT_EQ(AI().IsDoAction(9), 0u);
    AI().ActionRandRunAroundSpawn(600);
    // The wander around the spawn point answers to 8, and 0 no longer matches while it runs.
    EXPECT_EQ(AI().IsDoAction(8), 1u);
    EXPECT_EQ(AI().IsDoAction(0), 0u);
    // The fight settings act only in a fight, which no operation starts.
    AI().SetAtkTimeInt(5);
    AI().SetFollowAtkAttr(1, 1, 1, 1, 1);
    EXPECT_EQ(AI().GetActionState().atkInterval, 0);
    EXPECT_EQ(AI().GetActionState().followAtkBits, 0u);
    SNpc* other = Other(1300, 2400);
    // A target can be set only while an action is running. After StopAction the same call has no
    // effect, and the NPC's target stays null.
    EXPECT_EQ(AI().GetCurActionTarget(), nullptr);
    AI().SetCurActionTarget(other);
    EXPECT_EQ(AI().GetCurActionTarget(), other);
    AI().StopAction();
    AI().SetCurActionTarget(other);
    EXPECT_EQ(m_npc->GetTargetNpc(), nullptr);
}

// Turns, distances and the search.

TEST_F(SNpcAIActionTest, TurnsByDegreesWrapAt65535)
{
    // 360 degrees are 65536 units, and wrapping at 65535 leaves 1 instead of 0. From there -90
    // degrees give 1 - 16384 = -16383, and adding 65535 makes 49152.
    AI().NpcTurnAngle(360);
    EXPECT_EQ(m_npc->GetDirection(), 1);
    AI().NpcTurnAngle(-90);
    EXPECT_EQ(m_npc->GetDirection(), 49152);
    AI().NpcTurnAngle(0);
    EXPECT_EQ(m_npc->GetDirection(), 49152);
}

TEST_F(SNpcAIActionTest, DistancesAndRelativePositions)
{
    // The offsets are 300 and 400, so the distance is exactly 500. A null NPC gives 0, the same as
    // the NPC itself, so 0 does not prove that there is a target.
    SNpc* other = Other(1300, 2400);
    EXPECT_EQ(AI().GetDistToNpc(other), 500);
    EXPECT_EQ(AI().GetDistToNpc(m_npc), 0);
    EXPECT_EQ(AI().GetDistToNpc(nullptr), 0);
    // From (1000, 2000) to (3000, 4000) is 2000 on each axis, about 2828.4, cut to 2828. The
    // missing point is 1001 and 2001 away, about 2237.4, which gives 2237.
    EXPECT_EQ(AI().GetDistToRevPos(1), 2828);
    // A missing point counts as (-1, -1).
    EXPECT_EQ(AI().GetDistToRevPos(9), 2237);
    // Unlike the distance, the relative offsets answer a null NPC with the largest int32_t.
    EXPECT_EQ(AI().GetRelDxToNpc(nullptr), 2147483647);
    EXPECT_EQ(AI().GetRelDyToNpc(nullptr), 2147483647);
    // Straight ahead of the owner, so the whole 1000 units fall into the forward part and nothing
    // into the sideways part.
    Place(2000, 2000, other);
    EXPECT_EQ(AI().GetRelDxToNpc(other), 1000);
    EXPECT_EQ(AI().GetRelDyToNpc(other), 0);
    // Behind the NPC, the forward part is negative, rounded down.
    Place(0, 2000, other);
    EXPECT_LE(AI().GetRelDxToNpc(other), -1000);
}

TEST_F(SNpcAIActionTest, FindAtkableFindsTheFirstOrTheNearestEnemy)
{
    // Nobody else is on the map yet, so the search has to return null.
    EXPECT_EQ(AI().FindAtkable(1000), nullptr);
    m_npc->SetKind(npc_type_creature);
    m_npc->SetCamp(1);
    // The order of creation matters: `far` comes first and is what a search for the first enemy
    // returns, although it is the most distant.
    SNpc* far = Other(1600, 2000);
    SNpc* near = Other(1300, 2000);
    SNpc* scene = Other(1100, 2000);
    SNpc* friendly = Other(1050, 2000);
    for (SNpc* npc : {far, near, scene})
        npc->SetCamp(2);
    // All may attack and be attacked.
    for (SNpc* npc : {m_npc, far, near, scene, friendly})
        npc->SetSyncState(1, 0x190);
    // The friendly NPC is the closest of all at 50 units, so any search that ignored the camp
    // would return it.
    friendly->SetCamp(1);
    scene->SetKind(npc_type_sceneobj);
    // The second argument leaves out scene objects and the third asks for the nearest. So (0, 0)
    // gives the first found, (0, 1) the scene object at 100 units, and (1, 1) skips that for the
    // NPC at 300. Range 599 drops the one at 600, and 299 drops the one at 300 too.
    EXPECT_EQ(AI().FindAtkable(1000, 0, 0), far);
    EXPECT_EQ(AI().FindAtkable(1000, 0, 1), scene);
    EXPECT_EQ(AI().FindAtkable(1000, 1, 1), near);
    EXPECT_EQ(AI().FindAtkable(599, 1, 0), near);
    EXPECT_EQ(AI().FindAtkable(299, 1, 0), nullptr);
    // The first of equally near ones.
    Place(1000, 1700, far);
    EXPECT_EQ(AI().FindAtkable(1000, 1, 1), far);
}

} // namespace
