/*
 * Turns the ranking messages of the server into text records the scripts can read, and answers the
 * scripts' queries about ranking lists. OnMsg picks a handler by sub-code; page and own-rank
 * records go through FormatRecord, which fills cells by the column attributes of SRankListSet, and
 * then script callbacks announce them. Lists marked as often looked at also keep their raw wire
 * records in a cache keyed by score type, which ShowCached formats again without a new request and
 * whose version goes out with SendRkLsRequest. Instance records live in two maps whose entries
 * scripts may hold by handle, so those handles are dropped before the maps are emptied. Init must
 * run first, because it publishes the module and builds the index behind GetRkLsID.
 */
#include "client/logic/world/SClientRankingMgr.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "client/logic/common/SCoreScriptFuncs.h"
#include "client/logic/common/SStringRes.h"
#include "client/logic/core/SC2SRPCCaller.h"
#include "client/logic/core/SClientCallScript.h"
#include "client/logic/core/SClientCoreValues.h"
#include "client/logic/core/SClientHandles.h"
#include "client/logic/core/SEfStatMgr.h"
#include "client/logic/core/SEfStatScope.h"
#include "client/logic/core/SMsgBytes.h"
#include "client/logic/core/STableTextFormat.h"
#include "client/logic/services/IPlayerServices.h"
#include "client/logic/world/SRankListSet.h"
#include "engine/base/io/SOutput.h"
#include "engine/script/IScriptEnv.h"
#include "engine/script/SScriptCallHelper.h"

namespace
{
// Sub-codes of message 99 and the bytes each needs before its variable part.
constexpr uint8_t SUB_PAGE = 0;
constexpr uint8_t SUB_INST_TIME = 1;
constexpr uint8_t SUB_POINT = 2;
constexpr uint8_t SUB_FIRST_KILL = 3;
constexpr uint8_t SUB_SELF = 4;
// 209 is the 14-byte head plus 5 * 39 bytes of player slots, so the length check in OnInstRecord
// covers its loop for up to five players.
constexpr uint32_t INST_RECORD_SIZE = 209;
// Two header bytes, one byte at offset 2 and a 32-bit value at offset 3 make 7.
constexpr uint32_t POINT_SIZE = 7;
// The own record starts at offset 15, which leaves it 54 bytes up to this mark; whatever follows
// is packed script values.
constexpr uint32_t SELF_HEAD = 69;
// A page of this many records or more is refused.
constexpr int32_t PAGE_LIMIT = 32;

// Data types of a page and the score types whose records read differently.
constexpr int32_t DATA_PLAYER = 0;
constexpr int32_t DATA_SOCIATY = 1;
constexpr int32_t DATA_ARENA = 2;
// String types of a cell.
constexpr int32_t STR_FORMAT = 0;
constexpr int32_t STR_UNIT = 1;
// A change column shows one of three names picked by the sign of the value, not the value itself.
constexpr int32_t STR_CHANGE = 2;
// Text ids: the time text (ranking text 39), "not available" (ranking text 1), the date.
constexpr int32_t RANK_TIME_TEXT = 39;
// This and the time text are indexes that RankStrIdByIndex turns into a text id first, while the
// date id below goes to GetText directly.
constexpr int32_t RANK_NOT_CACHED_TEXT = 1;
constexpr int32_t FIRST_KILL_DATE_TEXT = 2218;

// Wire record fields.
constexpr uint32_t WIRE_FIRST_TEXT = 2;
// The fields follow each other without gaps: 2 + 17 = 19 starts the second text, 19 + 21 = 40 the
// first short, and the value ends at byte 48.
constexpr uint32_t WIRE_FIRST_TEXT_SIZE = 17;
constexpr uint32_t WIRE_SECOND_TEXT = 19;
constexpr uint32_t WIRE_SECOND_TEXT_SIZE = 21;
constexpr uint32_t WIRE_SHORT_A = 40;
constexpr uint32_t WIRE_SHORT_B = 42;
constexpr uint32_t WIRE_VALUE = 44;

// A text field of the wire: up to `size` bytes, ending at the first zero.
std::string WireText(const uint8_t* at, uint32_t size)
{
    // The search is bounded by `size` because a text that fills its field carries no zero; it is
    // then taken whole.
    const void* zero = std::memchr(at, 0, size);
    const size_t length = zero ? static_cast<size_t>(static_cast<const uint8_t*>(zero) - at) : size;
    return std::string(reinterpret_cast<const char*>(at), length);
}

// Calls table.function(args...) (with `self`, table:function), inside the
// script profiling scope; `packed` values (may be empty) follow the arguments.
template <class... Args>
void CallScript(const char* table, const char* function, int32_t self, std::vector<char>* packed,
                Args... args)
{
    // The values in `packed` are read through the pointer during the call, so the caller's vector
    // has to outlive it; null means there are none.
    SClientCallScriptWith(table, function, self, SScriptPushPacked{packed}, SScriptNoResults(),
                          args...);
}

// The format text of a StringRes id, "" when absent.
const char* StringResText(int32_t id)
{
    const SStringRes* texts = SGetStringRes();
    return texts ? texts->GetText(id) : "";
}

// The decimal number at the start of `text` (0 when there is none), clamped to 32 bits.
int32_t LeadingNumber(const std::string& text)
{
    errno = 0;
    char* end = nullptr;
    // Parsing in 64 bits first lets the clamp work: "5000000000" becomes 2147483647 instead of
    // wrapping, and "120abc" gives 120.
    const long long value = std::strtoll(text.c_str(), &end, 10);
    // An unmoved end pointer means no digit was read, as for "abc" or an empty text.
    if (end == text.c_str())
        return 0;
    return static_cast<int32_t>(std::clamp<long long>(value, INT32_MIN, INT32_MAX));
}

// Formats the cells of one record from the column attributes of its label.
class SRankCellWriter
{
public:
    // Keeps plain pointers to the set and the target record, so a writer must not outlive either.
    // A null set is allowed: each column then counts as a format column with an empty format, and
    // nothing is written.
    SRankCellWriter(const SRankListSet* set, int32_t list, int32_t label, SRkLsRecord* out)
        : m_set(set), m_list(list), m_label(label), m_out(out)
    {
    }

