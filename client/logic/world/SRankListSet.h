#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <vector>

#include "client/logic/config/STabConfigCreator.h"
#include "client/logic/config/STabConfigHelper.h"

/// One column of a ranking label.
struct SRankColRecord
{
    uint8_t widthScale = 0;
    char title[17] = {};
    uint8_t uiType = 0;
    uint8_t strType = 0;
    int32_t strId = 0;
};

/// One label (tab) of a rank list with its columns, packed from slot 0.
struct SRankLabelRecord
{
    /// Column slots per label.
    static constexpr int32_t COL_SLOTS = 7;

    char name[17] = {};
    int32_t scoreTypeId = 0;
    int32_t gainsDid = 0;
    int32_t gainsWid = 0;
    uint8_t showsBanner = 0;
    int32_t colCount = 0;
    SRankColRecord cols[COL_SLOTS];
};

/// One rank list as the ranking module reads it: its row combined with the
/// column descriptions of its labels.
struct SRankListRecord
{
    /// Label slots per list.
    static constexpr int32_t LABEL_SLOTS = 6;

    char name[17] = {};
    char desc[128] = {};
    int32_t id = 0;
    int32_t scoreTypeId = 0;
    uint8_t enabled = 0;
    uint8_t type = 0;
    uint8_t dataType = 0;
    uint8_t oftenLookover = 0;
    int32_t groupId = 0;
    int32_t orderId = 0;
    int32_t gainsDid = 0;
    int32_t gainsWid = 0;
    int32_t labelCount = 0;
    SRankLabelRecord labels[LABEL_SLOTS];
    uint8_t showType = 0;
};

/// The rank-list table ("RankList"): which rank lists exist, their labels and
/// the columns each label shows. Rank list id n is row n - 1. After the
/// plain load it builds one record per row from its cells and the
/// rank-column description table. Built on the loading thread, read without
/// locks once loaded; every accessor gives a neutral value for a list,
/// label or column that does not exist.
class SRankListSet : public STabConfigHelper
{
public:
    static constexpr int32_t COL_ID = 0;
    static constexpr int32_t COL_NAME = 1;
    static constexpr int32_t COL_DESC = 2;
    static constexpr int32_t COL_GROUP_ID = 3;
    static constexpr int32_t COL_ENABLE = 4;
    static constexpr int32_t COL_TYPE = 5;
    static constexpr int32_t COL_SCORE_TYPE_ID = 6;
    static constexpr int32_t COL_ORDER_ID = 7;
    static constexpr int32_t COL_DATA_TYPE = 8;
    static constexpr int32_t COL_GAINS_DID = 9;
    static constexpr int32_t COL_GAINS_WID = 10;
    static constexpr int32_t COL_OFTEN_LOOKOVER = 11;
    static constexpr int32_t COL_SHOW_TYPE = 12;
    /// The columns of label j start at COL_LABEL + LABEL_STRIDE * j, in this order.
    static constexpr int32_t COL_LABEL = 13;
    static constexpr int32_t LABEL_STRIDE = 6;
    static constexpr int32_t LABEL_NAME = 0;
    static constexpr int32_t LABEL_SCORE_TYPE = 1;
    static constexpr int32_t LABEL_GAINS_DID = 2;
    static constexpr int32_t LABEL_GAINS_WID = 3;
    static constexpr int32_t LABEL_BANNER = 4;
    static constexpr int32_t LABEL_COL_DES = 5;
    /// The number of declared columns.
    static constexpr int32_t COL_COUNT = COL_LABEL + LABEL_STRIDE * SRankListRecord::LABEL_SLOTS;

    /// The column of field `field` of label `j`.
    static constexpr int32_t LabelCol(int32_t j, int32_t field)
    {
        return COL_LABEL + LABEL_STRIDE * j + field;
    }

    /// An empty table (count 1) of the file at `path` with the creator's declaration.
    SRankListSet(const char* path, const STabConfigDec* dec);

