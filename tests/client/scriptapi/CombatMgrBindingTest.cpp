/*
 * Drives the combat manager through its Lua bindings: class surface, random draws, pauses, command
 * timelines, unit iterators, positions, effects and unit slots. SetUp starts the bench, opens the
 * combat map, places two fighters and only then pushes them as globals, so the tests begin with
 * live units and an empty journal. Lua snippets act on `mgr`, and the outcome is read back through
 * Lua, through the C++ manager, or from the journal of script handler calls and effect calls.
 * State carries on within a test, so later expectations depend on the calls above them. Many
 * expected strings are several numbers joined without a separator.
 */
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "client/logic/combat/SCombatMgr.h"
#include "client/logic/combat/SCombatUnit.h"
#include "tests/client/logic/combat/TCombatBench.h"
#include "tests/client/scriptapi/TActorBindingTest.h"
#include "tests/client/scriptapi/TBindingProbe.h"

// The combat manager's bindings on the combat bench with client_all opened on
// its script state: `mgr` is the parent map's manager with the combat map 2
// open and two fighters of side 1 in slots 0 and 1 (`a` and `b`).
namespace
{
class CombatMgrBindingTest : public TCombatBench
{
protected:
    void SetUp() override
    {
        TCombatBench::SetUp();
        Start();
        m_lua.Open(&Script());
        // The fighters are generated into the combat, so BeginGen has to succeed first; on failure
        // the script's printed output explains why.
        ASSERT_EQ(Mgr().BeginGen(COMBAT_MAP), 1) << Script().Printed();
        // GenCombatUnit makes a unit without placing it, and ChgCombatUnit puts it in slot i of
        // side 1. Both must work, because the pushes below use the units in slots 0 and 1.
        for (int32_t i = 0; i < 2; ++i)
            ASSERT_EQ(Mgr().ChgCombatUnit(1, i, Mgr().GenCombatUnit(FIGHTER, 1, 1), 1), 1);
        m_lua.Push("mgr", &Mgr(), "SCombatMgr");
        m_lua.Push("a", Unit(1, 0), "SCombatUnit");
        m_lua.Push("b", Unit(1, 1), "SCombatUnit");
        // Drops what the setup itself wrote, so that a test finds only its own calls in the
        // journal.
        Journal().Clear();
    }

    // Looks the slot up anew on each call, so the result follows later slot changes and is null
    // for an empty slot.
    SCombatUnit* Unit(int32_t side, int32_t slot) { return Mgr().GetCombatUnitByPos(side, slot); }
    std::string Id(int32_t side, int32_t slot)
    {
        // The slot must hold a unit here, as its id is read without a null check.
        return std::to_string(Unit(side, slot)->GetUnitId());
    }

    void Run(const std::string& code) { m_lua.Run(code); }
    std::string Eval(const std::string& expression) { return m_lua.Eval(expression); }
    std::string ErrorOf(const std::string& code) { return m_lua.ErrorOf(code); }

    TBindingProbe m_lua;
};

// The combat's step: the next seed and the draw scaled to `range`.
int32_t ReferenceMgrRand(uint32_t* seed, int32_t range)
{
    *seed = *seed * 214013u + 2531011u;
    // The draw is 15 bits wide, 0 to 32767, and is held in 64 bits because its product with a
    // range of 2147483647 would overflow 32. From seed 1 the next seed is 2745024, whose upper
    // half is 41.
    const int64_t r = (*seed >> 16) & 0x7FFF;
    // A draw of 41 with range 1000 gives 41000 / 32768 = 1. The division truncates toward zero, so
    // a negative range gives results from 0 down, such as 6334 * -10 / 32768 = -1.
    return static_cast<int32_t>(r * range / 32768);
}
} // namespace

