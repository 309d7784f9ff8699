/*
 * Checks how scripts see combat records, the frame infos and the helper that produces them. Most
 * tests call a helper method from Lua; OnCombatInfoCome builds a record and hands it to the hooked
 * G_CombatMgr.ShowCombatInfo, which copies what it needs into the global TSeen, and TakeSeen then
 * reads and resets that global. Two standing records, record and other, serve the tests of field
 * access and assignment. The last tests keep Lua handles beyond the life of the C++ object behind
 * them and expect an error instead of a read of dead memory.
 */
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <tolua++.h>

#include "client/logic/action/SNpcCombatEFHelper.h"
#include "client/logic/npc/SCombatInfoDesc.h"
#include "tests/client/logic/actor/TNpcCombatFixture.h"
#include "tests/client/logic/actor/TRepresentFakes.h"
#include "tests/client/scriptapi/TActorBindingTest.h"
#include "tests/client/scriptapi/TBindingProbe.h"

// The combat records and the combat-effect helper of the owner monster, on
// the combat display's bench with client_all opened on its script state. The
// records a script sees come from G_CombatMgr.ShowCombatInfo, whose hook
// writes the fields it was shown into TSeen.
namespace
{
// Lua that lists the fields of record `desc`, comma-separated.
const char* const SEEN_FIELDS =
    "local n = desc.Param.Normal "
    "TSeen = table.concat({desc.GroupIdx, desc.ReciveNpcID, desc.ComabatType, desc.Severity, "
    "desc.CastID, desc.Dot, desc.LifePercent, desc.HitFlag, desc.Frame, '[' .. n.HitEf, "
    "n.BeatenEf, n.CallbackEf .. ']', n.SelfUserFunc, n.TargetUserFunc, n.Param1, n.Param2, "
    "n.Param3, n.Param4, desc.Weakness}, ',')";

class NpcCombatInfoBindingTest : public TNpcCombatFixture
{
protected:
    void SetUp() override
    {
        TNpcCombatFixture::SetUp();
        // Needs the script state that the base SetUp made; every later push and Run goes through
        // this probe.
        m_lua.Open(&Script());
        L = m_lua.L;
        StartCombat();
        m_lua.Push("owner", Npc(m_owner), "SNpc");
        // Lua gets the addresses of these fixture members, not copies, so a test can write through
        // Lua and check the C++ member, or the reverse.
        m_lua.Push("now", &m_now, "SNpcSyncCombatElemType");
        m_lua.Push("record", &m_record, "SCombatInfoDesc");
        m_lua.Push("other", &m_other, "SCombatInfoDesc");
        // The receiver is handed to scripts as its serial number, because OnCombatInfoCome takes a
        // number there and not an NPC object.
        Run("helper = owner:GetCombatHelper() receiver = " + std::to_string(Serial(m_receiver)));
        // The fields are flattened to text inside the hook because the record is valid only during
        // the call.
        Script().Hook("G_CombatMgr.ShowCombatInfo", std::string("function(self, caster, "
                                                                "target, desc) ") +
                                                        SEEN_FIELDS + " end");
        // Drops what the setup itself journaled, so a test sees only the effects of its own calls.
        Journal().Clear();
    }

    void Run(const std::string& code) { m_lua.Run(code); }
    std::string Eval(const std::string& expression) { return m_lua.Eval(expression); }
    std::string ErrorOf(const std::string& code) { return m_lua.ErrorOf(code); }
    // The fields the last shown record held ("" when none was shown), then forgets them.
    std::string TakeSeen()
    {
        // The global is reset after each read, so a later call that shows nothing cannot pass on
        // the strength of an older record.
        const std::string seen = Eval("TSeen or ''");
        Run("TSeen = nil");
        return seen;
    }

