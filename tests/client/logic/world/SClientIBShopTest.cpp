/*
 * Drives the shop with binary result messages, direct calls and a settable clock, then checks the
 * calls sent to the server, the journal of script events and the getters. TakeSent and Journal
 * hand over what has gathered since their last call, so each check sees only the newer steps. The
 * shop runs one operation at a time: a search or purchase leaves the idle state, and its answer
 * has to arrive before the next one goes.
 */
#include "client/logic/world/SClientIBShop.h"

#include <gtest/gtest.h>

#include "tests/client/logic/world/TIBShopBench.h"

namespace
{
using SClientIBShopTest = TIBShopBench;

TEST_F(SClientIBShopTest, QueuedSearchGoesAfterAResultWithAMode)
{
    // The first search goes out at once as 1 << 3 = 8. The second finds the shop in STATE_SEARCH,
    // so it is held and goes out later as 1 << 4 = 16.
    SearchWith(2, 3);
    SearchWith(2, 4);
    EXPECT_EQ(TakeSent(), std::vector<std::string>{SearchCall(8)});
    EXPECT_EQ(m_shop.GetState(), SClientIBShop::STATE_SEARCH);
    EXPECT_TRUE(m_shop.HasQueuedSearch());

    // Mode 0: no callback, and the queued search keeps waiting.
    Receive(Result(1, 0, {Good(1, "a", 10)}));
    EXPECT_EQ(Journal(), "");
    STimeSetTestMilliSecondes(9000);
    m_shop.Breathe();
    EXPECT_EQ(TakeSent(), std::vector<std::string>{});

    // A mode other than 0 finishes the search. With the clock at 9000 the queued one is due 200 ms
    // later: 9199 is still too early and 9200 is enough.
    Receive(Result(1, 2, {Good(1, "a", 10)}));
    EXPECT_EQ(Journal(), "OnSearchRet 1 1 2 2 3");
    STimeSetTestMilliSecondes(9199);
    m_shop.Breathe();
    EXPECT_EQ(TakeSent(), std::vector<std::string>{});
    STimeSetTestMilliSecondes(9200);
    m_shop.Breathe();
    EXPECT_EQ(TakeSent(), std::vector<std::string>{SearchCall(16)});
    EXPECT_FALSE(m_shop.HasQueuedSearch());
    m_shop.Breathe();
    EXPECT_EQ(TakeSent(), std::vector<std::string>{});
}

TEST_F(SClientIBShopTest, SearchArgumentsAndTheCategoryBit)
{
    struct Case
    {
        int32_t a3;
        int32_t mask;
    };
    // Every shift is taken modulo 32, negative ones too; -1 stays -1.
    const Case cases[] = {{0, 1}, {3, 8}, {31, INT32_MIN}, {32, 1}, {-1, -1}, {-5, 1 << 27}};
    for (const Case& c : cases)
    {
        SearchWith(2, c.a3);
        EXPECT_EQ(TakeSent(), std::vector<std::string>{SearchCall(c.mask)}) << c.a3;
        // Without this answer the shop would stay in STATE_SEARCH, and the next case would be
        // queued instead of sent.
        m_shop.OnIBOpRet(0); // back to idle
    }
    // A first argument of 15 or -1 and a null third argument are refused outright. The shop is
    // idle here, so an accepted search would have been sent at once.
    SearchWith(15, 3);
    SearchWith(-1, 3);
    SearchWith(2, 3, nullptr);
    EXPECT_EQ(TakeSent(), std::vector<std::string>{});
    EXPECT_EQ(m_shop.GetState(), SClientIBShop::STATE_IDLE);
    EXPECT_FALSE(m_shop.HasQueuedSearch());
}

TEST_F(SClientIBShopTest, ResultsFillTheGoods)
{
    Receive(Result(2, 1, {Good(1, "first", -3, "\x72\x09"), Good(2, std::string(40, 'n'), 20)}));
    EXPECT_EQ(Journal(), "Sync self 1 9 | OnSearchRet 1 2 2 1 3");
    ASSERT_EQ(m_shop.GetSellItemsCnt(), 2);
    const SClientIbItemDesc* good = m_shop.GetSellItemByIdx(0);
    ASSERT_NE(good, nullptr);
    EXPECT_EQ(good->SellId, 1u);
    EXPECT_STREQ(good->Name, "first");
    EXPECT_EQ(good->Price, -3);
    EXPECT_EQ(good->Tag, 3);
    EXPECT_EQ(good->Cut, 4);
    EXPECT_EQ(good->limit0, -2);
    EXPECT_EQ(good->TmltId.words[3], 14u);
    EXPECT_EQ(good->BuyLimitTime, 3600u);
    EXPECT_EQ(good->BuyLimitCnt, 5); // limit B is 0: limit C
    EXPECT_EQ(good->CanUseBind, 1u);
    EXPECT_EQ(good->BuyTotalLimitCnt, 0);
    EXPECT_EQ(good->Type, 1);
    EXPECT_EQ(std::string(good->description), std::string(255, 'd'));
    EXPECT_EQ(std::string(m_shop.GetSellItemByIdx(1)->Name), std::string(31, 'n'));
    EXPECT_EQ(m_shop.GetSellItemByIdx(2), nullptr);
    EXPECT_EQ(m_shop.GetSellItemByIdx(-1), nullptr);

    // Mode 8 appends, keeps a good already held as it is and reports mode 0.
    Receive(Result(2, 8, {Good(2, "other", 99), Good(3, "third", 30)}));
    EXPECT_EQ(Journal(), "OnSearchRet 1 2 2 0 3");
    ASSERT_EQ(m_shop.GetSellItemsCnt(), 3);
    EXPECT_EQ(m_shop.GetSellItemByIdx(1)->Price, 20);
    // Type holds the mode of the message that brought the good, 1 above and 8 here, although the
    // event for mode 8 reports 0.
    EXPECT_EQ(m_shop.GetSellItemByIdx(2)->Type, 8);

    // Any other mode starts over.
    Receive(Result(1, 5, {Good(7, "new", 1)}));
    EXPECT_EQ(m_shop.GetSellItemsCnt(), 1);
    Journal();
}

TEST_F(SClientIBShopTest, MalformedResultsAreIgnoredWhole)
{
    // A valid page goes in first, so that a bad message which clears or replaces the list would
    // show.
    Receive(Result(1, 1, {Good(1, "kept", 10)}));
    Journal();
    std::string overlong = Good(2, "b", 1);
    overlong.replace(358, 4, U32(100)); // a tail beyond the message
    std::string hugeTail = Good(2, "b", 1);
    // So close to 2^32 that a 32-bit sum wraps round: 362 + 0xFFFFFFF0 is 346, which would pass a
    // plain end-of-message check.
    hugeTail.replace(358, 4, U32(0xFFFFFFF0u));
    std::string moneyHead{char(100), char(1)};
    moneyHead += U16(1) + U16(2);
    // Thirteen money entries come with all their 13 * 16 bytes and are still refused, so the count
    // has a limit of its own. Two entries need 32 bytes, and 31 are not enough.
    const std::string bad[] = {
        Result(109, 1, {}),
        Result(2, 1, {Good(2, "b", 1)}), // the second entry is missing
        Result(1, 1, {Good(2, "b", 1).substr(0, 361)}),
        Result(2, 1, {Good(2, "b", 1), overlong}),
        Result(1, 1, {hugeTail}),
        Result(0, 1, {}).substr(0, 8),
        moneyHead + char(13) + char(0) + std::string(13 * 16, '\0'),
        moneyHead + char(2) + char(0) + std::string(31, '\0'),
        std::string{char(100), char(2)} + std::string(20, '\0'),
        std::string{char(100)},
    };
    for (const std::string& message : bad)
        Receive(message);
    EXPECT_EQ(Journal(), "");
    ASSERT_EQ(m_shop.GetSellItemsCnt(), 1);
    EXPECT_STREQ(m_shop.GetSellItemByIdx(0)->Name, "kept");
    EXPECT_TRUE(m_shop.GetBuyMoneyList().empty());

    // Each entry is four 32-bit values. The second is Money and the third is IbPrice, which is
    // signed, so uint32_t(-20) reads back as -20.
    std::string money = moneyHead + char(2) + char(3);
    money += U32(1) + U32(500) + U32(uint32_t(-20)) + U32(1);
    money += U32(2) + U32(600) + U32(30) + U32(0);
    Receive(money);
    EXPECT_EQ(Journal(), "OnSearchIBRet 1 2 2 3");
    ASSERT_EQ(m_shop.GetBuyMoneyList().size(), 2u);
    EXPECT_EQ(m_shop.GetBuyMoneyList()[0].IbPrice, -20);
    EXPECT_EQ(m_shop.GetBuyMoneyList()[1].Money, 600u);
}

TEST_F(SClientIBShopTest, BoxIsBoughtFirstAddedFirst)
{
    Receive(Result(1, 1, {Good(2, "two", 10)}));
    Journal();
    // Box indexes count from the newest entry, so after these three calls cy is 0, bob 1 and ann
    // 2. Buying runs the other way and starts with ann.
    m_shop.AddToBox(1, "ann");
    m_shop.AddToBox(2, "bob");
    m_shop.AddToBox(3, "cy");
    m_shop.ChgBuyChoice(2, 4, 5); // the entry added first
    EXPECT_STREQ(m_shop.GetCurBoxItemToFriend(0), "cy");
    EXPECT_EQ(m_shop.GetCurBoxItemToFriend(3), nullptr);
    EXPECT_EQ(m_shop.GetCurBoxItemTimeChoice(2), 4);
    EXPECT_EQ(m_shop.GetCurBoxItemSeledAttr(2), 5);
    EXPECT_EQ(m_shop.GetCurBoxItemSeledAttr(3), 0);

    auto buy = [](uint32_t sellId, const char* receiver, int32_t time, int32_t attr)
    {
        return Call("IBBuy",
                    [=](SScriptValPacker& p)
                    {
                        p.PushUInt(sellId);
                        p.PushString(receiver);
                        p.PushInt(time);
                        p.PushInt(attr);
                    });
    };
    m_shop.BuyItemsInBox();
    EXPECT_EQ(m_shop.GetState(), SClientIBShop::STATE_BUY);
    EXPECT_EQ(TakeSent(), std::vector<std::string>{buy(1, "ann", 4, 5)});
    m_shop.BuyItemsInBox(); // busy: nothing
    // Success reports the entry and sends the next purchase within the same call, so one
    // BuyItemsInBox works through the whole box. Entries without a choice go out with 0 and 0.
    m_shop.OnIBOpRet(0);
    EXPECT_EQ(Journal(), "OnBuySuc obj");
    EXPECT_EQ(TakeSent(), std::vector<std::string>{buy(2, "bob", 0, 0)});
    m_shop.OnIBOpRet(0);
    EXPECT_EQ(TakeSent(), std::vector<std::string>{buy(3, "cy", 0, 0)});
    m_shop.OnIBOpRet(0);
    EXPECT_EQ(Journal(), "OnBuySuc obj | OnBuySuc obj");
    EXPECT_EQ(TakeSent(), std::vector<std::string>{});
    EXPECT_EQ(m_shop.GetState(), SClientIBShop::STATE_IDLE);
    EXPECT_EQ(m_shop.GetBoxSize(), 0u);
}

TEST_F(SClientIBShopTest, FailedPurchaseEmptiesTheBoxAndReports)
{
    m_shop.AddToBox(1, "");
    m_shop.AddToBox(2, "");
    m_shop.AddToBox(3, "");
    m_shop.BuyItemsInBox();
    TakeSent();
    // A failure ends the whole run: entry 1 fails, and entries 2 and 3 are dropped without being
    // sent.
    m_shop.OnIBOpRet(6);
    // Sold-out is text 358 of the item-bill texts.
    EXPECT_EQ(Journal(), "OnOpRet 6 | SysMessage self t358 6 12 0");
    EXPECT_EQ(m_shop.GetBoxSize(), 0u);
    EXPECT_EQ(m_shop.GetState(), SClientIBShop::STATE_IDLE);
    EXPECT_EQ(TakeSent(), std::vector<std::string>{});

    // The shop is idle now, so no purchase belongs to these answers: 0 passes silently, while 30
    // and -1 raise OnIBOperRet without a system message.
    m_shop.OnIBOpRet(0);
    EXPECT_EQ(Journal(), "");
    m_shop.OnIBOpRet(30);
    EXPECT_EQ(Journal(), "OnIBOperRet 30");
    m_shop.OnIBOpRet(-1);
    EXPECT_EQ(Journal(), "OnIBOperRet -1");
}

TEST_F(SClientIBShopTest, OpenShowsTheOwnCharacterInTheModelSlot)
{
    m_shop.Open(4);
    EXPECT_EQ(m_shop.GetOpenShop(), 4);
    EXPECT_EQ(m_npcs.Calls,
              (std::vector<std::string>{"unit 3", "init 3 55", "figure 9 0 100", "figure 9 1 101",
                                        "figure 9 2 102", "figure 9 3 103"}));
    m_npcs.Calls.clear();
    m_shop.Close();
    EXPECT_EQ(m_shop.GetOpenShop(), 0);
    EXPECT_EQ(m_npcs.Calls, std::vector<std::string>{"unit 3"});

    m_npcs.Calls.clear();
    // Without an own character the shop still opens, but the model slot is left alone.
    m_players.OwnNpc = -1;
    m_shop.Open(2);
    EXPECT_EQ(m_shop.GetOpenShop(), 2);
    EXPECT_TRUE(m_npcs.Calls.empty());

    lua_State* L = m_script.Env()->GetLuaState();
    EXPECT_EQ(TGlobalObject(L, "IBMgr"), &m_shop);
    EXPECT_EQ(m_shop.GetIBAmountCount(), 6);
    EXPECT_EQ(m_shop.GetIBAmount(3), 0);
    SStrOutput dump;
    EXPECT_EQ(m_shop.DumpMemory(&dump), uint32_t(sizeof(SClientIBShop)));
    EXPECT_EQ(dump.GetString().rfind("SClientIBShop:" + std::to_string(sizeof(SClientIBShop)), 0),
              0u);
    m_shop.Clear();
    EXPECT_EQ(m_shop.GetOpenShop(), 0);
}
} // namespace
