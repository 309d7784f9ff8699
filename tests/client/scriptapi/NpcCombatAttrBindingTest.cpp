/*
 * Drives an NPC's combat methods from Lua and checks the effect on the C++ object, or sets the C++
 * object and reads it back through Lua. SetUp publishes one NPC as the Lua global npc; Run
 * executes a script, Eval returns an expression as text and ErrorOf gives the message of a call
 * that must fail. Compound attributes are mostly compared as four-part strings, so an unintended
 * change in a neighbouring part shows too.
 */
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "client/logic/combat/SNpcSkillList.h"
#include "client/logic/combat/SNpcStatusList.h"
#include "client/logic/npc/SNpc.h"
#include "tests/client/scriptapi/TActorBindingTest.h"

// The NPC's combat attribute methods, on NPCs of template 1 (normal NPCs) in
// map 1 of the real NPC set.
namespace
{
// Scripts pass these part indices as plain numbers: 0 is the base and 3 the current value.
constexpr int32_t BASE = SCompoundVar::compound_base_idx;
constexpr int32_t APPEND = SCompoundVar::compound_append_idx;
constexpr int32_t PERCENT = SCompoundVar::compound_percent_idx;
constexpr int32_t CURRENT = SCompoundVar::compound_current_idx;

class NpcCombatAttrBindingTest : public TActorBindingTest
{
protected:
    void SetUp() override
    {
        TActorBindingTest::SetUp();
        Start({{{"npcta_type", "1"}}, {{"npcta_type", "1"}}});
        m_npc = Enter(1);
        // A fatal failure in SetUp keeps the test body from running, so the tests use m_npc
        // without a null check.
        ASSERT_NE(m_npc, nullptr);
        PushNpc("npc", m_npc);
    }

    // The four parts of compound attribute `attr`, "base,append,percent,current".
    std::string Parts(int32_t attr) const
    {
        std::string text;
        // Relies on the four indices being consecutive and on the base being 0, which leaves out
        // the comma before the first part.
        for (int32_t part = BASE; part <= CURRENT; ++part)
            text += (part ? "," : "") + std::to_string(m_npc->GetCompoundAttr(attr, part));
        return text;
    }

