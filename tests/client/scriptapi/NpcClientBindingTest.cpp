/*
 * Checks the SNpc script methods that drive client actions, attributes, combat marks and effects,
 * and then how long Lua handles stay usable. The fixture enters one NPC of template 1 and
 * publishes it as the Lua global npc; the tests call it from Lua and read the outcome back through
 * Eval or straight from the C++ object. Action tests call Init on the action part between
 * commands, so that one command cannot influence the next. The last three tests share a pattern:
 * keep a handle in a Lua global, destroy the NPC, let a new one take the same pool slot, and
 * require that the old handle raises an error and never reaches the newcomer.
 */
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "client/logic/action/SNpcAction.h"
#include "client/logic/npc/SNpc.h"
#include "tests/client/scriptapi/TActorBindingTest.h"

// The NPC's client actions, presentation, combat state and attribute access,
// on NPCs of template 1 (normal NPCs) in map 1 of the real NPC set.
namespace
{
class NpcClientBindingTest : public TActorBindingTest
{
protected:
    void SetUp() override
    {
        TActorBindingTest::SetUp();
        Start({{{"npcta_type", "1"}}});
        m_npc = Enter(1);
        ASSERT_NE(m_npc, nullptr);
        PushNpc("npc", m_npc);
    }

    // The action part's current command, "kind:x,y,mode,word".
    std::string CurCmd() const
    {
        const SNpcAction::SNpcActionCmd& cmd = m_npc->GetAction().GetCurCmd();
        return std::to_string(cmd.kind) + ":" + std::to_string(cmd.param1) + "," +
               std::to_string(cmd.param2) + "," + std::to_string(cmd.param3) + "," +
               std::to_string(cmd.param4);
    }

