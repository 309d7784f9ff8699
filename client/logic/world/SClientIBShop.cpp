/*
 * Runs the item shop between server, scripts and player: searches go out as remote calls, their
 * results fill a goods list for the scripts, and a box of chosen goods is bought one entry at a
 * time. One state (idle, search, buy) decides whether a request may start. A search made while
 * busy waits in a queue of one, and Breathe sends it some time after a search result. A purchase
 * works through the box from its back: each success reported to OnIBOpRet removes an entry and
 * requests the next, and a failure empties the box.
 */
#include "client/logic/world/SClientIBShop.h"

#include <algorithm>
#include <cstring>

#include "client/logic/common/SCoreScriptFuncs.h"
#include "client/logic/common/SStringRes.h"
#include "client/logic/core/SC2SRPCCaller.h"
#include "client/logic/core/SClientCallScript.h"
#include "client/logic/core/SClientCoreValues.h"
#include "client/logic/core/SClientHandles.h"
#include "client/logic/core/SEfStatMgr.h"
#include "client/logic/core/SEfStatScope.h"
#include "client/logic/core/SMsgBytes.h"
#include "client/logic/core/STimeTaskScheduler.h"
#include "client/logic/services/INpcServices.h"
#include "client/logic/services/IPlayerServices.h"
#include "engine/base/io/SOutput.h"
#include "engine/base/system/STime.h"
#include "engine/script/IScriptEnv.h"
#include "engine/script/SScriptCallHelper.h"

namespace
{
constexpr uint8_t SUB_SEARCH = 0;
constexpr uint8_t SUB_BUY_MONEY = 1;
// Bytes before the first entry: the last head byte of a search result is the mode at 8, that of a
// money result is at 7.
constexpr uint32_t SEARCH_HEAD = 9;
constexpr uint32_t BUY_MONEY_HEAD = 8;
// The fixed part of one good; its last 4 bytes hold the length of the packed script values that
// follow it.
constexpr uint32_t ENTRY_SIZE = 362;
constexpr uint32_t BUY_MONEY_SIZE = 16;
// The mode of a result that adds to the goods held.
constexpr int32_t MODE_APPEND = 8;
// Searches take a category below this.
constexpr int32_t SEARCH_KINDS = 15;
constexpr int32_t FIGURE_PARTS = 4;
// Results with a text of their own in the item-bill text table.
constexpr int32_t FIRST_TEXT_RESULT = 1;
constexpr int32_t LAST_TEXT_RESULT = 22;
constexpr uint32_t SYS_MESSAGE_KIND = 12;

// Copies a wire text of `size` bytes into a field of the same size, ending at its first zero
// and terminated.
void CopyWireText(char* field, const uint8_t* at, size_t size)
{
    // Looks at size - 1 bytes only, which leaves room for the end byte: 8 non-zero bytes for an
    // 8-byte field give 7 characters and a zero.
    const void* zero = std::memchr(at, 0, size - 1);
    const size_t length =
        zero ? static_cast<size_t>(static_cast<const uint8_t*>(zero) - at) : size - 1;
    std::memcpy(field, at, length);
    field[length] = '\0';
}

// Calls table.function(args...) (with `self`, table:function); `profiled` puts the call in
// the script profiling scope; `packed` values (may be null) follow the arguments.
template <class... Args>
void CallScript(bool profiled, const char* table, const char* function, int32_t self,
                std::vector<char>* packed, Args... args)
{
    if (profiled)
        SClientCallScriptWith(table, function, self, SScriptPushPacked{packed}, SScriptNoResults(),
                              args...);
    else
        SClientCallScriptUntimedWith(table, function, self, SScriptPushPacked{packed},
                                     SScriptNoResults(), args...);
}

// Reads one good from fixed offsets, some of them unaligned. The caller must have checked that
// ENTRY_SIZE bytes are there. Type is not part of the entry: it takes the mode of the whole
// result.
SClientIbItemDesc ReadGood(const uint8_t* at, int32_t mode)
{
    SClientIbItemDesc good;
    good.SellId = SMsgBytes::ReadU32(at);
    CopyWireText(good.Name, at + 4, sizeof(good.Name));
    for (int32_t w = 0; w < 4; ++w)
        good.TmltId.words[w] = SMsgBytes::ReadU32(at + 36 + 4 * w);
    good.limit0 = SMsgBytes::ReadI16(at + 52);
    good.Tag = at[54];
    good.Cut = at[55];
    good.Price = SMsgBytes::ReadI16(at + 56);
    const int32_t limitB = SMsgBytes::ReadI16(at + 61);
    good.BuyLimitTime = SMsgBytes::ReadU32(at + 63);
    // A positive limit at byte 61 wins, otherwise the one at byte 67 is used: 0 and 5 give 5, 3
    // and 5 give 3.
    good.BuyLimitCnt = limitB > 0 ? limitB : SMsgBytes::ReadI16(at + 67);
    good.CanUseBind = at[69];
    CopyWireText(good.description, at + 102, sizeof(good.description));
    good.Type = mode;
    return good;
}
} // namespace

