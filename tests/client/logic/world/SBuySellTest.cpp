/*
 * Follows the shop tables from their declared columns through registration and loading to the
 * answers a player's shop object gives, and checks the bytes of the buy request. Files are written
 * first, then registered, loaded and fetched into one group that belongs to the core and is shared
 * by the tests, so it is cleared after each fixture test. In that group slot 0 holds the shop list
 * and slot n the goods of shop n. Shops and goods are numbered from 1, and SPlayerBuySell answers
 * from the same group.
 */
#include "client/logic/world/SBuysellCfg.h"

#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "client/logic/core/SClientCoreValues.h"
#include "client/logic/core/SCommunication.h"
#include "client/logic/world/SBuysellCfgGroup.h"
#include "client/logic/world/SBuysellInfoCfg.h"
#include "client/logic/world/SPlayerBuySell.h"
#include "tests/client/logic/core/TMemConnection.h"
#include "tests/client/logic/support/TBytes.h"
#include "tests/client/logic/world/TWorldCfgFixture.h"

namespace
{
TEST(SBuySellDeclTest, ShopListAndGoodsDeclareTheirColumnsInOrder)
{
    const STabConfigDec* list = SBuySellInfoCreator::GetInstance()->GetDeclaration();
    EXPECT_STREQ(SBuySellInfoCreator::GetInstance()->GetFilePath(),
                 "./settings/item/buysell/info.txt");
    // A mismatch ends the test here, before the loop below indexes the declared columns by the
    // length of its own name list.
    ASSERT_EQ(list->cols.size(), size_t(SBuysellInfoCfg::COL_COUNT));
    const char* listNames[] = {
        "buysell_shropid",         "buysell_name",      "buysell_desc",
        "buysell_style",           "buysell_moneytype", "buysell_moneytypeparam",
        "buysell_moneystrtypename"};
    for (size_t i = 0; i < std::size(listNames); ++i)
        EXPECT_EQ(list->cols[i].name, listNames[i]) << i;

    SBuySellItemSetCreatorImp goodsCreator;
    const STabConfigDec* goods = goodsCreator.GetDeclaration();
    EXPECT_STREQ(goodsCreator.GetFilePath(), "");
    ASSERT_EQ(goods->cols.size(), size_t(SBuysellCfg::COL_COUNT));
    EXPECT_EQ(goods->cols[0].name, "buysell_item_template");
    EXPECT_EQ(goods->cols[0].kind, STabConfigCol::KIND_STR);
    EXPECT_EQ(goods->cols[7].name, "buysell_item_league_limit");
    EXPECT_EQ(goods->cols[10].name, "buysell_item_buy_count_once");
    EXPECT_EQ(goods->cols[12].name, "buysell_item_resid");
    EXPECT_EQ(goods->cols[12].kind, STabConfigCol::KIND_INT);
}

// Writes shop files and installs them through the fixture's registry. The group and the
// communication pointer are global, so whatever a test puts there has to be taken out again in
// TearDown.
class SBuySellTest : public TWorldCfgFixture
{
protected:
    void TearDown() override
    {
        // The group is emptied before the base class tears down, because its slots point to
        // readers that were loaded through the fixture's registry.
        SClearBuySellCfgs(SGetBuysellCfg());
        // The buy test sets this pointer to a local object of its body, which no longer exists
        // when TearDown runs.
        SSetCommunication(nullptr);
        TWorldCfgFixture::TearDown();
    }