    // Belongs to the NPC set and dangles once a test has called Destroy, so those tests save the
    // pool index first.
    SNpc* m_npc = nullptr;
};

TEST_F(NpcClientBindingTest, RunToTakesTheHeightButRunsOnThePlane)
{
    std::vector<std::string> commands;
    // The quoted '7' is included because Lua accepts a numeric string where a number is wanted.
    for (const char* z : {"1", "2", "'7'"})
    {
        // Starting from a fresh action part makes sure the recorded command comes from this call
        // and not from the previous round.
        m_npc->GetAction().Init(m_npc->GetPoolIndex());
        Run(std::string("npc:RunTo(1500, 2600, ") + z + ", 1, 4)");
        commands.push_back(CurCmd());
    }
    // The three calls differ in nothing but the height, so equal commands show that the height
    // does not reach the action.
    EXPECT_EQ(commands[0], commands[1]);
    EXPECT_EQ(commands[0], commands[2]);
    // The height has no effect, yet it is still checked: text that is not a number, or leaving it
    // out along with the rest, raises an error.
    for (const char* call : {"npc:RunTo(1500, 2600, 'a')", "npc:RunTo(1500, 2600)"})
    {
        const std::string error = ErrorOf(call);
        EXPECT_NE(error.find("error in function 'RunTo'."), std::string::npos) << error;
    }
    // The client run checks its fourth number although nothing reads it.
    const std::string error = ErrorOf("npc:ClientRunTo(1500, 2600, 0)");
    EXPECT_NE(error.find("error in function 'ClientRunTo'."), std::string::npos) << error;
}

TEST_F(NpcClientBindingTest, AttributeAccessStaysInsideItsTables)
{
    // No attribute array was allocated for this NPC: reads give 0, writes go nowhere.
    Run("npc:SetAttrVal(0, 5) npc:ModAttrVal(0, 5) npc:ModAttrVal(100000, 1) "
        "npc:ModAttrVal(-1, 1)");
    EXPECT_EQ(Eval("npc:GetAttrVal(0) .. ',' .. npc:GetAttrVal(100000)"), "0,0");
    // These are the values of slots nobody has written: -1 in the signed table and 0 in the
    // unsigned one.
    EXPECT_EQ(Eval("npc:GetValueBuffVal(3) .. ',' .. npc:GetUnValueBuffVal(3)"), "-1,0");
    // The signed table stores -4 as it is, while -1 for the unsigned table becomes 0 and does not
    // wrap round to 4294967295.
    Run("npc:SetValueBuffVal(2, -4) npc:SetUnValueBuffVal(2, -1)");
    EXPECT_EQ(Eval("npc:GetValueBuffVal(2) .. ',' .. npc:GetUnValueBuffVal(2)"), "-4,0");
    Run("npc:SetUnValueBuffVal(1, 4294967295)");
    // The largest uint32 value comes through unchanged, so it is not squeezed through a signed
    // type on the way.
    EXPECT_EQ(Eval("npc:GetUnValueBuffVal(1)"), "4294967295");

    // Parts 2 and 1 are cleared first, so the total depends on the numbers given here alone: 300
    // in part 0 plus 30 in part 1 makes 330. GetRunSpeed reads the same attribute 13.
    Run("npc:SetCompoundAttr(13, 2, 0) npc:SetCompoundAttr(13, 1, 0) "
        "npc:SetCompoundAttr(13, 0, 300) npc:ModCompoundAttr(13, 1, 30)");
    EXPECT_EQ(Eval("npc:GetCompoundAttr(13) .. ',' .. npc:GetRunSpeed()"), "330,330");
    // Attribute 16 and part 4 answer 0 and raise no error.
    EXPECT_EQ(Eval("npc:GetCompoundAttr(16) .. ',' .. npc:GetCompoundAttr(0, 4)"), "0,0");
    // Asking for part 0 gives its own 300, without the 30 that was added to part 1.
    EXPECT_EQ(Eval("npc:GetCompoundAttr(13, 0)"), "300");
    EXPECT_EQ(Eval("npc:GetExCompoundAttr(0) .. ',' .. npc:GetExCompoundAttr(-1)"), "0,0");
    for (const char* call : {"npc:GetValueBuffVal('x')", "npc:GetValueBuffVal()"})
    {
        const std::string error = ErrorOf(call);
        EXPECT_NE(error.find("error in function 'GetValueBuffVal'."), std::string::npos) << error;
    }
    const std::string error = ErrorOf("npc:SetActAccPercent('x')");
    EXPECT_NE(error.find("error in function 'SetActAccPercent'."), std::string::npos) << error;
    // The refused call leaves the setter usable, and a proper number arrives as given.
    Run("npc:SetActAccPercent(90)");
    EXPECT_EQ(m_npc->GetActAccPercent(), 90u);
}

TEST_F(NpcClientBindingTest, RepresentedPositionIsANewVectorOwnedByLua)
{
    m_npc->SetPos(1200, 2300, 40);
    Run("a = npc:GetRPPos() b = npc:GetRPPos()");
    EXPECT_EQ(Eval("rawequal(a, b)"), "false");
    EXPECT_EQ(Eval("tolua.type(a)"), "SLogicVector");
    // The expected numbers are taken from the NPC itself, since the represented position need not
    // equal the one passed to SetPos.
    const SLogicVector pos = m_npc->GetRPPos();
    EXPECT_EQ(Eval("a.X .. ',' .. a.Y .. ',' .. a.Z"),
              std::to_string(pos.x) + "," + std::to_string(pos.y) + "," + std::to_string(pos.z));
    Run("a.X = 5 b.Y = 6");
    // Neither the represented nor the logical position may follow the script's change to its copy.
    EXPECT_EQ(m_npc->GetRPPos().x, pos.x);
    EXPECT_EQ(m_npc->GetPosition().x, 1200);
    Run("a = nil b = nil collectgarbage('collect')");
}

TEST_F(NpcClientBindingTest, CombatMarksAndTheirDirectFields)
{
    // The argument works the opposite way to the question: 0 sets the mark, with a count of -1,
    // and 1 takes it away.
    Run("npc:ForceNoDmgDead(0)");
    EXPECT_EQ(m_npc->GetNoDmgDeadCount(), -1);
    EXPECT_EQ(Eval("npc:IsNoDmgDead()"), "1");
    Run("npc:ForceNoDmgDead(1)");
    EXPECT_EQ(Eval("npc:IsNoDmgDead()"), "0");

    Run("npc:MarkCombatUse(3)");
    EXPECT_EQ(Eval("npc:CombatUse()"), "3");
    // The second number of SetCombatUnitDead is the dead type that GetCombatUnitDeadType returns.
    Run("npc:SetCombatUnitDead(1, 2) npc:SetCombatUnitRpDead(1)");
    EXPECT_EQ(Eval("npc:IsCombatUnitRpDead() .. ',' .. npc:GetCombatUnitDeadType()"), "1,2");
    Run("npc:SetCombatUnitDeadType(5)");
    EXPECT_EQ(m_npc->GetCombatDeadType(), 5);
    // Going back to state 0 also resets the represented death and the dead type, which was 5 until
    // now.
    Run("npc:SetCombatUnitDead(0)");
    EXPECT_EQ(Eval("npc:IsCombatUnitRpDead() .. ',' .. npc:GetCombatUnitDeadType()"), "0,0");

    Run("npc:SetDescribe('league of the north') npc:SetCamp(6)");
    // The league name is read from the describe text, so SetDescribe changes both.
    EXPECT_EQ(Eval("npc:GetPlayerLeagueName()"), "league of the north");
    EXPECT_EQ(m_npc->GetCamp(), 6);
    // Two names lead to one object; a change made through either is seen through the other.
    EXPECT_EQ(Eval("rawequal(npc:GetPreModResult(), npc:GetCompModResult())"), "true");
    EXPECT_EQ(Eval("tolua.type(npc:GetRepresent())"), "SNpcRepresent");
    EXPECT_EQ(Eval("tolua.type(npc:GetDamageHelper())"), "SDamageHelper");
    // With no skill being cast, the id and frame are 0 and the skill object is nil, which scripts
    // must check for before using it.
    EXPECT_EQ(Eval("npc:GetCurCastSkillID() .. ',' .. npc:GetCurCastSkillFrame()"), "0,0");
    EXPECT_EQ(Eval("npc:GetCurCastSkill()"), "nil");
}

TEST_F(NpcClientBindingTest, EffectsEditorShapesAndSpecialActions)
{
    // The answer is the uint32 maximum and not 0, so a script cannot test for failure by comparing
    // with zero.
    EXPECT_EQ(Eval("npc:ClientAddBodyEF(424242)"), "4294967295");
    Run("npc:ClientRmvBodyEF(424242) npc:ClientCastEF(424242)");
    // No editor in this client: every shape answers 0, whatever numbers it is given.
    EXPECT_EQ(Eval("npc:ShowCuboidEdUnit(1, 2, 3, 4, 5, 6, 7, 8) .. "
                   "npc:ShowSphereEdUnit(1, 2, 3, 4, 5, 6) .. "
                   "npc:ShowFanCylinderEdUnit(1, 2, 3) .. "
                   "npc:ShowFanrRangeFanRingEdUnit(1, 2, 3, 4, 5, 6, 7, 8, 9)"),
              "0000");
    // Eight numbers are accepted above; a ninth is an error even though the shape itself does
    // nothing.
    const std::string error = ErrorOf("npc:ShowCuboidEdUnit(1, 2, 3, 4, 5, 6, 7, 8, 9)");
    EXPECT_NE(error.find("error in function 'ShowCuboidEdUnit'."), std::string::npos) << error;

    // Without a target the special action keeps the direction it was given.
    Run("npc:StartSpecialToNpc(nil, 5, 0, 1, 1, 1, 0, 777)");
    EXPECT_EQ(m_npc->GetDoing(), SNpcAction::KIND_SPECIAL);
    // Held as a copy because the Init below resets the action part before the second command is
    // started.
    const SNpcAction::SNpcActionCmd withoutTarget = m_npc->GetAction().GetCurCmd();
    m_npc->GetAction().Init(m_npc->GetPoolIndex());
    // The same seven numbers are passed without the leading nil, so both commands must match in
    // all four parameters.
    Run("npc:StartSpecial(5, 0, 1, 1, 1, 0, 777)");
    const SNpcAction::SNpcActionCmd direct = m_npc->GetAction().GetCurCmd();
    EXPECT_EQ(withoutTarget.param1, direct.param1);
    EXPECT_EQ(withoutTarget.param2, direct.param2);
    EXPECT_EQ(withoutTarget.param3, direct.param3);
    EXPECT_EQ(withoutTarget.param4, direct.param4);
    // Ids beyond the special actions do nothing.
    m_npc->GetAction().Init(m_npc->GetPoolIndex());
    // The Init just above is needed: without it GetDoing could still report the special action
    // started earlier, and the check would fail for the wrong reason.
    Run("npc:StartSpecial(140) npc:StartSpecial(5, 3)");
    EXPECT_NE(m_npc->GetDoing(), SNpcAction::KIND_SPECIAL);
}
TEST_F(NpcClientBindingTest, ADamageSetHandleKeptPastItsNpcRaisesTheDeadHandleError)
{
    const int32_t index = m_npc->GetPoolIndex();
    // One entry is added so that record below is a handle to something inside the damage set, a
    // second level that has to die with the NPC as well.
    ASSERT_NE(m_npc->GetDamageHelper().Append(m_npc->GetSerial(), index, index), nullptr);
    Run("helper = npc:GetDamageHelper() record = helper:GetUnitData(0)");
    ASSERT_EQ(Eval("helper:GetUnitCnt() .. ',' .. record:GetTargetIdx()"),
              "1," + std::to_string(index));
    Set().Destroy(index);
    ASSERT_EQ(Pool().GetNpc(index), nullptr);
    for (const char* call : {"helper:GetUnitCnt()", "record:GetTargetIdx()"})
        EXPECT_NE(ErrorOf(call).find("attempt to use the destroyed"), std::string::npos) << call;
    // The slot's next NPC gets a damage set of its own, which its handle reaches.
    SNpc* next = Enter(1);
    // The rest of the test relies on the slot being reused; with another index the old handle
    // would not be put to the test.
    ASSERT_EQ(next->GetPoolIndex(), index);
    PushNpc("c", next);
    EXPECT_EQ(Eval("c:GetDamageHelper():GetUnitCnt()"), "0");
    // Repeated after the new NPC's damage set was handed to Lua, since that must not bring the old
    // handle back to life.
    EXPECT_NE(ErrorOf("helper:GetUnitCnt()").find("attempt to use the destroyed SDamageHelper"),
              std::string::npos);
}

TEST_F(NpcClientBindingTest, HandlesOfAnNpcsPartsKeptPastItsNpcDieWithIt)
{
    // The skill and status lists are parts the NPC frees; its numbers and representation are
    // inside the record, which the slot's next NPC takes.
    const int32_t index = m_npc->GetPoolIndex();
    Run("skills = npc:GetSkillList() statuses = npc:GetStatusList() numbers = npc:GetNumeric() "
        "look = npc:GetRepresent()");
    // Shows that the handles work before the NPC is destroyed. tostring is needed because
    // FindSkill returns nil, which Lua cannot concatenate; the result is "nil" followed by 0.
    ASSERT_EQ(Eval("tostring(skills:FindSkill(1)) .. statuses:IsHaveStatusByTemplateID(1)"),
              "nil0");
    Set().Destroy(index);
    ASSERT_EQ(Pool().GetNpc(index), nullptr);
    // The same calls and messages are used twice, right after the destruction and again once the
    // slot has a new NPC.
    const std::vector<std::pair<const char*, const char*>> uses{
        {"skills:FindSkill(1)", "attempt to use the destroyed SNpcSkillList"},
        {"statuses:IsHaveStatusByTemplateID(1)", "attempt to use the destroyed SNpcStatusList"},
        {"numbers:Mod(0, 1)", "attempt to use the destroyed SNpcNumeric"},
        {"look:GetRes()", "attempt to use the destroyed SNpcRepresent"}};
    for (const auto& [use, expected] : uses)
        EXPECT_NE(ErrorOf(use).find(expected), std::string::npos) << use << ": " << ErrorOf(use);
    // The slot's next NPC hands out parts of its own.
    SNpc* next = Enter(1);
    ASSERT_EQ(next->GetPoolIndex(), index);
    PushNpc("c", next);
    // The new parts may sit at the addresses of the old ones, so handing back a handle remembered
    // by address alone would make rawequal true here.
    EXPECT_EQ(Eval("tostring(rawequal(c:GetNumeric(), numbers)) .. ' ' .. "
                   "tostring(rawequal(c:GetRepresent(), look)) .. ' ' .. "
                   "c:GetStatusList():IsHaveStatusByTemplateID(1)"),
              "false false 0");
    for (const auto& [use, expected] : uses)
        EXPECT_NE(ErrorOf(use).find(expected), std::string::npos) << use << ": " << ErrorOf(use);
}

TEST_F(NpcClientBindingTest, AnNpcHandleKeptPastItsNpcDoesNotReachTheSlotsNextNpc)
{
    const int32_t index = m_npc->GetPoolIndex();
    // A second reference to the same Lua value; it stays reachable whatever happens to the global
    // npc.
    Run("kept = npc");
    ASSERT_EQ(Eval("kept:GetIndex()"), std::to_string(index));
    Set().Destroy(index);
    ASSERT_EQ(Pool().GetNpc(index), nullptr);
    // The message names the field that was looked up, which tells a script author which use of the
    // old handle failed.
    EXPECT_NE(ErrorOf("kept:GetID()").find("attempt to use the destroyed SNpc (field 'GetID')"),
              std::string::npos);
    // The next NPC is made at the same address; it gets a handle of its own.
    SNpc* next = Enter(1);
    ASSERT_EQ(next->GetPoolIndex(), index);
    PushNpc("fresh", next);
    EXPECT_EQ(Eval("fresh:GetID()"), std::to_string(next->GetSerial()));
    EXPECT_EQ(Eval("tostring(rawequal(kept, fresh))"), "false");
    EXPECT_NE(ErrorOf("kept:GetID()").find("attempt to use the destroyed SNpc"), std::string::npos);
}
} // namespace
