#include "client/logic/combat/SCombatUnit.h"

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "client/logic/combat/SSkill.h"
#include "client/logic/npc/SCombatInfoDesc.h"
#include "client/logic/npc/SNpc.h"
#include "tests/client/logic/combat/TDamageBench.h"

namespace
{
// A combat result as the scripts' G_CombatMgr.ShowCombatInfo receives it.
std::string DescText(const SCombatInfoDesc& d)
{
    return std::to_string(d.GroupIdx) + " " + std::to_string(d.ReciveNpcID) + " " +
           std::to_string(d.ComabatType) + " " + std::to_string(d.ElemType) + " " +
           std::to_string(d.Severity) + " " + std::to_string(d.CastID) + " " +
           std::to_string(d.Dot) + " " + std::to_string(d.LifePercent) + " " +
           std::to_string(d.HitFlag) + " " + std::to_string(d.Frame) + " [" + d.Param.Normal.HitEf +
           "|" + d.Param.Normal.BeatenEf + "|" + d.Param.Normal.CallbackEf + "] " +
           std::to_string(d.Param.Normal.SelfUserFunc) + " " +
           std::to_string(d.Param.Normal.TargetUserFunc) + " " +
           std::to_string(d.Param.Normal.Param1) + " " + std::to_string(d.Param.Normal.Param2) +
           " " + std::to_string(d.Param.Normal.Param3) + " " +
           std::to_string(d.Param.Normal.Param4) + " " + std::to_string(d.Weakness);
}

// Skill 1 uses cast-control data 7.
const std::vector<TSkillTables::Cells> DISPLAY_SKILLS{{{"skill_attr_cast_ctrl_id", "7"}}};

// The damage set of unit (1, 0) aims at both units of side 2; the second record loses its
// unit, so only the first target is shown.
class SCombatDisplayTest : public TDamageBench
{
protected:
    void SetUp() override
    {
        TDamageBench::SetUp();
        Script().DeclareTypes({"SCombatInfoDesc"});
        Journal().SetIndexer("SCombatInfoDesc",
                             [this](void* desc)
                             {
                                 m_shown.push_back(DescText(*static_cast<SCombatInfoDesc*>(desc)));
                                 return 0;
                             });
        Open(DISPLAY_SKILLS, {7});
        caster = Unit(1, 0);
        caster->GetDamageHelper()->SelTarget(Unit(2, 0), caster);
        caster->GetDamageHelper()->SelTarget(Unit(2, 1), caster);
        caster->GetDamageHelper()->ForgetUnit(Unit(2, 1));
        casterIndex = caster->GetCurNpc()->GetPoolIndex();
        target = std::to_string(Unit(2, 0)->GetCurNpc()->GetSerial());
        Journal().Clear();
    }

    SCombatUnit* caster = nullptr;
    int32_t casterIndex = -1;
    std::string target;
    std::vector<std::string> m_shown;
};

TEST_F(SCombatDisplayTest, DisplayApplyShowsEachValidTargetAsAHurtOfTheSkill)
{
    SSkill* skill = CurSkill(caster, 1);
    ASSERT_NE(skill, nullptr);
    skill->DisplayApply(caster->GetDamageHelper(), casterIndex, 7, 99, 2, 1, 4, 8, "h", "b", "c", 3,
                        5);
    // Group, receiver, kind 3, elem 0, severity 0, the skill, dot 0, no life percent, hit
    // flag, frame, the names and user functions, then the control id, param2, the caster and
    // param4, weakness 0.
    const std::string shown =
        "2 " + target + " 3 0 0 1 0 -1 1 4 [h|b|c] 3 5 7 7 " + std::to_string(casterIndex) + " 8 0";
    EXPECT_EQ(m_shown, (std::vector<std::string>{shown}));
    // The fourth number changes nothing.
    m_shown.clear();
    skill->DisplayApply(caster->GetDamageHelper(), casterIndex, 7, -5, 2, 1, 4, 8, "h", "b", "c", 3,
                        5);
    EXPECT_EQ(m_shown, (std::vector<std::string>{shown}));
}

TEST_F(SCombatDisplayTest, DisplayApplyWithoutSetOrCasterShowsNothing)
{
    SSkill* skill = CurSkill(caster, 1);
    ASSERT_NE(skill, nullptr);
    skill->DisplayApply(nullptr, casterIndex, 0, 0, -1, 0, 0, 0, "", "", "", 0, 0);
    skill->DisplayApply(caster->GetDamageHelper(), -1, 0, 0, -1, 0, 0, 0, "", "", "", 0, 0);
    skill->DisplayApply(caster->GetDamageHelper(), 100000, 0, 0, -1, 0, 0, 0, "", "", "", 0, 0);
    EXPECT_TRUE(m_shown.empty());
}

TEST_F(SCombatDisplayTest, CallbackEffectsGoToEachValidTargetAtOnce)
{
    caster->CastCallbackEF(2, "hit", nullptr, "back", 6);
    // Through the NPC the same; a null name stays empty.
    caster->GetCurNpc()->CastCallbackEF(3, nullptr, "beaten", nullptr);
    EXPECT_EQ(m_shown, (std::vector<std::string>{
                           "2 " + target + " 5 1 0 0 0 -1 0 6 [hit||back] 0 0 -1 -1 -1 -1 0",
                           "3 " + target + " 5 1 0 0 0 -1 0 0 [|beaten|] 0 0 -1 -1 -1 -1 0"}));
}

TEST_F(SCombatDisplayTest, CallbackEffectsWithoutNamesOrNpcShowNothing)
{
    caster->CastCallbackEF(2, nullptr, nullptr, nullptr, 6);
    // The target's unit has no targets of its own.
    Unit(2, 0)->CastCallbackEF(2, "hit", "beaten", "back", 6);
    EXPECT_TRUE(m_shown.empty());
}

TEST_F(SCombatDisplayTest, NpcCastEffectIsItsCombatUnitsEffect)
{
    caster->GetCurNpc()->CombatCastEF(0, 1, 0, "flash", 5);
    caster->CastEF(0, 1, 0, "flash", 5);
    const std::vector<std::string> played = Journal().Matching("PlayOneTimeEffect");
    ASSERT_EQ(played.size(), 2u);
    EXPECT_EQ(played[0], played[1]);
}
} // namespace