    void Number(int32_t cell, int32_t value)
    {
        const int32_t type = StrType(cell);
        if (type == STR_CHANGE)
        {
            const SStringRes* texts = SGetStringRes();
            // Positive values take name 1, zero takes name 0 and negative values name 2, so 5
            // gives 1 and -3 gives 2.
            const int32_t index = value > 0 ? 1 : (value == 0 ? 0 : 2);
            m_out->SetCell(cell, texts ? texts->RankScoreTypeName(index) : "");
        }
        else if (type == STR_UNIT)
        {
            const SStringRes* texts = SGetStringRes();
            // The value serves as the index of the unit name and is not printed as a number.
            m_out->SetCell(cell, texts ? texts->RankUnitName(value) : "");
        }
        else
        {
            // Plain numbers share the path of texts, so a number too appears only when its column
            // has a format text.
            Text(cell, std::to_string(value));
        }
    }

    void Text(int32_t cell, const std::string& text)
    {
        const char* format = Format(cell);
        // A text meant for a unit or change column, or for a column without a format, is skipped
        // and the cell keeps what it held. This is why records are cleared before they are
        // formatted.
        if (StrType(cell) != STR_FORMAT || !*format)
            return;
        m_out->SetCell(cell,
                       STableTextFormat::Format(format, {text}, SRkLsRecord::CELL_SIZE).c_str());
    }

private:
    int32_t StrType(int32_t cell) const
    {
        return m_set ? m_set->GetColStrType(m_list, m_label, cell) : 0;
    }
    const char* Format(int32_t cell) const
    {
        return m_set ? StringResText(m_set->GetColStrId(m_list, m_label, cell)) : "";
    }

    const SRankListSet* m_set;
    int32_t m_list;
    int32_t m_label; // counted from 1 for the column attributes
    SRkLsRecord* m_out;
};

// The instance records a script may hold (GetFirstKillData, OnFirstKill, OnInstTime), and their
// players, die before `records` is emptied.
void ClearInstRecords(std::map<uint32_t, SClientInstRkLsdata>& records)
{
    for (const auto& entry : records)
    {
        SClientForgetHandle(&entry.second, "SClientInstRkLsdata");
        SClientForgetHandles(entry.second.PlayerInfo, SClientInstRkLsdata::PLAYER_COUNT,
                             "SInstPlayerInfo");
    }
    records.clear();
}
} // namespace

// Records -------------------------------------------------------------------

const char* SRkLsRecord::GetColInfo(int32_t i) const
{
    // The pointer leads into the record itself, so the text behind it changes when the record is
    // cleared or filled again.
    return i >= 0 && i < CELL_COUNT ? m_cells[i] : nullptr;
}

void SRkLsRecord::Clear()
{
    // Zeroing makes each cell an empty string, so cells that FormatRecord leaves out read as "".
    std::memset(m_cells, 0, sizeof(m_cells));
}