TEST_F(CombatMgrBindingTest, TheClassHoldsBothHalvesOverTheScriptObjectBase)
{
    const std::vector<std::string> first{"Unload",
                                         "ResetParentMap",
                                         "IsNull",
                                         "IsPlaying",
                                         "GetResult",
                                         "SetResult",
                                         "GetParentMap",
                                         "GetMap",
                                         "IsJurger",
                                         "GetState",
                                         "SetState",
                                         "GetProcFrame",
                                         "GetSyncType",
                                         "GetCenterPos",
                                         "GetCenterDir",
                                         "GetMaxFrame",
                                         "SetMaxFrame",
                                         "CalcOrgTotalCombatVal",
                                         "CalcOrgTotalLife",
                                         "CalcCurTotalLife",
                                         "CalcDeadUnitNum",
                                         "GetTeamName",
                                         "SetTeamName",
                                         "GetRandSeed",
                                         "SetRandSeed",
                                         "GetGiftSeed",
                                         "SetGiftSeed",
                                         "CombatRand",
                                         "CombatRandP",
                                         "GetOrgRandSeed",
                                         "GetFightId",
                                         "BeginGen",
                                         "BeginGenByInstFight",
                                         "DefRefSelfUnitsPosDir",
                                         "DefRefTargetUnitsPosDir",
                                         "Play",
                                         "TriggerPlay",
                                         "Stop",
                                         "Jump",
                                         "ProcFrame",
                                         "ProcToFrame",
                                         "PauseFrame",
                                         "IsPauseFrame",
                                         "GetCurActTimes",
                                         "SetCurActTimes",
                                         "ChkPreResult",
                                         "ChkCurResult",
                                         "GenCombatUnit",
                                         "GenCombatUnitByNpc",
                                         "FindCombatUnit",
                                         "GetCombatUnitNum",
                                         "GetCombatUnitByPos",
                                         "ResizeCombatUnits",
                                         "ChgCombatUnit",
                                         "GetCombatUnitPos",
                                         "AutoPushCombatUnit",
                                         "PushCombatUnit",
                                         "ForcePushCombatUnit"};
    const std::vector<std::string> second{
        "PrecalcNextUnit",     "ResetUnitIter",      "NextUnitIter",
        "LResetUnitIter",      "LNextUnitIter",      "PushCommand",
        "EraseCommand",        "ErasePrecalcCmd",    "EraseCmdByKind",
        "EraseCmdByUnit",      "GetNextCmdFrame",    "GetLastCmdFrame",
        "GetLastUnitCmdFrame", "ProcCommand",        "HaveCommand",
        "OnCombatHit",         "BeginCombatEx",      "EndCombatEx",
        "IsCombatExing",       "GetProcExFrame",     "SetProcExFrame",
        "GetNextExCmdFrame",   "GetLastExCmdFrame",  "ProcExCommand",
        "ProcExFrame",         "PushExCommand",      "CalcExDefTargetByAtker",
        "PrecalcExActSkill",   "PrecalcExDamage",    "GetCombatExDmgHelper",
        "GetWaitActUnit",      "SetWaitActUnit",     "GetActingUnit",
        "SetActingUnit",       "GetCombatBeginTime", "SetCombatBeginTime",
        "GetSelfSide",         "ResetSelfSide",      "ChkUIProperty",
        "GetUIEndStyle",       "EnableMusic",        "IsReGend",
        "SetReGend",           "GetShowType",        "SetShowType",
        "GetCombatFocuse",     "RefreshCamera",      "PauseUnits",
        "GoOnUnits",           "PauseAllUnits",      "GoOnAllUnits",
        "ShowHideUnits",       "CreateSceneEf",      "DestorySceneEf",
        "SetSceneEfScale",     "CreateEfUnit",       "DestoryEfUnit",
        "GetSidePos"};
    // The sizes guard the lists themselves: a name lost while editing fails here with a clear
    // number, before the surface comparison reports it as a difference.
    ASSERT_EQ(first.size(), 58u);
    ASSERT_EQ(second.size(), 58u);
    std::vector<std::string> all = first;
    all.insert(all.end(), second.begin(), second.end());
    TExpectClassSurface(m_lua.L, "SCombatMgr", all);

    EXPECT_EQ(Eval("tolua.type(mgr)"), "SCombatMgr");
    // Scripts neither make nor collect a manager.
    EXPECT_EQ(Eval("rawget(SCombatMgr, 'new')"), "nil");
    EXPECT_EQ(Eval("rawget(SCombatMgr, '.collector')"), "nil");
    // The script properties of the base answer on a manager.
    Run("mgr:ResetNumProbCnt(2) mgr:SetNumAsInt(1, -7)");
    // These property functions are not in the lists above; they are found through the base class.
    // The same slot reads as -7 or as 4294967296 - 7 = 4294967289, depending on the getter.
    EXPECT_EQ(Eval("mgr:GetNumAsInt(1) .. ' ' .. mgr:GetNumAsUInt(1) .. ' ' .. mgr:GetNumCnt()"),
              "-7 4294967289 2");
    // The value set from Lua is in the C++ manager, so base and derived calls work on one object.
    EXPECT_EQ(Mgr().GetNumAsInt(1), -7);
    // The usual argument checks, with each row's own name.
    EXPECT_NE(ErrorOf("mgr:GetTeamName('x')").find("error in function 'GetTeamName'."),
              std::string::npos);
    // A manager is passed where a unit is expected. The argument's type is checked by name, so a
    // userdata of another class is refused like a plain wrong value.
    EXPECT_NE(ErrorOf("mgr:SetActingUnit(mgr)").find("error in function 'SetActingUnit'."),
              std::string::npos);
    // Called with a dot, the function gets nil as its self and must raise a Lua error before it
    // touches the object.
    EXPECT_NE(ErrorOf("SCombatMgr.GetState(nil)").find("invalid 'self' in function 'GetState'"),
              std::string::npos);
}

