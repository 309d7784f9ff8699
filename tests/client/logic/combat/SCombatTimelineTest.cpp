/*
 * Checks how the combat manager queues commands by frame and performs them as Tick moves the
 * current frame on. Each test opens a fight, pushes commands of made-up kinds, ticks or performs a
 * frame directly, then reads the outcome from the manager's getters or from the journal of script
 * calls. Lua hooks can call back into the manager through TCombatCmd, which lets a test push,
 * perform or erase in the middle of a pass. The journal is shared state, so Open and Performed
 * clear it to keep one step's calls out of the next.
 */
#include "client/logic/combat/SCombatTimeline.h"

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <lua.hpp>

#include "client/logic/combat/SCombatMgr.h"
#include "tests/client/logic/combat/TCombatBench.h"

namespace
{
// TCombatCmd(op, kind): op 1 pushes a command of `kind` to the current frame, op 2 performs
// the current frame, op 3 erases the commands of `kind`. The manager is upvalue 1.
int TCombatTimelineCmd(lua_State* L)
{
    auto* mgr = static_cast<SCombatMgr*>(lua_touserdata(L, lua_upvalueindex(1)));
    const int32_t op = static_cast<int32_t>(lua_tointeger(L, 1));
    const int32_t kind = static_cast<int32_t>(lua_tointeger(L, 2));
    // All three branches work relative to GetProcFrame(), so a push made from inside the hook
    // lands in the frame being performed and is not ignored as past.
    if (op == 1)
        mgr->PushCommand(mgr->GetProcFrame(), nullptr, kind);
    else if (op == 2)
        mgr->ProcCommand(mgr->GetProcFrame());
    else if (op == 3)
        mgr->EraseCmdByKind(kind);
    return 0;
}

class SCombatTimelineTest : public TCombatBench
{
protected:
    // A playing fight on map 2 whose ProcessCmd hook runs `hook` (a Lua function of the
    // command's kind), when given.
    void Open(const std::string& hook = "")
    {
        // A failed ASSERT here returns from Open alone; the test body that called it still goes
        // on.
        Start();
        ASSERT_EQ(Mgr().BeginGen(COMBAT_MAP), 1);
        Mgr().TriggerPlay();
        lua_State* L = Script().Env()->GetLuaState();
        // Lua holds the manager as a bare pointer and does not own it, so the manager has to
        // outlive every call of TCombatCmd. Each of the next three calls consumes what the one
        // before pushed, which leaves the Lua stack as it was.
        lua_pushlightuserdata(L, &Mgr());            // mgr
        lua_pushcclosure(L, &TCombatTimelineCmd, 1); // function
        lua_setglobal(L, "TCombatCmd");              //
        if (!hook.empty())
            Script().Hook("G_CombatMgr.ProcessCmd",
                          "function(self, mgr, unit, kind) (" + hook + ")(kind) end");
        Journal().Clear();
    }

    // The kinds performed since the last call, in order.
    std::vector<int32_t> Performed(const char* function = "G_CombatMgr:ProcessCmd")
    {
        std::vector<int32_t> kinds;
        for (const std::string& line : Journal().Matching(function))
        {
            // "...(SCombatMgr#?, nil, <kind>, ..."
            const size_t start = line.find(", ", line.find(", ") + 2) + 2;
            kinds.push_back(std::stoi(line.substr(start)));
        }
        Journal().Clear();
        return kinds;
    }

