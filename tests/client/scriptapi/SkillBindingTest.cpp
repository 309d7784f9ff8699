/*
 * Exercises the skill classes from Lua on a combat bench and compares the results with state read
 * in C++: NPC life, the skill pool's used count, display descriptions and the journal. SetUp
 * prepares three skills, aims the caster's helper at one target and pushes the objects as Lua
 * globals that the tests share. Much of the checking concerns handle lifetime: a handle to a
 * removed skill or a finished selector must raise an error, not reach whatever now occupies that
 * memory. The tests with user functions hook a script function first, then start the C++ call that
 * invokes it.
 */
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "client/logic/assembly/SClientServices.h"
#include "client/logic/combat/SNpcSkillList.h"
#include "client/logic/combat/SSkillPool.h"
#include "client/logic/npc/SCombatInfoDesc.h"
#include "client/logic/npc/SNpc.h"
#include "tests/client/logic/combat/TDamageBench.h"
#include "tests/client/scriptapi/TActorBindingTest.h"
#include "tests/client/scriptapi/TBindingProbe.h"

// The skill module, skills, skill lists and selectors on the combat bench
// with client_all opened on its script state: `mgr` is the skill module,
// `list` the skill list of unit 1/0's current NPC (`caster`, pool index
// `casterIndex`), `helper` that unit's damage helper aiming at `u20`. Skill 1
// deals 10 / 20 / 30 and names control data 7; skill 2 has an apply-selection
// user function (UserFunc[6]), skill 3 a target-selection one (UserFunc[5]).
namespace
{
// Flattens a description into one line so a test can compare all the listed fields at once. The
// order is group, receiver, type, hit flag, frame, the three effects in brackets, the two user
// functions, then Param1 to Param4.
std::string DescText(const SCombatInfoDesc& d)
{
    const SCombatInfoNormalParam& n = d.Param.Normal;
    return std::to_string(d.GroupIdx) + " " + std::to_string(d.ReciveNpcID) + " " +
           std::to_string(d.ComabatType) + " " + std::to_string(d.HitFlag) + " " +
           std::to_string(d.Frame) + " [" + n.HitEf + "|" + n.BeatenEf + "|" + n.CallbackEf + "] " +
           std::to_string(n.SelfUserFunc) + " " + std::to_string(n.TargetUserFunc) + " " +
           std::to_string(n.Param1) + " " + std::to_string(n.Param2) + " " +
           std::to_string(n.Param3) + " " + std::to_string(n.Param4);
}

class SkillBindingTest : public TDamageBench
{
protected:
    void SetUp() override
    {
        TDamageBench::SetUp();
        Script().DeclareTypes({"SCombatInfoDesc"});
        // The description is turned into text while the callback runs, so the tests keep no
        // pointer to it and do not depend on how long it lives.
        Journal().SetIndexer("SCombatInfoDesc",
                             [this](void* desc)
                             {
                                 m_shown.push_back(DescText(*static_cast<SCombatInfoDesc*>(desc)));
                                 return 0;
                             });
        m_lua.Open(&Script());
        // The second column is a cost per level, which GetTotalCostPByLv adds up: level 3 gives 0
        // + 6 + 4 = 10.
        TWriteTabTable("./settings/skill/skllrtcfg.txt",
                       {"skill_lv_rt", "skill_lv_costenergyp", "skill_lv_costcrystal",
                        "skill_lv_boundary_limit"},
                       {{"1", "0", "0", "0"}, {"2", "6", "0", "0"}, {"3", "4", "0", "0"}});
        // Skill ids follow the position in this list, starting at 1. The special flag 6 is binary
        // 110, which the flag test relies on.
        Open({{{"skill_attr_damage_val_0", "10"},
               {"skill_attr_damage_val_1", "20"},
               {"skill_attr_damage_val_2", "30"},
               {"skill_attr_cast_ctrl_id", "7"},
               {"skill_special_flag", "6"}},
              {{"skill_attr_combat_applysel_func", "6"}},
              {{"skill_attr_combat_targetsel_func", "5"}}},
             {7});
        m_caster = Unit(1, 0);
        m_casterIndex = m_caster->GetCurNpc()->GetPoolIndex();
        // Puts Unit(2, 0) in the helper's damage record 0, the record that the display and damage
        // tests work on.
        m_caster->GetDamageHelper()->SelTarget(Unit(2, 0), m_caster);
        m_lua.Push("mgr", &SkillMgr(), "SSkillMgr");
        m_lua.Push("list", &m_caster->GetCurNpc()->GetSkillList(), "SNpcSkillList");
        m_lua.Push("helper", m_caster->GetDamageHelper(), "SCombatDmgHelper");
        m_lua.Push("u20", Unit(2, 0), "SCombatUnit");
        // Needs `list` to be pushed already. `skill` is the handle of the current NPC's skill 1,
        // not of the one PreSkill returns.
        Run("caster = " + std::to_string(m_casterIndex) + " skill = list:FindSkill(1)");
        // Drops what the setup itself recorded, so that a test finds only its own entries.
        Journal().Clear();
    }