TEST_F(CombatMgrBindingTest, DeleteRefusesTheManagerAndStillFreesScriptObjects)
{
    // delete is reachable through the base class but rejects a manager as self: the manager
    // belongs to C++, and scripts must not free it.
    EXPECT_NE(ErrorOf("mgr:delete()").find("invalid 'self' in function 'delete'"),
              std::string::npos);
    // Both still work.
    Run("mgr:SetState(1) mgr:ResetNumProbCnt(1)");
    EXPECT_EQ(Eval("mgr:GetState() .. ' ' .. mgr:GetCombatUnitNum(1)"), "1 2");
    // The refused delete also left the two placed units alive.
    EXPECT_EQ(Mgr().GetLiveUnitCount(), 2);
    // An object the script made with new is freed (the leak check sees it otherwise).
    Run("o = SScriptObject:new() o:ResetStringProbCnt(1) o:SetStr(0, 'kept') o:delete()");
}

TEST_F(CombatMgrBindingTest, CombatRandFollowsTheStepAndLeavesTheOriginalSeed)
{
    // The seeds include both sides of the signed 32-bit limit, so a binding that passed them as
    // signed numbers would show up here.
    for (const uint32_t seed : {1u, 12345u, 2147483648u, 4294967295u})
    {
        Run("mgr:SetRandSeed(" + std::to_string(seed) + ")");
        // SetRandSeed stores the value twice, as the running seed and as the original one. Only
        // the first moves with the draws.
        EXPECT_EQ(Eval("mgr:GetRandSeed() .. ' ' .. mgr:GetOrgRandSeed()"),
                  std::to_string(seed) + " " + std::to_string(seed));
        uint32_t reference = seed;
        // The ranges run as one chain. Each call must step the seed exactly once, or the reference
        // and the manager drift apart for the rest of the row.
        for (const int32_t range : {1000, 7, -10, 1000000, 2147483647, 65537, 1})
        {
            const int32_t expected = ReferenceMgrRand(&reference, range);
            EXPECT_EQ(Eval("mgr:CombatRand(" + std::to_string(range) + ")"),
                      std::to_string(expected))
                << seed << " " << range;
            // Comparing the seed as well catches a wrong step that happens to scale to the right
            // result, which is likely for small ranges such as 1.
            EXPECT_EQ(Eval("mgr:GetRandSeed()"), std::to_string(reference));
        }
        EXPECT_EQ(Eval("mgr:GetOrgRandSeed()"), std::to_string(seed));
        // Range 0 draws nothing.
        EXPECT_EQ(Eval("mgr:CombatRand(0)"), "0");
        // The reference was not advanced for the zero range, so equality proves that the seed
        // stood still.
        EXPECT_EQ(Eval("mgr:GetRandSeed()"), std::to_string(reference));
    }
    // A large range stays inside it.
    Run("mgr:SetRandSeed(99)");
    // The largest draw gives 32767 * 1000000 / 32768 = 999969, below the bound. The loop runs in
    // Lua, so a draw outside it fails the Run.
    Run("for i = 1, 200 do local r = mgr:CombatRand(1000000) "
        "assert(r >= 0 and r <= 999999, r) end");
    // Unsigned seeds: negative numbers arrive as 0, large ones saturate.
    Run("mgr:SetRandSeed(-1)");
    // The clamped 0 goes into both seeds, as any other value does.
    EXPECT_EQ(Eval("mgr:GetRandSeed() .. ' ' .. mgr:GetOrgRandSeed()"), "0 0");
    Run("mgr:SetGiftSeed(4294967296)");
    EXPECT_EQ(Eval("mgr:GetGiftSeed()"), "4294967295");
    // A percent draw steps once.
    Run("mgr:SetRandSeed(1)");
    // From seed 1 the draws are 41 and 18467, which scale to 0 and 56 out of 100. The draw must be
    // below the percentage: 0 < 1 succeeds, while 56 < 56 does not.
    EXPECT_EQ(Eval("mgr:CombatRandP(1) .. mgr:CombatRandP(56)"), "10");
    EXPECT_EQ(Eval("mgr:GetOrgRandSeed()"), "1");
}