void SRkLsRecord::SetCell(int32_t i, const char* text)
{
    if (i < 0 || i >= CELL_COUNT)
        return;
    // One byte is kept for the terminator, so longer texts are cut to CELL_SIZE - 1 bytes; a null
    // text empties the cell.
    const size_t length = text ? std::min(std::strlen(text), size_t(CELL_SIZE - 1)) : 0;
    if (length)
        std::memcpy(m_cells[i], text, length);
    m_cells[i][length] = '\0';
}

SInstPlayerInfo* SClientInstRkLsdata::GetInfo(int32_t i)
{
    return i >= 0 && i < PLAYER_COUNT ? &PlayerInfo[i] : nullptr;
}

// The module ------------------------------------------------------------------

SClientRankingMgr::SClientRankingMgr() = default;

SClientRankingMgr::~SClientRankingMgr() = default;

int32_t SClientRankingMgr::Init()
{
    // Without a script environment nothing is published, and the index and records stay untouched.
    IScriptEnv* env = SGetClientScriptEnv();
    if (!env)
        return 0;
    const int32_t top = env->GetTop();
    // SetGlobalByPath runs only after a successful push. Both outcomes put the stack top back, so
    // a failure leaves nothing behind on the script stack.
    if (!env->PushObject(SSCRIPTOBJARG(this, "SClientRankingMgr")) || // this
        !env->SetGlobalByPath("RankMgr"))                             //
    {
        env->SetTop(top);
        return 0;
    }
    env->SetTop(top);
    BuildIndex();
    Reset();
    return 1;
}

void SClientRankingMgr::UnInit()
{
    // The state is emptied before the script call, so G_RankMgr:Unit already finds no page, cache
    // or instance records.
    Reset();
    CallScript("G_RankMgr", "Unit", 1, nullptr);
}

uint32_t SClientRankingMgr::DumpMemory(SOutput* stream)
{
    // Counts the object itself only; what the index, cache and record maps allocate on the heap is
    // not included.
    const uint32_t bytes = static_cast<uint32_t>(sizeof(*this));
    if (stream)
    {
        stream->WriteCString("SClientRankingMgr:");
        stream->Printf("%u", bytes);
        stream->EndLine(0);
    }
    return bytes;
}

void SClientRankingMgr::OnExit()
{
    Reset();
    CallScript("G_RankMgr", "OnExit", 1, nullptr);
}

// Empties everything received from the server but keeps m_index, which comes from the list table
// and not from messages. The page and own records are cleared in place, so their addresses stay
// the same.
void SClientRankingMgr::Reset()
{
    m_pageListId = 0;
    m_pageCount = 0;
    for (SRkLsRecord& record : m_page)
        record.Clear();
    m_selfRecord.Clear();
    m_cache.clear();
    ClearInstRecords(m_firstKills);
    ClearInstRecords(m_instTimes);
}

// Collects the enabled lists in display order for GetRkLsID. Without a list set the index stays
// empty, and a repeated call starts over instead of adding duplicates.
void SClientRankingMgr::BuildIndex()
{
    m_index.clear();
    const SRankListSet* set = SGetRankListSet();
    if (!set)
        return;
    for (int32_t row = 0; row < set->GetRowNum(); ++row)
    {
        const int32_t id = set->GetIdAt(row);
        if (set->IsEnabled(id))
            m_index.push_back(SOneRkLs{id, set->GetOrderId(id)});
    }
    // The sort is stable so that lists with equal order ids keep their table order: ids 5, 7, 9
    // with order ids 2, 1, 2 come out as 7, 5, 9.
    std::stable_sort(m_index.begin(), m_index.end(),
                     [](const SOneRkLs& a, const SOneRkLs& b) { return a.orderId < b.orderId; });
}

// Messages ----------------------------------------------------------------------

void SClientRankingMgr::OnMsg(const uint8_t* message, uint32_t length)
{
    // Sub-codes without a handler and messages too short to hold one are
    // dropped; each handler checks its own length.
    if (!message || length < 2)
        return;
    // Byte 1 holds the sub-code. Instance times and first kills share one wire layout and one
    // handler, and the flag selects the target map and the callback.
    switch (message[1])
    {
    case SUB_PAGE:
        OnPage(message, length);
        break;
    case SUB_INST_TIME:
        OnInstRecord(message, length, false);
        break;
    case SUB_POINT:
        OnPoint(message, length);
        break;
    case SUB_FIRST_KILL:
        OnInstRecord(message, length, true);
        break;
    case SUB_SELF:
        OnSelfRank(message, length);
        break;
    default:
        break;
    }
}

