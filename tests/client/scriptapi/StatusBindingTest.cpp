/*
 * Checks the Lua side of statuses, the status list of an NPC and the status module. Scripts add,
 * find, change and remove statuses through the handles list and other, while some checks read the
 * same objects or the pool's use count from C++. Removing a status and giving it back to the pool
 * are separate steps, and several tests depend on which of the two a call performs. Handles must
 * stop working once their object is released, even if its slot is used again.
 */
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "client/logic/combat/SNpcStatusList.h"
#include "client/logic/combat/SStatus.h"
#include "client/logic/combat/SStatusMgr.h"
#include "client/logic/combat/SStatusPool.h"
#include "tests/client/logic/combat/TStatusBench.h"
#include "tests/client/scriptapi/TActorBindingTest.h"
#include "tests/client/scriptapi/TBindingProbe.h"

// Statuses, status lists and the status module on the status bench with
// client_all opened on its script state: `list` is the status list of the
// wolf `wolf` (its pool index), `other` the list of a second wolf. Template 1
// lasts 50 with extra parameter 0 at 11 and piles up to 3, template 2 is of
// category 6, templates 3 and 4 are plain.
namespace
{
class StatusBindingTest : public TStatusBench
{
protected:
    // The order matters: the templates have to exist before statuses are added, and the wolves
    // must have entered before their lists can be looked up and pushed.
    void SetUp() override
    {
        TStatusBench::SetUp();
        StartStatuses(
            {{{"status_persist", "50"}, {"status_extra_param_0", "11"}, {"status_pilecount", "3"}},
             {{"status_category_0", "6"}},
             {},
             {}});
        m_wolf = Enter(WOLF, {2000, 2000, 0});
        m_other = Enter(WOLF, {2100, 2000, 0});
        m_lua.Open(&Script());
        // The handle refers to the list the wolf itself uses, so C++ checks through
        // StatusList(m_wolf) see what the scripts did.
        m_lua.Push("list", &StatusList(m_wolf), "SNpcStatusList");
        m_lua.Push("other", &StatusList(m_other), "SNpcStatusList");
        Run("wolf = " + std::to_string(m_wolf));
        Journal().Clear();
    }

    // Empties both lists while the wolves and the bench still exist, then lets the base class take
    // them down. After the base teardown the indices could no longer be relied on to reach a list.
    void TearDown() override
    {
        StatusList(m_wolf).ClearAll();
        StatusList(m_other).ClearAll();
        TStatusBench::TearDown();
    }

    void Run(const std::string& code) { m_lua.Run(code); }
    std::string Eval(const std::string& expression) { return m_lua.Eval(expression); }
    std::string ErrorOf(const std::string& code) { return m_lua.ErrorOf(code); }

    TBindingProbe m_lua;
    int32_t m_wolf = -1;
    int32_t m_other = -1;
};
} // namespace