    TBindingProbe m_lua;
    lua_State* L = nullptr;
    SNpcSyncCombatElemType m_now = npc_sync_combat_elem_now;
    SCombatInfoDesc m_record;
    SCombatInfoDesc m_other;
};

// The same bench with the NPCs' models' units going to the journal.
class NpcCombatInfoModelBindingTest : public NpcCombatInfoBindingTest
{
protected:
    // Installed before the bench makes the NPCs' models.
    TNpcRepresentUnits m_units{&Journal()};
};

TEST_F(NpcCombatInfoBindingTest, HelperAndRecordsExposeExactlyTheirMembers)
{
    TExpectClassSurface(L, "SNpcCombatEFHelper",
                        {"GetCurDlySkillTicket", "GetCurDlySkillAFGroupIdx", "IsClean",
                         "GetCurDlySkillAFId", "OnCombatInfoCome", "OnDlySkillOut", "ClearDlyInfo",
                         "ClientAutoSkillResult", "NotifylDmgCallBack", "OnDlySkillCancel",
                         "OnDlySkillDone", "OnDead", "OnDmgEndTrigger", "PauseShake",
                         "ShowSelfHurtEf", "ShowHitEF", "NotifyCombatInfo", "GetDlyInfo"});
    // Expected accessor names for one record class, comma-separated in alphabetical order because
    // TKeys sorts them. A name listed under getters but not under setters is read-only for
    // scripts, as the three effect names are.
    struct Case
    {
        const char* record;
        const char* getters;
        const char* setters;
    };
    const Case cases[] = {
        {"SCombatInfoNormalParam",
         "BeatenEf,CallbackEf,HitEf,Param1,Param2,Param3,Param4,SelfUserFunc,TargetUserFunc",
         "Param1,Param2,Param3,Param4,SelfUserFunc,TargetUserFunc"},
        {"SCombatInfoParam", "Normal", "Normal"},
        {"SCombatInfoDesc",
         "CastID,ComabatType,Dot,ElemType,Frame,GroupIdx,HitFlag,LifePercent,Param,ReciveNpcID,"
         "Severity,Weakness",
         "CastID,ComabatType,Dot,ElemType,Frame,GroupIdx,HitFlag,LifePercent,Param,ReciveNpcID,"
         "Severity,Weakness"},
        {"SDlyInfo", "OneTimesFlag", "OneTimesFlag"},
    };
    // Sorting is needed because pairs visits keys in no fixed order. A missing accessor table
    // counts as empty, so it yields an empty list instead of an error.
    Run("function TKeys(t) local r = {} for k in pairs(t or {}) do r[#r + 1] = k end "
        "table.sort(r) return table.concat(r, ',') end");
    for (const Case& c : cases)
    {
        const std::string name = c.record;
        // rawget looks at the class's own table only, so an accessor found through a metatable
        // would not count.
        EXPECT_EQ(Eval("TKeys(rawget(" + name + ", '.get'))"), c.getters) << name;
        EXPECT_EQ(Eval("TKeys(rawget(" + name + ", '.set'))"), c.setters) << name;
        TExpectClassSurface(L, c.record, {});
        // Without a constructor scripts can only receive records, not make them.
        EXPECT_EQ(Eval("rawget(" + name + ", 'new')"), "nil") << name;
    }
    // The element type is a type only.
    EXPECT_EQ(Eval("SNpcSyncCombatElemType"), "nil");
    // The value still carries its type name although no class table of that name exists.
    EXPECT_EQ(Eval("tolua.type(now)"), "SNpcSyncCombatElemType");
}

TEST_F(NpcCombatInfoBindingTest, CombatInfoTakesItsDefaultsAndNoMoreThanItsArguments)
{
    // Seven arguments are the minimum. The rest take defaults: life percent -1, hit flag and frame
    // 0, empty names, both user functions 0, the four parameters -1 and the last field 0.
    Run("helper:OnCombatInfoCome(-2, receiver, 0, now, 4, 1, -50)");
    EXPECT_EQ(TakeSeen(), "-2," + std::to_string(Serial(m_receiver)) +
                              ",0,4,1,-50,-1,0,0,[,,],0,0,-1,-1,-1,-1,0");

    // Different values in most positions reveal swapped arguments: 30 must arrive as the life
    // percent, 6 as the frame, 11 to 14 as the four parameters and 21 as the last field.
    const std::string all = "helper:OnCombatInfoCome(-2, receiver, 0, now, 4, 1, -50, 30, 0, 6, "
                            "'hit', 'beaten', 'back', 0, 0, 11, 12, 13, 14, ";
    Run(all + "0, 21)");
    const std::string seen = TakeSeen();
    EXPECT_EQ(seen, "-2," + std::to_string(Serial(m_receiver)) +
                        ",0,4,1,-50,30,0,6,[hit,beaten,back],0,0,11,12,13,14,21");
    // The twentieth number is taken and changes nothing.
    Run(all + "-77, 21)");
    EXPECT_EQ(TakeSeen(), seen);
    // In turn: 22 arguments where 21 are the limit, six where seven are needed, then nil and a
    // plain number in place of the element type.
    for (const char* call : {"helper:OnCombatInfoCome(-2, receiver, 0, now, 4, 1, -50, 30, 0, 6, "
                             "'a', 'b', 'c', 0, 0, 1, 2, 3, 4, 0, 21, 22)",
                             "helper:OnCombatInfoCome(-2, receiver, 0, now, 4, 1)",
                             "helper:OnCombatInfoCome(-2, receiver, 0, nil, 4, 1, -50)",
                             "helper:OnCombatInfoCome(-2, receiver, 0, 1, 4, 1, -50)"})
    {
        const std::string error = ErrorOf(call);
        EXPECT_NE(error.find("error in function 'OnCombatInfoCome'."), std::string::npos)
            << call << ": " << error;
    }
    // TSeen was reset by the previous read, so an empty result means that none of the refused
    // calls reached the show.
    EXPECT_EQ(TakeSeen(), "");
}

TEST_F(NpcCombatInfoModelBindingTest, LongEffectNamesAreCutToTheirFields)
{
    Run("long = string.rep('h', 100)");
    // Replaces the hook from SetUp. It reports lengths, plus whether the cut name is still the
    // start of the original.
    Script().Hook("G_CombatMgr.ShowCombatInfo",
                  "function(self, caster, target, desc) local n = desc.Param.Normal "
                  "TSeen = #n.HitEf .. ',' .. #n.BeatenEf .. ',' .. #n.CallbackEf .. ',' .. "
                  "tostring(n.HitEf == string.rep('h', 63)) end");
    Run("helper:OnCombatInfoCome(-2, receiver, 0, now, 4, 1, -50, -1, 0, 0, long, "
        "string.rep('b', 64), string.rep('c', 63))");
    // Each name field keeps 63 characters: 100 and 64 are both cut to 63, and a name of exactly 63
    // passes whole.
    EXPECT_EQ(TakeSeen(), "63,63,63,true");
    // On the way to the damage trigger the names stay the caller's: the unit's trigger record
    // refuses what does not fit.
    ASSERT_NE(StartDelayedSkill(), 0u);
    Journal().Clear();
    Run("helper:NotifylDmgCallBack(receiver, 0, 0, long, nil, 'c')");
    // The owner's model gets the trigger with the whole hit name.
    const std::vector<std::string> armed = Journal().Matching("Unit.SetActionTrigger");
    // Just one trigger is set, although the call also names a receiver.
    ASSERT_EQ(armed.size(), 1u);
    // rfind with start position 0 and result 0 is a prefix test; the comma after the handle keeps
    // handle 1 from matching handle 10.
    EXPECT_EQ(armed[0].rfind("Unit.SetActionTrigger(" +
                                 std::to_string(Npc(m_owner)->GetRepresent().GetActiveUnit()) +
                                 ", ",
                             0),
              0u)
        << armed[0];
    EXPECT_NE(armed[0].find("\"" + std::string(100, 'h') + "\""), std::string::npos) << armed[0];
}

TEST_F(NpcCombatInfoBindingTest, RecordFieldsReadAsReferencesAndCopyOnAssignment)
{
    // The field is signed in C++ but read by Lua as an unsigned 32-bit number, so -1 comes back as
    // 4294967295.
    Run("record.ComabatType = -1");
    EXPECT_EQ(m_record.ComabatType, -1);
    EXPECT_EQ(Eval("record.ComabatType"), "4294967295");
    // Writing that reading back does not restore -1: the value is above the signed maximum and
    // stops at 2147483647.
    Run("record.ComabatType = 4294967295");
    EXPECT_EQ(m_record.ComabatType, 2147483647);
    // Unsigned fields stop at their limits, -1 at 0 and 4294967296 at 4294967295, while fractions
    // are cut toward zero, -2.7 to -2.
    Run("record.ReciveNpcID = -1 record.Dot = -2.7 record.HitFlag = 4294967296");
    EXPECT_EQ(Eval("record.ReciveNpcID .. ',' .. record.Dot .. ',' .. record.HitFlag"),
              "0,-2,4294967295");

    // Both steps of the path yield references into the record, so the write lands in m_record
    // itself.
    Run("record.Param.Normal.Param1 = 9");
    EXPECT_EQ(m_record.Param.Normal.Param1, 9);
    // Repeated reads give one and the same Lua handle, so scripts may compare them by identity.
    EXPECT_EQ(Eval("rawequal(record.Param.Normal, record.Param.Normal)"), "true");

    m_other.Param.Normal.Param2 = 22;
    m_other.Param.Normal.TargetUserFunc = 5;
    m_other.SetNames("spark", "", "echo");
    m_other.ElemType = npc_sync_combat_elem_plain;
    Run("record.Param = other.Param");
    // The whole block was copied, including fields never set on the source: the 9 written above
    // gives way to the default -1.
    EXPECT_EQ(m_record.Param.Normal.Param1, -1);
    EXPECT_EQ(m_record.Param.Normal.Param2, 22);
    EXPECT_EQ(m_record.Param.Normal.TargetUserFunc, 5);
    EXPECT_STREQ(m_record.Param.Normal.HitEf, "spark");
    EXPECT_STREQ(m_record.Param.Normal.CallbackEf, "echo");
    // Changed after the first copy, so finding 33 in the record shows that assigning the inner
    // block copies as well.
    m_other.Param.Normal.Param3 = 33;
    Run("record.Param.Normal = other.Param.Normal");
    EXPECT_EQ(m_record.Param.Normal.Param3, 33);
    Run("record.ElemType = other.ElemType");
    EXPECT_EQ(m_record.ElemType, npc_sync_combat_elem_plain);

    // Nil, a bare number for the element type, text for a number and an object of another record
    // class are all refused.
    for (const char* call :
         {"record.ElemType = nil", "record.Param = nil", "record.Param.Normal = nil",
          "record.ElemType = 3", "record.Dot = 'x'", "record.Param = other"})
    {
        const std::string error = ErrorOf(call);
        EXPECT_NE(error.find("invalid type in variable assignment."), std::string::npos)
            << call << ": " << error;
    }
    EXPECT_EQ(m_record.ElemType, npc_sync_combat_elem_plain);

    // The names have no setter: assigning one is an error, the record's text stays as it was.
    EXPECT_NE(ErrorOf("record.Param.Normal.HitEf = 'changed'")
                  .find("attempt to set read-only variable 'HitEf'"),
              std::string::npos);
    EXPECT_STREQ(m_record.Param.Normal.HitEf, "spark");
    EXPECT_EQ(Eval("record.Param.Normal.HitEf"), "spark");
    const std::string error = ErrorOf("helper:ShowHitEF(nil)");
    EXPECT_NE(error.find("error in function 'ShowHitEF'."), std::string::npos) << error;
}

TEST_F(NpcCombatInfoBindingTest, DelayedSkillRowsAnswerWithoutADelayedSkill)
{
    // The idle state: ticket 0, group -1, id 0 and clean. The group's idle value is -1, not 0.
    EXPECT_EQ(Eval("helper:GetCurDlySkillTicket() .. ',' .. helper:GetCurDlySkillAFGroupIdx() "
                   ".. ',' .. helper:GetCurDlySkillAFId() .. ',' .. helper:IsClean()"),
              "0,-1,0,1");
    EXPECT_EQ(Eval("helper:OnDlySkillOut(nil)"), "0");
    EXPECT_EQ(Eval("helper:GetCurDlySkillTicket()"), "0");
    const uint32_t ticket = StartDelayedSkill();
    ASSERT_NE(ticket, 0u);
    EXPECT_EQ(Eval("helper:GetCurDlySkillTicket() .. ',' .. helper:GetCurDlySkillAFId()"),
              std::to_string(ticket) + ",1");
    // With no target the call answers 0 and leaves the running skill's ticket in place.
    EXPECT_EQ(Eval("helper:OnDlySkillOut(nil) .. ',' .. helper:GetCurDlySkillTicket()"),
              "0," + std::to_string(ticket));
    Journal().Clear();
    // Without a target the client's own results are none.
    const int32_t lent = Lent();
    Run("helper:ClientAutoSkillResult(100) helper:ClientAutoSkillResult(100, 50, nil, 7)");
    // Neither form may take a held result, which would raise the count, or leave a journal entry.
    EXPECT_EQ(Lent(), lent);
    EXPECT_TRUE(Journal().Take().empty());
    Run("helper:OnDlySkillDone() helper:OnDmgEndTrigger(1, 2, 3)");
    EXPECT_TRUE(Journal().Take().empty());
}

TEST_F(NpcCombatInfoBindingTest, FrameInfosAreTheHelpersUntilCleared)
{
    EXPECT_EQ(Eval("helper:GetDlyInfo(5)"), "nil");
    // A life result that pauses the caster marks its frame once.
    Run("helper:OnCombatInfoCome(-2, receiver, 0, now, 4, 1, -50, -1, 1, 5)");
    ASSERT_NE(Owner().GetDlyInfo(5), nullptr);
    EXPECT_EQ(Eval("tolua.type(helper:GetDlyInfo(5))"), "SDlyInfo");
    EXPECT_EQ(Eval("helper:GetDlyInfo(5).OneTimesFlag"),
              std::to_string(Owner().GetDlyInfo(5)->OneTimesFlag));
    // The full unsigned 32-bit range survives the setter, unlike the signed fields of the record.
    Run("helper:GetDlyInfo(5).OneTimesFlag = 4294967295");
    EXPECT_EQ(Owner().GetDlyInfo(5)->OneTimesFlag, 0xFFFFFFFFu);
    // Asking for a frame that was never marked must not create an info for it.
    EXPECT_EQ(Eval("helper:GetDlyInfo(6)"), "nil");
    Run("helper:ClearDlyInfo()");
    EXPECT_EQ(Eval("helper:GetDlyInfo(5)"), "nil");
}

TEST_F(NpcCombatInfoBindingTest, AFrameInfoKeptPastItsClearingDiesWithIt)
{
    // By the script's own call and by the helper's start for its next owner.
    for (const bool script : {true, false})
    {
        // Each pass makes a fresh info, since the previous pass ended with the old one cleared.
        Run("helper:OnCombatInfoCome(-2, receiver, 0, now, 4, 1, -50, -1, 1, 5) "
            "kept = helper:GetDlyInfo(5)");
        // Proves the handle is alive first, so that the errors below can only come from the
        // clearing.
        ASSERT_NE(Eval("kept.OneTimesFlag"), "nil") << script;
        if (script)
            Run("helper:ClearDlyInfo()");
        else
            Owner().Init(m_owner);
        // Reading and writing are tried separately because they go through different accessors.
        EXPECT_NE(ErrorOf("return kept.OneTimesFlag").find("attempt to use the destroyed SDlyInfo"),
                  std::string::npos)
            << script;
        EXPECT_NE(ErrorOf("kept.OneTimesFlag = 1").find("attempt to use the destroyed SDlyInfo"),
                  std::string::npos)
            << script;
    }
}

TEST_F(NpcCombatInfoBindingTest, AShownRecordKeptPastItsShowDiesWithIt)
{
    // The record shown is the helper's for the show only: a copy on its stack, or a held result
    // given back after it.
    Script().Hook("G_CombatMgr.ShowCombatInfo",
                  "function(self, caster, target, desc) kept = desc keptParam = desc.Param.Normal "
                  "TSeen = desc.Frame end");
    Run("helper:OnCombatInfoCome(-2, receiver, 0, now, 4, 1, -50, -1, 0, 6)");
    ASSERT_EQ(TakeSeen(), "6");
    // The handle to the inner parameter block dies along with the record that contains it, and the
    // error names the type of the handle used, not that of the outer record.
    for (const auto& [use, type] : std::vector<std::pair<const char*, const char*>>{
             {"return kept.Frame", "SCombatInfoDesc"},
             {"kept.Frame = 1", "SCombatInfoDesc"},
             {"return keptParam.Param1", "SCombatInfoNormalParam"}})
        EXPECT_NE(ErrorOf(use).find(std::string("attempt to use the destroyed ") + type),
                  std::string::npos)
            << use << ": " << ErrorOf(use);
    // The next show hands a live record.
    Run("helper:OnCombatInfoCome(-2, receiver, 0, now, 4, 1, -50, -1, 0, 7)");
    // A later record must be readable even if it occupies the same memory as the dead one.
    EXPECT_EQ(TakeSeen(), "7");
}
} // namespace