    static void WriteShopList(const std::vector<std::vector<std::string>>& rows)
    {
        WriteTable("settings/item/buysell/info.txt",
                   {"buysell_shropid", "buysell_name", "buysell_desc", "buysell_style",
                    "buysell_moneytype", "buysell_moneytypeparam", "buysell_moneystrtypename"},
                   rows);
    }
    // The goods of shop `shop`: good i has price 100 * shop + i and resource id 1000 + i.
    static void WriteGoods(int32_t shop, int32_t count)
    {
        std::vector<std::vector<std::string>> rows;
        // Each row has 13 cells in header order, eight of them empty to serve the empty-cell
        // cases. Good 3 of shop 1 gets price 100 * 1 + 3 = 103 and resource id 1003.
        for (int32_t i = 1; i <= count; ++i)
            rows.push_back({"tmpl" + Num(i), "1", Num(100 * shop + i), "2", "", "", "", "", "", "",
                            "", "", Num(1000 + i)});
        WriteTable("settings/item/buysell/" + Num(shop) + ".txt",
                   {"buysell_item_template", "buysell_item_bind", "buysell_item_price",
                    "buysell_item_cate", "buysell_item_limit", "buysell_item_level",
                    "buysell_item_color", "buysell_item_league_limit", "buysell_item_limit_type",
                    "buysell_item_type_num", "buysell_item_buy_count_once", "buysell_item_type",
                    "buysell_item_resid"},
                   rows);
    }
    // Registers, loads and fetches the shop tables into the core's group.
    void InstallShops()
    {
        // Registration looks for the goods files itself and stops at the first shop without one,
        // so the files must be written before this call. A failed ASSERT here leaves only this
        // helper, not the test.
        ASSERT_EQ(SGlobalRegBuySellCfg(), 1);
        ASSERT_EQ(m_registry->LoadAll(), 1);
        SFetchBuySellCfgs(SGetBuysellCfg(), &SGetClientCfgReaders()->taken);
    }
    // The usual fixture: shops 1 (3 goods), 2 (1 good) and 4 (2 goods), and a list of 4 shops.
    void InstallUsualShops()
    {
        WriteShopList({{"1", "Smith", "weapons", "0", "1", "7", "coins"},
                       {"2", "Grocer", "food", "1", "2", "", "gold"},
                       {"3", "Closed", "", "", "", "", ""},
                       {"4", "Far", "", "3", "3", "3", ""}});
        // Shop 3 is in the list but gets no goods file. This gap is deliberate: it keeps the goods
        // of shop 4 from being registered although their file exists.
        WriteGoods(1, 3);
        WriteGoods(2, 1);
        WriteGoods(4, 2);
        InstallShops();
    }
};

TEST_F(SBuySellTest, OnlyContiguousShopsAreRegistered)
{
    InstallUsualShops();
    // The list comes first, then the shops by number up to the gap at 3; "buysell4" is therefore
    // absent.
    EXPECT_EQ(m_registry->GetLoadOrder(),
              (std::vector<std::string>{"buysellinfo", "buysell1", "buysell2"}));
    SBuysellCfgGroup* group = SGetBuysellCfg();
    ILogicCfgReader* const* slots = group->GetSlots();
    EXPECT_NE(slots[0], nullptr);
    EXPECT_NE(slots[1], nullptr);
    EXPECT_NE(slots[2], nullptr);
    for (int32_t n = 3; n < SBuysellCfgGroup::SLOT_COUNT; ++n)
        EXPECT_EQ(slots[n], nullptr) << n;
    EXPECT_EQ(SGetClientCfgReaders()->taken.count("buysell2"), 1u);
    EXPECT_EQ(SGetClientCfgReaders()->taken.count("buysell4"), 0u);

    SClearBuySellCfgs(group);
    // The pointer fetched before the clear is read again, so the clear has to empty the slots in
    // place.
    for (int32_t n = 0; n < SBuysellCfgGroup::SLOT_COUNT; ++n)
        EXPECT_EQ(slots[n], nullptr) << n;
    EXPECT_EQ(group->GetGoodsCount(1), 0);
}

TEST_F(SBuySellTest, GroupAnswersShopsAndGoodsInRange)
{
    InstallUsualShops();
    const SBuysellCfgGroup* group = SGetBuysellCfg();
    ASSERT_NE(group->GetShopList(), nullptr);
    EXPECT_EQ(group->GetGoodsCount(1), 3);
    EXPECT_EQ(group->GetGoodsCount(2), 1);
    // Shop 3 has no goods file, shop 4 has one that was not registered, and the other numbers have
    // neither; all of them count 0 goods.
    for (int32_t shop : {0, 3, 4, 100, 101, -1})
        EXPECT_EQ(group->GetGoodsCount(shop), 0) << shop;

    EXPECT_STREQ(group->GetShopRow(2).GetStr(SBuysellInfoCfg::COL_NAME), "Grocer");
    // Shop 4 has a row in the list even without goods; shop 5 is beyond the rows.
    EXPECT_EQ(group->GetShopRow(4).GetInt(SBuysellInfoCfg::COL_STYLE), 3);
    for (int32_t shop : {0, 5, 101, -1})
        EXPECT_EQ(group->GetShopRow(shop).IsValid(), 0) << shop;

    EXPECT_EQ(group->GetGoodsRow(1, 3).GetInt(SBuysellCfg::COL_ITEM_PRICE), 103);
    EXPECT_STREQ(group->GetGoodsRow(1, 1).GetStr(SBuysellCfg::COL_ITEM_TEMPLATE), "tmpl1");
    struct Case
    {
        int32_t shop, i;
    };
    // Goods 0 and 4 lie just outside the three of shop 1. INT32_MIN guards the step from a number
    // to a row index, where subtracting 1 first would overflow.
    for (const Case& c : {Case{1, 0}, Case{1, 4}, Case{1, -1}, Case{1, INT32_MIN}, Case{4, 1},
                          Case{0, 1}, Case{101, 1}})
        EXPECT_EQ(group->GetGoodsRow(c.shop, c.i).IsValid(), 0) << c.shop << " " << c.i;
}

TEST_F(SBuySellTest, PlayerShopAccessAnswersTheScripts)
{
    InstallUsualShops();
    SPlayerBuySell shop;
    EXPECT_EQ(shop.GetPlayerIndex(), -1);
    // Out of the world no goods are counted.
    EXPECT_EQ(shop.GetCurShopItemNum(1), 0);
    // The goods count needs a player index as well as the tables, so the same call that gave 0
    // above gives 3 from here on.
    shop.Attach(5);
    EXPECT_EQ(shop.GetPlayerIndex(), 5);
    EXPECT_EQ(shop.GetCurShopItemNum(1), 3);
    EXPECT_EQ(shop.GetCurShopItemNum(2), 1);
    EXPECT_EQ(shop.GetCurShopItemNum(4), 0);
    EXPECT_EQ(shop.GetCurShopItemNum(0), 0);
    EXPECT_EQ(shop.GetCurShopItemNum(101), 0);

    // Names come from the shop list and counts from the goods tables, which is why shop 4 has a
    // name but counts 0 goods.
    EXPECT_STREQ(shop.GetCurShopName(1), "Smith");
    EXPECT_STREQ(shop.GetCurShopName(4), "Far");
    for (int32_t id : {0, 5, -1, 101})
        EXPECT_STREQ(shop.GetCurShopName(id), "") << id;

    struct IntCase
    {
        int32_t shop, col, want;
    };
    // Columns are passed as raw numbers. Column 5 is the money type parameter, 7 for shop 1 and
    // empty for shop 2. An empty cell, a text column, a column out of range and an unknown shop
    // all give -1.
    const IntCase shopCases[] = {{1, 0, 1},  {1, 4, 1},   {1, 5, 7}, {2, 5, -1}, // an empty cell
                                 {1, 1, -1}, {1, 6, -1},                         // text columns
                                 {1, 7, -1}, {1, -1, -1}, // outside the columns
                                 {5, 0, -1}, {0, 0, -1}};
    for (const IntCase& c : shopCases)
        EXPECT_EQ(shop.GetShopIntAttr(c.shop, c.col), c.want) << c.shop << " " << c.col;

    struct GoodCase
    {
        int32_t shop, i, col, want;
    };
    // Two neutral answers must stay apart: an absent good gives 0, while an empty, text or unknown
    // column of an existing good gives -1. The first case reads the price 100 * 1 + 2 = 102.
    const GoodCase goodCases[] = {
        {1, 2, 2, 102}, {1, 3, 12, 1003}, {2, 1, 3, 2},  {1, 1, 4, -1}, // an empty cell
        {1, 0, 2, 0},   {1, 4, 2, 0},     {4, 1, 2, 0},  {0, 1, 2, 0},  // absent goods
        {1, 1, 13, -1}, {1, 1, 0, -1},    {1, 1, -1, -1}};              // bad or text columns
    for (const GoodCase& c : goodCases)
        EXPECT_EQ(shop.GetSaleItemIntAttr(c.shop, c.i, c.col), c.want)
            << c.shop << " " << c.i << " " << c.col;

    EXPECT_EQ(shop.GetSaleInfo(1, 1), nullptr);
    EXPECT_EQ(shop.GetSaleInfoByIdx(1, 1), nullptr);

    shop.Detach();
    EXPECT_EQ(shop.GetPlayerIndex(), -1);
    EXPECT_EQ(shop.GetCurShopItemNum(1), 0);
    // The tables stay readable; only the goods count asks for the player.
    EXPECT_STREQ(shop.GetCurShopName(1), "Smith");
}

TEST_F(SBuySellTest, WithoutTablesEveryQueryIsNeutral)
{
    SPlayerBuySell shop;
    // The player is attached on purpose, so the count of 0 comes from the missing tables and not
    // from a missing player.
    shop.Attach(0);
    EXPECT_EQ(shop.GetCurShopItemNum(1), 0);
    EXPECT_STREQ(shop.GetCurShopName(1), "");
    EXPECT_EQ(shop.GetShopIntAttr(1, 0), -1);
    EXPECT_EQ(shop.GetSaleItemIntAttr(1, 1, 2), 0);
}

TEST_F(SBuySellTest, RegistrationFailures)
{
    // This file is needed for the last case: without goods for shop 1, registration would end
    // before it asked for the name "buysell1".
    WriteGoods(1, 1);
    // Without a registry.
    SSetLogicCfgMgr(nullptr);
    EXPECT_EQ(SGlobalRegBuySellCfg(), 0);
    // The fixture's registry is put back because the cases below register through the global
    // pointer again.
    SSetLogicCfgMgr(m_registry);
    EXPECT_TRUE(m_registry->GetLoadOrder().empty());

    // The shop list's name taken already.
    TCountedCreator other;
    ASSERT_EQ(m_registry->Register("buysellinfo", &other, 0), 1);
    EXPECT_EQ(SGlobalRegBuySellCfg(), 0);
    // Once the list is refused, the goods must not be registered either; only the entry made by
    // the test remains.
    EXPECT_EQ(m_registry->GetLoadOrder(), (std::vector<std::string>{"buysellinfo"}));
    // The name is freed so that the list can register this time and the next failure comes from
    // the goods name alone.
    m_registry->Unregister("buysellinfo");

    // A shop's name taken already.
    ASSERT_EQ(m_registry->Register("buysell1", &other, 0), 1);
    EXPECT_EQ(SGlobalRegBuySellCfg(), 0);
}

TEST_F(SBuySellTest, WithoutGoodsFilesOnlyTheListIsRegistered)
{
    WriteShopList({{"1", "Smith", "", "", "", "", ""}});
    InstallShops();
    EXPECT_EQ(m_registry->GetLoadOrder(), (std::vector<std::string>{"buysellinfo"}));
    // A missing first shop is no failure: the list still takes slot 0 and answers names, while the
    // goods count stays 0.
    EXPECT_NE(SGetBuysellCfg()->GetSlots()[0], nullptr);
    EXPECT_STREQ(SGetBuysellCfg()->GetShopRow(1).GetStr(SBuysellInfoCfg::COL_NAME), "Smith");
    EXPECT_EQ(SGetBuysellCfg()->GetGoodsCount(1), 0);
}

TEST_F(SBuySellTest, BuyRequestPacksItsThreeValues)
{
    SCommunication comm;
    TMemConnection connection;
    SSetCommunication(&comm);
    comm.SetConnection(&connection);
    SPlayerBuySell shop;
    // No player is attached here, so the request does not depend on one.
    shop.ReqBuy(1, 2, 3);
    // -200 tests a negative value and 70000 one that does not fit into 16 bits.
    shop.ReqBuy(-200, 70000, 1);
    shop.ReqSell(1, 1);
    std::vector<std::string> sent;
    for (const std::string& packet : connection.Sent)
        sent.push_back(Hex(packet));
    // Both packets start with the same five bytes and then differ in length, 11 bytes against 15,
    // because the larger values take more room. Three calls were made but two packets are
    // expected, so ReqSell must add none.
    EXPECT_EQ(sent, (std::vector<std::string>{"00 97 C4 CE F7 72 01 52 02 72 03",
                                              "00 97 C4 CE F7 68 38 FF 75 70 11 01 00 72 01"}));
    // Unqueued: nothing waits for an acknowledgement.
    EXPECT_EQ(comm.GetQueueSize(), 0u);
    EXPECT_EQ(comm.GetSequence(), 0u);
    // The connection is declared after the communication object and so is destroyed first.
    // Detaching it keeps `comm` from holding a pointer to a dead object during its own
    // destruction.
    comm.SetConnection(nullptr);
}
} // namespace
