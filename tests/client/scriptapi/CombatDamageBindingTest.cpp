/*
 * Checks what Lua scripts see of the combat damage records, the damage helpers, the action state
 * and a plain value list: which functions and fields their classes hold, where indexes stop, and
 * which values are references and which are copies. SetUp opens the script state first and then
 * pushes live C++ objects as globals, so the Lua snippets can name them. Many checks change
 * something in one language and read it back in the other, and globals such as `rec` last from one
 * Run to the next within a test. Expected strings often join several results without a separator,
 * one digit per call.
 */
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "client/logic/combat/SActState.h"
#include "client/logic/combat/SCapCombatEnv.h"
#include "client/logic/combat/SCombatDmgHelper.h"
#include "client/logic/npc/SDamageHelper.h"
#include "tests/client/logic/combat/TDamageBench.h"
#include "tests/client/scriptapi/TActorBindingTest.h"
#include "tests/client/scriptapi/TBindingProbe.h"

// The damage records, damage helpers and action states on the combat bench
// with client_all opened on its script state: `helper` is the damage helper
// of unit 1/0 (`u10`), the units of side 2 are `u20` and `u21`.
namespace
{
class CombatDamageBindingTest : public TDamageBench
{
protected:
    void SetUp() override
    {
        TDamageBench::SetUp();
        m_lua.Open(&Script());
        // The surface checks take the raw state, which the probe has only once Open has run; the
        // pushes and Run calls below need that order too.
        L = m_lua.L;
        Open({{}}, {});
        m_lua.Push("u10", Unit(1, 0), "SCombatUnit");
        m_lua.Push("u20", Unit(2, 0), "SCombatUnit");
        m_lua.Push("u21", Unit(2, 1), "SCombatUnit");
        m_lua.Push("helper", Unit(1, 0)->GetDamageHelper(), "SCombatDmgHelper");
        // Key order from pairs is unspecified, so the names are sorted before joining. The `t or
        // {}` turns a missing table into an empty string instead of an error, which Fields relies
        // on for classes without fields.
        Run("function TKeys(t) local r = {} for k in pairs(t or {}) do r[#r + 1] = k end "
            "table.sort(r) return table.concat(r, ',') end");
    }

    void Run(const std::string& code) { m_lua.Run(code); }
    std::string Eval(const std::string& expression) { return m_lua.Eval(expression); }
    std::string ErrorOf(const std::string& code) { return m_lua.ErrorOf(code); }
    // The getters and setters of the class table, each sorted and comma-separated.
    std::string Fields(const std::string& className)
    {
        // tolua++ keeps a class's variable accessors in its '.get' and '.set' tables. rawget reads
        // them from this class alone, so an inherited accessor would not show up. A class with
        // neither table gives just " / ".
        return Eval("TKeys(rawget(" + className + ", '.get')) .. ' / ' .. TKeys(rawget(" +
                    className + ", '.set'))");
    }