TEST_F(CombatMgrBindingTest, PausesAndPlayingState)
{
    // Without an argument the frame pauses, any nonzero value such as 3 reads back as 1, and 0
    // lifts the pause. The rows run in order on one manager.
    const std::vector<std::pair<std::string, std::string>> pauses{
        {"mgr:PauseFrame()", "1"}, {"mgr:PauseFrame(3)", "1"}, {"mgr:PauseFrame(0)", "0"}};
    for (const auto& pause : pauses)
    {
        Run(pause.first);
        EXPECT_EQ(Eval("mgr:IsPauseFrame()"), pause.second) << pause.first;
    }
    Run("mgr:Play()");
    // Play alone sets state 2, which does not count as playing yet; TriggerPlay moves on to state
    // 4, which does.
    EXPECT_EQ(Eval("mgr:GetState() .. mgr:IsPlaying()"), "20");
    Run("mgr:TriggerPlay()");
    EXPECT_EQ(Eval("mgr:GetState() .. mgr:IsPlaying()"), "41");
    Run("mgr:SetResult(-1) mgr:SetMaxFrame(600) mgr:SetCurActTimes(3)");
    EXPECT_EQ(Eval("mgr:GetResult() .. ' ' .. mgr:GetMaxFrame() .. ' ' .. mgr:GetCurActTimes()"),
              "-1 600 3");
    // Three answers in a row: IsJurger 1, IsNull 0 and sync type 0.
    EXPECT_EQ(Eval("mgr:IsJurger() .. mgr:IsNull() .. mgr:GetSyncType()"), "100");
    // The combat runs on a map of its own, so the manager's map and its parent map are different
    // objects.
    EXPECT_EQ(Eval("rawequal(mgr:GetMap(), mgr:GetParentMap())"), "false");
    EXPECT_EQ(Eval("tolua.type(mgr:GetMap())"), "SLMap");

    // Unit pauses: without ms the default arrives as 0 ms, with ms it lasts ms / 50 ticks.
    Run("mgr:PauseUnits(1, 1000)");
    // 1000 ms / 50 = 20 ticks. The call without a time below then sets 0 and so ends this pause
    // early.
    EXPECT_EQ(Unit(1, 0)->GetPauseTicks(), 20);
    Run("mgr:PauseUnits(1)");
    EXPECT_EQ(Unit(1, 0)->GetPauseTicks(), 0);
    Run("mgr:PauseAllUnits(100)");
    // 100 ms / 50 = 2 ticks, read from the second fighter to show that the pause without a side
    // reaches it.
    EXPECT_EQ(Unit(1, 1)->GetPauseTicks(), 2);
    Run("mgr:PauseAllUnits()");
    EXPECT_EQ(Unit(1, 1)->GetPauseTicks(), 0);
}

