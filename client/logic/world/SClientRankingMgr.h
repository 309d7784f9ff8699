#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "client/logic/core/IClientLogicModule.h"

/// An entry of the rank list index: an enabled rank list and its sort key.
struct SOneRkLs
{
    int32_t listId = 0;
    int32_t orderId = 0;
};

/// One formatted rank record: seven display cells of at most 255 characters.
/// Cells 0 to 4 are filled from a wire record; 5 and 6 stay empty.
class SRkLsRecord
{
public:
    static constexpr int32_t CELL_COUNT = 7;
    static constexpr int32_t CELL_SIZE = 256;

    /// The text of cell `i`, null (nil for scripts) outside 0 .. 6.
    const char* GetColInfo(int32_t i) const;
    /// Empties every cell.
    void Clear();
    /// Sets cell `i` (0 .. 6) to `text`, cut to 255 bytes.
    void SetCell(int32_t i, const char* text);

private:
    char m_cells[CELL_COUNT][CELL_SIZE] = {};
};

/// The size of a rank record as the server sends it.
constexpr int32_t SRKLS_WIRE_RECORD_SIZE = 54;
/// The most records of one page.
constexpr int32_t SRKLS_PAGE_RECORDS = 31;

#pragma pack(push, 1)
/// The last page and own record received for one score type, as received.
struct SSCacheRkLsRecSet
{
    uint16_t version = 0;
    uint16_t listId = 0;
    uint8_t dataType = 0;
    uint8_t scoreType = 0; // low byte of the score type id
    uint8_t zero = 0;
    uint8_t count = 0;
    uint8_t records[SRKLS_PAGE_RECORDS][SRKLS_WIRE_RECORD_SIZE] = {};
    uint32_t selfExtra = 0;
    uint8_t selfRecord[SRKLS_WIRE_RECORD_SIZE] = {};
    uint16_t zeroTail = 0;
};

/// A player of an instance record.
struct SInstPlayerInfo
{
    char Name[35] = {};
    uint32_t IsCaptain = 0;
};
#pragma pack(pop)

/// An instance record (a first kill or a best instance time) with up to five players.
struct SClientInstRkLsdata
{
    static constexpr int32_t PLAYER_COUNT = 5;

    /// Player `i`, null (nil for scripts) outside 0 .. 4.
    SInstPlayerInfo* GetInfo(int32_t i);

    int32_t MemNum = 0;
    uint32_t OpTime = 0;
    char FormatStr[17] = {};
    SInstPlayerInfo PlayerInfo[PLAYER_COUNT];
};

/// The logic module of the rankings (Lua global `RankMgr`, message 99). The
/// server computes the rank lists; the module describes them to the scripts
/// from the rank tables, requests one label of a list ("ReqRkLs"), formats the
/// pages and the own record the server sends into display cells, keeps the
/// last page per score type for lists that allow it and shows such a page
/// again without asking, keeps the first-kill and instance time records and
/// forwards the own player's point values. Logic thread only; nothing is
/// locked.
class SClientRankingMgr : public IClientLogicModule
{
public:
    /// The message id of the rankings.
    static constexpr int32_t MSG_ID = 99;
    /// Records per page for the cache test.
    static constexpr int32_t PAGE_SIZE = 10;
    /// The time-out of a rank request.
    static constexpr int32_t REQUEST_TIMEOUT_MS = 30000;

    SClientRankingMgr();
    ~SClientRankingMgr() override;

    /// Publishes `RankMgr`, builds the rank list index and resets; 0 without a script environment
    /// or when publishing fails.
    int32_t Init() override;
    /// Resets, then calls G_RankMgr:Unit.
    void UnInit() override;
    /// Writes "SClientRankingMgr:" and the module's size; returns the size.
    uint32_t DumpMemory(SOutput* stream) override;
    /// Handles message 99 by its sub-code; unknown sub-codes and short messages are ignored.
    void OnMsg(const uint8_t* message, uint32_t length) override;
    /// Resets, then calls G_RankMgr:OnExit.
    void OnExit() override;

