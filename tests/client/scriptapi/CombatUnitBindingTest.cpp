/*
 * Drives combat units, their manager and the combat log from Lua and checks the outcome on the C++
 * side or against values worked out here. Snippets run mostly on globals that name live C++
 * objects, so a write made in Lua can be read back through the C++ getters. Three questions recur:
 * how a call treats left-out, nil or out-of-range arguments, whether a returned object aliases the
 * unit or is a copy, and what happens to a handle once its object is gone. Later lines of a test
 * build on the state left by earlier ones, so the order of snippets matters.
 */
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "client/logic/combat/SCombatLog.h"
#include "client/logic/combat/SCombatUnit.h"
#include "tests/client/logic/combat/TDamageBench.h"
#include "tests/client/scriptapi/TActorBindingTest.h"
#include "tests/client/scriptapi/TBindingProbe.h"

// Combat units and the combat log on the combat bench with skills and
// client_all opened on its script state: `u` is unit 1/0, `t` unit 2/0, `mgr`
// their manager; every NPC knows skills 1 to 3 (skill 1 selects its targets
// through a user function that selects none).
namespace
{
// The rows are opened as skill ids 1, 2 and 3 in this order, so moving a row changes which id it
// belongs to. The 5 in the first row is the index that SetUp hooks as UserFunc[5]; the two must
// change together.
const std::vector<TSkillTables::Cells> UNIT_SKILLS{
    {{"skill_attr_target", "4"},
     {"skill_attr_combat_targetsel_func", "5"},
     {"skill_attr_cast_ctrl_id", "1"}},
    {{"skill_attr_cast_ctrl_id", "2"}},
    {{"skill_attr_cast_ctrl_id", "3"}},
};

// googletest builds a new fixture for each test, so Lua globals, seeds and flags set by one test
// do not reach the next through this object.
class CombatUnitBindingTest : public TDamageBench
{
protected:
    void SetUp() override
    {
        // The bench comes first because the script state, units and manager used below belong to
        // it. The probe is then opened on that same state, and it has to be open before the three
        // objects can be pushed as globals.
        TDamageBench::SetUp();
        Open(UNIT_SKILLS, {1, 2, 3});
        Script().Hook("UserFunc[5]", "function() end");
        m_lua.Open(&Script());
        m_lua.Push("u", Unit(1, 0), "SCombatUnit");
        m_lua.Push("t", Unit(2, 0), "SCombatUnit");
        m_lua.Push("mgr", &Mgr(), "SCombatMgr");
    }

    void Run(const std::string& code) { m_lua.Run(code); }
    std::string Eval(const std::string& expression) { return m_lua.Eval(expression); }
    std::string ErrorOf(const std::string& code) { return m_lua.ErrorOf(code); }

    // Being a member of the derived class, the probe is still alive while TearDown runs, and is
    // destroyed before the bench's own members are.
    TBindingProbe m_lua;
};

// The combat's step of one seed and the draw scaled to `range`.
int32_t ReferenceUnitRand(uint32_t* seed, int32_t range)
{
    *seed = *seed * 214013u + 2531011u;
    // Bits 16 to 30 of the stepped seed give a draw from 0 to 32767. From seed 7 the step gives
    // 4029102, the draw is 61, and a range of 1000 yields 61000 / 32768 = 1. The product is 64-bit
    // because a range of 1000000 would overflow 32 bits, and the signed division truncates toward
    // zero, so a negative range gives a result of zero or below.
    return static_cast<int32_t>(static_cast<int64_t>((*seed >> 16) & 0x7FFF) * range / 32768);
}
} // namespace