SClientIBShop::SClientIBShop() = default;

SClientIBShop::~SClientIBShop() = default;

int32_t SClientIBShop::Init()
{
    IScriptEnv* env = SGetClientScriptEnv();
    if (!env)
        return 0;
    const int32_t top = env->GetTop();
    if (!env->PushObject(SSCRIPTOBJARG(this, "SClientIBShop")) || // this
        !env->SetGlobalByPath("IBMgr"))                           //
    {
        env->SetTop(top);
        return 0;
    }
    env->SetTop(top);
    // Room for one full result of each kind, so filling an empty list does not reallocate.
    m_goods.reserve(MAX_GOODS);
    m_buyMoney.reserve(MAX_BUY_MONEY);
    Clear();
    // The timer drives Breathe, which sends queued searches; Init reports whether the timer was
    // registered.
    return SRegTimeTrigger(STTL_10FPS, &SClientIBShop::BreatheInvoker, this, 0);
}

void SClientIBShop::UnInit()
{
    Clear();
}

void SClientIBShop::OnExit()
{
    Clear();
}

uint32_t SClientIBShop::DumpMemory(SOutput* stream)
{
    const uint32_t bytes = static_cast<uint32_t>(sizeof(*this));
    if (stream)
    {
        stream->WriteCString("SClientIBShop:");
        stream->Printf("%u", bytes);
        stream->EndLine(0);
    }
    return bytes;
}

void SClientIBShop::Clear()
{
    m_state = STATE_IDLE;
    ClearGoods();
    m_box.clear();
    m_lastSearch.reset();
    m_queued.reset();
    m_queueTime = 0;
    m_openShop = 0;
}

void SClientIBShop::ClearGoods()
{
    // A good handed out is good until the next result or Clear: a kept handle would read the
    // next result's good in its place.
    SClientForgetHandles(m_goods.data(), m_goods.size(), "SClientIbItemDesc");
    // Must follow the call above, which needs the old address and size of the list.
    m_goods.clear();
}

void SClientIBShop::OnMsg(const uint8_t* message, uint32_t length)
{
    // Byte 1 selects the handler, so a message without it is dropped, as is one with another
    // sub-code.
    if (!message || length < 2)
        return;
    if (message[1] == SUB_SEARCH)
        OnSearchResult(message, length);
    else if (message[1] == SUB_BUY_MONEY)
        OnBuyMoneyResult(message, length);
}

