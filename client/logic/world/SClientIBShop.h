#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "client/logic/core/IClientLogicModule.h"
#include "client/logic/world/SItemTemplateId.h"

class SItem;

/// One good of the item-bill shop (also the user object handed to scripts).
struct SClientIbItemDesc
{
    uint32_t SellId = 0;
    SItem* SellItem = nullptr; // null in search results
    int32_t Tag = 0;
    int32_t Cut = 0;
    int32_t Price = 0;
    SItemTemplateId TmltId;
    SItemTemplateId GroupId;
    int32_t limit0 = 0;
    uint32_t BuyLimitTime = 0;
    int32_t BuyLimitCnt = 0;
    int32_t BuyTotalLimitCnt = 0; // no result entry carries it
    uint32_t CanUseBind = 0;
    char Name[32] = {};
    char description[256] = {};
    int32_t Type = 0;
};

/// One entry of the currency result, as received.
struct SClientIbBuyMoneyDesc
{
    uint32_t SellId = 0;
    uint32_t Money = 0;
    int32_t IbPrice = 0;
    uint32_t IsSelf = 0;
};

/// The logic module of the item-bill shop (Lua global `IBMgr`, message 100).
/// It sends the scripts' searches ("IBSpSrch"), keeps the goods of the last
/// result, keeps the shopping box and buys its goods one after the other
/// ("IBBuy"), and reports each operation's outcome to `OnIBEvent` or as a
/// system message. One search or purchase is in flight at a time; a search
/// made meanwhile waits and goes 200 ms after the running search's result.
/// Logic thread only (messages, the 10-Hz step, script calls).
class SClientIBShop : public IClientLogicModule
{
public:
    /// One entry of the shopping box.
    struct SClientIbItemBuyMethord
    {
        SClientIbItemDesc good;
        std::string receiver;
        int32_t timeChoice = 0;
        int32_t selectedAttr = 0;
    };

    /// The arguments of a search.
    struct SSearchArgs
    {
        int32_t a1 = 0, a2 = 0, a3 = 0, a4 = 0;
        uint32_t a5 = 0;
        int32_t a6 = 0, a7 = 0;
        std::string a8, a9;
        uint32_t a10 = 0;
    };

    static constexpr int32_t MSG_ID = 100;
    static constexpr int32_t MAX_GOODS = 108;
    static constexpr int32_t MAX_BUY_MONEY = 12;
    static constexpr int32_t REQUEST_TIMEOUT_MS = 30000;
    /// How long a queued search waits after the running search's result.
    static constexpr uint32_t QUEUE_DELAY_MS = 200;
    /// The model slot that shows the own character while the shop is open.
    static constexpr int32_t MODEL_SLOT = 3;
    /// Operation states.
    static constexpr int32_t STATE_IDLE = 0;
    static constexpr int32_t STATE_SEARCH = 1;
    static constexpr int32_t STATE_BUY = 2;

    SClientIBShop();
    ~SClientIBShop() override;

    /// Publishes `IBMgr`, clears and registers the 10-Hz step; 0 without a script environment or
    /// when publishing or the registration fails.
    int32_t Init() override;
    /// Clear.
    void UnInit() override;
    /// Writes "SClientIBShop:" and the module's size; returns the size.
    uint32_t DumpMemory(SOutput* stream) override;
    /// Handles message 100 by its sub-code; unknown sub-codes and malformed messages are ignored.
    void OnMsg(const uint8_t* message, uint32_t length) override;
    /// Clear.
    void OnExit() override;

    /// The 10-Hz step: sends a queued search once it has waited long enough.
    void Breathe();
    /// The scheduler's entry of Breathe for `object` (an SClientIBShop).
    static void BreatheInvoker(void* object);

    // Script methods -----------------------------------------------------------
    /// Opens shop `n` and shows the own character in the model slot.
    void Open(int32_t n);
    /// Closes the shop and releases the model slot.
    void Close();
    /// Sends a search, or queues it while an operation is in flight; nothing when a8 or a9 is
    /// null or a2 is outside 0 .. 14.
    void Search(int32_t a1, int32_t a2, int32_t a3, int32_t a4, uint32_t a5, int32_t a6, int32_t a7,
                const char* a8, const char* a9, uint32_t a10);
    int32_t GetSellItemsCnt() const { return static_cast<int32_t>(m_goods.size()); }
    /// Good `i`, null outside.
    SClientIbItemDesc* GetSellItemByIdx(int32_t i);
    /// Puts the good of `sellId` (or the id alone) for `receiver` in front of the box.
    void AddToBox(uint32_t sellId, const char* receiver);
    void DelFromBox(int32_t i);
    void ChgBuyChoice(int32_t i, int32_t timeChoice, int32_t selectedAttr);
    int32_t GetCurBoxItemTimeChoice(int32_t i) const;
    int32_t GetCurBoxItemSeledAttr(int32_t i) const;
    /// The receiver of box entry `i`, null outside.
    const char* GetCurBoxItemToFriend(int32_t i) const;
    /// Starts buying the box when idle.
    void BuyItemsInBox();
    /// The result of the operation in flight, reported by the scripts.
    void OnIBOpRet(int32_t result);
    int32_t GetIBAmountCount() const { return 6; }
    int32_t GetIBAmount(int32_t) const { return 0; }
    /// State idle, goods, box and searches emptied, shop closed.
    void Clear();

    // For tests ---------------------------------------------------------------
    int32_t GetState() const { return m_state; }
    int32_t GetOpenShop() const { return m_openShop; }
    size_t GetBoxSize() const { return m_box.size(); }
    const std::vector<SClientIbBuyMoneyDesc>& GetBuyMoneyList() const { return m_buyMoney; }
    bool HasQueuedSearch() const { return m_queued.has_value(); }

private:
    void DoSearch(const SSearchArgs& args);
    void OnSearchResult(const uint8_t* message, uint32_t length);
    void OnBuyMoneyResult(const uint8_t* message, uint32_t length);
    void BuyNext();
    void Report(int32_t result);
    /// Empties the goods; the handles scripts kept of them die.
    void ClearGoods();

    std::vector<SClientIbItemDesc> m_goods;
    std::vector<SClientIbBuyMoneyDesc> m_buyMoney;
    int32_t m_state = STATE_IDLE;
    std::vector<SClientIbItemBuyMethord> m_box; // index 0 is the entry added last
    std::optional<SSearchArgs> m_queued;
    uint32_t m_queueTime = 0;
    std::optional<SSearchArgs> m_lastSearch;
    int32_t m_openShop = 0;
};

/// The item-bill shop module of the core's container, or null while no container is set.
SClientIBShop* SGetIBShop();