TEST_F(CombatUnitBindingTest, TheClassHoldsItsRowsOverTheScriptObjectBase)
{
    const std::vector<std::string> names{"GetUnitId",
                                         "GetCurNpc",
                                         "GetPreNpc",
                                         "GetSide",
                                         "SetSide",
                                         "IsPreDead",
                                         "IsCurDead",
                                         "IsTriggering",
                                         "IsActTargeting",
                                         "IsActSameTargeting",
                                         "GetPriority",
                                         "SetPriority",
                                         "GetDamageHelper",
                                         "GetMgr",
                                         "ChgFlags",
                                         "ChkFlags",
                                         "ChgDmgFlags",
                                         "ChkDmgFlags",
                                         "GetRandSeed",
                                         "SetRandSeed",
                                         "SetOneRandSeed",
                                         "GetGiftSeed",
                                         "SetGiftSeed",
                                         "GetGiftSeedP",
                                         "CombatRand",
                                         "CombatRandP",
                                         "GetCurRound",
                                         "SetCurRound",
                                         "GetCurCDRound",
                                         "SetCurCDRound",
                                         "ChkCurCDRound",
                                         "CoolDownRound",
                                         "SetPos",
                                         "SetDir",
                                         "SetOrgPos",
                                         "SetOrgDir",
                                         "GetOrgPos",
                                         "GetOrgDir",
                                         "SetOrgLife",
                                         "GetOrgLife",
                                         "SetOrgCombatVal",
                                         "GetOrgCombatVal",
                                         "GetActVal",
                                         "SetActVal",
                                         "ModActVal",
                                         "IsForceFirstAct",
                                         "SetForceFirstAct",
                                         "GetActSpeed",
                                         "SetActSpeed",
                                         "ModActSpeed",
                                         "GetCurActSkill",
                                         "GetPreActSkill",
                                         "GetExActSkill",
                                         "SetBeginActFrame",
                                         "GetBeginActFrame",
                                         "GetCurActState",
                                         "GetPreActState",
                                         "GetExActState",
                                         "ClearActState",
                                         "ClearExActState",
                                         "ReplaceActState",
                                         "ProcFrame",
                                         "PrecalcActSkill",
                                         "PrecalcActSkill",
                                         "PrecalcDamage",
                                         "ApplyPrecalcDmg",
                                         "ApplyPrecalcDmgByFrame",
                                         "SelTargetByActSkill",
                                         "CalcFrameByActSkill",
                                         "SearchCombat",
                                         "ChgPrepareStrategy",
                                         "GetPrepareStrategy",
                                         "ChgStrategy",
                                         "GetStrategy",
                                         "IsStrategyBusing",
                                         "GetR",
                                         "GetH",
                                         "DataRollback",
                                         "GetExOrgPos",
                                         "SetExOrgPos",
                                         "GetExOrgDir",
                                         "SetExOrgDir",
                                         "GetCurApplyFrame",
                                         "SetCurApplyFrame",
                                         "CastEF",
                                         "CastCallbackEF",
                                         "GetAttachEfId",
                                         "SetAttachEfId",
                                         "GetEfProcess",
                                         "SetEfProcess",
                                         "GetCurEfProcess",
                                         "SetCurEfProcess",
                                         "ChgEfProgress",
                                         "Pause",
                                         "GoOn"};
    // PrecalcActSkill stands in the list twice, so the 95 entries name 94 different methods; the
    // call forms with and without an argument are exercised in a later test.
    ASSERT_EQ(names.size(), 95u);
    TExpectClassSurface(m_lua.L, "SCombatUnit", names);
    EXPECT_EQ(Eval("type(SEnableCombatLog) .. ' ' .. type(STraceCombatLog)"), "function function");
    // rawget looks in the class table itself and bypasses metatables, so an entry inherited from
    // the base could not hide or fake the result. With neither a constructor nor a collector
    // there, scripts get units from the manager instead of making them.
    EXPECT_EQ(Eval("rawget(SCombatUnit, 'new')"), "nil");
    EXPECT_EQ(Eval("rawget(SCombatUnit, '.collector')"), "nil");

    // The base's properties answer on a unit; the base's delete refuses it.
    Run("u:ResetStringProbCnt(1) u:SetStr(0, 'kept')");
    EXPECT_EQ(Unit(1, 0)->GetStr(0), std::string("kept"));
    EXPECT_NE(ErrorOf("u:delete()").find("invalid 'self' in function 'delete'"), std::string::npos);
    // Read after the refused delete: the string is still on the unit and side 1 still counts two
    // units, so the failed call released nothing.
    EXPECT_EQ(Eval("u:GetStr(0) .. ' ' .. mgr:GetCombatUnitNum(1)"), "kept 2");
    // rawequal ignores any __eq metamethod, so this holds only if the same C++ object comes back
    // as the very same userdata, whichever call returns it.
    EXPECT_EQ(Eval("rawequal(u:GetMgr(), mgr) and rawequal(mgr:GetCombatUnitByPos(1, 0), u)"),
              "true");
}