// Takes a page apart: a 16-byte head, `count` wire records, then packed values for the scripts.
// Both length checks come before any change of state, so a refused message leaves the shown page
// as it was.
void SClientRankingMgr::OnPage(const uint8_t* message, uint32_t length)
{
    constexpr uint32_t PAGE_HEAD = 16;
    if (length < PAGE_HEAD)
        return;
    const int32_t count = message[7];
    if (count >= PAGE_LIMIT)
        return;
    // The count is below 32 here, which keeps this product small; the message must hold all
    // promised records, or the whole page is dropped.
    const uint32_t recordsEnd = PAGE_HEAD + static_cast<uint32_t>(count) * SRKLS_WIRE_RECORD_SIZE;
    if (length < recordsEnd)
        return;
    const uint16_t version = SMsgBytes::ReadU16(message + 2);
    const int32_t dataType = message[4];
    const int32_t list = static_cast<int16_t>(SMsgBytes::ReadU16(message + 5));
    const uint32_t scoreType = SMsgBytes::ReadU32(message + 8);
    const int32_t label = static_cast<int32_t>(SMsgBytes::ReadU32(message + 12));

    // The whole page is cleared, not just the first `count` records, so a shorter page leaves no
    // rows of the previous one behind.
    for (SRkLsRecord& record : m_page)
        record.Clear();
    m_pageListId = list;
    m_pageCount = count;
    for (int32_t i = 0; i < count; ++i)
        FormatRecord(message + PAGE_HEAD + i * SRKLS_WIRE_RECORD_SIZE, dataType, list, label,
                     &m_page[i]);

    // Everything behind the last record is handed on undecoded as extra script arguments; it may
    // be empty.
    std::vector<char> packed(message + recordsEnd, message + length);
    // G_RankMgr receives the packed values before OnSearchRank announces the page, so handlers of
    // that event can rely on them having been processed.
    CallScript("G_RankMgr", "ProcessSyncRankInfo", 1, &packed, list, label, scoreType, count);
    CallScript("OnPlayerEvent", "OnSearchRank", 0, nullptr, m_pageListId, count, label);

    // Only lists marked as often looked at are cached, and score type 0 never is, which lets the
    // lookups treat 0 as not cached.
    const SRankListSet* set = SGetRankListSet();
    if (!set || !set->IsOftenLookover(list) || scoreType == 0)
        return;
    // An existing entry is updated in place, so an own record that OnSelfRank stored earlier
    // survives a new page.
    auto [entry, created] = m_cache.try_emplace(scoreType);
    SSCacheRkLsRecSet& cache = entry->second;
    (void)created; // a new entry starts zeroed, its own-record part stays so
    cache.version = version;
    cache.listId = static_cast<uint16_t>(list);
    cache.dataType = static_cast<uint8_t>(dataType);
    cache.scoreType = static_cast<uint8_t>(scoreType);
    cache.count = static_cast<uint8_t>(count);
    // The raw bytes are kept, not the formatted cells, because ShowCached formats them for the
    // label asked for then. After a longer page, old records may remain behind `count`, and
    // readers stop at `count`.
    std::memcpy(cache.records, message + PAGE_HEAD,
                static_cast<size_t>(count) * SRKLS_WIRE_RECORD_SIZE);
}

// Handles the player's own record in the same way as a page of one, but leaves m_page and its
// count alone. The label is 16 bits wide here, against 32 bits in a page message.
void SClientRankingMgr::OnSelfRank(const uint8_t* message, uint32_t length)
{
    if (length < SELF_HEAD)
        return;
    const int32_t dataType = message[2];
    const int32_t list = static_cast<int16_t>(SMsgBytes::ReadU16(message + 3));
    const int32_t label = static_cast<int16_t>(SMsgBytes::ReadU16(message + 5));
    const uint32_t scoreType = SMsgBytes::ReadU32(message + 7);
    const uint32_t extra = SMsgBytes::ReadU32(message + 11);
    const uint8_t* own = message + 15;

    m_selfRecord.Clear();
    FormatRecord(own, dataType, list, label, &m_selfRecord);
    std::vector<char> packed(message + SELF_HEAD, message + length);
    CallScript("G_RankMgr", "ProcessSyncSelfRankInfo", 1, &packed, list, label, scoreType);
    // Scripts get a handle to the member itself, so a record they keep shows the next own rank
    // once that arrives.
    CallScript("OnPlayerEvent", "OnSearchSelfRank", 0, nullptr, list, label,
               SSCRIPTOBJARG(&m_selfRecord, "SRkLsRecord"));

    const SRankListSet* set = SGetRankListSet();
    if (!set || !set->IsOftenLookover(list) || scoreType == 0)
        return;
    // A new entry has version 0, data type 0 and no records.
    SSCacheRkLsRecSet& cache = m_cache[scoreType];
    // Only the list id and the own-record part are written; version, data type and page records
    // stay those of the last page. An entry created here therefore makes the next request report a
    // cache with version 0.
    cache.listId = static_cast<uint16_t>(list);
    cache.selfExtra = extra;
    std::memcpy(cache.selfRecord, own, SRKLS_WIRE_RECORD_SIZE);
}

