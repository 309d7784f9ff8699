#include "client/logic/world/SClientRankingMgr.h"

#include <gtest/gtest.h>

#include "tests/client/logic/world/TRankingBench.h"

namespace
{
using SClientRankingMgrTest = TRankingBench;

TEST_F(SClientRankingMgrTest, IndexListsEnabledListsByOrder)
{
    Load();
    EXPECT_EQ(m_mgr.GetRkLsNum(), 2);
    EXPECT_EQ(m_mgr.GetRkLsID(0), 3);
    EXPECT_EQ(m_mgr.GetRkLsID(1), 1);
    EXPECT_EQ(m_mgr.GetRkLsID(2), 0);
    EXPECT_EQ(m_mgr.GetRkLsID(-1), 0);
    EXPECT_STREQ(m_mgr.GetRkLsLabelDesc(1, 1), "three");
    EXPECT_EQ(m_mgr.GetRkLsColCnt(1, 1), 5);
    EXPECT_STREQ(m_mgr.GetRkLsColDesc(1, 1, 4), "e");
    EXPECT_EQ(m_mgr.GetRkLsColWidth(1, 1, 5), -1);
    EXPECT_EQ(m_mgr.GetColCtrlType(1, 1, 0), 1);
    EXPECT_EQ(m_mgr.GetRkLsLabelCnt(9), -1);
    lua_State* L = m_script.Env()->GetLuaState();
    EXPECT_EQ(TGlobalObject(L, "RankMgr"), &m_mgr);

    SStrOutput dump;
    EXPECT_EQ(m_mgr.DumpMemory(&dump), uint32_t(sizeof(SClientRankingMgr)));
    EXPECT_EQ(
        dump.GetString().rfind("SClientRankingMgr:" + std::to_string(sizeof(SClientRankingMgr)), 0),
        0u);
}

TEST_F(SClientRankingMgrTest, PageFormatsRecordsAndCallsTheScripts)
{
    Load();
    // List 3, label 1 (score type 9) with the columns of label 1 counted from 1.
    Receive(Page(7, 0, 3, 2, 9, 1,
                 {Wire(1, "Ann", "Guild", 0, 9, 300), Wire(2, "Bob", "", 0, 4, -2)}, "\x72\x05"));
    EXPECT_EQ(Journal(), "Sync self 3 1 9 2 5 | OnSearchRank 3 2 1");
    EXPECT_EQ(m_mgr.GetPageListId(), 3);
    EXPECT_EQ(m_mgr.GetPageCount(), 2);
    // Player data: rank, first text, value, second text.
    EXPECT_EQ(Cells(m_mgr.GetRkLsRecord(3, 0)), "c0<1>,c1<Ann>,c2<300>,c3<Guild>,,,");
    EXPECT_EQ(Cells(m_mgr.GetRkLsRecord(3, 1)), "c0<2>,c1<Bob>,c2<-2>,c3<>,,,");
    EXPECT_EQ(m_mgr.GetRkLsRecord(3, 2), nullptr);
    EXPECT_EQ(m_mgr.GetRkLsRecord(1, 0), nullptr);
    EXPECT_EQ(m_mgr.GetRkLsRecord(3, 31), nullptr);
    EXPECT_EQ(m_mgr.GetRkLsRecord(3, 0)->GetColInfo(7), nullptr);

    // Score type 3 (label 1 of list 1) shows short value B in cell 3.
    Receive(Page(1, 0, 1, 1, 3, 1, {Wire(4, "Cy", "Guild", 0, 12, 8)}));
    EXPECT_EQ(Cells(m_mgr.GetRkLsRecord(1, 0)), "c0<4>,c1<Cy>,c2<8>,c3<12>,,,");
    // Label 0 has no columns counted from 1: every cell stays empty.
    Receive(Page(1, 0, 1, 1, 5, 0, {Wire(4, "Cy", "Guild", 0, 12, 8)}));
    EXPECT_EQ(Cells(m_mgr.GetRkLsRecord(1, 0)), ",,,,,,");
    Journal();

    // Count 0 clears the page.
    Receive(Page(8, 0, 1, 0, 5, 0, {}));
    EXPECT_EQ(Journal(), "Sync self 1 0 5 0 | OnSearchRank 1 0 0");
    EXPECT_EQ(m_mgr.GetPageCount(), 0);
    EXPECT_EQ(m_mgr.GetRkLsRecord(1, 0), nullptr);
}

TEST_F(SClientRankingMgrTest, SociatyAndArenaRecords)
{
    Load();
    // Sociaty, score type 18 (label 2): the time text of short B 125 is 2 minutes 5 seconds;
    // column 2 of these columns is a unit name (index 77: none).
    Receive(Page(1, 1, 1, 1, 18, 2, {Wire(1, "Clan", "x", 0, 125, 77)}));
    EXPECT_EQ(Cells(m_mgr.GetRkLsRecord(1, 0)), "c0<1>,c1<Clan>,,c3<2m5s>,,,");
    // Sociaty, other score types (label 3: 7): the rank only.
    Receive(Page(1, 1, 1, 1, 7, 3, {Wire(1, "Clan", "x", 0, 125, 77)}));
    EXPECT_EQ(Cells(m_mgr.GetRkLsRecord(1, 0)), "c0<1>,,,,,,");
    // Arena, score type 7 (label 3): short B, then the number at the start of the second text.
    Receive(
        Page(1, 2, 1, 2, 7, 3, {Wire(1, "Dee", "17ab", 0, 6, 1), Wire(2, "Eve", "ab", 0, -3, 1)}));
    EXPECT_EQ(Cells(m_mgr.GetRkLsRecord(1, 0)), "c0<1>,c1<Dee>,c2<6>,c3<17>,,,");
    EXPECT_EQ(Cells(m_mgr.GetRkLsRecord(1, 1)), "c0<2>,c1<Eve>,c2<-3>,c3<0>,,,");
    // Other data types: the rank only.
    Receive(Page(1, 9, 1, 1, 7, 3, {Wire(3, "Fay", "x", 0, 0, 0)}));
    EXPECT_EQ(Cells(m_mgr.GetRkLsRecord(1, 0)), "c0<3>,,,,,,");
}

TEST_F(SClientRankingMgrTest, ShortAndOversizedPagesAreIgnored)
{
    Load();
    Receive(Page(1, 0, 1, 1, 7, 3, {Wire(1, "Ann", "", 0, 0, 1)}));
    Journal();
    const std::string records = Wire(1, "x", "", 0, 0, 0) + Wire(2, "y", "", 0, 0, 0);
    const std::string bad[] = {
        Page(1, 0, 1, 3, 5, 0, {records}), // three announced, two present
        Page(1, 0, 1, 2, 5, 0, {records.substr(0, records.size() - 1)}), // one byte short
        Page(1, 0, 1, 1, 5, 0, {records.substr(0, 53)}),      // the only record one byte short
        Page(1, 0, 1, 32, 5, 0, {std::string(32 * 54, 'a')}), // 32 records
        Page(1, 0, 1, 0, 5, 0, {}).substr(0, 15),             // no room for the head
        Self(0, 1, 0, 5, 0, Wire(1, "x", "", 0, 0, 0)).substr(0, 68),
        InstRecord(1, 1, 1, 1).substr(0, 208),
        InstRecord(3, 1, 1, 1).substr(0, 208),
        std::string{char(99), char(2), char(1), char(0), char(0), char(0)},
        std::string{char(99), char(5), char(0), char(0)},
        std::string{char(99)},
    };
    for (const std::string& message : bad)
        Receive(message);
    EXPECT_EQ(Journal(), "");
    EXPECT_EQ(m_players.Points.size(), 0u);
    EXPECT_EQ(m_mgr.GetPageCount(), 1);
    EXPECT_EQ(Cells(m_mgr.GetRkLsRecord(1, 0)), "c0<1>,c1<Ann>,c2<1>,c3<>,,,");
}

TEST_F(SClientRankingMgrTest, SelfRankFormatsAndCaches)
{
    Load();
    Receive(Self(0, 1, 3, 5, 99, Wire(12, "Me", "Home", 0, 0, 50), "\x72\x03"));
    EXPECT_EQ(Journal(), "SyncSelf self 1 3 5 3 | OnSearchSelfRank 1 3 obj");
    EXPECT_EQ(Cells(&m_mgr.GetSelfRecord()), "c0<12>,c1<Me>,c2<50>,c3<Home>,,,");
    const SSCacheRkLsRecSet* cache = m_mgr.FindCache(5);
    ASSERT_NE(cache, nullptr);
    EXPECT_EQ(int32_t(cache->version), 0);
    EXPECT_EQ(int32_t(cache->count), 0);
    EXPECT_EQ(uint32_t(cache->selfExtra), 99u);

    // A page then keeps the own record part.
    Receive(Page(7, 0, 1, 1, 5, 0, {Wire(1, "Ann", "", 0, 0, 1)}));
    cache = m_mgr.FindCache(5);
    ASSERT_NE(cache, nullptr);
    EXPECT_EQ(int32_t(cache->version), 7);
    EXPECT_EQ(int32_t(cache->count), 1);
    EXPECT_EQ(uint32_t(cache->selfExtra), 99u);
    EXPECT_EQ(int32_t(cache->selfRecord[0]), 12);

    // Lists that are not cached, and score type 0, leave the cache alone.
    Receive(Page(3, 0, 3, 1, 9, 1, {Wire(1, "x", "", 0, 0, 0)}));
    Receive(Page(3, 0, 1, 1, 0, 0, {Wire(1, "x", "", 0, 0, 0)}));
    EXPECT_EQ(m_mgr.FindCache(9), nullptr);
    EXPECT_EQ(m_mgr.FindCache(0), nullptr);
}

TEST_F(SClientRankingMgrTest, CacheTestCountsPagesOfTen)
{
    Load();
    std::vector<std::string> records;
    for (int32_t i = 0; i < 25; ++i)
        records.push_back(Wire(uint16_t(i + 1), "n", "", 0, 0, i));
    Receive(Page(2, 0, 1, 25, 5, 0, records));
    for (int32_t page = 1; page <= 3; ++page)
        EXPECT_EQ(m_mgr.HaveCacheRkLsPageData(1, 0, page), 1) << page;
    EXPECT_EQ(m_mgr.HaveCacheRkLsPageData(1, 0, 4), 0);
    EXPECT_EQ(m_mgr.HaveCacheRkLsPageData(1, 0, 0), 0);
    EXPECT_EQ(m_mgr.HaveCacheRkLsPageData(1, 1, 1), 0); // score type 3: nothing cached
    EXPECT_EQ(m_mgr.HaveCacheRkLsPageData(1, 5, 1), 0); // no label: score type 0

    // An entry made by an own record alone counts as holding page 1.
    Receive(Self(0, 1, 1, 3, 0, Wire(1, "Me", "", 0, 0, 0)));
    EXPECT_EQ(m_mgr.HaveCacheRkLsPageData(1, 1, 1), 1);
    EXPECT_EQ(m_mgr.HaveCacheRkLsPageData(1, 1, 2), 0);

    m_mgr.ClearInstRank(5);
    EXPECT_EQ(m_mgr.HaveCacheRkLsPageData(1, 0, 1), 0);
}

TEST_F(SClientRankingMgrTest, CachedCopiesAreShownAgain)
{
    Load();
    Receive(Page(2, 0, 1, 2, 7, 3, {Wire(1, "Ann", "", 0, 0, 10), Wire(2, "Bob", "", 0, 0, 9)}));
    Receive(Self(0, 1, 3, 7, 0, Wire(8, "Me", "", 0, 0, 3)));
    Receive(Page(1, 0, 3, 0, 9, 1, {}));
    Journal();

    m_mgr.OnRefRankShow(1, 3);
    EXPECT_EQ(Journal(), "OnSearchRank 1 2 3 | OnSearchSelfRank 1 3 obj");
    EXPECT_EQ(Cells(m_mgr.GetRkLsRecord(1, 1)), "c0<2>,c1<Bob>,c2<9>,c3<>,,,");
    EXPECT_EQ(Cells(&m_mgr.GetSelfRecord()), "c0<8>,c1<Me>,c2<3>,c3<>,,,");

    // Nothing cached for the label: an empty page and own record.
    m_mgr.OnRefRankShow(3, 1);
    EXPECT_EQ(Journal(), "OnSearchRank 3 0 1 | OnSearchSelfRank 3 1 obj");
    EXPECT_EQ(m_mgr.GetPageListId(), 3);
    EXPECT_EQ(m_mgr.GetPageCount(), 0);
    EXPECT_EQ(Cells(&m_mgr.GetSelfRecord()), ",,,,,,");

    m_mgr.OnNotifyEnable(7, 3);
    EXPECT_EQ(Journal(), "OnSearchRank 1 2 3 | OnSearchSelfRank 1 3 obj");
    m_mgr.OnNotifyEnable(42, 0);
    EXPECT_EQ(Journal(), "SysMessage self t167 1 11 0");
    EXPECT_EQ(m_mgr.GetPageListId(), 1);
}

TEST_F(SClientRankingMgrTest, RequestCarriesTheCachedVersion)
{
    Load();
    // Queued requests go out in game, one at a time.
    SClientModules modules;
    SSetClientModules(&modules);
    modules.GetLoginMgr().SetLoginState(10);
    m_comm.SetConnection(&m_connection);
    Receive(Page(7, 0, 1, 1, 5, 0, {Wire(1, "Ann", "", 0, 0, 10)}));
    EXPECT_EQ(m_mgr.ReqRkLs(1, 0), 1);
    EXPECT_EQ(m_mgr.ReqRkLs(1, 1), 1); // score type 3: nothing cached
    EXPECT_EQ(m_mgr.ReqRkLs(2, 0), 0); // disabled
    EXPECT_EQ(m_mgr.ReqRkLs(9, 0), 0); // no such list
    EXPECT_EQ(m_mgr.ReqRkLsInst(1, 0), 0);
    EXPECT_EQ(m_comm.GetQueueSize(), 2u);
    const std::vector<std::string> sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    // Queued: 20, the request number, then the named call.
    EXPECT_EQ(sent[0], "14 01 00 00 00 00 11 B3 EB 05 52 01 52 05 72 07 52 01 72 00");
    m_comm.Reset();
    SSetClientModules(nullptr);
}

TEST_F(SClientRankingMgrTest, InstanceRecordsAndPoints)
{
    Load("%d-%d-%d and a long tail");
    Receive(InstRecord(1, 0x00020003, 5, 1700000000));
    EXPECT_EQ(Journal(), "OnInstTime obj");
    SClientInstRkLsdata* time = m_mgr.GetInstTimeData(0x00020003);
    ASSERT_NE(time, nullptr);
    EXPECT_EQ(time->MemNum, 5);
    EXPECT_EQ(time->OpTime, 1700000000u);
    EXPECT_STREQ(time->FormatStr, "");
    EXPECT_STREQ(time->GetInfo(0)->Name, "p0");
    EXPECT_EQ(uint32_t(time->GetInfo(0)->IsCaptain), 1u);
    EXPECT_EQ(std::string(time->GetInfo(4)->Name), std::string(34, 'z').replace(0, 2, "p4"));
    EXPECT_EQ(time->GetInfo(5), nullptr);
    EXPECT_EQ(time->GetInfo(-1), nullptr);
    EXPECT_EQ(m_mgr.GetFirstKillData(2, 3), nullptr);

    Receive(InstRecord(3, 0x00020003, 2, 1700000000));
    EXPECT_EQ(Journal(), "OnFirstKill obj");
    SClientInstRkLsdata* kill = m_mgr.GetFirstKillData(2, 3);
    ASSERT_NE(kill, nullptr);
    // 2023-11-14 in UTC, cut to 16 characters.
    EXPECT_STREQ(kill->FormatStr, "2023-11-14 and a");

    m_mgr.OnNotifyFirstKill(3);
    m_mgr.OnNotifyInstTime(0);
    EXPECT_EQ(Journal(), "OnNotifyFirstKill | OnNotifyInstTime");
    m_mgr.ClearAllInst();
    EXPECT_EQ(m_mgr.GetFirstKillData(2, 3), nullptr);
    EXPECT_EQ(m_mgr.GetInstTimeData(0x00020003), nullptr);

    Receive(std::string{char(99), char(2), char(6)} + U32(uint32_t(-9)));
    m_players.Own = -1;
    Receive(std::string{char(99), char(2), char(7)} + U32(1));
    EXPECT_EQ(m_players.Points, std::vector<std::string>{"4:6=-9"});
}

TEST_F(SClientRankingMgrTest, ResetsCallTheScripts)
{
    Load();
    Receive(Page(7, 0, 1, 1, 5, 0, {Wire(1, "Ann", "", 0, 0, 10)}));
    Receive(InstRecord(3, 1, 1, 1));
    Journal();
    m_mgr.OnExit();
    EXPECT_EQ(Journal(), "OnExit self");
    EXPECT_EQ(m_mgr.FindCache(5), nullptr);
    EXPECT_EQ(m_mgr.GetFirstKillData(0, 1), nullptr);
    EXPECT_EQ(m_mgr.GetPageCount(), 0);
    m_mgr.UnInit();
    EXPECT_EQ(Journal(), "Unit self");
}
} // namespace