TEST_F(CombatMgrBindingTest, TimelinesReachTheScriptHandlersThroughThePackage)
{
    // With no command stored the three frame queries give -1 each and HaveCommand gives 0, hence
    // "-1-1-10".
    EXPECT_EQ(Eval("mgr:GetNextCmdFrame() .. mgr:GetLastCmdFrame() .. mgr:GetLastUnitCmdFrame() "
                   ".. mgr:HaveCommand()"),
              "-1-1-10");
    // A past frame stores nothing.
    Run("mgr:ProcFrame(5) mgr:PushCommand(3, a, 1)");
    EXPECT_EQ(Eval("mgr:GetProcFrame() .. ' ' .. mgr:GetNextCmdFrame()"), "5 -1");
    Run("mgr:PushCommand(5, a, 7, 1, 1, 2, 3, 'hit') mgr:PushCommand(9, nil, 8)");
    // Frame 5 is the current one and still accepts a command. The command at frame 9 has no unit,
    // so it counts for the last frame but not for the last unit frame, which stays 5.
    EXPECT_EQ(Eval("mgr:GetNextCmdFrame() .. ' ' .. mgr:GetLastCmdFrame() .. ' ' .. "
                   "mgr:GetLastUnitCmdFrame()"),
              "5 9 5");
    // The current frame is not erased.
    Run("mgr:EraseCommand(5)");
    EXPECT_EQ(Eval("mgr:GetNextCmdFrame()"), "5");

    // The handler receives the manager as an SCombatMgr it can call back into.
    Script().Hook("G_CombatMgr.ProcessCmd",
                  "function(self, m, unit, kind, p1, p2, text, p3) "
                  "seen = tolua.type(m) .. ' ' .. m:GetProcFrame() .. ' ' .. "
                  "tostring(rawequal(unit, a)) .. ' ' .. text .. ' ' .. p3 end");
    // The journal line below fixes the order of the handler's arguments: unit, kind 7, p1 and p2,
    // then the text, and p3 last. The number pushed right after the kind is not passed on.
    Run("mgr:ProcCommand(5)");
    EXPECT_EQ(Journal().Matching("G_CombatMgr:ProcessCmd"),
              std::vector<std::string>{"G_CombatMgr:ProcessCmd(SCombatMgr#?, SCombatUnit#" +
                                       Id(1, 0) + ", 7, 1, 2, \"hit\", 3)"});
    // `seen` was built inside the handler, so the frame 5 and the unit identity are what a script
    // finds while the command runs.
    EXPECT_EQ(Eval("seen"), "SCombatMgr 5 true hit 3");

    // The extra timeline passes 0 in p3's place.
    Run("mgr:BeginCombatEx() mgr:PushExCommand(0, b, 9, 0, 4, 5, 'ex')");
    // The extra combat is on, its frame is 0 and its next command is at frame 0. It keeps a clock
    // of its own, while the main one stands at 5.
    EXPECT_EQ(Eval("mgr:IsCombatExing() .. mgr:GetProcExFrame() .. mgr:GetNextExCmdFrame()"),
              "100");
    Run("mgr:ProcExCommand(0)");
    EXPECT_EQ(Journal().Matching("G_CombatMgr:ProcessExCmd"),
              std::vector<std::string>{"G_CombatMgr:ProcessExCmd(SCombatMgr#?, SCombatUnit#" +
                                       Id(1, 1) + ", 9, 4, 5, \"ex\", 0)"});
    Run("mgr:EndCombatEx()");
    EXPECT_EQ(Eval("mgr:IsCombatExing() .. mgr:GetProcExFrame()"), "00");

    // Erasing by kind and by unit.
    Run("mgr:PushCommand(12, b, 4)");
    // Processing frame 5 consumed its command, so the next one is at 9; the new command of `b` is
    // the last, at 12.
    EXPECT_EQ(Eval("mgr:GetNextCmdFrame() .. ' ' .. mgr:GetLastCmdFrame()"), "9 12");
    // Kind 8 is the command at frame 9. Without it, frame 12 is both the next and the last.
    Run("mgr:EraseCmdByKind(8)");
    EXPECT_EQ(Eval("mgr:GetNextCmdFrame() .. ' ' .. mgr:GetLastCmdFrame()"), "12 12");
    // This erase goes by unit id, not by the unit object, and removes the one command left.
    Run("mgr:EraseCmdByUnit(" + Id(1, 1) + ")");
    EXPECT_EQ(Eval("mgr:GetNextCmdFrame() .. ' ' .. mgr:HaveCommand()"), "-1 0");
}