// Reads one instance record, stores it under its key and passes it to the scripts. The record is
// built completely in a local first, so the map receives only finished data.
void SClientRankingMgr::OnInstRecord(const uint8_t* message, uint32_t length, bool firstKill)
{
    if (length < INST_RECORD_SIZE)
        return;
    const uint32_t key = SMsgBytes::ReadU32(message + 2);
    SClientInstRkLsdata record;
    record.MemNum = static_cast<int32_t>(SMsgBytes::ReadU32(message + 6));
    record.OpTime = SMsgBytes::ReadU32(message + 10);
    for (int32_t i = 0; i < SClientInstRkLsdata::PLAYER_COUNT; ++i)
    {
        // Each player takes 39 bytes, 35 for the name and 4 for the captain flag; player 2 starts
        // at 14 + 2 * 39 = 92.
        const uint8_t* at = message + 14 + i * 39;
        // Reading one byte less than the field size leaves the last byte of Name out of the copy
        // below.
        const std::string name = WireText(at, sizeof(record.PlayerInfo[i].Name) - 1);
        std::memcpy(record.PlayerInfo[i].Name, name.data(), name.size());
        record.PlayerInfo[i].IsCaptain = SMsgBytes::ReadU32(at + 35);
    }
    if (firstKill)
    {
        // Only first kills get a date text. OpTime is converted to the local time zone, and if the
        // conversion fails, FormatStr keeps its initial content.
        const time_t when = static_cast<time_t>(record.OpTime);
        struct tm local = {};
        if (localtime_r(&when, &local))
        {
            // tm_year counts from 1900 and tm_mon from 0, so 124, 0, 15 is passed on as 2024, 1,
            // 15.
            const STableTextArg date[] = {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
            STableTextFormat::FormatTo(record.FormatStr, sizeof(record.FormatStr),
                                       StringResText(FIRST_KILL_DATE_TEXT), date, 3);
        }
    }
    std::map<uint32_t, SClientInstRkLsdata>& records = firstKill ? m_firstKills : m_instTimes;
    // Assigning to a key that already exists reuses the map node, so a handle a script holds to it
    // stays valid and shows the new data. Other insertions do not move the node either.
    SClientInstRkLsdata& stored = records[key] = record;
    CallScript("OnPlayerEvent", firstKill ? "OnFirstKill" : "OnInstTime", 0, nullptr,
               SSCRIPTOBJARG(&stored, "SClientInstRkLsdata"));
}

void SClientRankingMgr::OnPoint(const uint8_t* message, uint32_t length)
{
    if (length < POINT_SIZE)
        return;
    IPlayerServices& players = SGetPlayerServices();
    const int32_t player = players.GetClientPlayer();
    // A point message that arrives while there is no valid client player is dropped and not kept
    // for later.
    if (player < 0 || !players.IsValid(player))
        return;
    players.SetPoint(player, message[2], static_cast<int32_t>(SMsgBytes::ReadU32(message + 3)));
}

// Fills the cells of `out` from one wire record, with the layout chosen by data type and score
// type. It writes only the cells of that layout, so callers clear `out` first. An unknown data
// type yields cell 0 alone.
void SClientRankingMgr::FormatRecord(const uint8_t* wire, int32_t dataType, int32_t list,
                                     int32_t label, SRkLsRecord* out) const
{
    const SRankListSet* set = SGetRankListSet();
    // The score type is the label's counted from 0, the column attributes
    // those of the label counted from 1: the scripts' pages rely on this pairing.
    const int32_t scoreType = set ? set->GetLabelScoreType(list, label) : 0;
    // The writer needs the label for column attributes, while the branches below choose by score
    // type; without a list set the score type is 0 and no cell is written.
    SRankCellWriter cells(set, list, label, out);
    const std::string first = WireText(wire + WIRE_FIRST_TEXT, WIRE_FIRST_TEXT_SIZE);
    const std::string second = WireText(wire + WIRE_SECOND_TEXT, WIRE_SECOND_TEXT_SIZE);
    const int32_t shortA = static_cast<int16_t>(SMsgBytes::ReadU16(wire + WIRE_SHORT_A));
    const int32_t shortB = static_cast<int16_t>(SMsgBytes::ReadU16(wire + WIRE_SHORT_B));
    const int32_t value = static_cast<int32_t>(SMsgBytes::ReadU32(wire + WIRE_VALUE));

    cells.Number(0, SMsgBytes::ReadU16(wire));
    if (dataType == DATA_PLAYER)
    {
        cells.Text(1, first);
        cells.Number(2, value);
        // Score type 3 shows the second short in the last column; the other player lists show the
        // second text there.
        if (scoreType == 3)
            cells.Number(3, shortB);
        else
            cells.Text(3, second);
    }
    else if (dataType == DATA_SOCIATY)
    {
        // Sociaty records have three layouts; a score type outside 19, 18 and 6 leaves the cells
        // after the first empty.
        if (scoreType == 19)
        {
            cells.Text(1, first);
            cells.Text(2, second);
            cells.Number(3, shortA);
            cells.Number(4, shortB);
        }
        else if (scoreType == 18)
        {
            cells.Text(1, first);
            cells.Number(2, value);
            const SStringRes* texts = SGetStringRes();
            const char* format =
                texts ? texts->GetText(texts->RankStrIdByIndex(RANK_TIME_TEXT)) : "";
            // shortB is split by 60 for the time text: 125 gives 2 and 5. The finished text then
            // passes through the format of column 3 like any other text.
            cells.Text(3, STableTextFormat::Format(format, {shortB / 60, shortB % 60},
                                                   SRkLsRecord::CELL_SIZE));
        }
        else if (scoreType == 6)
        {
            cells.Text(1, first);
            cells.Text(2, second);
            cells.Number(3, value);
        }
    }
    else if (dataType == DATA_ARENA)
    {
        cells.Text(1, first);
        // These score types take the short and the next pair the 32-bit value; for others cell 2
        // stays empty while cells 1 and 3 are still written.
        if (scoreType == 7 || scoreType == 12)
            cells.Number(2, shortB);
        else if (scoreType == 11 || scoreType == 13)
            cells.Number(2, value);
        // The second text is reduced to its leading number here, and a text without one shows as
        // 0.
        cells.Number(3, LeadingNumber(second));
    }
}

// Script methods -------------------------------------------------------------

int32_t SClientRankingMgr::GetRkLsID(int32_t i) const
{
    // `i` is a position in the sorted index, not a list id. Scripts can walk it from 0 until they
    // get 0, provided no list has that id.
    return i >= 0 && static_cast<size_t>(i) < m_index.size()
               ? m_index[static_cast<size_t>(i)].listId
               : 0;
}

// The table getters from here to GetColCtrlType read the list set on each call and keep no copy.
// Without a set, names and descriptions are "" and the numbers -1, apart from the show type.
int32_t SClientRankingMgr::GetRkLsType(int32_t list) const
{
    const SRankListSet* set = SGetRankListSet();
    return set ? set->GetType(list) : -1;
}

const char* SClientRankingMgr::GetRkLsName(int32_t list) const
{
    const SRankListSet* set = SGetRankListSet();
    return set ? set->GetName(list) : "";
}

const char* SClientRankingMgr::GetRkLsDesc(int32_t list) const
{
    const SRankListSet* set = SGetRankListSet();
    return set ? set->GetDesc(list) : "";
}

int32_t SClientRankingMgr::GetRkLsGroupId(int32_t list) const
{
    const SRankListSet* set = SGetRankListSet();
    return set ? set->GetGroupId(list) : -1;
}

int32_t SClientRankingMgr::GetShowType(int32_t list) const
{
    const SRankListSet* set = SGetRankListSet();
    // The fallback is 0 here, not -1 as in the neighbouring getters, so a missing set cannot be
    // told apart from show type 0.
    return set ? set->GetShowType(list) : 0;
}

int32_t SClientRankingMgr::GetRkLsLabelCnt(int32_t list) const
{
    const SRankListSet* set = SGetRankListSet();
    return set ? set->GetLabelCnt(list) : -1;
}

const char* SClientRankingMgr::GetRkLsLabelDesc(int32_t list, int32_t label) const
{
    const SRankListSet* set = SGetRankListSet();
    return set ? set->GetLabelName(list, label) : "";
}

int32_t SClientRankingMgr::GetRkLsColCnt(int32_t list, int32_t label) const
{
    const SRankListSet* set = SGetRankListSet();
    return set ? set->GetColCnt(list, label) : -1;
}

const char* SClientRankingMgr::GetRkLsColDesc(int32_t list, int32_t label, int32_t col) const
{
    const SRankListSet* set = SGetRankListSet();
    return set ? set->GetColName(list, label, col) : "";
}

int32_t SClientRankingMgr::GetRkLsColWidth(int32_t list, int32_t label, int32_t col) const
{
    const SRankListSet* set = SGetRankListSet();
    return set ? set->GetColWidth(list, label, col) : -1;
}

int32_t SClientRankingMgr::GetColCtrlType(int32_t list, int32_t label, int32_t col) const
{
    const SRankListSet* set = SGetRankListSet();
    return set ? set->GetColUiType(list, label, col) : -1;
}

int32_t SClientRankingMgr::ReqRkLs(int32_t list, int32_t label)
{
    const SRankListSet* set = SGetRankListSet();
    // A disabled list is refused before anything is sent; the return value 1 means only that the
    // request went out, and the page arrives later through OnPage.
    if (!set || !set->IsEnabled(list))
        return 0;
    SendRkLsRequest(list, label, static_cast<uint32_t>(set->GetLabelScoreType(list, label)), 1);
    return 1;
}

int32_t SClientRankingMgr::ReqRkLsInst(int32_t instance, int32_t choice)
{
    const SRankListSet* set = SGetRankListSet();
    if (!set)
        return 0;
    const int32_t list = set->FindInstRankList(instance);
    // List id 0 stands for an instance without a ranking list.
    if (!list || !set->IsEnabled(list))
        return 0;
    // Choice and label run in opposite directions: choice 0 asks for label 2, and choice 1 for
    // label 1.
    const int32_t label = 2 - choice;
    SendRkLsRequest(list, label, static_cast<uint32_t>(set->GetLabelScoreType(list, label)), 0);
    return 1;
}

// Sends list, score type, cached version, cache flag and label in this order. The flag is needed
// besides the version because an entry made by OnSelfRank has version 0, the same number that is
// sent when nothing is cached.
void SClientRankingMgr::SendRkLsRequest(int32_t list, int32_t label, uint32_t scoreType,
                                        int32_t queued) const
{
    const SSCacheRkLsRecSet* cache = FindCache(scoreType);
    SC2SRPCCaller<SRPC_NATIVE_SIZE> caller("ReqRkLs");
    caller.PushUInt(static_cast<uint32_t>(list));
    caller.PushUInt(scoreType);
    caller.PushInt(cache ? cache->version : 0);
    caller.PushUInt(cache ? 1u : 0u);
    caller.PushInt(label);
    caller.DoCall(queued, REQUEST_TIMEOUT_MS, 1);
}

SRkLsRecord* SClientRankingMgr::GetRkLsRecord(int32_t list, int32_t i)
{
    // A request for a list other than the one on the page gives null even when `i` is in range, so
    // rows of a previous list are not taken for the wanted one.
    if (list != m_pageListId || i < 0 || i >= m_pageCount || i >= SRKLS_PAGE_RECORDS)
        return nullptr;
    return &m_page[i];
}

// Tells whether the cached records reach page `page`, counted from 1. With PAGE_SIZE records
// cached page 1 is the last one held, and one record more makes it page 2.
int32_t SClientRankingMgr::HaveCacheRkLsPageData(int32_t list, int32_t label, int32_t page) const
{
    if (page <= 0)
        return 0;
    const SRankListSet* set = SGetRankListSet();
    const int32_t scoreType = set ? set->GetLabelScoreType(list, label) : 0;
    if (scoreType == 0)
        return 0;
    const SSCacheRkLsRecSet* cache = FindCache(static_cast<uint32_t>(scoreType));
    if (!cache)
        return 0;
    // Truncating toward zero: an entry without records holds page 1.
    return (static_cast<int32_t>(cache->count) - 1) / PAGE_SIZE + 1 >= page ? 1 : 0;
}

// Shows the list from the cache without asking the server. A label without a score type gives 0,
// which is never cached, so the scripts then receive an empty page.
void SClientRankingMgr::OnRefRankShow(int32_t list, int32_t label)
{
    const SRankListSet* set = SGetRankListSet();
    const int32_t scoreType = set ? set->GetLabelScoreType(list, label) : 0;
    ShowCached(FindCache(static_cast<uint32_t>(scoreType)), list, label);
}

void SClientRankingMgr::OnNotifyEnable(uint32_t scoreType, int32_t label)
{
    const SSCacheRkLsRecSet* cache = FindCache(scoreType);
    if (!cache)
    {
        // In contrast to OnRefRankShow, a missing entry leaves the current page and its callbacks
        // alone and only shows a system message.
        const SStringRes* texts = SGetStringRes();
        SSysMessageId(texts ? texts->RankStrIdByIndex(RANK_NOT_CACHED_TEXT) : 0, 1, 11, 0);
        return;
    }
    ShowCached(cache, cache->listId, label);
}

// Replaces the page and own record with a cached entry and fires the same OnPlayerEvent callbacks
// as fresh messages. The G_RankMgr processing calls are left out, since the packed values they
// take are not cached.
void SClientRankingMgr::ShowCached(const SSCacheRkLsRecSet* entry, int32_t list, int32_t label)
{
    for (SRkLsRecord& record : m_page)
        record.Clear();
    m_selfRecord.Clear();
    if (!entry)
    {
        m_pageListId = list;
        m_pageCount = 0;
        // The callbacks run without an entry too, so that the scripts learn of the emptied page
        // and own record.
        CallScript("OnPlayerEvent", "OnSearchRank", 0, nullptr, list, 0, label);
        CallScript("OnPlayerEvent", "OnSearchSelfRank", 0, nullptr, list, label,
                   SSCRIPTOBJARG(&m_selfRecord, "SRkLsRecord"));
        return;
    }
    // The entry may be replaced by a message the callbacks cause; work on a copy.
    const SSCacheRkLsRecSet copy = *entry;
    m_pageListId = copy.listId;
    // The cached count comes from the message, so it is limited to the number of records m_page is
    // read for.
    m_pageCount = std::min<int32_t>(copy.count, SRKLS_PAGE_RECORDS);
    // An entry that OnPage created and OnSelfRank never touched has an all-zero own record, so its
    // first cell is formatted from 0.
    FormatRecord(copy.selfRecord, copy.dataType, copy.listId, label, &m_selfRecord);
    for (int32_t i = 0; i < m_pageCount; ++i)
        FormatRecord(copy.records[i], copy.dataType, copy.listId, label, &m_page[i]);
    CallScript("OnPlayerEvent", "OnSearchRank", 0, nullptr, m_pageListId, m_pageCount, label);
    CallScript("OnPlayerEvent", "OnSearchSelfRank", 0, nullptr, static_cast<int32_t>(copy.listId),
               label, SSCRIPTOBJARG(&m_selfRecord, "SRkLsRecord"));
}

SClientInstRkLsdata* SClientRankingMgr::GetFirstKillData(uint32_t a, uint32_t b)
{
    // The two halves form the 32-bit key the server sent: a = 2 and b = 7 look up 2 * 65536 + 7 =
    // 131079. `b` has to stay below 65536, or it runs into the bits of `a`.
    auto found = m_firstKills.find(a << 16 | b);
    return found == m_firstKills.end() ? nullptr : &found->second;
}

SClientInstRkLsdata* SClientRankingMgr::GetInstTimeData(uint32_t key)
{
    // The key is used as received in the message. The returned record lives until Reset or
    // ClearAllInst empties the map.
    auto found = m_instTimes.find(key);
    return found == m_instTimes.end() ? nullptr : &found->second;
}

void SClientRankingMgr::OnNotifyFirstKill(int32_t)
{
    // The argument is not passed on; the event carries no data.
    CallScript("OnPlayerEvent", "OnNotifyFirstKill", 0, nullptr);
}

void SClientRankingMgr::OnNotifyInstTime(int32_t)
{
    CallScript("OnPlayerEvent", "OnNotifyInstTime", 0, nullptr);
}

// Removes a cached ranking page with its own record and touches no instance record. The next
// request for this score type then reports that nothing is cached.
void SClientRankingMgr::ClearInstRank(uint32_t scoreType)
{
    m_cache.erase(scoreType);
}

// Empties both instance maps and kills the script handles to their records; cached pages stay.
void SClientRankingMgr::ClearAllInst()
{
    ClearInstRecords(m_firstKills);
    ClearInstRecords(m_instTimes);
}

const SSCacheRkLsRecSet* SClientRankingMgr::FindCache(uint32_t scoreType) const
{
    // The result points into the map, so it is valid until the entry is erased, and a new message
    // may change it in place. Callers that run scripts in between need a copy, as ShowCached
    // makes.
    auto found = m_cache.find(scoreType);
    return found == m_cache.end() ? nullptr : &found->second;
}