void SClientIBShop::OnSearchResult(const uint8_t* message, uint32_t length)
{
    if (length < SEARCH_HEAD)
        return;
    const int32_t count = message[6];
    if (count > MAX_GOODS)
        return;
    // Every entry and its tail must lie inside the message before anything changes.
    std::vector<uint32_t> starts;
    // 64 bits wide, so a huge tail length cannot wrap the sum and pass the length check.
    uint64_t at = SEARCH_HEAD;
    for (int32_t i = 0; i < count; ++i)
    {
        if (at + ENTRY_SIZE > length)
            return;
        const uint64_t tail = SMsgBytes::ReadU32(message + at + ENTRY_SIZE - 4);
        if (at + ENTRY_SIZE + tail > length)
            return;
        starts.push_back(static_cast<uint32_t>(at));
        // Without tails, two entries start at 9 and 371, and the message needs 733 bytes.
        at += ENTRY_SIZE + tail;
    }
    const int32_t first = SMsgBytes::ReadI16(message + 2);
    const int32_t second = SMsgBytes::ReadI16(message + 4);
    const int32_t third = message[7];
    const int32_t mode = message[8];

    // Any other mode replaces the goods held, even when the result has no entries.
    if (mode != MODE_APPEND)
        ClearGoods();
    for (uint32_t start : starts)
    {
        const uint8_t* entry = message + start;
        const uint32_t sellId = SMsgBytes::ReadU32(entry);
        // A good already held keeps its old data, also when an id repeats within one message, but
        // its tail still goes to the script below.
        const bool held =
            std::any_of(m_goods.begin(), m_goods.end(),
                        [sellId](const SClientIbItemDesc& g) { return g.SellId == sellId; });
        if (!held)
            m_goods.push_back(ReadGood(entry, mode));
        const uint32_t tail = SMsgBytes::ReadU32(entry + ENTRY_SIZE - 4);
        if (tail > 0)
        {
            std::vector<char> packed(entry + ENTRY_SIZE, entry + ENTRY_SIZE + tail);
            CallScript(false, "G_IbMgr", "SyncSearchData", 1, &packed, sellId);
        }
    }
    // Idle before the callback, so a search the script starts in OnSearchRet is sent at once
    // instead of being queued.
    m_state = STATE_IDLE;
    if (mode == 0)
        return; // a queued search keeps waiting for a result with a mode
    // The script sees an append as mode 0; a wire mode of 0 has already returned above.
    CallScript(true, "OnIBEvent", "OnSearchRet", 0, nullptr, first, count, second,
               mode == MODE_APPEND ? 0 : mode, third);
    // Tested after the callback, because a search sent from the script has emptied the queue by
    // then. The time set here starts the delay that Breathe waits for.
    if (m_queued)
        m_queueTime = SGetMilliSecondes();
}

void SClientIBShop::OnBuyMoneyResult(const uint8_t* message, uint32_t length)
{
    if (length < BUY_MONEY_HEAD)
        return;
    const int32_t count = message[6];
    // Two entries need 8 + 16 * 2 = 40 bytes; a shorter message leaves the previous list
    // untouched.
    if (count > MAX_BUY_MONEY ||
        length < BUY_MONEY_HEAD + BUY_MONEY_SIZE * static_cast<uint32_t>(count))
        return;
    m_buyMoney.clear();
    for (int32_t i = 0; i < count; ++i)
    {
        const uint8_t* entry = message + BUY_MONEY_HEAD + BUY_MONEY_SIZE * i;
        m_buyMoney.push_back(SClientIbBuyMoneyDesc{
            SMsgBytes::ReadU32(entry), SMsgBytes::ReadU32(entry + 4),
            static_cast<int32_t>(SMsgBytes::ReadU32(entry + 8)), SMsgBytes::ReadU32(entry + 12)});
    }
    CallScript(true, "OnIBEvent", "OnSearchIBRet", 0, nullptr,
               static_cast<int32_t>(SMsgBytes::ReadI16(message + 2)), count,
               static_cast<int32_t>(SMsgBytes::ReadI16(message + 4)),
               static_cast<int32_t>(message[7]));
    m_state = STATE_IDLE;
}

void SClientIBShop::Breathe()
{
    // A queue time of 0 means that no delay is running, so a queued search stays put until a
    // search result starts one.
    if (m_queueTime == 0 || !m_queued || SGetMilliSecondes() - m_queueTime < QUEUE_DELAY_MS)
        return;
    // Cleared first, so each delay fires once. If the shop is busy again, Search puts the
    // arguments back in the queue and they wait for the next search result.
    m_queueTime = 0;
    // A copy, since Search overwrites or empties m_queued.
    const SSearchArgs args = *m_queued;
    Search(args.a1, args.a2, args.a3, args.a4, args.a5, args.a6, args.a7, args.a8.c_str(),
           args.a9.c_str(), args.a10);
}

void SClientIBShop::BreatheInvoker(void* object)
{
    // The object is the `this` that Init gave to the timer.
    static_cast<SClientIBShop*>(object)->Breathe();
}