TEST_F(CombatUnitBindingTest, SeedsAreFifteenChannelsAndAGiftSeed)
{
    // One call seeds channels 0 to 14 alike, which gives the later single-channel writes a known
    // background of 5.
    Run("u:SetRandSeed(5)");
    for (int32_t i = 0; i <= 14; ++i)
        EXPECT_EQ(Eval("u:GetRandSeed(" + std::to_string(i) + ")"), "5") << i;
    // The text joins three reads: channels 15 and -1 lie outside the range and give 0, while a
    // call without a channel reads channel 0 and gives 5.
    EXPECT_EQ(Eval("u:GetRandSeed(15) .. u:GetRandSeed(-1) .. u:GetRandSeed()"), "005");
    // The seed comes first and the channel second. Both writes of 9 miss the range and must leave
    // no trace, 7 goes to channel 3, and 8 lands in channel 0 because its channel is left out.
    Run("u:SetOneRandSeed(9, 15) u:SetOneRandSeed(9, -1) u:SetOneRandSeed(7, 3) "
        "u:SetOneRandSeed(8)");
    for (int32_t i = 0; i <= 14; ++i)
    {
        const uint32_t expected = i == 3 ? 7u : i == 0 ? 8u : 5u;
        EXPECT_EQ(Unit(1, 0)->GetRandSeed(i), expected) << i;
    }

    // Channel 3 steps its own seed only.
    uint32_t reference = 7;
    // The reference seed is carried from draw to draw, so the order of ranges matters. The second
    // draw is 17422, which a range of -10 turns into -174220 / 32768 = -5, truncated toward zero.
    for (const int32_t range : {1000, -10, 1000000})
    {
        const int32_t expected = ReferenceUnitRand(&reference, range);
        EXPECT_EQ(Eval("u:CombatRand(" + std::to_string(range) + ", 3)"), std::to_string(expected));
    }
    // Equal seeds after three draws show that each call stepped the channel exactly once; channel
    // 4 still holds its 5.
    EXPECT_EQ(Unit(1, 0)->GetRandSeed(3), reference);
    EXPECT_EQ(Unit(1, 0)->GetRandSeed(4), 5u);
    EXPECT_EQ(Eval("u:CombatRand(5, 15) .. u:CombatRandP(100, 5)"), "00");

    // The gift seed's reference steps the unit's own gift seed.
    Run("u:SetGiftSeed(4294967295)");
    EXPECT_EQ(Eval("tolua.type(u:GetGiftSeedP())"), "SlPSeed");
    uint32_t gift = 4294967295u;
    const int32_t draw = ReferenceUnitRand(&gift, 32768);
    EXPECT_EQ(Eval("SLogicRandBySeed(32768, u:GetGiftSeedP())"), std::to_string(draw));
    EXPECT_EQ(Unit(1, 0)->GetGiftSeed(), gift);
    EXPECT_EQ(Eval("u:GetGiftSeed()"), std::to_string(gift));
}

