/*
 * Calls the AI of one NPC from Lua and checks the outcome on the C++ AI object, in the NPC's
 * current action command or in the raised error text. SetUp places three NPCs in one map and
 * publishes them to Lua; the script then fetches `ai` from `npc`, while `a` and `b` serve as
 * targets or as a pair to compare. The tests go through stored numbers, texts and NPCs, flags,
 * actions, action chains and action selection. Two of them destroy NPCs to show that stored
 * targets become nil and that a kept AI handle stops working, even once the same pool slot is
 * taken again.
 */
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "client/logic/action/SNpcAction.h"
#include "client/logic/ai/SNpcAI.h"
#include "client/logic/npc/SNpc.h"
#include "tests/client/logic/actor/TNpcAIFixture.h"
#include "tests/client/scriptapi/TActorBindingTest.h"
#include "tests/client/scriptapi/TBindingProbe.h"

// The AI of a normal NPC (`ai`, of `npc`) on the AI's bench (the real NPC set
// and AI, NpcAi recorded), with two more NPCs (`a`, `b`) in the same map.
namespace
{
// The names the binding of SNpcAI is expected to hold. The list is built on the first call and
// lives until the program ends, so returning a reference is sound. A method added to or removed
// from the binding also changes the count checked in ClassHoldsEveryMethodOnce.
const std::vector<std::string>& AINames()
{
    static const std::vector<std::string> names{"GetState",
                                                "SetState",
                                                "GetAIParam",
                                                "ClearAllTimer",
                                                "SetTimer",
                                                "SetTimerEnable",
                                                "SetAIType",
                                                "GetAIIntData",
                                                "SetAIIntData",
                                                "ModAIIntData",
                                                "SetAINpcData",
                                                "GetAINpcData",
                                                "ResetAIType",
                                                "GetCurActionTarget",
                                                "SetCurActionTarget",
                                                "RandRun",
                                                "RunAroundNearestTrap",
                                                "TriggerTimer",
                                                "SetTimerSleepTime",
                                                "SetTimerInterval",
                                                "ActionFollow",
                                                "ActionCastSkill",
                                                "ActionRunTo",
                                                "GetAIUIntData",
                                                "SetAIUIntData",
                                                "ClearAllAINumData",
                                                "ClearAllAINpcData",
                                                "SetNpcAIIntData",
                                                "ModNpcAIIntData",
                                                "SetAIStrData",
                                                "GetAIStrData",
                                                "CreateActChain",
                                                "BegCrtActChain",
                                                "EndCrtActChain",
                                                "StartActChain",
                                                "PushOneAct",
                                                "IsActChainRunning",
                                                "StopActChain",
                                                "SetActChainFlag",
                                                "GetCurActChainId",
                                                "BegCrtActSelSys",
                                                "EndCrtActSelSys",
                                                "SetActSel",
                                                "DoActSel",
                                                "GetActSelProb",
                                                "SetStscInfo",
                                                "SetStscSwitch",
                                                "GetStscIncVal",
                                                "JudgeStscType",
                                                "SetAtkTimeInt",
                                                "SetSklSelSelfLifeP",
                                                "AtkImmCastSkill",
                                                "SetFollowAtkAttr",
                                                "SetSklStatusFilter",
                                                "PatrolStop",
                                                "PatrolResume",
                                                "GetDistToNpc",
                                                "SetAtomOpTarget",
                                                "IsAtomOpRunning",
                                                "SetAtomOpLmtTime",
                                                "IsDoAction",
                                                "ActionStand",
                                                "ActionRandRunAroundSpawn",
                                                "ActionRuntoSpawnPos",
                                                "ActionPatrol",
                                                "SetActionLmtTime",
                                                "SetActionReachDistLmt",
                                                "GetCurAtomTarget",
                                                "SetCurAtomTarget",
                                                "NpcTurnAngle",
                                                "SetDistToWalk",
                                                "AtomRunToRevPos",
                                                "FormationGrp",
                                                "FindAtkable",
                                                "SetIsRuntoSpawnPos",
                                                "GetIsRuntoSpawnPos",
                                                "SendEventToSpawnGrp",
                                                "AddStatusToMapPlayers",
                                                "IsLastAtkHitTgt",
                                                "GetDistToRevPos",
                                                "ForceChgRunType",
                                                "SetIsFocusTgt",
                                                "SetGrpNpcOwner",
                                                "ForceStand",
                                                "ForceDodge",
                                                "GetRelDxToNpc",
                                                "GetRelDyToNpc",
                                                "IsEnabled",
                                                "OnCombatChoice",
                                                "OnCommonEvent"};
    return names;
}

class NpcAIBindingTest : public TNpcAIFixture
{
protected:
    void SetUp() override
    {
        TNpcAIFixture::SetUp();
        // Open comes before L is copied, because the probe's state pointer is taken from it right
        // after; the bench's own SetUp has to run earlier still, since Script() belongs to it.
        m_lua.Open(&Script());
        L = m_lua.L;
        m_npc = Runner(Enter(1));
        m_a = Runner(Enter(1));
        m_b = Runner(Enter(1));
        // These assertions stand before the first use of the pointers, as SetPos below would
        // dereference a null one.
        ASSERT_NE(m_npc, nullptr);
        ASSERT_NE(m_a, nullptr);
        ASSERT_NE(m_b, nullptr);
        // Both stand on the same spot, so the same order given to each can be expected to yield
        // the same command. The spot is 500 away from `npc`, the distance a later test expects.
        m_a->SetPos(1500, 2000, 0);
        m_b->SetPos(1500, 2000, 0);
        m_lua.Push("npc", m_npc, "SNpc");
        m_lua.Push("a", m_a, "SNpc");
        m_lua.Push("b", m_b, "SNpc");
        // The handle is fetched by the script itself, so each test that uses `ai` also goes
        // through the GetAICtrl binding.
        Run("ai = npc:GetAICtrl()");
        Journal().Clear();
    }