void SClientIBShop::Open(int32_t n)
{
    // Set before the checks, so the shop counts as open even when no model can be shown.
    m_openShop = n;
    IPlayerServices& players = SGetPlayerServices();
    INpcServices& npcs = SGetNpcServices();
    const int32_t own = players.GetNpc(players.GetClientPlayer());
    if (own < 0 || !npcs.IsValid(own))
        return;
    // Empties the slot before it is filled again, for an Open that follows another without Close.
    npcs.UnitModel(MODEL_SLOT);
    const int32_t model = npcs.InitModel(MODEL_SLOT, npcs.GetTemplateId(own));
    if (model < 0)
        return;
    // InitModel is given only the template, so the player's current figure is carried over part by
    // part.
    for (int32_t part = 0; part < FIGURE_PARTS; ++part)
        npcs.ChgFigure(model, part, npcs.GetFigure(own, part));
}

void SClientIBShop::Close()
{
    m_openShop = 0;
    // Only the model goes; the box, the goods and a running request stay.
    SGetNpcServices().UnitModel(MODEL_SLOT);
}

void SClientIBShop::Search(int32_t a1, int32_t a2, int32_t a3, int32_t a4, uint32_t a5, int32_t a6,
                           int32_t a7, const char* a8, const char* a9, uint32_t a10)
{
    // Null texts must stop here, because the strings in SSearchArgs cannot be built from null.
    if (!a8 || !a9 || a2 < 0 || a2 >= SEARCH_KINDS)
        return;
    const SSearchArgs args{a1, a2, a3, a4, a5, a6, a7, a8, a9, a10};
    if (m_state != STATE_IDLE)
    {
        // There is one place in the queue: a later search replaces the one waiting.
        m_queued = args;
        return;
    }
    DoSearch(args);
}

void SClientIBShop::DoSearch(const SSearchArgs& args)
{
    // The category is sent as a bit; masking the shift keeps 0 .. 31 as they are and gives
    // every other value a defined bit.
    const int32_t mask =
        args.a3 == -1 ? -1 : static_cast<int32_t>(1u << (static_cast<uint32_t>(args.a3) & 31u));
    // For a3 the mask is 8 for 3, 1 for 32 (32 & 31 is 0), and -1, with all bits set, for -1.
    SC2SRPCCaller<SRPC_NATIVE_SIZE> caller("IBSpSrch");
    caller.PushInt(args.a1);
    caller.PushInt(args.a2);
    caller.PushInt(mask);
    caller.PushInt(args.a4);
    caller.PushUInt(args.a5);
    caller.PushInt(args.a6);
    caller.PushInt(args.a7);
    caller.PushString(args.a8.c_str());
    caller.PushString(args.a9.c_str());
    caller.PushUInt(args.a10);
    caller.DoCall(1, REQUEST_TIMEOUT_MS, 1);
    // Any search that is sent drops the waiting one, whether or not it came from the queue.
    m_queued.reset();
    m_lastSearch = args;
    m_state = STATE_SEARCH;
}

SClientIbItemDesc* SClientIBShop::GetSellItemByIdx(int32_t i)
{
    // Points into m_goods, so it holds only until the list is cleared or has to reallocate.
    return i >= 0 && static_cast<size_t>(i) < m_goods.size() ? &m_goods[static_cast<size_t>(i)]
                                                             : nullptr;
}

void SClientIBShop::AddToBox(uint32_t sellId, const char* receiver)
{
    SClientIbItemBuyMethord entry;
    auto found = std::find_if(m_goods.begin(), m_goods.end(),
                              [sellId](const SClientIbItemDesc& g) { return g.SellId == sellId; });
    // The box keeps its own copy, so later results do not change it. An id that is not among the
    // goods is still accepted, with only SellId filled in.
    if (found != m_goods.end())
        entry.good = *found;
    else
        entry.good.SellId = sellId;
    entry.receiver = receiver ? receiver : "";
    // New entries go to the front and BuyNext takes the back, so index 0 is the newest and the
    // oldest is bought first.
    m_box.insert(m_box.begin(), std::move(entry));
}

void SClientIBShop::DelFromBox(int32_t i)
{
    // Entries behind i move down by one, so indexes above i taken earlier no longer fit.
    if (i >= 0 && static_cast<size_t>(i) < m_box.size())
        m_box.erase(m_box.begin() + i);
}