TEST_F(CombatUnitBindingTest, StatesAndPositionsAreReferencesExceptTheExtraOriginalPosition)
{
    SCombatUnit* unit = Unit(1, 0);
    // Each assignment goes through a returned state object, so it reaches the unit only if that
    // object aliases the unit's own state. The nonzero step then makes IsTriggering report 1, and
    // the skill ids resolve to skill objects.
    Run("u:GetCurActState().ActStep = 3 u:GetPreActState().SkillId = 2 "
        "u:GetExActState().SkillId = 1");
    EXPECT_EQ(unit->GetCurActState()->ActStep, 3);
    EXPECT_EQ(Eval("u:IsTriggering()"), "1");
    EXPECT_EQ(Eval("u:GetPreActSkill():GetSkillId() .. ' ' .. u:GetExActSkill():GetSkillId()"),
              "2 1");
    // Without an argument the current state is cleared and the precalculated one keeps skill 2;
    // with 1 it is the other way round. ActStep is set again first so that the second call has
    // something to leave untouched.
    Run("u:ClearActState()");
    EXPECT_EQ(unit->GetCurActState()->IsNull(), 1);
    EXPECT_EQ(unit->GetPreActState()->SkillId, 2u);
    Run("u:GetCurActState().ActStep = 3 u:ClearActState(1)");
    EXPECT_EQ(unit->GetPreActState()->IsNull(), 1);
    EXPECT_EQ(unit->GetCurActState()->ActStep, 3);
    Run("u:ClearExActState()");
    EXPECT_EQ(unit->GetExActState()->IsNull(), 1);

    Run("u:SetOrgPos(10, 20, 30) u:GetOrgPos().X = 1");
    EXPECT_EQ(unit->GetOrgPos().x, 1);
    EXPECT_EQ(unit->GetOrgPos().y, 20);
    // Here the getter hands out a copy: changing e leaves the unit's x at 4, and two calls give
    // two distinct userdata. GetOrgPos above behaves the opposite way, so a script has to write
    // this position back through SetExOrgPos.
    Run("u:SetExOrgPos(4, 5, 6) e = u:GetExOrgPos() e.X = 1");
    EXPECT_EQ(unit->GetExOrgPos().x, 4);
    EXPECT_EQ(Eval("rawequal(u:GetExOrgPos(), u:GetExOrgPos())"), "false");
    EXPECT_EQ(Eval("rawequal(u:GetDamageHelper(), u:GetDamageHelper())"), "true");

    // Values around the turn order.
    Run("u:SetActVal(2147483647) u:ModActVal(1) u:SetActSpeed(30) u:ModActSpeed(5, 1)");
    EXPECT_EQ(Eval("u:GetActVal() .. ' ' .. u:GetActSpeed(0) .. ' ' .. u:GetActSpeed(1)"),
              "-2147483648 30 5");
    // Index 19 cools down from 2 to 1. Index 20 is out of range: its 9 is dropped, since a stored
    // value would read 8 after the cool-down, not 0. The last digit is ChkCurCDRound called
    // without an index.
    Run("u:SetCurCDRound(19, 2) u:SetCurCDRound(20, 9) u:CoolDownRound()");
    EXPECT_EQ(Eval("u:GetCurCDRound(19) .. u:GetCurCDRound(20) .. u:ChkCurCDRound()"), "101");
    // 0.25 is exact in binary, so the comparison as text cannot fail through rounding.
    Run("u:SetCurEfProcess(0.25)");
    EXPECT_EQ(Eval("u:GetCurEfProcess()"), "0.25");
}

