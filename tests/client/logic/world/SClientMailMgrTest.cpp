/*
 * Feeds raw messages to the mail manager and checks the page it keeps and the events it raises in
 * Lua, where a small script logs them. A message starts with 97 and a kind byte: 0 brings a count,
 * 1 new mail, 2 a page that replaces the one held, and 4 the id of a mail whose attachments were
 * taken. The log is never cleared, so an expected text holds every event since the test began. The
 * last test turns to the auction manager, whose messages start with 98.
 */
#include "client/logic/world/SClientMailMgr.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "client/logic/common/SStringRes.h"
#include "client/logic/core/STimeTaskScheduler.h"
#include "client/logic/world/SClientAuctionMgr.h"
#include "tests/client/logic/common/TCoreCfgFixture.h"
#include "tests/client/logic/support/TClientScriptEnv.h"
#include "tests/client/logic/support/TToluaTypes.h"
#include "tests/client/logic/world/TTeamFakes.h"

namespace
{
// Every mail event is appended to the global `Calls`.
const char* MAIL_SCRIPT =
    "Calls = ''\n"
    "local function log(...) Calls = Calls .. table.concat({...}, ' ') .. ';' end\n"
    "OnMailEvent = {\n"
    "  OnNewMailCount = function(n) log('OnNewMailCount', n) end,\n"
    "  OnNewMail = function(...) log('OnNewMail', select('#', ...)) end,\n"
    "  OnMailList = function(p, r, s) log('OnMailList', p, r, s) end,\n"
    "  OnListMailChged = function(i) log('OnListMailChged', i) end }\n";

class SClientMailMgrTest : public TCoreCfgFixture
{
protected:
    // Init publishes the manager as the Lua global MailMgr, so the Lua types are declared before
    // it. The string table supplies the unit for the remaining-time texts.
    void SetUp() override
    {
        TCoreCfgFixture::SetUp();
        SSetTimeTaskScheduler(&m_scheduler);
        TDeclareToluaTypes(m_env.Env()->GetLuaState(), {"SClientMailMgr", "SClientAuctionMgr"});
        m_env.Run(MAIL_SCRIPT);
        // The time unit 0 is the text of id 329.
        std::vector<std::string> rows{"STRING", ""};
        for (int32_t id = 1; id <= 400; ++id)
            rows.push_back(id == 329 ? "day" : "t" + std::to_string(id));
        WriteGameFile("settings/stringres.txt", Rows(rows));
        ASSERT_EQ(Install("StringRes", SStringResCreator::GetInstance(),
                          &SGetClientCfgReaders()->stringRes),
                  1);
        ASSERT_EQ(m_mail.Init(), 1);
    }

    void TearDown() override
    {
        // The scheduler is a member of the fixture, so the global pointer to it must go before the
        // fixture does.
        SSetTimeTaskScheduler(nullptr);
        TCoreCfgFixture::TearDown();
    }

    void Send(const TMsg& msg)
    {
        std::vector<uint8_t> bytes(msg.Bytes());
        m_mail.OnMsg(bytes.data(), uint32_t(bytes.size()));
    }

    // A page message with `count` in its head and the records of `ids`.
    static TMsg Page(int32_t count, const std::vector<uint32_t>& ids, int32_t seconds = 3600)
    {
        TMsg msg(97, 2);
        msg.U8(3).U16(uint32_t(count)).U16(9);
        for (uint32_t id : ids)
        {
            // One record takes 89 bytes: 4 + 35 + 32 + 4 + 4 + 1 + 1 here and 8 for the two values
            // below. The two packed bytes hold two classes each, high half first: 0x12 gives
            // Class[0] = 1 and 0x34 gives Class[3] = 4.
            msg.U32(id).Text("sender", 35).Text("title", 32).U32(5).U32(6).U8(0x12).U8(0x34);
            msg.U32(7).U32(uint32_t(seconds));
        }
        return msg;
    }