void SClientIBShop::ChgBuyChoice(int32_t i, int32_t timeChoice, int32_t selectedAttr)
{
    if (i < 0 || static_cast<size_t>(i) >= m_box.size())
        return;
    m_box[static_cast<size_t>(i)].timeChoice = timeChoice;
    m_box[static_cast<size_t>(i)].selectedAttr = selectedAttr;
}

int32_t SClientIBShop::GetCurBoxItemTimeChoice(int32_t i) const
{
    return i >= 0 && static_cast<size_t>(i) < m_box.size()
               ? m_box[static_cast<size_t>(i)].timeChoice
               : 0;
}

int32_t SClientIBShop::GetCurBoxItemSeledAttr(int32_t i) const
{
    return i >= 0 && static_cast<size_t>(i) < m_box.size()
               ? m_box[static_cast<size_t>(i)].selectedAttr
               : 0;
}

const char* SClientIBShop::GetCurBoxItemToFriend(int32_t i) const
{
    // The text belongs to the entry and must not be kept once the box changes.
    return i >= 0 && static_cast<size_t>(i) < m_box.size()
               ? m_box[static_cast<size_t>(i)].receiver.c_str()
               : nullptr;
}

void SClientIBShop::BuyItemsInBox()
{
    // A purchase asked for while busy is dropped, not queued as a search would be.
    if (m_state != STATE_IDLE)
        return;
    m_state = STATE_BUY;
    BuyNext();
}

void SClientIBShop::BuyNext()
{
    // Ends the chain of purchases, and also one started with an empty box.
    if (m_box.empty())
    {
        m_state = STATE_IDLE;
        return;
    }
    // The entry stays in the box while its request runs; OnIBOpRet removes it after a success.
    const SClientIbItemBuyMethord& entry = m_box.back();
    SC2SRPCCaller<SRPC_NATIVE_SIZE> caller("IBBuy");
    caller.PushUInt(entry.good.SellId);
    caller.PushString(entry.receiver.c_str());
    caller.PushInt(entry.timeChoice);
    caller.PushInt(entry.selectedAttr);
    caller.DoCall(1, REQUEST_TIMEOUT_MS, 1);
}

void SClientIBShop::OnIBOpRet(int32_t result)
{
    // With no purchase running, an answer ends a search too; 0 passes silently and other results
    // are reported.
    if (m_state != STATE_BUY)
    {
        m_state = STATE_IDLE;
        if (result != 0)
            Report(result);
        return;
    }
    if (result == 0)
    {
        if (m_box.empty())
        {
            m_state = STATE_IDLE;
            return;
        }
        // The callback gets a copy: the script may change the box meanwhile.
        SClientIbItemDesc bought = m_box.back().good;
        // Declared after the copy, so it is destroyed before the object it refers to.
        const SClientLentHandle lent(&bought, "SClientIbItemDesc");
        CallScript(false, "OnIBEvent", "OnBuySuc", 0, nullptr,
                   SSCRIPTOBJARG(&bought, "SClientIbItemDesc"));
        if (m_state != STATE_BUY)
            return; // the script ended the purchase
        // Entries added by the script went to the front and do not displace the back; the check
        // covers a box it emptied.
        if (!m_box.empty())
            m_box.pop_back();
        BuyNext();
        return;
    }
    // One failure gives up all remaining entries. Box and state are reset before the callback, so
    // the script finds an idle shop and can fill the box anew.
    m_box.clear();
    m_state = STATE_IDLE;
    CallScript(true, "OnIBEvent", "OnOpRet", 0, nullptr, result);
    Report(result);
}

void SClientIBShop::Report(int32_t result)
{
    // Results 1 to 22 become a system message; others, such as 23 or -1, go to the script instead.
    if (result >= FIRST_TEXT_RESULT && result <= LAST_TEXT_RESULT)
    {
        const SStringRes* texts = SGetStringRes();
        // Without the text table the message is still sent, with text id 0.
        SSysMessageId(texts ? texts->IBOperRetStrId(result) : 0, static_cast<uint32_t>(result),
                      SYS_MESSAGE_KIND, 0);
        return;
    }
    CallScript(false, "OnIBEvent", "OnIBOperRet", 0, nullptr, result);
}