    SNpc* m_npc = nullptr;
};

TEST_F(NpcCombatAttrBindingTest, RunSpeedChangesThePartNamedAndRecomputes)
{
    m_npc->SetCompoundAttr(SNpc::CA_RUNSPEED, BASE, 100);
    m_npc->SetCompoundAttr(SNpc::CA_RUNSPEED, APPEND, 20);
    m_npc->SetCompoundAttr(SNpc::CA_RUNSPEED, PERCENT, 500);
    // The percentage counts in thousandths and covers base and append together: (100 + 20) * 1.5 =
    // 180.
    ASSERT_EQ(Parts(SNpc::CA_RUNSPEED), "100,20,500,180");
    Run("npc:ModRunSpeed(0, 50)");
    EXPECT_EQ(Parts(SNpc::CA_RUNSPEED), "150,20,500,255");
    // Part 3 is the current value itself: 255 + 50 = 305, with the other three parts left alone.
    Run("npc:ModRunSpeed(3, 50)");
    EXPECT_EQ(Parts(SNpc::CA_RUNSPEED), "150,20,500,305");
    EXPECT_EQ(Eval("npc:GetRunSpeed() .. ',' .. npc:GetRunSpeed(0)"), "305,150");
    EXPECT_EQ(Eval("npc:GetCompoundAttr(13)"), "305");
    // Without a part the current value changes by 0: nothing at all.
    Run("npc:ModRunSpeed()");
    EXPECT_EQ(Parts(SNpc::CA_RUNSPEED), "150,20,500,305");

    m_npc->SetCompoundAttr(SNpc::CA_RUNSPEED, PERCENT, 0);
    m_npc->SetCompoundAttr(SNpc::CA_RUNSPEED, APPEND, 1);
    // 150 + 2147483647 does not fit in an int32_t, so the base stops at the maximum, and the
    // append of 1 must not wrap the current value either.
    Run("npc:ModRunSpeed(0, 2147483647)");
    EXPECT_EQ(m_npc->GetCompoundAttr(SNpc::CA_RUNSPEED, BASE), 2147483647);
    EXPECT_EQ(Eval("npc:GetRunSpeed()"), "2147483647");
}

TEST_F(NpcCombatAttrBindingTest, IgnoreResistAndDecreaseChangeTheAppendPart)
{
    Run("npc:ModIgnoreRst() npc:ModDecreaseDmg()");
    EXPECT_EQ(Parts(7), "0,0,0,0");
    EXPECT_EQ(Parts(8), "0,0,0,0");
    Run("npc:ModIgnoreRst(5) npc:ModDecreaseDmg(7)");
    EXPECT_EQ(Parts(7), "0,5,0,5");
    EXPECT_EQ(Parts(8), "0,7,0,7");
    EXPECT_EQ(Eval("npc:GetIgnoreRst() .. ',' .. npc:GetIgnoreDefDamage()"), "5,5");
    EXPECT_EQ(Eval("npc:GetDecreaseDmg() .. ',' .. npc:GetFinalDecDamage()"), "7,7");
    // A wrong type and a surplus argument are both refused before anything changes.
    for (const char* call : {"npc:ModIgnoreRst('x')", "npc:ModIgnoreRst(1, 2)"})
    {
        const std::string error = ErrorOf(call);
        EXPECT_NE(error.find("error in function 'ModIgnoreRst'."), std::string::npos) << error;
    }
    const std::string error = ErrorOf("npc:ModDecreaseDmg({})");
    EXPECT_NE(error.find("error in function 'ModDecreaseDmg'."), std::string::npos) << error;
    EXPECT_EQ(Parts(7), "0,5,0,5");
}

TEST_F(NpcCombatAttrBindingTest, DamageAndDefenceKindsReachTheirAttributes)
{
    // A different base per attribute exposes a wrong mapping: attribute 1 holds 200, attribute 4
    // holds 500.
    for (int32_t attr = 0; attr <= 6; ++attr)
        m_npc->SetCompoundAttr(attr, BASE, 100 * (attr + 1));
    EXPECT_EQ(Eval("npc:GetPhyDamage() .. ',' .. npc:GetDotDamage(0)"), "200,200");
    EXPECT_EQ(Eval("npc:GetMagDamage() .. ',' .. npc:GetDotDamage(1)"), "300,300");
    EXPECT_EQ(Eval("npc:GetPhyDefense() .. ',' .. npc:GetDotDefense(0)"), "400,400");
    EXPECT_EQ(Eval("npc:GetMagDefense() .. ',' .. npc:GetDotDefense(1)"), "500,500");
    // Damage kind k reads attribute 1 + k for 0 and 1 only; without that limit kind 2 would give
    // 400 from attribute 3 and kind -1 would give 100 from attribute 0.
    EXPECT_EQ(Eval("npc:GetDotDamage(2) .. ',' .. npc:GetDotDamage(-1)"), "0,0");
    // Defence kind k reads attribute 3 + k and also accepts 2, which is attribute 5.
    EXPECT_EQ(Eval("npc:GetDotDefense(2) .. ',' .. npc:GetDotDefense(13)"), "600,0");
    EXPECT_EQ(Eval("npc:GetDotDamage(0, 0)"), "200");

    // Only kinds 0 and 1 change: -1 would reach the life maximum, 2 the physical defence.
    const std::string life = Parts(0);
    const std::string defence = Parts(3);
    Run("npc:ModDotDamage(-1, 3, 100) npc:ModDotDamage(2, 3, 100)");
    EXPECT_EQ(Parts(0), life);
    EXPECT_EQ(Parts(3), defence);
    // Kind 1 damage gains 100 on its base, 300 to 400; kind 1 defence gains 5 on its current
    // value, 500 to 505. Defence kind 2 can be read but not changed, so it stays 600.
    Run("npc:ModDotDamage(1, 0, 100) npc:ModDotDefense(1, 3, 5) npc:ModDotDefense(2, 3, 5)");
    EXPECT_EQ(Eval("npc:GetDotDamage(1)"), "400");
    EXPECT_EQ(Eval("npc:GetMagDefense() .. ',' .. npc:GetDotDefense(2)"), "505,600");
}

TEST_F(NpcCombatAttrBindingTest, PositionTestsAndTheNearestNpc)
{
    // The NPC stands at (1000, 2000, 0) in a map of template 1.
    EXPECT_EQ(Eval("npc:ChkPos(1, 1200, 2000, 0)"), "1");
    EXPECT_EQ(Eval("npc:ChkPos(1, 1201, 2000, 0)"), "0");
    EXPECT_EQ(Eval("npc:ChkPos(1, 1201, 2000, 0, 300)"), "1");
    EXPECT_EQ(Eval("npc:ChkPos(2, 1000, 2000, 0)"), "0");

    SNpc* near = Enter(2, {1100, 2000, 0});
    // A farther NPC of template 1, not owned.
    ASSERT_NE(Enter(1, {1300, 2000, 0}), nullptr);
    PushNpc("near", near);
    ASSERT_EQ(near->SetOwner(m_npc), 1);
    EXPECT_EQ(Eval("rawequal(npc:SearchNearestNpc(), npc:SearchNearestNpc(31, 500, -1, 0))"),
              "true");
    // Any template and owner: the NPC itself stands nearest.
    EXPECT_EQ(Eval("rawequal(npc:SearchNearestNpc(), npc)"), "true");
    // The third argument selects by owner and the fourth by template. The NPC itself at distance 0
    // and the one at distance 300 fail either test, which leaves near at distance 100.
    EXPECT_EQ(Eval("rawequal(npc:SearchNearestNpc(31, 500, 1), near)"), "true");
    EXPECT_EQ(Eval("rawequal(npc:SearchNearestNpc(31, 500, -1, 2), near)"), "true");
    EXPECT_EQ(Eval("npc:SearchNearestNpc(0)"), "nil");
    EXPECT_EQ(Eval("rawequal(near:GetOwner(), npc)"), "true");

    const int32_t direction = m_npc->GetDirection();
    // The NPC's own position gives no direction to turn to, so the old one must survive.
    Run("npc:TurnToPos(1000, 2000, 0)");
    EXPECT_EQ(m_npc->GetDirection(), direction);
    Run("npc:TurnToPos(1000, 5000, 0)");
    EXPECT_NE(m_npc->GetDirection(), direction);
}

TEST_F(NpcCombatAttrBindingTest, FixedAnswersAndValueBuffs)
{
    EXPECT_EQ(Eval("npc:GetManaUpLimit()"), "0");
    const std::string before = Parts(SNpc::CA_LIFEUPLIMIT) + Parts(SNpc::CA_RUNSPEED);
    PushNpc("other", Enter(1));
    Run("npc:ImeCastSkillTo(3, other) npc:ImeCastSkillTo(3)");
    EXPECT_TRUE(Journal().Lines().empty());
    EXPECT_EQ(Parts(SNpc::CA_LIFEUPLIMIT) + Parts(SNpc::CA_RUNSPEED), before);

    // The third argument has no effect, so buff 1 ends at 5 + 2 = 7, while index 3 keeps nothing
    // and reads as -1.
    Run("npc:ModValueBuffVal(1, 5, 99) npc:ModValueBuffVal(1, 2) npc:ModValueBuffVal(3, 2)");
    EXPECT_EQ(Eval("npc:GetValueBuffVal(1)"), "7");
    EXPECT_EQ(Eval("npc:GetValueBuffVal(3)"), "-1");
    m_npc->SetCamp(4);
    EXPECT_EQ(Eval("npc:GetCamp()"), "4");
    EXPECT_EQ(Eval("npc:GetRepresentID()"), std::to_string(m_npc->GetRepresentID()));
    EXPECT_EQ(Eval("tolua.type(npc:GetNumeric()) .. ',' .. tolua.type(npc:GetSkillList()) .. ',' "
                   ".. tolua.type(npc:GetStatusList())"),
              "SNpcNumeric,SNpcSkillList,SNpcStatusList");
    // References into the NPC: the numeric handle Lua holds is the NPC's own part.
    const int32_t append = m_npc->GetCompoundAttr(SNpc::CA_RUNSPEED, APPEND);
    // Key 28 reaches the run speed's append part; through a copy the NPC's own value would not
    // move.
    Run("npc:GetNumeric():Mod(28, 10)");
    EXPECT_EQ(m_npc->GetCompoundAttr(SNpc::CA_RUNSPEED, APPEND), append + 10);
    EXPECT_EQ(Eval("npc:GetSpawnGroupName()"), "");
    EXPECT_EQ(Eval("npc:IsHaveStatus(4) .. npc:IsCasting()"), "00");
    const std::string error = ErrorOf("npc:SetMasterName(1, 2)");
    EXPECT_NE(error.find("error in function 'SetMasterName'."), std::string::npos) << error;
    Run("npc:SetMasterName('lord')");
    EXPECT_STREQ(m_npc->GetMasterName(), "lord");
}
} // namespace