    void Run(const std::string& code) { m_lua.Run(code); }
    std::string Eval(const std::string& expression) { return m_lua.Eval(expression); }
    std::string ErrorOf(const std::string& code) { return m_lua.ErrorOf(code); }

    // Gives the C++ side of the Lua global `ai`, so a value written by script can be read without
    // passing through a second binding.
    SNpcAI& AI() { return m_npc->GetAICtrl(); }

    // The NPC's current action command, "kind:x,y,mode,word".
    static std::string CurCmd(SNpc* npc)
    {
        // The command is flattened into one text so that two NPCs can be compared in a single
        // check, and a mismatch prints every part of both.
        const SNpcAction::SNpcActionCmd& cmd = npc->GetAction().GetCurCmd();
        return std::to_string(cmd.kind) + ":" + std::to_string(cmd.param1) + "," +
               std::to_string(cmd.param2) + "," + std::to_string(cmd.param3) + "," +
               std::to_string(cmd.param4);
    }

    TBindingProbe m_lua;
    lua_State* L = nullptr;
    // The NPC set controls how long these three live. A test that destroys one reads its pool
    // index beforehand and does not touch the pointer afterwards.
    SNpc* m_npc = nullptr;
    SNpc* m_a = nullptr;
    SNpc* m_b = nullptr;
};

TEST_F(NpcAIBindingTest, ClassHoldsEveryMethodOnce)
{
    EXPECT_EQ(AINames().size(), 90u);
    // A name listed twice would leave the vector at 90 entries but shrink the set to 89, so the
    // two counts together catch both a lost and a repeated name.
    EXPECT_EQ(std::set<std::string>(AINames().begin(), AINames().end()).size(), 90u);
    TExpectClassSurface(L, "SNpcAI", AINames());
    EXPECT_EQ(Eval("tolua.type(ai)"), "SNpcAI");
    // rawget looks in the class table itself and ignores inherited entries. With neither name
    // there, the class offers scripts no constructor or destructor of its own; an AI is reached
    // through its NPC.
    EXPECT_EQ(Eval("rawget(SNpcAI, 'new') == nil and rawget(SNpcAI, 'delete') == nil"), "true");
}

TEST_F(NpcAIBindingTest, NumberSlotsDifferOnlyInConversionAndPush)
{
    // The signed and unsigned rows share one slot. 4294967295 has all 32 bits set, so the signed
    // reader sees -1, and storing -1 gives 4294967295 to the unsigned one.
    Run("ai:SetAIUIntData(0, 4294967295)");
    EXPECT_EQ(Eval("ai:GetAIIntData(0) .. ',' .. ai:GetAIUIntData(0)"), "-1,4294967295");
    Run("ai:SetAIIntData(0, -1)");
    EXPECT_EQ(Eval("ai:GetAIUIntData(0)"), "4294967295");
    // A negative number is held at 0 for the unsigned row; wrapping around would have stored
    // 4294967291.
    Run("ai:SetAIUIntData(0, -5)");
    EXPECT_EQ(Eval("ai:GetAIIntData(0)"), "0");
    // Numbers too large are held at the top of their range as well: 3000000000 becomes 2147483647
    // and 5000000000 becomes 4294967295. Wrapping would have given -1294967296 and 705032704.
    Run("ai:SetAIIntData(1, 3000000000) ai:SetAIUIntData(2, 5000000000)");
    EXPECT_EQ(Eval("ai:GetAIIntData(1) .. ',' .. ai:GetAIUIntData(2)"), "2147483647,4294967295");
    // The Mod row adds to what the slot holds: 5 and -7 leave -2.
    Run("ai:SetAIIntData(3, 5) ai:ModAIIntData(3, -7)");
    EXPECT_EQ(AI().GetAIIntData(3), -2);
    // Slots past 15 are ignored.
    Run("ai:SetAIIntData(16, 5) ai:SetAIIntData(-1, 5)");
    // Reading outside the range gives 0 and raises no error, for an index below zero too.
    EXPECT_EQ(Eval("ai:GetAIIntData(16) .. ',' .. ai:GetAIUIntData(-1)"), "0,0");

    // Texts: nil is the empty text.
    Run("ai:SetAIStrData(1, 'watch') ai:SetAIStrData(0, nil) ai:SetAIStrData(2, 'lost')");
    EXPECT_EQ(Eval("'[' .. ai:GetAIStrData(0) .. '|' .. ai:GetAIStrData(1) .. '|' .. "
                   "ai:GetAIStrData(2) .. ']'"),
              "[|watch|]");
    // A written nil passes, but leaving the argument out does not: the binding tells the two
    // apart.
    const std::string error = ErrorOf("ai:SetAIStrData(0)");
    EXPECT_NE(error.find("error in function 'SetAIStrData'."), std::string::npos) << error;
}

TEST_F(NpcAIBindingTest, ComputedRowsAndTheRunBackFlag)
{
    struct Case
    {
        const char* call;
        const char* value;
    };
    // Fractions are cut toward zero and large numbers held at the int limit before the comparison.
    // 3.9 becomes 3, -3.5 becomes -3 (rounding down would give -4) and 4294967295 becomes
    // 2147483647, so these pairs are equal and answer 1, while -1 and 1 answer 0.
    const Case cases[] = {
        {"ai:JudgeStscType(3, 3.9)", "1"},   {"ai:JudgeStscType(-1, 1)", "0"},
        {"ai:JudgeStscType(-3.5, -3)", "1"}, {"ai:JudgeStscType(4294967295, 2147483647)", "1"},
        {"ai:IsAtomOpRunning()", "0"},       {"ai:IsLastAtkHitTgt()", "0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Eval(c.call), c.value) << c.call;

    // The stored bit has the opposite sense of the row: 1 clears FLAG_NO_RUN_TO_SPAWN and 0 sets
    // it. Code that reads the flags directly has to invert the answer.
    Run("ai:SetIsRuntoSpawnPos(1)");
    EXPECT_EQ(Eval("ai:GetIsRuntoSpawnPos()"), "1");
    EXPECT_EQ(AI().GetAIFlags() & SNpcAI::FLAG_NO_RUN_TO_SPAWN, 0u);
    Run("ai:SetIsRuntoSpawnPos(0)");
    EXPECT_EQ(Eval("ai:GetIsRuntoSpawnPos()"), "0");
    EXPECT_NE(AI().GetAIFlags() & SNpcAI::FLAG_NO_RUN_TO_SPAWN, 0u);
    // Any number but 0 should count as yes: 7 is read back as 1, since only one bit is kept.
    Run("ai:SetIsRuntoSpawnPos(7)");
    EXPECT_EQ(Eval("ai:GetIsRuntoSpawnPos()"), "1");

    Run("ai:SetIsFocusTgt(1)");
    EXPECT_NE(AI().GetAIFlags() & SNpcAI::FLAG_FOCUS_TARGET, 0u);
    Run("ai:SetIsFocusTgt(0)");
    EXPECT_EQ(AI().GetAIFlags() & SNpcAI::FLAG_FOCUS_TARGET, 0u);
    // The run-back flag is another bit.
    EXPECT_EQ(Eval("ai:GetIsRuntoSpawnPos()"), "1");
}

TEST_F(NpcAIBindingTest, AtomTargetsAreTheirFixedSlotsAndGoWithTheirNpc)
{
    // The two setters are shortcuts into the ordinary NPC slots: SetAtomOpTarget fills slot 7 and
    // SetCurAtomTarget slot 6. A script that stores its own NPC under 6 or 7 therefore replaces
    // these targets.
    Run("ai:SetAtomOpTarget(a) ai:SetCurAtomTarget(b)");
    // rawequal demands the same Lua object, so a stored NPC comes back as the handle the script
    // already holds.
    EXPECT_EQ(Eval("rawequal(ai:GetAINpcData(7), a)"), "true");
    EXPECT_EQ(Eval("rawequal(ai:GetCurAtomTarget(), b)"), "true");
    EXPECT_EQ(Eval("rawequal(ai:GetAINpcData(6), b)"), "true");
    Run("ai:SetAINpcData(3, a)");
    EXPECT_EQ(Eval("rawequal(ai:GetAINpcData(3), a)"), "true");
    Run("ai:SetAINpcData(3, nil)");
    EXPECT_EQ(Eval("ai:GetAINpcData(3)"), "nil");

    // Nothing clears the slots by hand here; the readers have to notice by themselves that the
    // NPCs are gone and answer nil.
    Set().Destroy(m_a->GetPoolIndex());
    Set().Destroy(m_b->GetPoolIndex());
    EXPECT_EQ(Eval("ai:GetAINpcData(7)"), "nil");
    EXPECT_EQ(Eval("ai:GetCurAtomTarget()"), "nil");
    // Setting nil is accepted even when the target is already gone, so a script need not check
    // before clearing.
    Run("ai:SetCurAtomTarget(nil) ai:SetAtomOpTarget(nil)");
    EXPECT_EQ(AI().GetAINpcData(SNpcAI::SLOT_ATOM_TARGET), nullptr);
}

TEST_F(NpcAIBindingTest, NilNpcArgumentsGiveTheAIsAnswers)
{
    // The answers for nil differ: the distance is 0, but the two offsets are the largest int. A
    // script looking for a near target has to test for nil itself, because 0 is also the smallest
    // distance.
    EXPECT_EQ(Eval("ai:GetDistToNpc(nil) .. ',' .. ai:GetRelDxToNpc(nil) .. ',' .. "
                   "ai:GetRelDyToNpc(nil)"),
              "0,2147483647,2147483647");
    EXPECT_EQ(Eval("ai:GetDistToNpc(a)"), "500");
    // All four calls run through without an error. The slot check below shows that a nil NPC does
    // not make the 5 land in the caller's own slot 0, neither by setting nor by adding.
    Run("ai:ActionFollow(nil) ai:ActionCastSkill(nil, 1) ai:SetNpcAIIntData(nil, 0, 5) "
        "ai:ModNpcAIIntData(nil, 0, 5)");
    EXPECT_EQ(AI().GetAIIntData(0), 0);
    // Only nil stands in for an NPC; a value of another type, here the number 3, is refused by the
    // argument check.
    const std::string error = ErrorOf("ai:GetDistToNpc(3)");
    EXPECT_NE(error.find("error in function 'GetDistToNpc'."), std::string::npos) << error;
}

TEST_F(NpcAIBindingTest, ActionsResetTheLimitsAndIgnoreTheirUnusedNumbers)
{
    // Both limits hold for one action only: starting a run puts them back to -1. A script
    // therefore has to set them again for each action, and must not rely on the 3000 and 40 given
    // earlier.
    Run("ai:SetActionLmtTime(3000) ai:SetActionReachDistLmt(40)");
    EXPECT_EQ(AI().GetActionLmtTime(), 3000);
    EXPECT_EQ(AI().GetActionReachDistLmt(), 40);
    EXPECT_EQ(Eval("ai:ActionRunTo(1500, 2600, 0)"), "1");
    EXPECT_EQ(AI().GetActionLmtTime(), -1);
    EXPECT_EQ(AI().GetActionReachDistLmt(), -1);
    // The argument may be left out, and the limit is -1 afterwards.
    Run("ai:SetActionLmtTime()");
    EXPECT_EQ(AI().GetActionLmtTime(), -1);

    Run("aiA = a:GetAICtrl() aiB = b:GetAICtrl()");
    // The two calls differ only in the trailing 7 and 8. As `a` and `b` start from the same spot,
    // equal commands show that these numbers have no effect. The "11" is the answer 1 of each
    // call, joined as text.
    EXPECT_EQ(Eval("aiA:ActionRunTo(1800, 2600, 0) .. aiB:ActionRunTo(1800, 2600, 0, 7, 8)"), "11");
    EXPECT_EQ(CurCmd(m_a), CurCmd(m_b));
    EXPECT_EQ(Eval("aiA:IsDoAction(1) .. aiB:IsDoAction(1)"), "11");
}

TEST_F(NpcAIBindingTest, ChainsTakeFifteenNumbersAndTextsMayBeNil)
{
    // The three calls pass 14, 3 and 16 numbers, so one too few, far too few and one too many are
    // each refused.
    for (const char* call : {"ai:CreateActChain(1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0)",
                             "ai:CreateActChain(1, 0, 0)",
                             "ai:CreateActChain(1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1)"})
    {
        const std::string error = ErrorOf(call);
        EXPECT_NE(error.find("error in function 'CreateActChain'."), std::string::npos)
            << call << ": " << error;
    }
    // Three numbers for the chain are followed by four groups of three, one for each action. The
    // groups start with 1, 2, 0 and 3; the one starting with 0 adds no action and the one behind
    // it still counts, which makes 3.
    Run("ai:CreateActChain(7, 0, 1, 1, 0, 0, 2, 1, 0, 0, 0, 0, 3, 0, 0)");
    EXPECT_EQ(AI().GetActChainCount(), 3);
    // The same kind of chain built step by step, between a begin and an end call. The count is 2
    // afterwards and not 5, so beginning a chain drops the actions of the one before.
    Run("ai:BegCrtActChain(8, 0, 1) ai:PushOneAct(4, 0, 0, nil, nil, nil) "
        "ai:PushOneAct(5, 1, 2, 'a', 'b', 'c') ai:EndCrtActChain()");
    EXPECT_EQ(AI().GetActChainCount(), 2);
    // The three texts may be nil but have to be written out; with only the numbers the call is
    // refused.
    const std::string error = ErrorOf("ai:PushOneAct(4, 0, 0)");
    EXPECT_NE(error.find("error in function 'PushOneAct'."), std::string::npos) << error;
    // Building a chain does not start it: both chains were only created, so none is running and
    // the current id is 0.
    EXPECT_EQ(Eval("ai:IsActChainRunning() .. ',' .. ai:GetCurActChainId()"), "0,0");
}

TEST_F(NpcAIBindingTest, ActionSelectionAndStatistics)
{
    // Entry 2 keeps its 30, whereas entry 21 is not taken and reads back as 0; setting it raises
    // no error, so a script gets no hint.
    Run("ai:BegCrtActSelSys() ai:SetActSel(2, 30, 100) ai:SetActSel(21, 5, 100) "
        "ai:EndCrtActSelSys()");
    EXPECT_EQ(Eval("ai:GetActSelProb(2) .. ',' .. ai:GetActSelProb(21)"), "30,0");
    // Only the type of the answer is checked, which leaves open which entry is picked.
    EXPECT_EQ(Eval("type(ai:DoActSel())"), "number");
    EXPECT_EQ(Eval("ai:GetStscIncVal(0) .. ',' .. ai:GetStscIncVal(5)"), "0,0");
    Run("ai:SetState(-4) ai:SetDistToWalk(300)");
    EXPECT_EQ(Eval("ai:GetState()"), "-4");
    // Group operations of the server's AI check their arguments and do nothing.
    Run("ai:FormationGrp(nil, 1, 2, 3, 4, 5) ai:SendEventToSpawnGrp('g', 1, 2, 3, 4, 5) "
        "ai:SetGrpNpcOwner('g', nil) ai:AddStatusToMapPlayers(1, 2, 3)");
    // The group may be nil, but all five numbers behind it are required; here the fifth is absent.
    const std::string error = ErrorOf("ai:FormationGrp('g', 1, 2, 3, 4)");
    EXPECT_NE(error.find("error in function 'FormationGrp'."), std::string::npos) << error;
}

TEST_F(NpcAIBindingTest, AHandleKeptPastItsNpcRaisesTheDeadHandleError)
{
    Run("aiA = a:GetAICtrl()");
    // The index is needed after the NPC is gone, both to check that its slot is empty and to
    // recognise the slot when it is used again.
    const int32_t index = m_a->GetPoolIndex();
    Set().Destroy(index);
    ASSERT_EQ(Npc(index), nullptr);
    // The message names the field being looked up, and the C++ slot code behind it is not what
    // answers.
    const std::string error = ErrorOf("aiA:SetAIIntData(0, 1)");
    EXPECT_NE(error.find("attempt to use the destroyed SNpcAI (field 'SetAIIntData')"),
              std::string::npos)
        << error;
    // The slot's next NPC gets an AI handle of its own; the live NPC's handle still works.
    SNpc* next = Enter(1);
    // The new NPC has to land in the same slot, or the last check would not show that an old
    // handle stays dead while a live AI sits in its place.
    ASSERT_EQ(next->GetPoolIndex(), index);
    m_lua.Push("c", next, "SNpc");
    // Different values go into slot 0 of two AIs, so a handle leading to the wrong one would show
    // up as 3 and 7 mixed up.
    Run("c:GetAICtrl():SetAIIntData(0, 3) ai:SetAIIntData(0, 7)");
    EXPECT_EQ(next->GetAICtrl().GetAIIntData(0), 3);
    EXPECT_EQ(AI().GetAIIntData(0), 7);
    // Reading through the old handle fails like writing did; it must not give the 3 just stored
    // for the newcomer.
    EXPECT_NE(ErrorOf("aiA:GetAIIntData(0)").find("attempt to use the destroyed SNpcAI"),
              std::string::npos);
}
} // namespace