TEST_F(CombatMgrBindingTest, IteratorsWalkTheirSideIndependently)
{
    // Side 3 does not exist; the walk over it is empty and raises no error.
    Run("mgr:ResetUnitIter(3)");
    EXPECT_EQ(Eval("mgr:NextUnitIter()"), "nil");
    // The two iterators start on the same side and are then called in turn. The L one runs to its
    // end while the other still has `b` to give, so they share no position.
    Run("mgr:ResetUnitIter(1) mgr:LResetUnitIter(1)");
    EXPECT_EQ(Eval("rawequal(mgr:NextUnitIter(), a)"), "true");
    EXPECT_EQ(Eval("rawequal(mgr:LNextUnitIter(), a)"), "true");
    EXPECT_EQ(Eval("rawequal(mgr:LNextUnitIter(), b)"), "true");
    EXPECT_EQ(Eval("mgr:LNextUnitIter()"), "nil");
    EXPECT_EQ(Eval("rawequal(mgr:NextUnitIter(), b)"), "true");
    // An unknown filter walks to the end and finds nothing.
    Run("mgr:ResetUnitIter(1)");
    // The filtered call used up the whole walk, so the plain call after it finds nothing either
    // until the iterator is reset.
    EXPECT_EQ(Eval("mgr:NextUnitIter(5)"), "nil");
    EXPECT_EQ(Eval("mgr:NextUnitIter()"), "nil");
    // Filter 2: units that do not act.
    Unit(1, 0)->GetCurActState()->ActStep = 1;
    // `a` now has action step 1 and counts as acting. Filter 2 skips it and gives `b`, while
    // filter 1 gives `a`.
    Run("mgr:ResetUnitIter(1)");
    EXPECT_EQ(Eval("rawequal(mgr:NextUnitIter(2), b)"), "true");
    Run("mgr:ResetUnitIter(1)");
    EXPECT_EQ(Eval("rawequal(mgr:NextUnitIter(1), a)"), "true");
}