TEST_F(StatusBindingTest, EveryClassHoldsExactlyItsRows)
{
    // GetParam is named twice here; the comparison works on sets, so a repeated name counts once.
    TExpectClassSurface(m_lua.L, "SStatus",
                        {"GetID",
                         "GetTempID",
                         "GetPersist",
                         "GetTotalPersist",
                         "GetCurPileCount",
                         "GetParam",
                         "GetIcon",
                         "GetIconText",
                         "GetIconTextColor",
                         "GetDesc",
                         "GetDescParamAffect",
                         "GetCustomDesc",
                         "GetName",
                         "GetTarget",
                         "GetLauncher",
                         "GetIntVal",
                         "SetIntVal",
                         "ModIntVal",
                         "GetUIntVal",
                         "SetUIntVal",
                         "GetParam",
                         "DecPile",
                         "GetLife",
                         "GetType"});
    TExpectClassSurface(m_lua.L, "SNpcStatusList",
                        {"ClearAll",
                         "PushStatus",
                         "RmvStatusByID",
                         "IsHaveStatusByTemplateID",
                         "FilterStatusByTemplateId",
                         "FilterStatusyByTemplateIDUInt",
                         "IsHaveStatusByGroupID",
                         "IsHaveStatusByCate",
                         "BeginInterator",
                         "NextIterator",
                         "FindStatusInstanceByID",
                         "FindStatusByTpltID",
                         "AddStatus",
                         "RmvStatusByTemplateID",
                         "DecPileByTemplateID",
                         "RmvStatusByCate",
                         "DecPileByID",
                         "RmvAll",
                         "GetStatusPileCount",
                         "GetStatusCateCount",
                         "DirectRmvAll",
                         "OnCommonEvent",
                         "OnDeathIn",
                         "OnDeathOut",
                         "OnBloodDmgIn",
                         "OnManaDmgIn",
                         "OnCommonFilter",
                         "OnDotIn",
                         "OnDotOut",
                         "OnSkillOut",
                         "OnSkillIn",
                         "OnChgMap",
                         "OnChgMapDone",
                         "OnStatusIn",
                         "OnStatusOut"});
    TExpectClassSurface(m_lua.L, "SStatusMgr", {"IsCate", "GetDescStatus"});
    for (const char* name : {"SStatus", "SNpcStatusList", "SStatusMgr"})
    {
        // With no 'new' a script cannot construct these objects, and with no '.collector' the
        // class has no destructor of its own for Lua's garbage collection to run.
        EXPECT_EQ(Eval(std::string("rawget(") + name + ", 'new')"), "nil") << name;
        EXPECT_EQ(Eval(std::string("rawget(") + name + ", '.collector')"), "nil") << name;
        EXPECT_EQ(Eval(std::string("rawget(") + name + ", 'GetNumAsInt')"), "nil") << name;
    }
    // The module publishes itself.
    EXPECT_EQ(Eval("tolua.type(StatusMgr) .. ' ' .. StatusMgr:IsCate(2, 6) .. "
                   "StatusMgr:IsCate(2, 0) .. StatusMgr:IsCate(1, 6)"),
              "SStatusMgr 100");
}

TEST_F(StatusBindingTest, AddStatusReturnsTheNewInstanceOrZero)
{
    Run("id = list:AddStatus(wolf, 1)");
    // The id is negative in C++ but reaches the script as unsigned: -1000 becomes 4294967296 -
    // 1000 = 4294966296.
    EXPECT_EQ(Eval("id"), std::to_string(static_cast<uint32_t>(-1000)));
    Run("s = list:FindStatusInstanceByID(id)");
    EXPECT_EQ(Eval("s:GetTempID() .. ' ' .. s:GetPersist() .. ' ' .. s:GetTotalPersist() .. ' ' "
                   ".. s:GetCurPileCount()"),
              "1 50 50 1");
    EXPECT_EQ(Eval("s:GetIntVal(0) .. s:GetIntVal(1) .. s:GetIntVal(2) .. s:GetIntVal(3)"), "0000");
    // The wolf adds the status to its own list, so target and launcher are one NPC and come back
    // as the same Lua object.
    EXPECT_EQ(Eval("rawequal(s:GetTarget(), s:GetLauncher()) and s:GetTarget():GetIndex() == wolf"),
              "true");
    // A second add of the template piles onto the first.
    EXPECT_EQ(Eval("list:AddStatus(wolf, 1)"), "0");
    // The 0 above does not mean failure: the pile grew from 1 to 2, still under the limit of 3,
    // but no new instance was made. The script has to read the pile count to tell this from an
    // unknown template.
    EXPECT_EQ(Eval("s:GetCurPileCount() .. ' ' .. list:GetStatusPileCount(1)"), "2 2");
    // The two values after the event values land in slots 0 and 1; negatives arrive as 0.
    Run("id3 = list:AddStatus(wolf, 3, 0, 0, 4294967295, -5)");
    // Slot 0 holds the 32 bits of 4294967295, which read as -1 when taken as signed.
    EXPECT_EQ(Eval("list:FindStatusByTpltID(3):GetIntVal(0) .. ' ' .. "
                   "list:FindStatusByTpltID(3):GetUIntVal(1)"),
              "-1 0");
    EXPECT_EQ(Eval("list:AddStatus(wolf, 99)"), "0");
    // Taken before template 2 is added, so that the ones further down are known to come from that
    // status.
    EXPECT_EQ(Eval("list:IsHaveStatusByCate(6) .. list:GetStatusCateCount(6)"), "00");
    Run("list:AddStatus(wolf, 2)");
    EXPECT_EQ(Eval("list:IsHaveStatusByCate(6) .. list:GetStatusCateCount(6) .. "
                   "list:IsHaveStatusByGroupID(102) .. list:IsHaveStatusByTemplateID(2)"),
              "1111");

    // The walk visits the list in order.
    Run("list:BeginInterator() seen = {} repeat local n = list:NextIterator() "
        "if n then seen[#seen + 1] = n:GetTempID() end until n == nil");
    // The order is that of adding, not of the template ids. The piled second add of template 1 and
    // the refused template 99 left no entries.
    EXPECT_EQ(Eval("table.concat(seen, ',')"), "1,3,2");
}