    STimeTaskScheduler m_scheduler;
    TClientScriptEnv m_env;
    SClientMailMgr m_mail;
};

TEST_F(SClientMailMgrTest, PagesKeepEveryRecordPresentAndGrowPastSix)
{
    EXPECT_EQ(TGlobalObject(m_env.Env()->GetLuaState(), "MailMgr"), &m_mail);
    EXPECT_GE(m_mail.GetPageCapacity(), size_t(SClientMailMgr::PAGE_SIZE));
    Send(Page(8, {1, 2, 3, 4, 5, 6, 7, 8}));
    ASSERT_EQ(m_mail.GetPage().size(), 8u);
    const SClientListMailInfo& last = m_mail.GetPage()[7];
    EXPECT_EQ(last.MailId, 8u);
    EXPECT_STREQ(last.Sender, "sender");
    EXPECT_STREQ(last.Title, "title");
    EXPECT_EQ(last.Attach1, 5u);
    EXPECT_EQ(last.Attach2, 6u);
    EXPECT_EQ(last.Class[0], 1);
    EXPECT_EQ(last.Class[3], 4);
    EXPECT_EQ(last.Value3, 7u);
    EXPECT_STREQ(last.LeftTimeText, "1day");
    // A count beyond the records present keeps what is there; a count of 0 gives no page.
    Send(Page(10, {1, 2}));
    EXPECT_EQ(m_mail.GetPage().size(), 2u);
    Send(Page(0, {1, 2}));
    EXPECT_EQ(m_mail.GetPage().size(), 0u);
    // The event carries the count from the head, so the second one says 10 though only two records
    // were kept.
    EXPECT_EQ(m_env.Text("Calls"), "OnMailList 3 8 9;OnMailList 3 10 9;OnMailList 3 0 9;");
}

TEST_F(SClientMailMgrTest, RemainingTimeIsWholeDaysAtLeastOne)
{
    char text[64];
    // Seconds are divided by 86400 and rounded down, then raised to at least 1: 200000 gives 2,
    // while 3600 gives 0 and so 1.
    const std::pair<int32_t, const char*> cases[] = {
        {3600, "1day"}, {200000, "2day"}, {0, "1day"}, {-5, "1day"}, {86400 * 3, "3day"}};
    for (const auto& c : cases)
    {
        SClientMailMgr::FormatLeftTime(c.first, text, sizeof(text));
        EXPECT_STREQ(text, c.second) << c.first;
    }
}

TEST_F(SClientMailMgrTest, AttachmentsTakenZeroTheListedMailUntilTheNextPage)
{
    // Id 20 is on the page twice, and only the first match, index 1, loses its attachments. Id 99
    // is not listed and raises no event.
    Send(Page(3, {10, 20, 20}));
    Send(TMsg(97, 4).U32(20));
    Send(TMsg(97, 4).U32(99));
    EXPECT_EQ(m_mail.GetPage()[1].Attach1, 0u);
    EXPECT_EQ(m_mail.GetPage()[2].Attach1, 5u);
    Send(Page(3, {10, 20, 20}));
    EXPECT_EQ(m_mail.GetPage()[1].Attach1, 5u);
    EXPECT_EQ(m_env.Text("Calls"), "OnMailList 3 3 9;OnListMailChged 1;OnMailList 3 3 9;");
}

TEST_F(SClientMailMgrTest, CountsAndNewMailRaiseTheirEvents)
{
    Send(TMsg(97, 0).U16(0));
    // The count is read as a signed 16-bit number, so 0xFFFF arrives as -1.
    Send(TMsg(97, 0).U16(0xFFFF));
    Send(TMsg(97, 1).U8(0x12).Text("s", 35).Text("t", 10));
    Send(TMsg(97, 3));
    EXPECT_EQ(m_env.Text("Calls"), "OnNewMailCount 0;OnNewMailCount -1;OnNewMail 0;");
}

TEST_F(SClientMailMgrTest, MalformedMessagesAreIgnored)
{
    Send(Page(2, {1, 2}));
    // None of these changes the page or raises an event. Either the body has the wrong length for
    // its kind, such as four bytes where the page head needs five, or the kind is 8 or 255.
    const std::vector<TMsg> bad = {TMsg(97, 0).U8(1), TMsg(97, 2).U8(0).U16(1).U8(0),
                                   TMsg(97, 4).U8(1).U8(2), TMsg(97, 8).U32(1),
                                   TMsg(97, 255).U32(1)};
    for (const TMsg& msg : bad)
        Send(msg);
    std::vector<uint8_t> one{97};
    m_mail.OnMsg(one.data(), 1);
    // A record cut short is not read.
    TMsg cut = Page(2, {5});
    // 88 bytes are one short of a record, so the page keeps one of the two announced.
    cut.Fill(88);
    Send(cut);
    EXPECT_EQ(m_mail.GetPage().size(), 1u);
    EXPECT_EQ(m_env.Text("Calls"), "OnMailList 3 2 9;OnMailList 3 2 9;");
    // Unterminated texts keep all but their last byte.
    TMsg full(97, 2);
    full.U8(0).U16(1).U16(0).U32(1).Fill(35, 'a').Fill(32, 'b').Fill(18);
    Send(full);
    ASSERT_EQ(m_mail.GetPage().size(), 1u);
    EXPECT_EQ(std::string(m_mail.GetPage()[0].Sender), std::string(34, 'a'));
    EXPECT_EQ(std::string(m_mail.GetPage()[0].Title), std::string(31, 'b'));
    m_mail.OnExit();
    EXPECT_TRUE(m_mail.GetPage().empty());
}

TEST_F(SClientMailMgrTest, AuctionPublishesItselfAndItsMessagesChangeNothing)
{
    SClientAuctionMgr auction;
    ASSERT_EQ(auction.Init(), 1);
    EXPECT_EQ(TGlobalObject(m_env.Env()->GetLuaState(), "AucMgr"), &auction);
    for (uint8_t sub : {0, 1, 2})
    {
        std::vector<uint8_t> bytes{98, sub, 1, 2};
        auction.OnMsg(bytes.data(), uint32_t(bytes.size()));
    }
    std::vector<uint8_t> one{98};
    auction.OnMsg(one.data(), 1);
    EXPECT_TRUE(auction.GetItems().empty());
    EXPECT_TRUE(auction.GetRequests().empty());
    EXPECT_GE(auction.GetItems().capacity(), SClientAuctionMgr::LIST_RESERVE);
    auction.OnExit();
    EXPECT_GE(auction.GetRequests().capacity(), SClientAuctionMgr::LIST_RESERVE);
    // Init returns 0 when no script environment is set. The pointer is put back afterwards so that
    // teardown finds the state SetUp left.
    SSetClientScriptEnv(nullptr);
    SClientAuctionMgr other;
    EXPECT_EQ(other.Init(), 0);
    SSetClientScriptEnv(m_env.Env());
}
} // namespace