    void Run(const std::string& code) { m_lua.Run(code); }
    std::string Eval(const std::string& expression) { return m_lua.Eval(expression); }
    std::string ErrorOf(const std::string& code) { return m_lua.ErrorOf(code); }

    TBindingProbe m_lua;
    SCombatUnit* m_caster = nullptr;
    int32_t m_casterIndex = -1;
    // One DescText line per description shown, in order; a test clears it between calls to look at
    // each call alone.
    std::vector<std::string> m_shown;
};

// The names must match letter for letter, spellings such as DestorySkill and BeginInterator
// included, because scripts call the functions by these strings.
TEST_F(SkillBindingTest, EveryClassHoldsExactlyItsFunctions)
{
    lua_State* L = m_lua.L;
    TExpectClassSurface(L, "SSkillLvRtCfg", {"GetTotalCostPByLv"});
    TExpectClassSurface(L, "SSkillMgr",
                        {"GetDescSkill", "ModifySkillDmgParam", "GetClientDsplyOrgLvSkill",
                         "GetClientDsplySkill", "GetClientDsplySkillLv", "IsCate", "CreateSkill",
                         "DestorySkill", "AllocateAttr", "GetTemplateInt", "GetTemplateStr",
                         "GetCtrlDmgP", "GetCtrlAtkEf", "GetCtrlDefEf", "GetCtrlCallbackEf"});
    TExpectClassSurface(L, "SSkill",
                        {"SetAttrVal",
                         "ModAttrVal",
                         "GetAttrVal",
                         "GetTemplateInt",
                         "GetTemplateStr",
                         "GetSkillId",
                         "GetCombatSpeed",
                         "IsCooling",
                         "GetCoolDown",
                         "GetLeftCoolDown",
                         "CoolDown",
                         "CoolDownRound",
                         "GetNextCastRound",
                         "SetNextCastRound",
                         "GetLevel",
                         "GetMaxLevel",
                         "GetName",
                         "GetIcon",
                         "IsGroup",
                         "GetUpgradeDesc",
                         "GetUpgradeDescTips",
                         "GetTipOrgDesc",
                         "GetQuality",
                         "SetLevel",
                         "GetStyle",
                         "GetReqPlayerLv",
                         "GetTipDesc",
                         "GetTipDescEx",
                         "GetAttackRadius",
                         "GetMainSeriesId",
                         "GetTemplateLv",
                         "CalcCurNpcDmgP",
                         "CalcCurDamageVal",
                         "GetUnableImage",
                         "GetDamagePercent",
                         "GetActionId",
                         "GetDefFunc",
                         "GetActStyle",
                         "ClientShowCurDamageVal",
                         "ClientShowCurUserVal",
                         "ClientShowCurUserValType",
                         "GetTeamFunc",
                         "GetCombatEFId",
                         "GetPassityUserFunc",
                         "GetDamageUseFilter",
                         "GetSpecialFlag",
                         "ChkSpecialFlag",
                         "GetDamageVal",
                         "GetShowDamageVal",
                         "GetActVal",
                         "GetCombatVal",
                         "GetCurUserDataVal",
                         "ApplyStatus",
                         "DeppendStatus",
                         "GetAttackType",
                         "GetCtrlId",
                         "GetCtrlData",
                         "ApplyPreDmg",
                         "ApplyDamage",
                         "DisplayApply"});
    TExpectClassSurface(L, "SSkillUserSelector", {"SelTarget", "SelAll"});
    TExpectClassSurface(L, "SSkillDamageApplySelector",
                        {"GetSeledCnt", "Sort", "RestartIterMightDmg", "NextMightDmg",
                         "SelCurToDmg", "IsCurDmged", "GetSeledRecIdx", "GetCurSortedVal",
                         "GetSeledRecApplyP", "ChgSeledRecApplyP"});
    TExpectClassSurface(L, "SNpcSkillList",
                        {"AddSkill",
                         "RemoveSkill",
                         "FindSkill",
                         "FindSameSubSkill",
                         "GetMainSeriesSkillCnt",
                         "GetMainSeriesSkill",
                         "ModTriggerFlag",
                         "GetMainSeriesNum",
                         "GetMainSeriesId",
                         "GetMainSeriesIcon",
                         "GetMainSeriesName",
                         "FindFuncSkill",
                         "BeginInterator",
                         "NextInterator",
                         "IsSkillPassiveUsing",
                         "OnCombatPrepare",
                         "CanCast",
                         "ProcessAddSkill",
                         "ProcessRemoveSkill",
                         "GetNormSkillId",
                         "SetNormSkillId",
                         "GetUsingSkillId",
                         "SetUsingSkillId",
                         "DoChgUsingSkill",
                         "ReqChgUsingSkill",
                         "GetUsingType",
                         "GetUsingIdx",
                         "ClearAll"});
    // rawget looks at the class table itself and skips inherited entries. With neither `new` nor a
    // collector, a script cannot construct these objects directly, and losing a handle does not
    // free one.
    for (const char* name : {"SSkillLvRtCfg", "SSkillMgr", "SSkill", "SSkillUserSelector",
                             "SSkillDamageApplySelector", "SNpcSkillList"})
    {
        EXPECT_EQ(Eval(std::string("rawget(") + name + ", 'new')"), "nil") << name;
        EXPECT_EQ(Eval(std::string("rawget(") + name + ", '.collector')"), "nil") << name;
    }
    // Level 121 lies beyond the three rows of the table and gives the largest 32-bit signed value,
    // so an unknown level can never look cheap.
    EXPECT_EQ(Eval("SGetSkillRtCfgSet():GetTotalCostPByLv(1) .. ' ' .. "
                   "SGetSkillRtCfgSet():GetTotalCostPByLv(3) .. ' ' .. "
                   "SGetSkillRtCfgSet():GetTotalCostPByLv(121)"),
              "0 10 2147483647");
}

TEST_F(SkillBindingTest, TheModulePublishesItselfAndListsReachItsScriptMethods)
{
    ASSERT_EQ(SkillMgr().Init(), 1);
    SClientServices::InstallModuleServices(&SkillMgr());
    // rawequal ignores metamethods, so this holds only if both globals are the very same Lua
    // value. That matters below, where a method set through G_SkillMgr has to be found on the
    // module object.
    EXPECT_EQ(Eval("rawequal(G_SkillMgr, mgr)"), "true");
    // A script method set on the module object is found by ordinary indexing.
    Run("function G_SkillMgr:DoChgUsingSkill(npc, t, p, id, extra) "
        "seen = table.concat({tolua.type(npc), t, p, id, extra}, ',') end");
    // The list supplies its own NPC as the first argument, and the omitted last one arrives as -1.
    Run("list:DoChgUsingSkill(1, 2, 3)");
    EXPECT_EQ(Eval("seen"), "SNpc,1,2,3,-1");
    // The unsigned maximum has to arrive as 4294967295; passing it through a signed int would turn
    // it into -1.
    Run("list:DoChgUsingSkill(4, 5, 4294967295, 9)");
    EXPECT_EQ(Eval("seen"), "SNpc,4,5,4294967295,9");
}

TEST_F(SkillBindingTest, CanCastGivesTheScriptNoValue)
{
    // select('#') counts the returned values, so 0 means that nothing came back at all; a returned
    // nil would count as 1. This holds for a known skill, an unknown one and odd arguments alike.
    EXPECT_EQ(Eval("select('#', list:CanCast(1, -1, 0, 0))"), "0");
    EXPECT_EQ(Eval("select('#', list:CanCast(99, -1, 0, 0))"), "0");
    EXPECT_EQ(Eval("select('#', list:CanCast(1, -2, 123, 456))"), "0");
    // All four arguments are required: leaving out the last raises an error and does not fall back
    // to a default.
    EXPECT_NE(ErrorOf("list:CanCast(1, -1, 0)").find("error in function 'CanCast'."),
              std::string::npos);
}

TEST_F(SkillBindingTest, SkillsAreAddedOnceAtLevelOneByDefault)
{
    // The bench has already put skill 2 on the list, so it must go before the first add can
    // succeed.
    Run("list:RemoveSkill(2)");
    EXPECT_EQ(Eval("list:FindSkill(2)"), "nil");
    // Adding a skill that is already listed returns 0 and changes nothing, even with a level
    // given: the 5 is ignored and the level stays 1.
    EXPECT_EQ(Eval("list:AddSkill(2) .. ' ' .. list:AddSkill(2) .. ' ' .. list:AddSkill(2, 5)"),
              "1 0 0");
    EXPECT_EQ(Eval("list:FindSkill(2):GetLevel()"), "1");
    // The Process pair follows the same rule for the level: 1 when left out, otherwise the number
    // given.
    Run("list:ProcessRemoveSkill(2) list:ProcessAddSkill(2)");
    EXPECT_EQ(Eval("list:FindSkill(2):GetLevel()"), "1");
    Run("list:ProcessRemoveSkill(2) list:ProcessAddSkill(2, 4)");
    EXPECT_EQ(Eval("list:FindSameSubSkill(2):GetLevel()"), "4");

    // With nothing set, a slot reads as skill id 0, while looking up a skill's type or index gives
    // -1, since 0 could be a real index.
    EXPECT_EQ(Eval("list:GetUsingSkillId(5, 0) .. ' ' .. list:GetUsingSkillId(0, 6) .. ' ' .. "
                   "list:GetUsingType(8) .. ' ' .. list:GetUsingIdx(8)"),
              "0 0 -1 -1");
    // The pair (1, 2) takes skill 8, which the reverse lookups then find. The pair (5, 0) is not
    // stored, so skill 9 still has type -1.
    Run("list:SetUsingSkillId(1, 2, 8) list:SetUsingSkillId(5, 0, 9)");
    EXPECT_EQ(Eval("list:GetUsingSkillId(1, 2) .. ' ' .. list:GetUsingType(8) .. ' ' .. "
                   "list:GetUsingIdx(8) .. ' ' .. list:IsSkillPassiveUsing(8) .. ' ' .. "
                   "list:GetUsingType(9)"),
              "8 1 2 1 -1");
    // The id is unsigned from end to end; a signed step on the way would show -1 here.
    Run("list:SetNormSkillId(4294967295)");
    EXPECT_EQ(Eval("list:GetNormSkillId()"), "4294967295");
}

TEST_F(SkillBindingTest, ASkillHandleKeptPastItsSkillDiesWithIt)
{
    // Each way a list lets go of a skill; the pool makes the next skill in the freed slot, which
    // the kept handle must not reach.
    for (const char* release :
         {"list:RemoveSkill(2)", "list:ProcessRemoveSkill(2)", "list:ClearAll()"})
    {
        // In the first round skill 2 is already listed and the add does nothing; in later rounds
        // it brings back the skill that the previous release removed.
        Run("list:AddSkill(2) kept = list:FindSkill(2)");
        // Shows that the handle works before the release, so the error after it can only come from
        // the release.
        ASSERT_EQ(Eval("kept:GetSkillId()"), "2") << release;
        Run(release);
        EXPECT_NE(ErrorOf("kept:GetSkillId()").find("attempt to use the destroyed SSkill"),
                  std::string::npos)
            << release;
        Run("list:AddSkill(3) fresh = list:FindSkill(3)");
        EXPECT_EQ(Eval("fresh:GetSkillId() .. ' ' .. tostring(rawequal(kept, fresh))"), "3 false")
            << release;
        // Writing must be refused as well as reading, or a stale handle could change the
        // attributes of another skill.
        EXPECT_NE(ErrorOf("kept:SetAttrVal(0, 7)").find("attempt to use the destroyed SSkill"),
                  std::string::npos)
            << release;
        // Takes skill 3 off again so that the next round really creates it.
        Run("list:RemoveSkill(3)");
    }
}

TEST_F(SkillBindingTest, DescriptionSkillsComeFromARingOf32)
{
    // The first call and the 31 in the loop use up all 32 entries, so the 33rd call wraps round to
    // the entry of the first. `first` then describes skill 3, which means a script must not hold
    // on to a description skill across 32 further requests.
    Run("first = mgr:GetDescSkill(1) for i = 2, 32 do mgr:GetDescSkill(2) end "
        "thirtythird = mgr:GetDescSkill(3)");
    EXPECT_EQ(Eval("rawequal(first, thirtythird)"), "true");
    EXPECT_EQ(Eval("first:GetSkillId()"), "3");
    EXPECT_EQ(Eval("mgr:GetDescSkill(99)"), "nil");

    // Each result is turned into text before the next call, so the check does not depend on
    // whether the two calls hand out the same object.
    Run("a = mgr:GetClientDsplySkill(1, 3) av = a:GetLevel() .. ' ' .. a:GetDamageVal(2) "
        "b = mgr:GetClientDsplyOrgLvSkill(1, 3) bv = b:GetLevel() .. ' ' .. b:GetDamageVal(2)");
    EXPECT_EQ(Eval("av"), "3 30");
    EXPECT_EQ(Eval("bv"), "3 30");
}

TEST_F(SkillBindingTest, SkillValuesAndTheirIndexesOutsideTheRanges)
{
    // Without an index the first value is used. Skill 1 has values at indexes 0 to 2, and anything
    // outside gives 0.
    EXPECT_EQ(Eval("skill:GetDamageVal() .. ' ' .. skill:GetDamageVal(1) .. ' ' .. "
                   "skill:GetDamageVal(3) .. ' ' .. skill:GetDamageVal(-1)"),
              "10 20 0 0");
    // The NPC may be nil, in which case the plain table values come back: 20 for index 1, 10 for
    // the default index and 30 for index 2.
    EXPECT_EQ(Eval("skill:CalcCurDamageVal(nil, 1) .. ' ' .. skill:CalcCurDamageVal(nil) .. ' ' "
                   ".. skill:ClientShowCurDamageVal(nil, 2)"),
              "20 10 30");
    // The argument is a bit mask, not a bit number: 6 & 1 is 0 and 6 & 2 is not. Read as a bit
    // number, 1 would have matched, since bit 1 of 6 is set.
    EXPECT_EQ(Eval("skill:ChkSpecialFlag(0) .. skill:ChkSpecialFlag(1) .. skill:ChkSpecialFlag(2)"),
              "001");
    EXPECT_EQ(
        Eval("skill:GetCurUserDataVal(3) .. ' ' .. skill:GetCurUserDataVal(4) .. ' ' .. "
             "skill:ClientShowCurUserVal(nil, 3) .. ' ' .. skill:ClientShowCurUserValType(3)"),
        "0 0 0 0");

    // Attribute 1 is set to 4 and then raised by 5, giving 9; changes at 99 and -1 are dropped
    // without touching a neighbour.
    Run("skill:SetAttrVal(1, 4) skill:ModAttrVal(1, 5) skill:ModAttrVal(99, 5) "
        "skill:ModAttrVal(-1, 5)");
    EXPECT_EQ(Eval("skill:GetAttrVal(0) .. skill:GetAttrVal(1) .. skill:GetAttrVal(2) .. "
                   "skill:GetAttrVal(3) .. ' ' .. skill:GetAttrVal(99)"),
              "0900 0");

    EXPECT_EQ(Eval("skill:GetSkillId() .. ' ' .. skill:GetCtrlId()"), "1 7");
    // The skill hands out the same control data object that the control set holds under id 7, not
    // a copy. Skill 2 names none and gives nil.
    EXPECT_EQ(Eval("rawequal(skill:GetCtrlData(), SGetSkillCtrlSet():GetSkillDDData(7))"), "true");
    EXPECT_EQ(Eval("list:FindSkill(2):GetCtrlData()"), "nil");
    Run("skill:SetNextCastRound(-3) skill:SetLevel(6)");
    EXPECT_EQ(Eval("skill:GetNextCastRound() .. ' ' .. skill:GetLevel()"), "-3 6");
    // Reads the level from C++ to show that the script handle works on the list's own skill.
    EXPECT_EQ(CurSkill(m_caster, 1)->GetLevel(), 6);
}

TEST_F(SkillBindingTest, DisplayApplyHandsEachTargetToTheCastersDisplay)
{
    const std::string target = std::to_string(Unit(2, 0)->GetCurNpc()->GetSerial());
    const std::string caster = std::to_string(m_casterIndex);
    // The arguments 2, 1 and 4 become group, hit flag and frame. The 8 that follows ends up last
    // in the text, after the effects, the user functions and the caster's index.
    Run("skill:DisplayApply(helper, caster, 7, 99, 2, 1, 4, 8, 'h', 'b', 'c', 3, 5)");
    const std::string shown = "2 " + target + " 3 1 4 [h|b|c] 3 5 7 7 " + caster + " 8";
    EXPECT_EQ(m_shown, (std::vector<std::string>{shown}));
    // The fourth number changes nothing.
    m_shown.clear();
    Run("skill:DisplayApply(helper, caster, 7, -1, 2, 1, 4, 8, 'h', 'b', 'c', 3, 5)");
    EXPECT_EQ(m_shown, (std::vector<std::string>{shown}));
    // Left out, the rest take their defaults.
    m_shown.clear();
    Run("skill:DisplayApply(helper, caster, 7, 0)");
    // The group defaults to -1, the effects to empty text and the other omitted numbers to 0. The
    // type 3 was not passed in this call, so DisplayApply sets it itself.
    EXPECT_EQ(m_shown,
              (std::vector<std::string>{"-1 " + target + " 3 0 0 [||] 0 0 7 7 " + caster + " 0"}));
    m_shown.clear();
    // Without a helper or with caster index -1 nothing is shown, and neither call raises an error.
    Run("skill:DisplayApply(nil, caster, 7, 0) skill:DisplayApply(helper, -1, 7, 0)");
    EXPECT_TRUE(m_shown.empty());
}

TEST_F(SkillBindingTest, ApplyPreDmgAtZeroPercentChangesNothing)
{
    SNpc* victim = Unit(2, 0)->GetPreNpc();
    victim->SetCompoundAttr(0, 0, 100);
    victim->SetLife(50);
    // Record 0 is the one SetUp filled by aiming the helper at Unit(2, 0), so its result is what
    // the victim receives.
    m_caster->GetDamageHelper()->GetDmgData(0)->ResetResult(10);
    const std::string pre = std::to_string(m_caster->GetPreNpc()->GetPoolIndex());
    // `skill` comes from the current NPC's list, while this test works on the pre NPC, so that
    // NPC's own skill is pushed under another name.
    m_lua.Push("pskill", PreSkill(m_caster, 1), "SSkill");
    Run("pskill:ApplyPreDmg(helper, " + pre + ", 0, 0)");
    EXPECT_EQ(victim->GetLife(), 50);
    // The last number is the percentage applied: at 100 the full 10 comes off, taking life from 50
    // to 40, where 0 above left it at 50.
    Run("pskill:ApplyPreDmg(helper, " + pre + ", 0, 100)");
    EXPECT_EQ(victim->GetLife(), 40);
}

TEST_F(SkillBindingTest, TheApplySelectorPicksRecordsWithinItsBounds)
{
    SNpc* victim = Unit(2, 0)->GetPreNpc();
    victim->SetCompoundAttr(0, 0, 1000);
    victim->SetLife(1000);
    m_caster->GetDamageHelper()->GetDmgData(0)->ResetResult(10);
    // The hook first reads the selector while nothing is selected, when the 70 percent change has
    // no record to act on. It then selects the same current target 129 times, one more than fits,
    // and changes the percentage once more before reading the records at both ends and just
    // outside them.
    Script().Hook("UserFunc[6]",
                  "function(npc, sel, skill, arg) "
                  "local first = sel:RestartIterMightDmg() "
                  "local before = sel:GetSeledCnt() .. ' ' .. sel:GetSeledRecIdx(-1) .. ' ' .. "
                  "sel:GetSeledRecApplyP(0) .. ' ' .. sel:IsCurDmged() "
                  "sel:ChgSeledRecApplyP(70) "
                  "for i = 1, 129 do sel:SelCurToDmg() end "
                  "sel:Sort(1) "
                  "local n = sel:GetSeledCnt() "
                  "sel:ChgSeledRecApplyP(50) "
                  "seen = table.concat({tolua.type(first), before, n, sel:GetSeledRecIdx(0), "
                  "sel:GetSeledRecIdx(-1), sel:GetSeledRecApplyP(n), sel:GetSeledRecApplyP(0), "
                  "sel:GetSeledRecApplyP(n - 1), sel:GetCurSortedVal(), "
                  "tostring(sel:NextMightDmg()), sel:GetCurSortedVal(), arg}, ',') "
                  "end");
    const std::string pre = std::to_string(m_caster->GetPreNpc()->GetPoolIndex());
    m_lua.Push("pskill", PreSkill(m_caster, 2), "SSkill");
    Run("pskill:ApplyPreDmg(helper, " + pre + ", 0, 100, 9)");
    // Before any selection the count is 0, and index and percentage read -1. Afterwards 128
    // records are held. The change to 50 affects only the newest one, index 127, while record 0
    // keeps 100; index 128 gives -1. With a single target the iteration then ends in nil, and the
    // trailing 9 is the extra argument passed to ApplyPreDmg.
    EXPECT_EQ(Eval("seen"), "SNpc,0 -1 -1 0,128,0,-1,-1,100,50,0,nil,0,9");
}

TEST_F(SkillBindingTest, TheUserSelectorAddsTargetsWithTheActingUnit)
{
    Script().Hook("UserFunc[5]", "function(unit, sel, skill) sel:SelTarget(u20) sel:SelAll(1) "
                                 "sel:SelTarget(nil) end");
    // SetUp has already selected a target, which would otherwise be counted along with those the
    // hook adds.
    m_caster->GetDamageHelper()->Clear();
    PreSkill(m_caster, 3)->SelTargetByUserFunc(m_caster->GetDamageHelper(), m_caster);
    // `u20` takes record 0 and the later calls fill the other two; passing nil raises no error.
    EXPECT_EQ(Eval("helper:GetDmgCnt()"), "3");
    // The script names only targets. The launcher is filled in by the selector, and it is the same
    // unit for a target picked singly and for the last one added.
    EXPECT_EQ(
        Eval("rawequal(helper:GetDmgData(0).DamageUnit, u20) and "
             "rawequal(helper:GetDmgData(2).LauncherUnit, helper:GetDmgData(0).LauncherUnit)"),
        "true");
}

TEST_F(SkillBindingTest, SelectorsKeptPastTheUserFunctionDieWithIt)
{
    // Each selector lives on the skill's stack for the call that receives it.
    Script().Hook("UserFunc[5]", "function(unit, sel, skill) keptUser = sel end");
    Script().Hook("UserFunc[6]", "function(npc, sel, skill, arg) keptApply = sel end");
    // Both calls have to run to completion here, so that the hooks store their selectors and the
    // C++ objects behind them are gone before the handles are used.
    PreSkill(m_caster, 3)->SelTargetByUserFunc(m_caster->GetDamageHelper(), m_caster);
    const std::string pre = std::to_string(m_caster->GetPreNpc()->GetPoolIndex());
    m_lua.Push("pskill", PreSkill(m_caster, 2), "SSkill");
    Run("pskill:ApplyPreDmg(helper, " + pre + ", 0, 100, 9)");
    // The globals are still Lua values and not nil, but their type name has changed, which lets a
    // script detect a dead handle without raising an error.
    ASSERT_EQ(Eval("tolua.type(keptUser) .. ' ' .. tolua.type(keptApply)"),
              "destroyed object destroyed object");
    // Although tolua.type no longer tells the two apart, the error still names the class the
    // handle was made for.
    for (const auto& [use, type] : std::vector<std::pair<const char*, const char*>>{
             {"keptUser:SelTarget(u20)", "SSkillUserSelector"},
             {"keptUser:SelAll(1)", "SSkillUserSelector"},
             {"keptApply:SelCurToDmg()", "SSkillDamageApplySelector"},
             {"keptApply:GetSeledRecIdx(0)", "SSkillDamageApplySelector"}})
        EXPECT_NE(ErrorOf(use).find(std::string("attempt to use the destroyed ") + type),
                  std::string::npos)
            << use << ": " << ErrorOf(use);
}

TEST_F(SkillBindingTest, DestorySkillFreesOnlyWhatCreateSkillMade)
{
    // Every later count is compared with this one, because the bench's own skills already occupy
    // part of the pool.
    const int32_t used = SSkillPool::Get().GetUsedCount();
    // A skill owned by a list, one from the description ring and nil are all ignored without an
    // error, and the pool count stays the same.
    Run("mgr:DestorySkill(skill) mgr:DestorySkill(mgr:GetDescSkill(1)) mgr:DestorySkill(nil)");
    EXPECT_EQ(SSkillPool::Get().GetUsedCount(), used);
    // The list still uses its skill.
    EXPECT_EQ(Eval("rawequal(list:FindSkill(1), skill) and skill:GetDamageVal(1)"), "20");
    // A created skill takes one pool slot and starts at level 1. Lua does not collect it, so the
    // script has to give it back through DestorySkill.
    Run("made = mgr:CreateSkill(2)");
    EXPECT_EQ(Eval("made:GetSkillId() .. ' ' .. made:GetLevel()"), "2 1");
    EXPECT_EQ(SSkillPool::Get().GetUsedCount(), used + 1);
    Run("mgr:DestorySkill(made)");
    EXPECT_EQ(SSkillPool::Get().GetUsedCount(), used);
    // The handle died with the skill: giving it back again, or using it, raises and frees
    // nothing.
    EXPECT_NE(ErrorOf("mgr:DestorySkill(made)").find("argument #2 is 'destroyed object'"),
              std::string::npos);
    EXPECT_NE(ErrorOf("made:GetSkillId()").find("attempt to use the destroyed SSkill"),
              std::string::npos);
    EXPECT_EQ(SSkillPool::Get().GetUsedCount(), used);
    // Id 0 names no skill, so a script must check the result for nil before using it.
    EXPECT_EQ(Eval("mgr:CreateSkill(0)"), "nil");
}

TEST_F(SkillBindingTest, TemplateHelpersOfTheModule)
{
    // Skill 99 does not exist, and the numeric helpers answer 0 for it, so the caller cannot tell
    // a missing skill from a real 0.
    EXPECT_EQ(Eval("mgr:GetTemplateInt(1, 0) .. ' ' .. mgr:GetTemplateInt(99, 0) .. ' ' .. "
                   "mgr:GetCtrlDmgP(1, 0) .. ' ' .. mgr:IsCate(99, 1)"),
              "1 0 0 0");
    // The text helpers return an empty string for an unknown skill, not nil, which keeps the
    // concatenation from raising an error.
    EXPECT_EQ(Eval("mgr:GetTemplateStr(99, 0) .. '|' .. mgr:GetCtrlAtkEf(99, 0)"), "|");
    // Outside the editor the tool changes and sends nothing.
    Run("mgr:ModifySkillDmgParam(\"f'\", 'a', 0, 1, 2.5, 3.5)");
    // The journal was emptied at the end of SetUp, so any entry found here would come from the
    // call above.
    EXPECT_TRUE(Journal().Take().empty());
}
} // namespace