TEST_F(StatusBindingTest, ValueSlotsAndParameters)
{
    Run("list:AddStatus(wolf, 1) s = list:FindStatusByTpltID(1)");
    // The signed and unsigned calls work on the same 32-bit slots, so each value is written in one
    // form and read in the other. ModIntVal adds to the slot, and 2147483647 + 1 wraps round to
    // -2147483648.
    Run("s:SetUIntVal(0, 4294967295) s:SetIntVal(1, -1) s:SetIntVal(2, 2147483647) "
        "s:ModIntVal(2, 1)");
    EXPECT_EQ(Eval("s:GetIntVal(0) .. ' ' .. s:GetUIntVal(1) .. ' ' .. s:GetIntVal(2)"),
              "-1 4294967295 -2147483648");
    // The slots run from 0 to 7. Writes to 8 and -1 must be ignored; the loop below reads the
    // eight slots from C++ to see that none was touched.
    Run("s:SetIntVal(8, 1) s:SetUIntVal(-1, 1) s:ModIntVal(8, 1)");
    SStatus* status = StatusList(m_wolf).FindStatusByTpltID(1);
    const std::vector<int32_t> slots{-1, -1, INT32_MIN, 0, 0, 0, 0, 0};
    for (int32_t i = 0; i < 8; ++i)
        EXPECT_EQ(status->GetIntVal(static_cast<uint32_t>(i)), slots[i]) << i;
    EXPECT_EQ(Eval("s:GetIntVal(8) .. s:GetUIntVal(-1)"), "00");

    // Parameter 0 is the 11 set in the template. A parameter the template leaves out and an index
    // below the range both give 0.
    EXPECT_EQ(Eval("s:GetParam(0) .. ' ' .. s:GetParam(3) .. ' ' .. s:GetParam(-1)"), "11 0 0");
    // A string fits neither form of GetParam, and the error still carries the function's name.
    EXPECT_NE(ErrorOf("s:GetParam('x')").find("error in function 'GetParam'."), std::string::npos);
    EXPECT_EQ(Eval("s:GetName() .. ' ' .. s:GetIcon()"), "status1 icon1");
}