    /// The plain load, then the records; 0 when either fails (the records need the loaded
    /// "InstanceChoice", "MapTemplate" and "RankColDes" tables unless there are no rows).
    int32_t Load(ILogicCfg* previous) override;

    /// The id of row `i` (from 0); 0 outside the rows.
    int32_t GetIdAt(int32_t i) const;
    int32_t IsEnabled(int32_t list) const;       ///< 0 without the list.
    int32_t GetOrderId(int32_t list) const;      ///< -1 without the list.
    int32_t IsOftenLookover(int32_t list) const; ///< 0 without the list.
    int32_t GetType(int32_t list) const;         ///< -1 without the list.
    int32_t GetGroupId(int32_t list) const;      ///< -1 without the list.
    const char* GetName(int32_t list) const;     ///< "" without the list.
    const char* GetDesc(int32_t list) const;     ///< "" without the list.
    int32_t GetShowType(int32_t list) const;     ///< 0 without the list.
    int32_t GetLabelCnt(int32_t list) const;     ///< -1 without the list.
    /// The name of label `label` (from 0); "" without it.
    const char* GetLabelName(int32_t list, int32_t label) const;
    /// The score type id of label `label` (from 0); 0 without it.
    int32_t GetLabelScoreType(int32_t list, int32_t label) const;
    /// The first label (from 0) with that score type; -1 when none has it.
    int32_t FindLabelByScoreType(int32_t list, int32_t scoreType) const;
    /// The column count of label slot `label` (from 1, up to 6; an unused slot gives 0); -1
    /// without the list or slot.
    int32_t GetColCnt(int32_t list, int32_t label) const;
    /// The title of a column below the label's (from 1) column count; "" otherwise.
    const char* GetColName(int32_t list, int32_t label, int32_t col) const;
    /// The width scale of a column below the label's (from 1) column count; -1 otherwise.
    int32_t GetColWidth(int32_t list, int32_t label, int32_t col) const;
    /// The control type of column slot `col` (0 .. 6, not checked against the count) of the
    /// label (from 1); -1 without it.
    int32_t GetColUiType(int32_t list, int32_t label, int32_t col) const;
    /// The string type of column slot `col` likewise; 0 without it.
    int32_t GetColStrType(int32_t list, int32_t label, int32_t col) const;
    /// The format text id of column slot `col` likewise; 0 without it.
    int32_t GetColStrId(int32_t list, int32_t label, int32_t col) const;
    /// The rank list of an instance; 0 for every instance, since no data maps instances to lists.
    int32_t FindInstRankList(int32_t instance) const;

    /// The record of `list`, null without it.
    const SRankListRecord* FindList(int32_t list) const;

protected:
    ~SRankListSet() override;

private:
    /// Builds the records from the rows; 0 when a table it needs is missing.
    int32_t BuildRecords();
    /// Fills the record of `row` from its cells and the description table.
    void FillRecord(int32_t row, const STabConfigHelper& colDes, SRankListRecord* record) const;
    /// The label (from 0), null without it.
    const SRankLabelRecord* FindLabel(int32_t list, int32_t label) const;
    /// Column slot `col` of the label slot (from 1), null without it.
    const SRankColRecord* FindColSlot(int32_t list, int32_t label, int32_t col) const;
    /// Column `col` below the column count of the label slot (from 1), null otherwise.
    const SRankColRecord* FindCountedCol(int32_t list, int32_t label, int32_t col) const;

    std::vector<SRankListRecord> m_records;
    // Instance id -> rank list id. Nothing in the client's data fills it.
    std::map<uint32_t, int32_t> m_instLists;
};

/// The creator of "RankList": "./settings/task/ranklist.txt" with its 49 columns.
class SRankListSetCreator : public STabConfigCreator
{
public:
    SRankListSetCreator();
    /// A new, empty SRankListSet (caller releases).
    ILogicCfg* Create() override;
    /// The process's creator of "RankList".
    static SRankListSetCreator* GetInstance();
};

/// The rank-list table held by the core's reader (borrowed), null while the reader is missing
/// or holds no table.
SRankListSet* SGetRankListSet();