TEST_F(CombatMgrBindingTest, VectorsAndUnitReferences)
{
    Run("c1 = mgr:GetCenterPos() c2 = mgr:GetCenterPos()");
    // Each call to GetCenterPos returns a copy of its own, so a script can change the result
    // without moving the centre.
    EXPECT_EQ(Eval("rawequal(c1, c2)"), "false");
    // Taken before the write to c1, as the value that the manager and c2 must both still have.
    const int32_t centreX = Mgr().GetCenterPosRef().x;
    Run("c1.X = 12345");
    EXPECT_EQ(Mgr().GetCenterPosRef().x, centreX);
    EXPECT_EQ(Eval("c2.X"), std::to_string(centreX));

    // Side positions are the manager's own; another side is the centre.
    Run("mgr:GetSidePos(3).X = 5 mgr:GetSidePos(2).Y = 6");
    // The write through side 3 landed in the centre, since GetSidePos gives references where
    // GetCenterPos gives copies.
    EXPECT_EQ(Mgr().GetCenterPosRef().x, 5);
    EXPECT_EQ(Mgr().GetSidePos(2).y, 6);
    EXPECT_EQ(Eval("mgr:GetCenterPos().X"), "5");
    EXPECT_EQ(Eval("rawequal(mgr:GetSidePos(1), mgr:GetSidePos(1))"), "true");

    Run("mgr:SetActingUnit(a) mgr:SetWaitActUnit(b)");
    EXPECT_EQ(Mgr().GetActingUnit(), Unit(1, 0));
    EXPECT_EQ(Eval("rawequal(mgr:GetActingUnit(), a) and rawequal(mgr:GetWaitActUnit(), b)"),
              "true");
    // nil is accepted here and takes the acting unit away; it does not raise a type error.
    Run("mgr:SetActingUnit(nil)");
    EXPECT_EQ(Eval("mgr:GetActingUnit()"), "nil");
    // The helper is one object owned by the manager, so repeated calls give the same userdata and
    // a script sees the records of earlier calls.
    EXPECT_EQ(Eval("rawequal(mgr:GetCombatExDmgHelper(), mgr:GetCombatExDmgHelper())"), "true");
    EXPECT_EQ(Eval("mgr:GetCombatExDmgHelper():GetDmgCnt()"), "0");
    // The second argument, 1 or 2, makes no difference to the helper that comes back.
    EXPECT_EQ(Eval("mgr:PrecalcExDamage(" + Id(1, 0) + ", 1) == mgr:PrecalcExDamage(" + Id(1, 0) +
                   ", 2)"),
              "true");
    Run("mgr:SetTeamName(2, 'red') mgr:SetTeamName(3, 'none') mgr:SetTeamName(1, nil)");
    // The name for side 3 is not stored and nil stores an empty name, so both read back as empty
    // strings and not as nil.
    EXPECT_EQ(Eval("mgr:GetTeamName(2) .. '|' .. mgr:GetTeamName(3) .. '|' .. mgr:GetTeamName(1)"),
              "red||");
}

TEST_F(CombatMgrBindingTest, EffectsOutsideTheTwelveUnitsDoNothing)
{
    // Effect units have the indexes 0 to 11. The last argument, 12, is the first one outside, and
    // neither call may reach the engine.
    Run("mgr:CreateEfUnit('lost', 1, 2, 3, 4, 12) mgr:DestoryEfUnit(12)");
    EXPECT_TRUE(Journal().Take().empty());
    // Take also empties the journal, so the next one returns only what this call writes.
    Run("mgr:CreateEfUnit('spark', 1, 2, 3)");
    std::vector<std::string> lines = Journal().Take();
    // Asserted, not just expected, because the next checks index into the list.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(" EffectCreate spark 1 2 3 "), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find(" -1"), std::string::npos) << lines[0];
    // The scale is a float.
    Run("mgr:CreateSceneEf('fog') mgr:SetSceneEfScale(0.5)");
    // Two lines are due, the creation and then the scale. A binding that took the scale as an
    // integer would write 0 and not 0.5.
    lines = Journal().Take();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[1].find(" ChgScale 0 0.5"), std::string::npos) << lines[1];
}