    void Ticks(int32_t n)
    {
        for (int32_t i = 0; i < n; ++i)
            Mgr().Tick();
    }
};

TEST_F(SCombatTimelineTest, PushesBeforeTheCurrentFrameAreIgnored)
{
    Open();
    // Takes the current frame from 0 to 5, which makes frame 4 past while frame 5 still accepts
    // commands.
    Mgr().ProcFrame(5);
    Mgr().PushCommand(4, nullptr, 1);
    EXPECT_EQ(Mgr().GetNextCmdFrame(), -1);
    EXPECT_EQ(Mgr().HaveCommand(), 0);
    Mgr().PushCommand(5, nullptr, 1);
    Mgr().PushCommand(9, nullptr, 2);
    EXPECT_EQ(Mgr().GetNextCmdFrame(), 5);
    EXPECT_EQ(Mgr().GetLastCmdFrame(), 9);
    // Both accepted commands have a null unit, so no frame counts as holding a unit's command.
    EXPECT_EQ(Mgr().GetLastUnitCmdFrame(), -1);
}

TEST_F(SCombatTimelineTest, AFramePerformsInPushOrderWithPushesFromItsOwnPass)
{
    // Kind 1 pushes kind 2 to the frame being performed and asks for the frame again.
    Open("function(kind) if kind == 1 then TCombatCmd(1, 2) TCombatCmd(2, 0) end end");
    Mgr().PushCommand(0, nullptr, 1);
    Mgr().PushCommand(0, nullptr, 3);
    Mgr().PushCommand(1, nullptr, 4);
    Mgr().Tick();
    // Kind 2 joins the end of the frame's list, behind kind 3, and is still performed in the same
    // tick. The nested request for the frame neither repeats kind 1 nor brings kind 2 forward.
    EXPECT_EQ(Performed(), (std::vector<int32_t>{1, 3, 2}));
    EXPECT_EQ(Mgr().GetProcFrame(), 1);
    Mgr().Tick();
    EXPECT_EQ(Performed(), std::vector<int32_t>{4});
    EXPECT_EQ(Mgr().HaveCommand(), 0);
}

TEST_F(SCombatTimelineTest, PausedFramesHoldTheTimeline)
{
    Open();
    Mgr().PushCommand(0, nullptr, 1);
    Mgr().PauseFrame(3);
    EXPECT_EQ(Mgr().IsPauseFrame(), 1);
    // A pause of 3 uses up three whole ticks: the third one ends the pause but performs nothing,
    // and the fourth performs frame 0.
    Ticks(3);
    EXPECT_TRUE(Performed().empty());
    EXPECT_EQ(Mgr().GetProcFrame(), 0);
    EXPECT_EQ(Mgr().IsPauseFrame(), 0);
    Mgr().Tick();
    EXPECT_EQ(Performed(), std::vector<int32_t>{1});

    Mgr().PushCommand(1, nullptr, 2);
    // Without a count the pause does not run out by itself within these ten ticks; PauseFrame(0)
    // lifts it.
    Mgr().PauseFrame();
    Ticks(10);
    EXPECT_TRUE(Performed().empty());
    EXPECT_EQ(Mgr().GetProcFrame(), 1);
    Mgr().PauseFrame(0);
    Mgr().Tick();
    EXPECT_EQ(Performed(), std::vector<int32_t>{2});
}

TEST_F(SCombatTimelineTest, ErasingTheCurrentFrameOnlyMarksItsCommands)
{
    Open();
    // The last argument 0 marks the command as not precalculated; leaving it out makes a
    // precalculated one.
    Mgr().PushCommand(0, nullptr, 1, 0);
    Mgr().PushCommand(0, nullptr, 2);
    Mgr().PushCommand(3, nullptr, 1, 0);
    Mgr().PushCommand(4, nullptr, 2);
    Mgr().EraseCmdByKind(1, 0); // precalculated ones only: none of kind 1
    EXPECT_NE(Mgr().GetCommands().GetFrame(3), nullptr);
    // Without the second argument both sorts go. Frame 3 loses its only command and its list with
    // it, while the command in frame 0, the current frame, stays and gets Skip.
    Mgr().EraseCmdByKind(1);
    ASSERT_NE(Mgr().GetCommands().GetFrame(0), nullptr);
    EXPECT_EQ(Mgr().GetCommands().GetFrame(0)->front().Skip, 1u);
    EXPECT_EQ(Mgr().GetCommands().GetFrame(3), nullptr);
    Mgr().EraseCmdByKind(2);
    EXPECT_EQ(Mgr().GetCommands().GetFrame(0)->size(), 2u);
    EXPECT_EQ(Mgr().GetCommands().GetFrame(4), nullptr);
    // Skipped commands do not count as waiting, yet their list still exists, so GetNextCmdFrame
    // keeps answering 0 until a tick drops it.
    EXPECT_EQ(Mgr().HaveCommand(), 0);
    EXPECT_EQ(Mgr().GetNextCmdFrame(), 0);
    Mgr().Tick();
    EXPECT_TRUE(Performed().empty());
    EXPECT_EQ(Mgr().GetNextCmdFrame(), -1);

    // The current frame is never erased whole; any other is.
    Mgr().PushCommand(1, nullptr, 5);
    Mgr().PushCommand(2, nullptr, 6);
    Mgr().EraseCommand(1);
    Mgr().EraseCommand(2);
    EXPECT_NE(Mgr().GetCommands().GetFrame(1), nullptr);
    EXPECT_EQ(Mgr().GetCommands().GetFrame(2), nullptr);
}

TEST_F(SCombatTimelineTest, ErasingFromInsideAPassSkipsTheRestOfItsFrame)
{
    Open("function(kind) if kind == 1 then TCombatCmd(3, 2) end end");
    Mgr().PushCommand(0, nullptr, 1);
    Mgr().PushCommand(0, nullptr, 2);
    Mgr().PushCommand(0, nullptr, 3);
    // Kind 2 is marked rather than removed while the list is being walked, so the pass goes on to
    // kind 3. Performing the frame then drops the list, skipped command included.
    Mgr().ProcCommand(0);
    EXPECT_EQ(Performed(), (std::vector<int32_t>{1, 3}));
    EXPECT_EQ(Mgr().GetNextCmdFrame(), -1);
}

TEST_F(SCombatTimelineTest, PrecalculatedCommandsOfIdleUnitsAreErased)
{
    Open();
    ASSERT_EQ(Mgr().ChgCombatUnit(1, 0, Mgr().GenCombatUnit(FIGHTER, 1, 1), 1), 1);
    ASSERT_EQ(Mgr().ChgCombatUnit(1, 1, Mgr().GenCombatUnit(FIGHTER, 1, 1), 1), 1);
    SCombatUnit* acting = Mgr().GetCombatUnitByPos(1, 0);
    SCombatUnit* idle = Mgr().GetCombatUnitByPos(1, 1);
    // The action step is the one thing that sets the two units apart, and it is what protects the
    // commands of the acting one.
    acting->GetCurActState()->SetActStep(1);
    Mgr().ProcFrame(2);
    Mgr().PushCommand(2, idle, 1);
    Mgr().PushCommand(3, acting, 2);
    Mgr().PushCommand(3, idle, 3);
    Mgr().PushCommand(3, nullptr, 4, 0);
    Mgr().PushCommand(4, nullptr, 5);
    // In the current frame 2 the idle unit's command is only marked. Frame 3 keeps kind 2, whose
    // unit is acting, and kind 4, which is not precalculated, but loses kind 3. Kind 5 has no unit
    // and is precalculated, so frame 4 disappears.
    Mgr().ErasePrecalcCmd();
    ASSERT_NE(Mgr().GetCommands().GetFrame(2), nullptr);
    EXPECT_EQ(Mgr().GetCommands().GetFrame(2)->front().Skip, 1u);
    ASSERT_NE(Mgr().GetCommands().GetFrame(3), nullptr);
    EXPECT_EQ(Mgr().GetCommands().GetFrame(3)->size(), 2u);
    EXPECT_EQ(Mgr().GetCommands().GetFrame(4), nullptr);
    EXPECT_EQ(Mgr().GetLastUnitCmdFrame(), 3);

    Mgr().EraseCmdByUnit(acting->GetUnitId());
    EXPECT_EQ(Mgr().GetCommands().GetFrame(3)->size(), 1u);
    Mgr().EraseCmdByUnit(99);
    EXPECT_EQ(Mgr().GetCommands().GetFrame(3)->size(), 1u);
}

TEST_F(SCombatTimelineTest, TheExTimelineRunsWhileTheCommandTimelineIsPaused)
{
    Open();
    Mgr().BeginCombatEx();
    Mgr().PushExCommand(1, nullptr, 7, 1, 1, 2, "ex");
    // Frame -1 lies before the current ex frame, so kind 8 is dropped and must not show up in the
    // journal below.
    Mgr().PushExCommand(-1, nullptr, 8);
    Mgr().PauseFrame();
    Ticks(2);
    EXPECT_EQ(Mgr().GetProcExFrame(), 2);
    EXPECT_EQ(Mgr().GetProcFrame(), 0);
    EXPECT_EQ(Journal().Matching("G_CombatMgr:ProcessExCmd"),
              std::vector<std::string>{
                  "G_CombatMgr:ProcessExCmd(SCombatMgr#?, nil, 7, 1, 2, \"ex\", 0)"});
    Mgr().EndCombatEx();
    Mgr().Tick();
    EXPECT_EQ(Mgr().GetProcExFrame(), 2);
}

TEST_F(SCombatTimelineTest, AListLeftBehindHoldsLaterFramesUntilErased)
{
    Open();
    Mgr().PushCommand(2, nullptr, 1);
    Mgr().PushCommand(8, nullptr, 2);
    Mgr().ProcFrame(5);
    // The list for frame 2 was passed over unperformed and is still the first one. It blocks kind
    // 2 when frame 8 comes up, although the frame count itself goes on from 5 to 9.
    Ticks(4);
    EXPECT_TRUE(Performed().empty());
    EXPECT_EQ(Mgr().GetProcFrame(), 9);
    // Performing the old frame drops it and everything before it, unperformed.
    Mgr().PushCommand(9, nullptr, 3);
    Mgr().ProcCommand(2);
    EXPECT_EQ(Performed(), std::vector<int32_t>{1});
    EXPECT_EQ(Mgr().GetNextCmdFrame(), 8);

    // The list at 8 is now the oldest and would hold back frame 9 in the same way, so it has to go
    // before the tick.
    Mgr().EraseCommand(8);
    Mgr().Tick();
    EXPECT_EQ(Performed(), std::vector<int32_t>{3});
}

TEST_F(SCombatTimelineTest, NothingRunsWithoutACombatMap)
{
    Start();
    // The state is set by hand, without BeginGen, to show that a state alone does not make Tick
    // advance or perform.
    Mgr().SetState(4);
    Mgr().PushCommand(0, nullptr, 1);
    Mgr().Tick();
    EXPECT_EQ(Mgr().GetProcFrame(), 0);
    EXPECT_TRUE(Journal().Matching("G_CombatMgr:ProcessCmd").empty());
}
} // namespace