TEST_F(StatusBindingTest, FiltersCompareSlotZero)
{
    // Slot 0 is the first value after the two event values: 7 for template 3 and the largest
    // unsigned value for template 4.
    Run("list:AddStatus(wolf, 3, 0, 0, 7) list:AddStatus(wolf, 4, 0, 0, 4294967295)");
    // The signed filter wants an equal value, and without one the presence of the template is
    // enough. The unsigned filter is no equality test: a stored 7 passes for 0 as well as for 7.
    // Without a value it refuses 7 but accepts 4294967295. The -1 arrives as 0 and so passes too,
    // and template 1 is not in the list.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"list:FilterStatusByTemplateId(3)", "1"},
        {"list:FilterStatusByTemplateId(3, 7)", "1"},
        {"list:FilterStatusByTemplateId(3, 8)", "0"},
        {"list:FilterStatusyByTemplateIDUInt(3)", "0"},
        {"list:FilterStatusyByTemplateIDUInt(4)", "1"},
        {"list:FilterStatusyByTemplateIDUInt(3, 0)", "1"},
        {"list:FilterStatusyByTemplateIDUInt(3, -1)", "1"},
        {"list:FilterStatusyByTemplateIDUInt(3, 7)", "1"},
        {"list:FilterStatusyByTemplateIDUInt(1, 0)", "0"}};
    for (const auto& filter : cases)
        EXPECT_EQ(Eval(filter.first), filter.second) << filter.first;
}

TEST_F(StatusBindingTest, RemovalsAsTheirRowsSay)
{
    Run("list:AddStatus(wolf, 3) list:AddStatus(wolf, 4) list:AddStatus(wolf, 2)");
    // RmvAll removes the first status only.
    Run("list:RmvAll()");
    EXPECT_EQ(Eval("list:IsHaveStatusByTemplateID(3) .. list:IsHaveStatusByTemplateID(4) .. "
                   "list:IsHaveStatusByTemplateID(2)"),
              "011");
    // DirectRmvAll releases the first entry (the removed one) only.
    const int32_t used = SStatusPool::Get().GetUsedCount();
    Run("list:DirectRmvAll()");
    EXPECT_EQ(SStatusPool::Get().GetUsedCount(), used - 1);
    EXPECT_EQ(Eval("list:IsHaveStatusByTemplateID(4) .. list:IsHaveStatusByTemplateID(2)"), "11");
    Run("list:RmvStatusByCate(6)");
    EXPECT_EQ(Eval("list:IsHaveStatusByTemplateID(2)"), "0");
    Run("list:ClearAll()");
    // The whole pool must be empty here. That holds because the other wolf's list got no statuses
    // in this test.
    EXPECT_EQ(SStatusPool::Get().GetUsedCount(), 0);
    Run("list:BeginInterator()");
    EXPECT_EQ(Eval("list:NextIterator()"), "nil");
}

TEST_F(StatusBindingTest, AStatusHandleKeptPastItsStatusDiesWithIt)
{
    // Each way a list gives a status back to the pool (a removal only marks it), which makes
    // the next status in the freed slot: the kept handle must reach neither.
    for (const char* release : {"list:ClearAll()", "list:DirectRmvAll()"})
    {
        Run("list:AddStatus(wolf, 3) kept = list:FindStatusByTpltID(3)");
        // Shows that the handle works before the release, so that the error below can be put down
        // to the release.
        ASSERT_EQ(Eval("kept:GetTempID()"), "3") << release;
        Run(release);
        EXPECT_NE(ErrorOf("kept:GetTempID()").find("attempt to use the destroyed SStatus"),
                  std::string::npos)
            << release;
        Run("list:AddStatus(wolf, 4) fresh = list:FindStatusByTpltID(4)");
        // The new status must get a Lua object of its own. If the old one were found again for the
        // same address, kept would come alive as a different status.
        EXPECT_EQ(Eval("fresh:GetTempID() .. ' ' .. tostring(rawequal(kept, fresh))"), "4 false")
            << release;
        // A write matters as much as a read: through a stale handle it would change slot 0 of the
        // new status.
        EXPECT_NE(ErrorOf("kept:SetIntVal(0, 7)").find("attempt to use the destroyed SStatus"),
                  std::string::npos)
            << release;
        // Starts the next round with an empty list. DirectRmvAll releases the first entry alone,
        // so a leftover status would be released in place of the kept one.
        Run("list:ClearAll()");
    }
}