    TBindingProbe m_lua;
    lua_State* L = nullptr;
};

TEST_F(CombatDamageBindingTest, EveryClassHoldsExactlyItsFunctionsAndFields)
{
    // The value functions both kinds of damage record share. Each record's list starts as a copy
    // and adds its own names, so a function added to one record only must not go in here.
    const std::vector<std::string> values{
        "Get",       "Calc",           "ModV",           "ModP",      "Set",       "ModAllP",
        "ModAllV",   "ModExplodeV",    "ModExplodeP",    "ModBreakP", "ModBreakV", "ModNoDmgV",
        "ModNoDmgP", "ModExplodeValV", "ModExplodeValP", "GetResult"};
    std::vector<std::string> npcRecord = values;
    for (const char* name : {"IsExploeded", "GetExplode", "IsBreaked", "GetLauncher", "GetTarget",
                             "GetTargetIdx", "ResetResult"})
        npcRecord.push_back(name);
    TExpectClassSurface(L, "SDamagePreData", npcRecord);
    TExpectClassSurface(L, "SDamageHelper", {"Clear", "GetUnitCnt", "GetUnitData"});
    TExpectClassSurface(L, "SCapCombatEnv", {"GetCnt", "GetByIdx"});
    std::vector<std::string> combatRecord = values;
    for (const char* name :
         {"Clear", "IsValidToLauncher", "GetDamageNpc", "IsExploeded", "IsBreaked", "IsMinistun",
          "GetLauncher", "GetTarget", "ModRolbackV", "ModRolbackP", "ResetResult", "ModResult"})
        combatRecord.push_back(name);
    TExpectClassSurface(L, "SDmgPreData", combatRecord);
    TExpectClassSurface(L, "SCombatDmgHelper",
                        {"Clear", "PreCalc", "GetDmgCnt", "GetDmgData", "FindDmgData",
                         "ChkUnitDead", "CopyDmgData", "SelTarget", "SelAll", "GetUnitsCenter",
                         "GetDeadedRef", "SetDeadedRef", "ModDeadedRef", "IsAllExploeded",
                         "IsAllBreaded", "IsAllMinistun", "SetUnitVisible"});
    TExpectClassSurface(L, "SActState",
                        {"IsNull", "Clear", "SetActStep", "SetSkillId", "MoveActFrame"});

    // The names stand in the sorted order TKeys produces. The same string on both sides of the
    // slash means that each of these fields can be read and written.
    const std::string record = "Applyed,Break,DamageUnit,Explode,ExplodeVal,FeedBack,Flag,"
                               "LauncherUnit,Result";
    EXPECT_EQ(Fields("SDmgPreData"), record + " / " + record);
    const std::string state = "ActDir,ActEndFrame,ActStep,CastSkillFrame,MoveBackFrame,"
                              "PreRunFrame,SkillId,TargetEndFrame,TriggerPos";
    EXPECT_EQ(Fields("SActState"), state + " / " + state);
    for (const char* name : {"SDamagePreData", "SDamageHelper", "SCapCombatEnv", "SDmgPreData",
                             "SCombatDmgHelper", "SActState"})
    {
        // Only these two classes expose fields; the other four offer functions alone, so both
        // halves of their string are empty.
        if (std::string(name) != "SDmgPreData" && std::string(name) != "SActState")
        {
            EXPECT_EQ(Fields(name), " / ") << name;
        }
        // Scripts can neither make nor free them.
        EXPECT_EQ(Eval(std::string("rawget(") + name + ", 'new')"), "nil") << name;
        EXPECT_EQ(Eval(std::string("rawget(") + name + ", '.collector')"), "nil") << name;
    }
}

TEST_F(CombatDamageBindingTest, RecordsAreReadOnlyInsideTheCount)
{
    // An empty helper: no records, and every "all" test holds.
    EXPECT_EQ(Eval("helper:GetDmgCnt()"), "0");
    // Index 0 equals the count of an empty helper and is therefore already outside it.
    EXPECT_EQ(Eval("helper:GetDmgData(0)"), "nil");
    EXPECT_EQ(Eval("helper:ChkUnitDead() .. helper:ChkUnitDead(1) .. helper:IsAllExploeded() .. "
                   "helper:IsAllBreaded() .. helper:IsAllMinistun()"),
              "11111");

    // SelTarget takes the damaged unit first and the launcher second, and each call appends one
    // record: u20 lands at index 0 and u21 at index 1.
    Run("helper:SelTarget(u20, u10) helper:SelTarget(u21, u10)");
    EXPECT_EQ(Eval("helper:GetDmgCnt()"), "2");
    // With two records the valid indexes are 0 and 1. The count itself, the usual off-by-one in a
    // script loop, gives nil and no error.
    for (const char* index : {"-1", "2", "helper:GetDmgCnt()"})
        EXPECT_EQ(Eval(std::string("helper:GetDmgData(") + index + ")"), "nil") << index;
    // A record is a reference into the helper: the same object each time.
    EXPECT_EQ(Eval("rawequal(helper:GetDmgData(1), helper:GetDmgData(1))"), "true");
    // rawequal skips any __eq metamethod, so this asks for the very same userdata the fixture
    // pushed as u21, not merely an equal one.
    EXPECT_EQ(Eval("rawequal(helper:GetDmgData(1).DamageUnit, u21)"), "true");
    EXPECT_EQ(Eval("rawequal(helper:GetDmgData(0).LauncherUnit, u10)"), "true");
    // The lookup goes by the id of the damaged unit. Unit 1/1 was never selected as a target, so
    // its id finds nothing below.
    EXPECT_EQ(Eval("rawequal(helper:FindDmgData(" + std::to_string(Unit(2, 1)->GetUnitId()) +
                   "), helper:GetDmgData(1))"),
              "true");
    EXPECT_EQ(Eval("helper:FindDmgData(" + std::to_string(Unit(1, 1)->GetUnitId()) + ")"), "nil");
    EXPECT_EQ(Eval("helper:ChkUnitDead()"), "0");

    // Nil units and a nil helper add and change nothing.
    Run("helper:SelTarget(nil, u10) helper:SelTarget(u20, nil) helper:CopyDmgData(nil)");
    EXPECT_EQ(Eval("helper:GetDmgCnt()"), "2");
    EXPECT_EQ(Eval("rawequal(helper:GetDmgData(1).DamageUnit, u21)"), "true");

    // A record without a damaged unit is not copied.
    m_lua.Push("other", Unit(1, 1)->GetDamageHelper(), "SCombatDmgHelper");
    // Record 0 loses its unit and is skipped by the copy, so the record of u21 moves from index 1
    // in `helper` to index 0 in `other`.
    Run("helper:GetDmgData(0).DamageUnit = nil other:CopyDmgData(helper)");
    EXPECT_EQ(Eval("other:GetDmgCnt()"), "1");
    EXPECT_EQ(Eval("rawequal(other:GetDmgData(0).DamageUnit, u21)"), "true");

    // The helper's own values.
    Run("helper:SetDeadedRef(2147483647) helper:ModDeadedRef(1)");
    // 2147483647 + 1 wraps to the lowest 32-bit value; the counter neither saturates nor turns
    // into a Lua fraction.
    EXPECT_EQ(Eval("helper:GetDeadedRef()"), "-2147483648");
    // The centre is handed out by reference: the write through `c` shows in a fresh GetUnitsCenter
    // call and in the C++ object.
    Run("c = helper:GetUnitsCenter() c.X = 77");
    EXPECT_EQ(Eval("helper:GetUnitsCenter().X"), "77");
    EXPECT_EQ(Unit(1, 0)->GetDamageHelper()->GetUnitsCenter()->x, 77);
    Run("helper:Clear()");
    // `c` was fetched before Clear and still reads the helper's own centre, now reset to 0 along
    // with the record count and the dead reference.
    EXPECT_EQ(Eval("helper:GetDmgCnt() .. ' ' .. c.X .. ' ' .. helper:GetDeadedRef()"), "0 0 0");
}

TEST_F(CombatDamageBindingTest, CompoundFieldsAreReferencesAndAssignmentCopies)
{
    // `rec` refers to the record inside the helper, so what the script changes below can be read
    // from C++ through GetDmgData(0).
    Run("helper:SelTarget(u20, u10) rec = helper:GetDmgData(0)");
    Run("rec.Explode:Set(1, 5)");
    EXPECT_EQ(Unit(1, 0)->GetDamageHelper()->GetDmgData(0)->Explode.Get(1), 5);
    EXPECT_EQ(Eval("rec.Explode:Get(3)"), "5");

    // new_local hands the value to Lua's garbage collector, so the field must hold its own copy.
    // The whole value is replaced: component 1, set to 5 above, reads 0 afterwards.
    Run("cv = SCompoundVar:new_local() cv:Set(0, 9) rec.Explode = cv");
    EXPECT_EQ(Eval("rec.Explode:Get(0) .. ' ' .. rec.Explode:Get(1)"), "9 0");
    // Both sides change after the assignment and each keeps its own number, which shows that no
    // storage is shared.
    Run("cv:Set(0, 1) rec.Explode:Set(0, 3)");
    EXPECT_EQ(Eval("cv:Get(0) .. ' ' .. rec.Explode:Get(0)"), "1 3");
    // These fields are values inside the record, not pointers, so nil has nothing to stand for and
    // raises an error.
    for (const char* field : {"Break", "Explode", "ExplodeVal", "FeedBack"})
    {
        EXPECT_NE(ErrorOf(std::string("rec.") + field + " = nil")
                      .find("invalid type in variable assignment."),
                  std::string::npos)
            << field;
    }
    // The refused assignments left the field as it was, still holding the 3 set before the loop.
    EXPECT_EQ(Eval("rec.Explode:Get(0)"), "3");

    // The suffix picks the component: V adds to component 1 and P to component 2. ModRolbackV(4)
    // and ModRolbackP(100) thus show as FeedBack 1 and 2, even though the function names do not
    // mention FeedBack.
    Run("rec:ModRolbackV(4) rec:ModRolbackP(100) rec:ModBreakV(2) rec:ModExplodeValP(7)");
    EXPECT_EQ(Eval("rec.FeedBack:Get(1) .. ' ' .. rec.FeedBack:Get(2) .. ' ' .. "
                   "rec.Break:Get(1) .. ' ' .. rec.ExplodeVal:Get(2)"),
              "4 100 2 7");
}

TEST_F(CombatDamageBindingTest, ComponentIndexesOutsideTheRangeWriteNothing)
{
    Run("helper:SelTarget(u20, u10) rec = helper:GetDmgData(0)");
    // Components 0, 1 and 2 take 10, 20 and 30, and Calc adds them up to 60.
    Run("rec:Set(0, 10) rec:Set(1, 20) rec:ModV(2, 30)");
    const std::string all = "rec:Get(0) .. ' ' .. rec:Get(1) .. ' ' .. rec:Get(2) .. ' ' .. "
                            "rec:Calc() .. ' ' .. rec.FeedBack:Get(3)";
    EXPECT_EQ(Eval(all), "10 20 30 60 0");
    // The valid components are 0 to 2, so none of these five calls may write. FeedBack is part of
    // the compared string, so a write that strays into that field would show as well.
    Run("rec:ModV(3, 10) rec:ModP(-1, 10) rec:Set(-1, 7) rec:Set(3, 7) rec:ModV(2147483647, 1)");
    EXPECT_EQ(Eval(all), "10 20 30 60 0");
    EXPECT_EQ(Eval("rec:Get(3) .. ' ' .. rec:Get(-1)"), "0 0");
    Run("rec:ModAllP(1000) rec:ModNoDmgV(-30)");
    // ModAllP counts in thousandths: 10 plus 1000/1000 of 10 is 20. ModNoDmgV works on component
    // 2, where 30 - 30 leaves 0.
    EXPECT_EQ(Eval("rec:Get(0) .. ' ' .. rec:Get(2)"), "20 0");

    // The same for the NPC-side record.
    auto npcHelper = std::make_unique<SDamageHelper>();
    // A launcher of -1 means none, and the record is still made. The assertion stops the test
    // here, since the script below indexes record 0 without a nil check.
    ASSERT_NE(npcHelper->Append(1, 2, -1), nullptr);
    m_lua.Push("npcHelper", npcHelper.get(), "SDamageHelper");
    Run("old = npcHelper:GetUnitData(0) old:Set(0, 4) old:Set(5, 9) old:ModV(3, 10) "
        "old:ModP(-1, 50)");
    // Only Set(0, 4) hits a valid component, so Calc is 4. Reading component 3 gives 0, not an
    // error.
    EXPECT_EQ(Eval("old:Calc() .. ' ' .. old:Get(0) .. ' ' .. old:Get(3)"), "4 4 0");
}

TEST_F(CombatDamageBindingTest, ResultFlagsAndUnits)
{
    Run("helper:SelTarget(u20, u10) helper:SelTarget(u21, u10) rec = helper:GetDmgData(0)");
    Run("rec:ResetResult(5)");
    EXPECT_EQ(Eval("rec:GetResult() .. ' ' .. rec.Result"), "5 5");
    // 1 + 2147483647 wraps to -2147483648, as the dead reference does; ResetResult first replaces
    // the earlier 5 and does not add to it.
    Run("rec:ResetResult(1) rec:ModResult(2147483647)");
    EXPECT_EQ(Eval("rec:GetResult()"), "-2147483648");

    // 5 is binary 101: bit 0 is read by IsExploeded, bit 1 by IsBreaked and bit 2 by IsMinistun.
    Run("rec.Flag = 5");
    EXPECT_EQ(Eval("rec:IsExploeded() .. rec:IsBreaked() .. rec:IsMinistun()"), "101");
    // The second record still has no flag set, and one record without the bit is enough to make an
    // "all" test fail.
    EXPECT_EQ(Eval("helper:IsAllExploeded() .. helper:IsAllMinistun()"), "00");
    // 7 sets the three bits on the second record. The first one has 5, so only the bit for
    // IsAllBreaded is not shared by both.
    Run("helper:GetDmgData(1).Flag = 7");
    EXPECT_EQ(Eval("helper:IsAllExploeded() .. helper:IsAllBreaded() .. helper:IsAllMinistun()"),
              "101");
    // Unsigned fields take numbers as unsigned 32-bit values.
    Run("rec.Applyed = -1");
    // A negative number becomes 0 and one past the top becomes 4294967295: the conversion clamps
    // at both ends and does not wrap.
    EXPECT_EQ(Eval("rec.Applyed"), "0");
    Run("rec.Applyed = 4294967296");
    EXPECT_EQ(Eval("rec.Applyed"), "4294967295");
    EXPECT_NE(ErrorOf("rec.Result = 'x'").find("invalid type in variable assignment."),
              std::string::npos);

    const std::string launcher = std::to_string(Unit(1, 0)->GetCurNpc()->GetPoolIndex());
    m_lua.Push("target", Unit(2, 0)->GetCurNpc(), "SNpc");
    m_lua.Push("targetPre", Unit(2, 0)->GetPreNpc(), "SNpc");
    EXPECT_EQ(Eval("rawequal(rec:GetDamageNpc(), target)"), "true");
    // Without an argument the unit's current NPC comes back; a 1 asks for its previous one.
    EXPECT_EQ(Eval("rawequal(rec:GetDamageNpc(1), targetPre)"), "true");
    EXPECT_EQ(Eval("rec:IsValidToLauncher(" + launcher + ")"), "1");
    EXPECT_EQ(Eval("rawequal(rec:GetTarget(), target)"), "true");
    EXPECT_EQ(Eval("rec:GetLauncher() ~= nil"), "true");

    // DamageUnit is a pointer field, so unlike the compound fields it accepts nil. The functions
    // that go through the unit must then answer nil or 0.
    Run("rec.DamageUnit = nil");
    EXPECT_EQ(Unit(1, 0)->GetDamageHelper()->GetDmgData(0)->DamageUnit, nullptr);
    EXPECT_EQ(Eval("rec:GetDamageNpc()"), "nil");
    EXPECT_EQ(Eval("rec:IsValidToLauncher(" + launcher + ")"), "0");
    EXPECT_EQ(Eval("rec:GetTarget()"), "nil");
    Run("rec.DamageUnit = u21 rec:Clear()");
    // Clear drops both units and the result but leaves Flag at the 5 set earlier, so a script that
    // reuses a record has to set the flag itself.
    EXPECT_EQ(Eval("tostring(rec.DamageUnit) .. ' ' .. tostring(rec.LauncherUnit) .. ' ' .. "
                   "rec.Result .. ' ' .. rec.Flag"),
              "nil nil 0 5");
    EXPECT_EQ(Eval("rec:GetLauncher()"), "nil");
}

TEST_F(CombatDamageBindingTest, NpcSideRecordsAndTheValueList)
{
    auto npcHelper = std::make_unique<SDamageHelper>();
    const int32_t launcher = Unit(1, 0)->GetCurNpc()->GetPoolIndex();
    SNpc* target = Unit(2, 0)->GetCurNpc();
    // Append takes the target's serial, its pool index and the launcher's pool index. The record
    // stores these numbers, and its getters find the NPCs from them.
    ASSERT_NE(npcHelper->Append(target->GetSerial(), target->GetPoolIndex(), launcher), nullptr);
    ASSERT_NE(npcHelper->Append(1, 2, -1), nullptr);
    m_lua.Push("npcHelper", npcHelper.get(), "SDamageHelper");
    m_lua.Push("target", target, "SNpc");
    m_lua.Push("launcher", Unit(1, 0)->GetCurNpc(), "SNpc");

    EXPECT_EQ(Eval("npcHelper:GetUnitCnt()"), "2");
    for (const char* index : {"-1", "2"})
        EXPECT_EQ(Eval(std::string("npcHelper:GetUnitData(") + index + ")"), "nil") << index;
    Run("first = npcHelper:GetUnitData(0) second = npcHelper:GetUnitData(1)");
    EXPECT_EQ(Eval("rawequal(first:GetLauncher(), launcher)"), "true");
    EXPECT_EQ(Eval("rawequal(first:GetTarget(), target)"), "true");
    EXPECT_EQ(Eval("first:GetTargetIdx()"), std::to_string(target->GetPoolIndex()));
    // A record without a launcher has none to give.
    EXPECT_EQ(Eval("second:GetLauncher()"), "nil");
    // Serial 1 at index 2 matches no NPC on this bench, so the target is nil although the record
    // exists.
    EXPECT_EQ(Eval("second:GetTarget()"), "nil");

    // ModExplodeV changes the explode value only. IsExploeded stays 0 until the flag is set below,
    // where 3 turns on bits 0 and 1.
    Run("first:ResetResult(-8) first:ModExplodeV(12)");
    EXPECT_EQ(Eval("first:GetResult() .. ' ' .. first:GetExplode() .. ' ' .. "
                   "first:IsExploeded() .. first:IsBreaked()"),
              "-8 12 00");
    npcHelper->GetUnitData(0)->Flag = 3;
    EXPECT_EQ(Eval("first:IsExploeded() .. first:IsBreaked()"), "11");
    Run("npcHelper:Clear()");
    // `first` was taken before Clear and can still be read; its target index has gone back to -1.
    EXPECT_EQ(Eval("npcHelper:GetUnitCnt() .. ' ' .. tostring(npcHelper:GetUnitData(0)) .. ' ' "
                   ".. first:GetTargetIdx()"),
              "0 nil -1");

    // The script receives a pointer to this local, so the global `env` may be used only until the
    // test body ends.
    SCapCombatEnv env;
    env.Values() = {5, 4294967295u};
    m_lua.Push("env", &env, "SCapCombatEnv");
    // Past either end the list answers 0 and not nil, so a script must compare with GetCnt to tell
    // a stored 0 from a bad index. The largest unsigned value arrives without turning negative.
    EXPECT_EQ(Eval("env:GetCnt() .. ' ' .. env:GetByIdx(0) .. ' ' .. env:GetByIdx(1) .. ' ' .. "
                   "env:GetByIdx(2) .. ' ' .. env:GetByIdx(-1)"),
              "2 5 4294967295 0 0");
}

TEST_F(CombatDamageBindingTest, ActionStatesMoveTheirFramesAndShareTheirPosition)
{
    SActState* state = Unit(1, 0)->GetCurActState();
    m_lua.Push("state", state, "SActState");
    // Clear first, so the frames start from known values. MoveActFrame(3) shifts four of them, 2,
    // 3, 4 and 5 to 5, 6, 7 and 8, and leaves PreRunFrame at 1.
    Run("state:Clear() state.PreRunFrame = 1 state.ActEndFrame = 2 state.CastSkillFrame = 3 "
        "state.MoveBackFrame = 4 state.TargetEndFrame = 5 state:MoveActFrame(3)");
    EXPECT_EQ(Eval("table.concat({state.PreRunFrame, state.ActEndFrame, state.CastSkillFrame, "
                   "state.MoveBackFrame, state.TargetEndFrame}, ',')"),
              "1,5,6,7,8");
    // The state counts as null while it has no skill, whatever its frames hold; SetSkillId(5)
    // below ends that.
    EXPECT_EQ(Eval("state:IsNull()"), "1");
    Run("state:SetSkillId(5) state:SetActStep(-2) state.ActDir = 300");
    EXPECT_EQ(Eval("state:IsNull() .. ' ' .. state.SkillId .. ' ' .. state.ActStep"), "0 5 -2");
    EXPECT_EQ(state->ActDir, 300);
    // The skill id is clamped like the unsigned fields, so -1 ends as 0. ActStep is signed and
    // kept its -2 above.
    Run("state:SetSkillId(-1)");
    EXPECT_EQ(Eval("state.SkillId"), "0");

    Run("state.TriggerPos.X = 9");
    EXPECT_EQ(state->TriggerPos.x, 9);
    // Reading TriggerPos gives a reference, but assigning to it copies: the later p.X = 100 does
    // not reach the state, which keeps 1 and 3.
    Run("p = SLogicVector:new_local(1, 2, 3) state.TriggerPos = p p.X = 100");
    EXPECT_EQ(state->TriggerPos.x, 1);
    EXPECT_EQ(state->TriggerPos.z, 3);
    EXPECT_NE(ErrorOf("state.TriggerPos = nil").find("invalid type in variable assignment."),
              std::string::npos);
    Run("state:Clear()");
    EXPECT_EQ(Eval("state:IsNull() .. ' ' .. state.TriggerPos.X .. ' ' .. state.ActDir"), "1 0 0");
}
} // namespace
