#include "client/logic/world/SClientIBShop.h"

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "client/logic/assembly/SClientModules.h"
#include "client/logic/common/SStringRes.h"
#include "client/logic/core/SC2SRPCCaller.h"
#include "client/logic/core/SClientCoreValues.h"
#include "client/logic/core/SCommunication.h"
#include "client/logic/core/STimeTaskScheduler.h"
#include "client/logic/services/INpcServices.h"
#include "client/logic/services/IPlayerServices.h"
#include "engine/base/io/SStrOutput.h"
#include "engine/base/system/STime.h"
#include "tests/client/logic/common/TCoreCfgFixture.h"
#include "tests/client/logic/core/TMemConnection.h"
#include "tests/client/logic/support/TBytes.h"
#include "tests/client/logic/support/TClientScriptEnv.h"
#include "tests/client/logic/support/TToluaTypes.h"

namespace
{
// The own player (index 0) and its NPC 7.
class TShopPlayers : public IPlayerServices
{
public:
    int32_t GetClientPlayer() override { return 0; }
    int32_t GetNpc(int32_t playerIndex) override { return playerIndex == 0 ? OwnNpc : -1; }
    int32_t OwnNpc = 7;
};

// NPC 7 of template 55 with figure parts 100 .. 103; the model NPC of a slot is 9. Model calls
// are journaled.
class TShopNpcs : public INpcServices
{
public:
    int32_t IsValid(int32_t npcIndex) override { return npcIndex == 7; }
    int32_t GetTemplateId(int32_t npcIndex) override { return npcIndex == 7 ? 55 : 0; }
    int32_t InitModel(int32_t slot, int32_t templateId) override
    {
        Calls.push_back("init " + std::to_string(slot) + " " + std::to_string(templateId));
        return 9;
    }
    void UnitModel(int32_t slot) override { Calls.push_back("unit " + std::to_string(slot)); }
    int32_t GetFigure(int32_t npcIndex, int32_t part) override
    {
        return npcIndex == 7 ? 100 + part : 0;
    }
    void ChgFigure(int32_t npcIndex, int32_t part, int32_t resourceId) override
    {
        Calls.push_back("figure " + std::to_string(npcIndex) + " " + std::to_string(part) + " " +
                        std::to_string(resourceId));
    }
    std::vector<std::string> Calls;
};

// A goods entry of 362 bytes and its tail.
std::string Good(uint32_t sellId, const std::string& name, int16_t price,
                 const std::string& tail = "")
{
    std::string entry = U32(sellId);
    std::string text = name;
    text.resize(32, '\0');
    entry += text;
    entry += U32(11) + U32(12) + U32(13) + U32(14); // template id
    entry += U16(0xFFFE);                           // limit 0: -2
    entry += char(3);                               // tag
    entry += char(4);                               // cut
    entry += U16(uint16_t(price));
    entry += char(0);
    entry += U16(0) + U16(0); // limits A and B
    entry += U32(3600);       // limit time
    entry += U16(5);          // limit C
    entry += char(1);         // can use bind
    entry.resize(102, '\0');
    entry += std::string(256, 'd'); // description without a zero
    entry += U32(uint32_t(tail.size())) + tail;
    return entry;
}

std::string Result(uint8_t count, uint8_t mode, const std::vector<std::string>& goods)
{
    std::string message{char(100), char(0)};
    message += U16(1) + U16(2);
    message += char(count);
    message += char(3);
    message += char(mode);
    for (const std::string& good : goods)
        message += good;
    return message;
}

class SClientIBShopTest : public TCoreCfgFixture
{
protected:
    void SetUp() override
    {
        TCoreCfgFixture::SetUp();
        std::vector<std::string> rows{"STRING", ""};
        for (int32_t id = 1; id <= 400; ++id)
            rows.push_back("t" + std::to_string(id));
        WriteGameFile("settings/stringres.txt", Rows(rows));
        ASSERT_EQ(Install("StringRes", SStringResCreator::GetInstance(),
                          &SGetClientCfgReaders()->stringRes),
                  1);
        STimeSetTestMilliSecondes(5000);
        SSetClientLog(&m_log);
        SSetTimeTaskScheduler(&m_scheduler);
        SSetCommunication(&m_comm);
        SSetClientModules(&m_modules);
        m_modules.GetLoginMgr().SetLoginState(10);
        m_comm.SetConnection(&m_connection);
        SSetPlayerServices(&m_players);
        SSetNpcServices(&m_npcs);
        TDeclareToluaTypes(m_script.Env()->GetLuaState(), {"SClientIBShop", "SClientIbItemDesc"});
        m_script.Run(R"(
            Log = {}
            local function rec(name)
                return function(...)
                    local t = {name}
                    for i = 1, select('#', ...) do
                        local v = select(i, ...)
                        local kind = type(v)
                        t[#t + 1] = kind == 'userdata' and 'obj' or kind == 'table' and 'self'
                                    or tostring(v)
                    end
                    Log[#Log + 1] = table.concat(t, ' ')
                end
            end
            OnIBEvent = {}
            for _, n in ipairs{'OnSearchRet', 'OnSearchIBRet', 'OnBuySuc', 'OnOpRet',
                               'OnIBOperRet'} do
                OnIBEvent[n] = rec(n)
            end
            G_IbMgr = {SyncSearchData = rec('Sync')}
            G_ChatMgr = {SysMessage = rec('SysMessage')}
        )");
        ASSERT_EQ(m_shop.Init(), 1);
    }

    void TearDown() override
    {
        SSetNpcServices(nullptr);
        SSetPlayerServices(nullptr);
        m_comm.Reset();
        SSetClientModules(nullptr);
        SSetCommunication(nullptr);
        SSetTimeTaskScheduler(nullptr);
        SSetClientLog(nullptr);
        STimeClearTestClock();
        TCoreCfgFixture::TearDown();
    }

    std::string Journal()
    {
        m_script.Run("Journal = table.concat(Log, ' | '); Log = {}");
        return m_script.Text("Journal");
    }

    // Delivers the message in a block of exactly its size, so that a read past it is caught.
    void Receive(const std::string& message)
    {
        const std::vector<uint8_t> bytes(message.begin(), message.end());
        m_shop.OnMsg(bytes.data(), uint32_t(bytes.size()));
    }

    // The named calls sent so far, without their envelope, acknowledging each so that the next
    // queued one goes out.
    std::vector<std::string> TakeSent()
    {
        std::vector<std::string> calls;
        while (m_taken < m_connection.Sent.size())
        {
            const std::string& frame = m_connection.Sent[m_taken++];
            calls.push_back(Hex(frame.substr(5)));
            m_comm.OnRequestAck(++m_acked, 0);
        }
        return calls;
    }

    // A named call as the module should send it: the head, then the values `pack` writes.
    static std::string Call(const char* name, const std::function<void(SScriptValPacker&)>& pack)
    {
        SC2SRPCCaller<SRPC_NATIVE_SIZE> caller(name);
        pack(caller);
        return Hex(std::string(caller.GetBuffer(), size_t(5 + caller.GetLength())));
    }

    static std::string SearchCall(int32_t mask)
    {
        return Call("IBSpSrch",
                    [mask](SScriptValPacker& p)
                    {
                        p.PushInt(1);
                        p.PushInt(2);
                        p.PushInt(mask);
                        p.PushInt(4);
                        p.PushUInt(5);
                        p.PushInt(6);
                        p.PushInt(7);
                        p.PushString("x");
                        p.PushString("y");
                        p.PushUInt(10);
                    });
    }

    void SearchWith(int32_t a2, int32_t a3, const char* a8 = "x")
    {
        m_shop.Search(1, a2, a3, 4, 5, 6, 7, a8, "y", 10);
    }

    TClientScriptEnv m_script;
    SStrOutput m_log;
    STimeTaskScheduler m_scheduler;
    SCommunication m_comm;
    SClientModules m_modules;
    TMemConnection m_connection;
    TShopPlayers m_players;
    TShopNpcs m_npcs;
    SClientIBShop m_shop;
    size_t m_taken = 0;
    uint32_t m_acked = 0;
};

TEST_F(SClientIBShopTest, QueuedSearchGoesAfterAResultWithAMode)
{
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
        m_shop.OnIBOpRet(0); // back to idle
    }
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
    EXPECT_EQ(m_shop.GetSellItemByIdx(2)->Type, 8);

    // Any other mode starts over.
    Receive(Result(1, 5, {Good(7, "new", 1)}));
    EXPECT_EQ(m_shop.GetSellItemsCnt(), 1);
    Journal();
}

TEST_F(SClientIBShopTest, MalformedResultsAreIgnoredWhole)
{
    Receive(Result(1, 1, {Good(1, "kept", 10)}));
    Journal();
    std::string overlong = Good(2, "b", 1);
    overlong.replace(358, 4, U32(100)); // a tail beyond the message
    std::string hugeTail = Good(2, "b", 1);
    hugeTail.replace(358, 4, U32(0xFFFFFFF0u));
    std::string moneyHead{char(100), char(1)};
    moneyHead += U16(1) + U16(2);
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
    m_shop.OnIBOpRet(6);
    // Sold-out is text 358 of the item-bill texts.
    EXPECT_EQ(Journal(), "OnOpRet 6 | SysMessage self t358 6 12 0");
    EXPECT_EQ(m_shop.GetBoxSize(), 0u);
    EXPECT_EQ(m_shop.GetState(), SClientIBShop::STATE_IDLE);
    EXPECT_EQ(TakeSent(), std::vector<std::string>{});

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