TEST_F(CombatUnitBindingTest, HandlesKeptPastAReleasedUnitDieWithIt)
{
    // The unit, and every reference into it a script can keep: its action states, original
    // position, gift seed, damage set with a record and its centre.
    Run("helper = u:GetDamageHelper() helper:SelTarget(t, u) record = helper:GetDmgData(0) "
        "centre = helper:GetUnitsCenter() state = u:GetCurActState() pre = u:GetPreActState() "
        "ex = u:GetExActState() org = u:GetOrgPos() seed = u:GetGiftSeedP() kept = u");
    // Without a real record the later check on it would prove nothing about released records, so
    // the test stops here if there is none.
    ASSERT_EQ(Eval("helper:GetDmgCnt() .. ' ' .. tostring(record ~= nil)"), "1 true");
    ASSERT_EQ(Mgr().ChgCombatUnit(1, 0, nullptr), 1) << "the manager releases the slot's unit";
    // A dead handle raises the error naming it on use, and is refused as an argument.
    const std::vector<std::pair<const char*, const char*>> uses{
        {"kept:GetUnitId()", "attempt to use the destroyed SCombatUnit"},
        {"helper:GetDmgCnt()", "attempt to use the destroyed SCombatDmgHelper"},
        {"record:GetTarget()", "attempt to use the destroyed SDmgPreData"},
        {"return centre.X", "attempt to use the destroyed SLogicVector"},
        {"return state.ActStep", "attempt to use the destroyed SActState"},
        {"return pre.SkillId", "attempt to use the destroyed SActState"},
        {"return ex.SkillId", "attempt to use the destroyed SActState"},
        {"return org.X", "attempt to use the destroyed SLogicVector"},
        {"SLogicRandBySeed(10, seed)", "argument #2 is 'destroyed object'; 'SlPSeed' expected"}};
    // The seed is the odd one out: it is passed as an argument, so the message comes from the
    // argument check and names the expected type, not the destroyed one.
    for (const auto& [use, expected] : uses)
        EXPECT_NE(ErrorOf(use).find(expected), std::string::npos) << use << ": " << ErrorOf(use);
    // The units made next may take the freed unit's place in the pool; each has handles of its
    // own.
    SCombatUnit* next = Mgr().GenCombatUnit(FIGHTER, 1, 1);
    ASSERT_NE(next, nullptr);
    // The new unit goes into the very slot the old one left, so neither a reused slot nor a reused
    // address may bring the old handles back to life.
    ASSERT_EQ(Mgr().ChgCombatUnit(1, 0, next), 1);
    m_lua.Push("fresh", next, "SCombatUnit");
    // A count of 0 shows a damage set of its own, since the old unit's held one record.
    EXPECT_EQ(Eval("fresh:GetUnitId() .. ' ' .. fresh:GetDamageHelper():GetDmgCnt()"),
              std::to_string(next->GetUnitId()) + " 0");
    EXPECT_NE(ErrorOf("kept:GetSide()").find("attempt to use the destroyed SCombatUnit"),
              std::string::npos);
}

TEST_F(CombatUnitBindingTest, AManagerHandleKeptPastItsMapDiesWithIt)
{
    // These handles reach the manager and two objects inside it; the loop below adds u, a unit
    // that was never released by itself and has to die with the manager.
    Run("kept = mgr pos = mgr:GetSidePos(1) exHelper = mgr:GetCombatExDmgHelper()");
    ASSERT_EQ(Eval("kept:GetCombatUnitNum(1)"), "2");
    // The manager goes with the map that owns it, as the bench's own tear-down unloads it.
    m_parent->Unload();
    Maps().Pool().Release(m_parentIndex);
    // The map has gone back to the pool, so the fixture must not keep a pointer to it.
    m_parent = nullptr;
    for (const auto& [use, type] : std::vector<std::pair<const char*, const char*>>{
             {"kept:GetCombatUnitNum(1)", "SCombatMgr"},
             {"return pos.X", "SLogicVector"},
             {"exHelper:GetDmgCnt()", "SCombatDmgHelper"},
             {"u:GetUnitId()", "SCombatUnit"}})
        EXPECT_NE(ErrorOf(use).find(std::string("attempt to use the destroyed ") + type),
                  std::string::npos)
            << use << ": " << ErrorOf(use);
}

TEST_F(CombatUnitBindingTest, PrecalcActSkillTakesOneSkillOrNone)
{
    SCombatUnit* unit = Unit(1, 0);
    m_lua.Push("skill2", PreSkill(unit, 2), "SSkill");
    EXPECT_EQ(Eval("u:PrecalcActSkill(skill2)"), "1");
    EXPECT_EQ(unit->GetPreActState()->SkillId, 2u);
    // nil is a null skill: nothing precalculated.
    EXPECT_EQ(Eval("u:PrecalcActSkill(nil)"), "0");
    EXPECT_EQ(unit->GetPreActState()->IsNull(), 1);
    EXPECT_NE(ErrorOf("u:PrecalcActSkill(2)").find("error in function 'PrecalcActSkill'."),
              std::string::npos);
    // Without an argument: the strategy's skill.
    Run("u:ChgStrategy(3)");
    EXPECT_EQ(Eval("u:PrecalcActSkill()"), "1");
    EXPECT_EQ(unit->GetPreActState()->SkillId, 3u);

    // Each row sets both strategies, so nothing carries over from the row before. The unit counts
    // as busy when either one is nonzero.
    const std::vector<std::pair<std::string, std::string>> strategies{
        {"u:ChgPrepareStrategy(1) u:ChgStrategy(0)", "1"},
        {"u:ChgPrepareStrategy(0) u:ChgStrategy(2)", "1"},
        {"u:ChgPrepareStrategy(1) u:ChgStrategy(2)", "1"},
        {"u:ChgPrepareStrategy(0) u:ChgStrategy(0)", "0"}};
    for (const auto& strategy : strategies)
    {
        Run(strategy.first);
        EXPECT_EQ(Eval("u:IsStrategyBusing()"), strategy.second) << strategy.first;
    }

    // The first argument is a bit mask and the second sets or clears it. Flags 6 then minus 2
    // leave 4, read as 1 and 0; the damage flags get all 32 bits and lose bit 1, read as 0 and 1.
    Run("u:ChgFlags(6, 1) u:ChgFlags(2, 0) u:ChgDmgFlags(4294967295, 1) u:ChgDmgFlags(1, 0)");
    EXPECT_EQ(Eval("u:ChkFlags(4) .. u:ChkFlags(2) .. u:ChkDmgFlags(1) .. u:ChkDmgFlags(2)"),
              "1001");
    // The first search must return the same userdata that was pushed as t; a search that finds no
    // unit gives nil, not an error.
    EXPECT_EQ(Eval("rawequal(u:SearchCombat(0, 9), t) and u:SearchCombat(1, 0) == nil"), "true");
}

