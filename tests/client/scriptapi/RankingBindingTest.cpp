/*
 * Checks the Lua view of the ranking module against the module itself. Tests feed it server
 * messages through Receive, fetch rows and instance records from the global RankMgr, and compare
 * what Lua reads with the C++ fields. Text fields are filled to the brim to show that reads stay
 * within their arrays, and wrong indexes, types and assignments must give nil or a Lua error.
 * Records kept by a script after the module has cleared them must raise an error on use. The last
 * test covers default arguments down to the bytes of the request sent.
 */
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "client/logic/core/SC2SRPCCaller.h"
#include "client/logic/world/SRankListSet.h"
#include "tests/client/logic/world/TRankingBench.h"
#include "tests/client/scriptapi/TActorBindingTest.h"
#include "tests/client/scriptapi/TBindingProbe.h"

// The ranking bindings on the ranking module's bench: client_all opened on its
// script state, the rank tables loaded and the real module started (the
// global RankMgr). List 1 caches its pages; list 3 is not in the tables.
namespace
{
class RankingBindingTest : public TRankingBench
{
protected:
    void SetUp() override
    {
        TRankingBench::SetUp();
        m_probe.Open(&m_script);
        Load();
        // Gives a table's keys as one sorted, comma-joined string. Sorting is needed because
        // pairs() has no fixed order, and a nil table yields an empty string instead of an error.
        Run("function TKeys(t) local r = {} for k in pairs(t or {}) do r[#r + 1] = k end "
            "table.sort(r) return table.concat(r, ',') end");
    }

    void Run(const std::string& code) { m_probe.Run(code); }
    std::string Eval(const std::string& expression) { return m_probe.Eval(expression); }
    std::string ErrorOf(const std::string& code) { return m_probe.ErrorOf(code); }

    // A page of two rows for list 3, label 1.
    void ReceivePage()
    {
        Receive(Page(7, 0, 3, 2, 9, 1,
                     {Wire(1, "Ann", "Guild", 0, 9, 300), Wire(2, "Bob", "", 0, 4, -2)},
                     "\x72\x05"));
    }