    // Script methods --------------------------------------------------------
    /// The number of entries of the rank list index.
    int32_t GetRkLsNum() const { return static_cast<int32_t>(m_index.size()); }
    /// The list id of index entry `i`, 0 outside.
    int32_t GetRkLsID(int32_t i) const;
    int32_t GetRkLsType(int32_t list) const;
    const char* GetRkLsName(int32_t list) const;
    const char* GetRkLsDesc(int32_t list) const;
    int32_t GetRkLsGroupId(int32_t list) const;
    int32_t GetShowType(int32_t list) const;
    int32_t GetRkLsLabelCnt(int32_t list) const;
    /// The name of label `label` (from 0).
    const char* GetRkLsLabelDesc(int32_t list, int32_t label) const;
    /// The column count of label `label` (from 1).
    int32_t GetRkLsColCnt(int32_t list, int32_t label) const;
    /// The title, width scale and control type of a column of label `label` (from 1).
    const char* GetRkLsColDesc(int32_t list, int32_t label, int32_t col) const;
    int32_t GetRkLsColWidth(int32_t list, int32_t label, int32_t col) const;
    int32_t GetColCtrlType(int32_t list, int32_t label, int32_t col) const;
    /// Requests label `label` (from 0) of the list, queued; 1 when sent, 0 for a list that is not
    /// enabled.
    int32_t ReqRkLs(int32_t list, int32_t label);
    /// Requests the rank list of an instance; 1 when sent. No data maps instances to lists, so
    /// nothing is found and nothing is sent.
    int32_t ReqRkLsInst(int32_t instance, int32_t choice);
    /// Record `i` of the current page when `list` is the page's list; null otherwise.
    SRkLsRecord* GetRkLsRecord(int32_t list, int32_t i);
    /// 1 when the cached copy of the label's (from 0) score type holds page `page` (from 1).
    int32_t HaveCacheRkLsPageData(int32_t list, int32_t label, int32_t page) const;
    /// Shows the cached copy of the label's (from 0) score type again, or an empty page.
    void OnRefRankShow(int32_t list, int32_t label);
    /// Shows the cached copy of the score type, or the "not available" system message.
    void OnNotifyEnable(uint32_t scoreType, int32_t label);
    /// The first-kill record of key (a << 16) | b, null when there is none.
    SClientInstRkLsdata* GetFirstKillData(uint32_t a, uint32_t b);
    /// Raise OnPlayerEvent.OnNotifyFirstKill / OnNotifyInstTime; `n` is not used.
    void OnNotifyFirstKill(int32_t n);
    void OnNotifyInstTime(int32_t n);
    /// Drops the cached copy of the score type.
    void ClearInstRank(uint32_t scoreType);
    /// Empties the first-kill and instance time records.
    void ClearAllInst();

    // For tests and the scripts' views ---------------------------------------
    /// The list id and record count of the current page.
    int32_t GetPageListId() const { return m_pageListId; }
    int32_t GetPageCount() const { return m_pageCount; }
    /// The own record.
    SRkLsRecord& GetSelfRecord() { return m_selfRecord; }
    /// The cached copy of a score type, null when none.
    const SSCacheRkLsRecSet* FindCache(uint32_t scoreType) const;
    /// The instance time record of a key, null when none.
    SClientInstRkLsdata* GetInstTimeData(uint32_t key);

private:
    /// Sends "ReqRkLs" for label `label` of list `list` (of score type `scoreType`) with the
    /// version of its cached copy; `queued` as the call takes it.
    void SendRkLsRequest(int32_t list, int32_t label, uint32_t scoreType, int32_t queued) const;
    void Reset();
    void BuildIndex();
    void OnPage(const uint8_t* message, uint32_t length);
    void OnInstRecord(const uint8_t* message, uint32_t length, bool firstKill);
    void OnPoint(const uint8_t* message, uint32_t length);
    void OnSelfRank(const uint8_t* message, uint32_t length);
    /// Formats one wire record with data type, list and label into `out`.
    void FormatRecord(const uint8_t* wire, int32_t dataType, int32_t list, int32_t label,
                      SRkLsRecord* out) const;
    /// Shows `entry` (null: an empty page) for `list` and `label`.
    void ShowCached(const SSCacheRkLsRecSet* entry, int32_t list, int32_t label);

    std::vector<SOneRkLs> m_index;
    int32_t m_pageListId = 0;
    int32_t m_pageCount = 0;
    SRkLsRecord m_page[SRKLS_PAGE_RECORDS];
    SRkLsRecord m_selfRecord;
    std::map<uint32_t, SSCacheRkLsRecSet> m_cache;
    std::map<uint32_t, SClientInstRkLsdata> m_firstKills;
    std::map<uint32_t, SClientInstRkLsdata> m_instTimes;
};

/// The ranking module of the core's container, or null while no container is set.
SClientRankingMgr* SGetRankingMgr();