TEST_F(CombatUnitBindingTest, PauseHoldsTheUnitForTheManagersTicks)
{
    SCombatUnit* unit = Unit(1, 0);
    Run("u:Pause()");
    EXPECT_EQ(unit->GetPauseTicks(), 0);
    // 1000 becomes 20 ticks, or 50 for each tick, while a call without a duration above sets no
    // pause.
    Run("u:Pause(1000)");
    EXPECT_EQ(unit->GetPauseTicks(), 20);
    // Nineteen ticks leave exactly one, so the hold ends on the twentieth tick, neither earlier
    // nor later.
    for (int32_t tick = 0; tick < 19; ++tick)
        Mgr().Tick();
    EXPECT_EQ(unit->GetPauseTicks(), 1);
    Mgr().Tick();
    EXPECT_EQ(unit->GetPauseTicks(), 0);
    Run("u:Pause(-1)");
    EXPECT_EQ(unit->GetPauseTicks(), 0);
    // A pause of 100 would last two ticks; GoOn drops it at once without a tick of the manager.
    Run("u:Pause(100) u:GoOn()");
    EXPECT_EQ(unit->GetPauseTicks(), 0);
}

TEST_F(CombatUnitBindingTest, TheCombatLogWritesTextsAsTheyAre)
{
    // The bench runs in a folder of its own: the log lands there.
    SOpenCombatLog();
    // The switch comes first and the channel second: 7 is turned on, 2 off, and 10 lies past the
    // last channel, so enabling it has no effect.
    Run("SEnableCombatLog(1, 7) SEnableCombatLog(0, 2) SEnableCombatLog(1, 10)");
    // Only the text on channel 7 may reach the file: channel 2 is off, channel 10 does not exist,
    // and a nil text writes no line.
    Run("STraceCombatLog('a', 7) STraceCombatLog('b', 2) STraceCombatLog('c', 10) "
        "STraceCombatLog(nil, 7)");
    // The percent signs must come out unchanged, which shows that the text is not used as a format
    // string.
    Run("STraceCombatLog('%s%n', 7)");
    EXPECT_NE(ErrorOf("STraceCombatLog(7, 7, 7)").find("error in function 'STraceCombatLog'."),
              std::string::npos);
    // The log is still open while it is read, so each line must have reached the file by the time
    // its call returned. Binary mode keeps the line ends exactly as written.
    std::ifstream in("vxc_combat.log", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    const std::string lead(19, ' ');
    EXPECT_EQ(text.str(), lead + " -> (7)a\n" + lead + " -> (7)%s%n\n");
    // The switches are set through free functions, not through the fixture, so channels 0 to 9 are
    // turned off here to keep them from carrying over into later tests.
    for (int32_t channel = 0; channel < 10; ++channel)
        SEnableCombatLog(0, channel);
    SOpenCombatLog(); // closes the file in this folder before it goes
}