    TBindingProbe m_probe;
};

TEST_F(RankingBindingTest, ClassesHoldTheirMembersAndOnlyThePlayerHasACollector)
{
    TExpectClassSurface(m_probe.L, "SRkLsRecord", {"GetColInfo"});
    TExpectClassSurface(m_probe.L, "SInstPlayerInfo", {".collector"});
    TExpectClassSurface(m_probe.L, "SClientInstRkLsdata", {"GetInfo"});
    TExpectClassSurface(m_probe.L, "SClientRankingMgr",
                        {"GetRkLsNum",       "GetRkLsID",         "GetColCtrlType",
                         "ReqRkLs",          "ReqRkLsInst",       "GetRkLsRecord",
                         "GetRkLsType",      "OnNotifyEnable",    "GetRkLsName",
                         "GetRkLsDesc",      "GetRkLsColCnt",     "GetShowType",
                         "GetRkLsColDesc",   "GetRkLsColWidth",   "GetRkLsLabelCnt",
                         "GetRkLsLabelDesc", "GetRkLsGroupId",    "HaveCacheRkLsPageData",
                         "GetFirstKillData", "OnNotifyFirstKill", "OnNotifyInstTime",
                         "OnRefRankShow",    "ClearInstRank",     "ClearAllInst"});
    // The getter and setter names sit in separate tables, so a name left of the bar but missing on
    // the right is read-only, as Name is. rawget bypasses metatables and thus sees only what the
    // class table itself holds.
    EXPECT_EQ(Eval("TKeys(rawget(SInstPlayerInfo, '.get')) .. '|' .. "
                   "TKeys(rawget(SInstPlayerInfo, '.set'))"),
              "IsCaptain,Name|IsCaptain");
    // FormatStr and PlayerInfo have getters only; the array's entries can still be assigned by
    // index, as a later test does.
    EXPECT_EQ(Eval("TKeys(rawget(SClientInstRkLsdata, '.get')) .. '|' .. "
                   "TKeys(rawget(SClientInstRkLsdata, '.set'))"),
              "FormatStr,MemNum,OpTime,PlayerInfo|MemNum,OpTime");
    for (const char* type : {"SRkLsRecord", "SClientInstRkLsdata", "SClientRankingMgr"})
        EXPECT_EQ(Eval("rawget(" + std::string(type) + ", '.collector')"), "nil") << type;
    EXPECT_EQ(Eval("type(rawget(SInstPlayerInfo, '.collector'))"), "function");
    EXPECT_EQ(Eval("RankMgr:GetRkLsNum()"), "2");
}

TEST_F(RankingBindingTest, ModuleReadersAnswerAsTheModule)
{
    struct Case
    {
        const char* expression;
        std::string expected;
    };
    // Expectations taken from m_mgr prove that binding and module agree without copying table
    // contents here; the literals pin the edges. List 1, label 1 has five columns, so column 4 is
    // the last with a text and the width of column 5 is -1. An unknown list index gives an id of 0
    // or a label count of -1. The select('#') case counts results, which tells a call that returns
    // nothing from one that returns nil.
    const Case cases[] = {
        {"RankMgr:GetRkLsID(0)", std::to_string(m_mgr.GetRkLsID(0))},
        {"RankMgr:GetRkLsID(-1)", "0"},
        {"RankMgr:GetRkLsLabelDesc(1, 1)", "three"},
        {"RankMgr:GetRkLsLabelCnt(1)", std::to_string(m_mgr.GetRkLsLabelCnt(1))},
        {"RankMgr:GetRkLsLabelCnt(9)", "-1"},
        {"RankMgr:GetRkLsColCnt(1, 1)", "5"},
        {"RankMgr:GetRkLsColDesc(1, 1, 4)", "e"},
        {"RankMgr:GetRkLsColWidth(1, 1, 5)", "-1"},
        {"RankMgr:GetColCtrlType(1, 1, 0)", "1"},
        {"RankMgr:GetRkLsName(1)", m_mgr.GetRkLsName(1)},
        {"RankMgr:GetRkLsType(1)", std::to_string(m_mgr.GetRkLsType(1))},
        {"RankMgr:GetShowType(1)", std::to_string(m_mgr.GetShowType(1))},
        {"RankMgr:GetRkLsGroupId(1)", std::to_string(m_mgr.GetRkLsGroupId(1))},
        {"select('#', RankMgr:ReqRkLsInst(1, 0))", "0"},
        {"RankMgr:GetFirstKillData(2, 3)", "nil"},
        {"RankMgr:GetRkLsRecord(3, 0)", "nil"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Eval(c.expression), c.expected) << c.expression;
}

TEST_F(RankingBindingTest, ColumnTextsStopAtTheirCells)
{
    ReceivePage();
    // Rows count from 0, so 1 is the second of the two received and 2, tried below, is past the
    // end.
    SRkLsRecord* row = m_mgr.GetRkLsRecord(3, 1);
    ASSERT_NE(row, nullptr);
    Run("row = RankMgr:GetRkLsRecord(3, 1)");
    // Each cell must read the same through Lua as through C++. The valid indexes are 0 to 6; both
    // neighbours of that range give nil.
    for (int32_t c = 0; c < SRkLsRecord::CELL_COUNT; ++c)
        EXPECT_EQ(Eval("row:GetColInfo(" + std::to_string(c) + ")"), row->GetColInfo(c)) << c;
    EXPECT_EQ(Eval("row:GetColInfo(7)"), "nil");
    EXPECT_EQ(Eval("row:GetColInfo(-1)"), "nil");
    EXPECT_EQ(Eval("RankMgr:GetRkLsRecord(3, 2)"), "nil");

    // Cells filled to their ends without a zero: the first runs into the second, the last
    // into the next row.
    std::memset(const_cast<char*>(row->GetColInfo(0)), 'x', SRkLsRecord::CELL_SIZE);
    std::memset(const_cast<char*>(row->GetColInfo(6)), 'y', SRkLsRecord::CELL_SIZE);
    // The length is bounded by the 256-byte cell when no zero comes first, so nothing from the
    // next cell or row shows up in the text.
    EXPECT_EQ(Eval("row:GetColInfo(0)"), std::string(256, 'x'));
    EXPECT_EQ(Eval("row:GetColInfo(6)"), std::string(256, 'y'));
    // A number out of range gives nil, but an argument that is not a number is a Lua error.
    EXPECT_NE(ErrorOf("row:GetColInfo('x')").find("error in function 'GetColInfo'."),
              std::string::npos);
}

TEST_F(RankingBindingTest, InstanceRecordsAndTheirPlayers)
{
    // The key packs both lookup numbers: 0x00020003 has 2 in its upper half and 3 in its lower
    // half, matching GetFirstKillData(2, 3).
    Receive(InstRecord(3, 0x00020003, 2, 1700000000));
    SClientInstRkLsdata* kill = m_mgr.GetFirstKillData(2, 3);
    ASSERT_NE(kill, nullptr);
    Run("k = RankMgr:GetFirstKillData(2, 3)");
    EXPECT_EQ(Eval("k.MemNum .. ' ' .. k.OpTime .. ' ' .. k.FormatStr"),
              "2 1700000000 " + std::string(kill->FormatStr));
    // The record says two members, yet slot 4 can be read: the range is the array's five slots,
    // not MemNum.
    EXPECT_EQ(Eval("k:GetInfo(4).Name"), kill->GetInfo(4)->Name);
    // The expected text is name and captain flag joined: "p0" and 1 here, "p1" and 0 for the
    // second player below.
    EXPECT_EQ(Eval("k:GetInfo(0).Name .. k:GetInfo(0).IsCaptain"), "p01");
    EXPECT_EQ(Eval("k:GetInfo(5)"), "nil");
    EXPECT_EQ(Eval("k:GetInfo(-1)"), "nil");
    EXPECT_EQ(Eval("k.PlayerInfo[1].Name .. k.PlayerInfo[1].IsCaptain"), "p10");

    // The same bad indexes that give nil through GetInfo raise an error through the array.
    EXPECT_NE(ErrorOf("return k.PlayerInfo[5]").find("array indexing out of range."),
              std::string::npos);
    EXPECT_NE(ErrorOf("return k.PlayerInfo[-1]").find("array indexing out of range."),
              std::string::npos);
    EXPECT_NE(ErrorOf("return k.PlayerInfo['x']").find("invalid type in array indexing."),
              std::string::npos);
    // Only another player entry can be assigned to a slot. A number or nil is refused and the slot
    // keeps its contents, as the name check below confirms.
    EXPECT_NE(ErrorOf("k.PlayerInfo[0] = 5"), "");
    EXPECT_NE(ErrorOf("k.PlayerInfo[0] = nil"), "");
    EXPECT_STREQ(kill->GetInfo(0)->Name, "p0");

    // The assignment carries over the whole entry: slot 0 goes from "p0" with flag 1 to "p1" with
    // flag 0.
    Run("k.PlayerInfo[0] = k.PlayerInfo[1]");
    EXPECT_STREQ(kill->GetInfo(0)->Name, "p1");
    EXPECT_EQ(uint32_t(kill->GetInfo(0)->IsCaptain), 0u);

    // Texts filled to their ends without a zero.
    std::memset(kill->GetInfo(3)->Name, 'q', sizeof(kill->GetInfo(3)->Name));
    // Every byte of this number is nonzero, so it offers no terminator to a read that runs past
    // the name.
    kill->GetInfo(3)->IsCaptain = 0x41414141;
    std::memset(kill->FormatStr, 'f', sizeof(kill->FormatStr));
    // The results are exactly as long as the arrays, 35 and 17 characters, with no byte lost or
    // added.
    EXPECT_EQ(Eval("k.PlayerInfo[3].Name"), std::string(35, 'q'));
    EXPECT_EQ(Eval("k.FormatStr"), std::string(17, 'f'));

    // Read-only texts refuse assignments and stay as they are; numbers follow the conversions.
    for (const char* assignment : {"k:GetInfo(2).Name = 'renamed'", "k.FormatStr = 'changed'"})
        EXPECT_NE(ErrorOf(assignment).find("attempt to set read-only variable"), std::string::npos)
            << assignment;
    // Three conversions in one go: -1 stored in IsCaptain becomes 0 instead of wrapping to a large
    // number, MemNum is signed and keeps -7, and OpTime is unsigned and keeps 4294967295.
    Run("k:GetInfo(2).IsCaptain = -1 k.MemNum = -7 k.OpTime = 4294967295");
    EXPECT_STREQ(kill->GetInfo(2)->Name, "p2");
    EXPECT_EQ(Eval("k:GetInfo(2).Name"), "p2");
    EXPECT_EQ(std::string(kill->FormatStr, sizeof(kill->FormatStr)), std::string(17, 'f'));
    EXPECT_EQ(uint32_t(kill->GetInfo(2)->IsCaptain), 0u);
    EXPECT_EQ(kill->MemNum, -7);
    EXPECT_EQ(kill->OpTime, 4294967295u);

    // The result is dropped; the call is there to empty the journal, so that the next one returns
    // just the two notifications.
    Journal();
    Run("RankMgr:OnNotifyFirstKill(3) RankMgr:OnNotifyInstTime(0)");
    EXPECT_EQ(Journal(), "OnNotifyFirstKill | OnNotifyInstTime");
    // The kill pointer must not be used after this, since the record it points to has been
    // cleared.
    Run("RankMgr:ClearAllInst()");
    EXPECT_EQ(m_mgr.GetFirstKillData(2, 3), nullptr);
}

TEST_F(RankingBindingTest, InstanceRecordsKeptPastTheirClearingDieWithIt)
{
    // The record, one of its players and its array of players, as a script keeps them.
    Receive(InstRecord(3, 0x00020003, 2, 1700000000));
    // Three kinds of handle are kept because each reaches the record's memory by its own way and
    // each has to notice the clearing.
    Run("k = RankMgr:GetFirstKillData(2, 3) p = k:GetInfo(0) a = k.PlayerInfo");
    ASSERT_EQ(Eval("k.MemNum .. ' ' .. p.Name .. ' ' .. a[1].Name"), "2 p0 p1");
    Run("RankMgr:ClearAllInst()");
    ASSERT_EQ(m_mgr.GetFirstKillData(2, 3), nullptr);
    // Reading and writing must both fail. The player handle is reported under its own class, while
    // the array handle is reported under the record's class.
    for (const auto& [use, type] : std::vector<std::pair<const char*, const char*>>{
             {"return k.MemNum", "SClientInstRkLsdata"},
             {"k.OpTime = 1", "SClientInstRkLsdata"},
             {"return p.Name", "SInstPlayerInfo"},
             {"return a[1].Name", "SClientInstRkLsdata"},
             {"a[0] = a[1]", "SClientInstRkLsdata"}})
        EXPECT_NE(ErrorOf(use).find(std::string("attempt to use the destroyed ") + type),
                  std::string::npos)
            << use << ": " << ErrorOf(use);
    // A new record of the same key is one of its own.
    Receive(InstRecord(3, 0x00020003, 2, 1700000001));
    // rawequal compares the two handles without touching the destroyed record, so it raises no
    // error. The new time, one higher than the old, shows that the second message is being read.
    EXPECT_EQ(Eval("RankMgr:GetFirstKillData(2, 3).OpTime .. ' ' .. "
                   "tostring(rawequal(RankMgr:GetFirstKillData(2, 3), k))"),
              "1700000001 false");
}

TEST_F(RankingBindingTest, LeftOutArgumentsTakeTheirDefaults)
{
    // List 1, label 0 (score type 5) is cached with one record: page 1 only.
    Receive(Page(7, 0, 1, 1, 5, 0, {Wire(1, "Ann", "", 0, 0, 10)}));
    // A left-out page means page 1, the one that is cached; page 2 is not.
    EXPECT_EQ(Eval("RankMgr:HaveCacheRkLsPageData(1, 0)"), "1");
    EXPECT_EQ(Eval("RankMgr:HaveCacheRkLsPageData(1, 0, 2)"), "0");
    // With the label left out too, the call must equal the C++ one with label -1 and page 1.
    EXPECT_EQ(Eval("RankMgr:HaveCacheRkLsPageData(1)"),
              std::to_string(m_mgr.HaveCacheRkLsPageData(1, -1, 1)));

    // Sending needs a client module set, a login state and a connection, none of which the other
    // tests set up.
    SClientModules modules;
    SSetClientModules(&modules);
    modules.GetLoginMgr().SetLoginState(10);
    m_comm.SetConnection(&m_connection);
    EXPECT_EQ(Eval("RankMgr:ReqRkLs(1)"), "1");
    EXPECT_EQ(Eval("RankMgr:ReqRkLs(2)"), "0"); // disabled
    // The named call ends the frame that went out: label -1.
    const uint32_t scoreType = uint32_t(SGetRankListSet()->GetLabelScoreType(1, -1));
    // The request tells the server what is already cached: the version, or 0 without a cache,
    // followed by a flag of 1 or 0.
    const SSCacheRkLsRecSet* cache = m_mgr.FindCache(scoreType);
    SC2SRPCCaller<SRPC_NATIVE_SIZE> expected("ReqRkLs");
    expected.PushUInt(1);
    expected.PushUInt(scoreType);
    expected.PushInt(cache ? cache->version : 0);
    expected.PushUInt(cache ? 1u : 0u);
    expected.PushInt(-1);
    // GetLength() leaves out the five bytes at the front of the buffer, so they are added to get
    // the whole call.
    const std::string call(expected.GetBuffer(), size_t(5 + expected.GetLength()));
    // One frame for two requests: the refused one for list 2 sent nothing.
    ASSERT_EQ(m_connection.Sent.size(), 1u);
    const std::string& frame = m_connection.Sent[0];
    ASSERT_GE(frame.size(), call.size());
    // Only the tail is compared, because other bytes may stand before the call in the frame. Hex
    // keeps a mismatch readable.
    EXPECT_EQ(Hex(frame.substr(frame.size() - call.size())), Hex(call));
    m_comm.Reset();
    // modules is a local, so the global pointer to it has to be withdrawn before the test returns.
    SSetClientModules(nullptr);

    Run("RankMgr:OnRefRankShow(1, 0)");
    EXPECT_EQ(m_mgr.GetPageListId(), 1);
    // The 5 is the score type of the page received at the start, the same key FindCache takes, and
    // not a list id.
    Run("RankMgr:ClearInstRank(5)");
    EXPECT_EQ(m_mgr.FindCache(5), nullptr);
}
} // namespace