TEST_F(StatusBindingTest, AStatusListHandleKeptPastItsNpcDiesWithIt)
{
    // A third wolf is used because TearDown still needs the lists of the other two.
    const int32_t third = Enter(WOLF, {2200, 2000, 0});
    m_lua.Push("gone", &StatusList(third), "SNpcStatusList");
    Run("gone:AddStatus(" + std::to_string(third) + ", 3) status = gone:FindStatusByTpltID(3)");
    ASSERT_EQ(Eval("gone:IsHaveStatusByTemplateID(3) .. status:GetTempID()"), "13");
    // Destroying the NPC ends two handles at once: the one to its list and the one to the status
    // the list held.
    Set().Destroy(third);
    EXPECT_NE(ErrorOf("gone:IsHaveStatusByTemplateID(3)")
                  .find("attempt to use the destroyed SNpcStatusList"),
              std::string::npos);
    EXPECT_NE(ErrorOf("status:GetTempID()").find("attempt to use the destroyed SStatus"),
              std::string::npos);
}

TEST_F(StatusBindingTest, PushStatusRefusesListedAndDescriptionStatuses)
{
    Run("list:AddStatus(wolf, 3) s = list:FindStatusByTpltID(3)");
    // The status is already in a list, so pushing it again, into the same list or another, must
    // change nothing; otherwise two entries would share one pool slot. Pushing nil is ignored as
    // well.
    Run("list:PushStatus(s) other:PushStatus(s) other:PushStatus(nil)");
    // The description status belongs to the module, so neither list may take it in.
    Run("d = StatusMgr:GetDescStatus(4) other:PushStatus(d) list:PushStatus(d)");
    EXPECT_EQ(StatusList(m_wolf).GetCount(), 1);
    EXPECT_EQ(StatusList(m_other).GetCount(), 0);
    EXPECT_EQ(Eval("other:IsHaveStatusByTemplateID(3) .. other:IsHaveStatusByTemplateID(4)"), "00");
    // Clearing both lists releases the status once (the sanitizer sees a second release).
    Run("list:ClearAll() other:ClearAll()");
    EXPECT_EQ(SStatusPool::Get().GetUsedCount(), 0);
}

TEST_F(StatusBindingTest, TheDescriptionStatusIsOneObject)
{
    // Asking for another template refills the same object, so a handle kept from an earlier call
    // shows the latest template.
    EXPECT_EQ(Eval("rawequal(StatusMgr:GetDescStatus(1), StatusMgr:GetDescStatus(2))"), "true");
    // Works in one expression because the template id is read before the second call refills the
    // object.
    EXPECT_EQ(Eval("StatusMgr:GetDescStatus(2):GetTempID() .. ' ' .. "
                   "StatusMgr:GetDescStatus(1):GetPersist()"),
              "2 50");
    EXPECT_EQ(Eval("StatusMgr:GetDescStatus(99)"), "nil");
    EXPECT_EQ(Eval("StatusMgr:GetDescStatus(-1)"), "nil");
    // Events with no status answer with what they were given.
    EXPECT_EQ(Eval("list:OnSkillOut(wolf, 7) .. ' ' .. list:OnBloodDmgIn(wolf, 30, 0, 0) .. ' ' "
                   ".. list:OnCommonFilter(1, 9)"),
              "7 30 9");
    Run("list:AddStatus(wolf, 3)");
    // A status without effects leaves the value alone, just as an empty list does.
    EXPECT_EQ(Eval("list:OnSkillOut(wolf, 7)"), "7");
    // Nothing is compared here; the calls show that the event id alone is accepted, and so is the
    // longer form with nil in its last two places.
    Run("list:OnCommonEvent(5) list:OnCommonEvent(5, 1, 2, nil, nil)");
}