TEST_F(CombatMgrBindingTest, SlotsTakeUnitsOnlyInsideTheirBounds)
{
    // Read before the slot is emptied, as the unit can no longer be reached through it afterwards.
    const int32_t idA = Unit(1, 0)->GetUnitId();
    // nil empties a filled slot and releases its unit.
    EXPECT_EQ(Eval("mgr:ChgCombatUnit(1, 0, nil)"), "1");
    EXPECT_EQ(Eval("mgr:GetCombatUnitByPos(1, 0)"), "nil");
    // One of the two fighters is gone, so the script's `a` names a released unit and must not be
    // used in the rest of this test.
    EXPECT_EQ(Mgr().GetLiveUnitCount(), 1);
    EXPECT_EQ(Eval("mgr:FindCombatUnit(" + std::to_string(idA) + ")"), "nil");

    // The same unit again changes nothing.
    EXPECT_EQ(Eval("mgr:ChgCombatUnit(1, 1, b) .. mgr:ChgCombatUnit(1, 1, b)"), "11");
    EXPECT_EQ(Eval("rawequal(mgr:GetCombatUnitByPos(1, 1), b)"), "true");
    // Putting a unit into the slot it already holds must not release it as the replaced one; `b`
    // is still alive.
    EXPECT_EQ(Mgr().GetLiveUnitCount(), 1);
    // A unit the manager did not make is refused.
    SCombatUnit stray;
    // This unit lives on the test's stack. The manager must not take it into a slot, where
    // emptying the slot would release it.
    m_lua.Push("stray", &stray, "SCombatUnit");
    EXPECT_EQ(Eval("mgr:ChgCombatUnit(1, 0, stray)"), "0");
    EXPECT_EQ(Eval("mgr:GetCombatUnitByPos(1, 0)"), "nil");

    // Slots past the largest side are refused; the side stays.
    EXPECT_EQ(Eval("mgr:ForcePushCombatUnit(1, 2e9, 1, 1)"), "nil");
    // Slot 256 is already too far, although `b` is a valid unit that the manager made itself.
    EXPECT_EQ(Eval("mgr:ChgCombatUnit(1, 256, b, 1)"), "0");
    EXPECT_EQ(Eval("mgr:AutoPushCombatUnit(2, 1, 1, 0, 0, 0)"), "nil");
    EXPECT_EQ(Eval("mgr:GetCombatUnitNum(1) .. ' ' .. mgr:GetCombatUnitNum(2)"), "2 0");
    // The refused pushes left no generated unit behind; only `b` is alive.
    EXPECT_EQ(Mgr().GetLiveUnitCount(), 1);

    // A unit of side 2 is found without a side and with side 2 only.
    Run("u = mgr:ForcePushCombatUnit(2, 3, 1, 1)");
    const std::string idU = Id(2, 3);
    // Pushing into slot 3 of an empty side grows it to four slots, 0 to 3, of which only the last
    // is filled. The count is therefore of slots, not of units.
    EXPECT_EQ(Eval("mgr:GetCombatUnitNum(2) .. ' ' .. mgr:GetCombatUnitPos(2, " + idU + ")"),
              "4 3");
    EXPECT_EQ(Eval("rawequal(mgr:FindCombatUnit(" + idU + "), u)"), "true");
    EXPECT_EQ(Eval("rawequal(mgr:FindCombatUnit(" + idU + ", 2), u)"), "true");
    EXPECT_EQ(Eval("mgr:FindCombatUnit(" + idU + ", 1)"), "nil");
    EXPECT_EQ(Eval("mgr:FindCombatUnit(" + idU + ", 3)"), "nil");
    // Made but not placed: in no slot.
    Run("g = mgr:GenCombatUnit(1, 1, 2)");
    EXPECT_EQ(Eval("tolua.type(g) .. ' ' .. mgr:GetCombatUnitNum(2)"), "SCombatUnit 4");
    // Alive are `b`, `u` and `g`; generating a unit counts it before it has a slot.
    EXPECT_EQ(Mgr().GetLiveUnitCount(), 3);
    EXPECT_EQ(Eval("mgr:ChgCombatUnit(2, 0, g)"), "1");
    EXPECT_EQ(Eval("rawequal(mgr:GetCombatUnitByPos(2, 0), g)"), "true");
    // Slot 0 is within the new size but comes out empty too: a resize clears the side and does not
    // keep the units that would still fit.
    Run("mgr:ResizeCombatUnits(2, 1)");
    EXPECT_EQ(Eval("mgr:GetCombatUnitNum(2) .. ' ' .. tostring(mgr:GetCombatUnitByPos(2, 0))"),
              "1 nil");
    // Resizing drops units without releasing them.
    EXPECT_EQ(Mgr().GetLiveUnitCount(), 3);
    // Side 1 has no dead unit, and side 2 has none left in its slots, which gives a current result
    // of 1.
    EXPECT_EQ(Eval("mgr:CalcDeadUnitNum(1) .. ' ' .. mgr:ChkCurResult()"), "0 1");
}
