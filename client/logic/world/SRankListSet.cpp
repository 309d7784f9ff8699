/*
 * Turns the rows of the rank-list table into fixed-size records at load time, joining each named
 * label with the column groups of the RankColDes row it refers to. After that the getters work on
 * the records alone, through a few bounds-checked finders, and answer a fallback value when a
 * finder returns null. Lists are numbered from 1 by row position. Labels count from 0 in the label
 * getters but from 1 in the column getters, while columns count from 0.
 */
#include "client/logic/world/SRankListSet.h"

#include <cstring>

#include "client/logic/config/SCfgColName.h"
#include "client/logic/config/SLogicCfgHold.h"
#include "client/logic/world/SRankColDesCfg.h"

namespace
{

// Copies `text` into a field of `size` bytes, cut and terminated.
void CopyText(char* field, size_t size, const char* text)
{
    const size_t length = text ? std::strlen(text) : 0;
    // One byte is kept for the terminator, so a 64-byte field takes at most 63 bytes of text. A
    // null text has length 0 and leaves an empty string.
    const size_t kept = length < size - 1 ? length : size - 1;
    if (kept)
        std::memcpy(field, text, kept);
    field[kept] = '\0';
}

template <size_t N> void CopyText(char (&field)[N], const char* text)
{
    // The array size is deduced from the field, so a caller can't pass a size that disagrees with
    // it.
    CopyText(field, N, text);
}
} // namespace

SRankListSet::SRankListSet(const char* path, const STabConfigDec* dec) : STabConfigHelper(path, dec)
{
}

SRankListSet::~SRankListSet() = default;

int32_t SRankListSet::Load(ILogicCfg* previous)
{
    if (!STabConfigHelper::Load(previous))
        return 0;
    return BuildRecords();
}

int32_t SRankListSet::BuildRecords()
{
    // Old records go first: a build that fails below leaves no lists, and the getters then give
    // their fallback values.
    m_records.clear();
    m_instLists.clear();
    const int32_t rows = GetRowNum();
    // An empty table loads successfully, and this test precedes the holds so that it doesn't
    // depend on the other three tables.
    if (rows <= 0)
        return 1;
    // The instance choice and map tables would tell which instance a list
    // ranks; no column links them, so they are only required to be there.
    SLogicCfgHold instanceChoice("InstanceChoice");
    SLogicCfgHold mapTemplate("MapTemplate");
    SLogicCfgHold colDesHold("RankColDes");
    const auto* colDes = static_cast<const SRankColDesCfg*>(colDesHold.Get());
    if (!instanceChoice.Get() || !mapTemplate.Get() || !colDes)
        return 0;
    // Resizing after the clear makes every record new and value-initialised. FillRecord depends on
    // that: it skips unnamed labels and unused columns without writing them, and it increments
    // colCount without setting it first.
    m_records.resize(static_cast<size_t>(rows));
    for (int32_t row = 0; row < rows; ++row)
        FillRecord(row, *colDes, &m_records[static_cast<size_t>(row)]);
    return 1;
}

void SRankListSet::FillRecord(int32_t row, const STabConfigHelper& colDes,
                              SRankListRecord* record) const
{
    CopyText(record->name, GetStr(row, COL_NAME));
    CopyText(record->desc, GetStr(row, COL_DESC));
    record->id = GetInt(row, COL_ID);
    record->scoreTypeId = GetInt(row, COL_SCORE_TYPE_ID);
    // The byte casts here and below keep the low eight bits only: a cell of 256 is stored as 0,
    // and -1 as 255.
    record->enabled = static_cast<uint8_t>(GetInt(row, COL_ENABLE));
    record->type = static_cast<uint8_t>(GetInt(row, COL_TYPE));
    record->dataType = static_cast<uint8_t>(GetInt(row, COL_DATA_TYPE));
    record->oftenLookover = static_cast<uint8_t>(GetInt(row, COL_OFTEN_LOOKOVER));
    record->groupId = GetInt(row, COL_GROUP_ID);
    record->orderId = GetInt(row, COL_ORDER_ID);
    record->gainsDid = GetInt(row, COL_GAINS_DID);
    record->gainsWid = GetInt(row, COL_GAINS_WID);
    record->showType = static_cast<uint8_t>(GetInt(row, COL_SHOW_TYPE));
    record->labelCount = 0;
    for (int32_t j = 0; j < SRankListRecord::LABEL_SLOTS; ++j)
    {
        // The table is read by source slot j but the record is written at labelCount. With names
        // in slots 0 and 2 only, slot 2 becomes label 1, and its other cells still come from slot
        // 2.
        const char* name = GetStr(row, LabelCol(j, LABEL_NAME));
        if (!name || !*name)
            continue;
        // Labels are packed: a label's number counts only the named ones.
        SRankLabelRecord& label = record->labels[record->labelCount++];
        CopyText(label.name, name);
        const int32_t scoreType = GetInt(row, LabelCol(j, LABEL_SCORE_TYPE));
        // Negative score types become 0, so a search for a negative one finds no label.
        label.scoreTypeId = scoreType < 0 ? 0 : scoreType;
        label.gainsDid = GetInt(row, LabelCol(j, LABEL_GAINS_DID));
        label.gainsWid = GetInt(row, LabelCol(j, LABEL_GAINS_WID));
        label.showsBanner = static_cast<uint8_t>(GetInt(row, LabelCol(j, LABEL_BANNER)));
        // A description id naming no row gives a label without columns.
        const int32_t desRow = GetInt(row, LabelCol(j, LABEL_COL_DES)) - 1;
        // The id is used as a one-based row position, not searched for in the rank_col_id column:
        // 3 reads row index 2, and an id of 0 gives -1 and stops here. The label itself stays
        // counted, with its name and gains.
        if (desRow < 0 || desRow >= colDes.GetRowNum())
            continue;
        for (int32_t c = 0; c < SRankColDesCfg::GROUP_COUNT; ++c)
        {
            const int32_t width =
                colDes.GetInt(desRow, SRankColDesCfg::GroupCol(c, SRankColDesCfg::FIELD_WIDTH));
            // A width below 1 marks the group as unused, whatever its other cells hold.
            if (width < 1)
                continue;
            // Unlike labels, columns keep their group number as slot, so a label needs at least
            // GROUP_COUNT column slots.
            SRankColRecord& col = label.cols[c];
            col.widthScale = static_cast<uint8_t>(width);
            CopyText(col.title, colDes.GetStr(desRow, SRankColDesCfg::GroupCol(
                                                          c, SRankColDesCfg::FIELD_NAME)));
            col.uiType = static_cast<uint8_t>(
                colDes.GetInt(desRow, SRankColDesCfg::GroupCol(c, SRankColDesCfg::FIELD_UI_TYPE)));
            col.strType = static_cast<uint8_t>(
                colDes.GetInt(desRow, SRankColDesCfg::GroupCol(c, SRankColDesCfg::FIELD_STR_TYPE)));
            col.strId =
                colDes.GetInt(desRow, SRankColDesCfg::GroupCol(c, SRankColDesCfg::FIELD_STR_ID));
            // Columns are counted from slot 0, so groups after a gap are unreachable by count.
            ++label.colCount;
        }
    }
}

const SRankListRecord* SRankListSet::FindList(int32_t list) const
{
    // The lower bound is tested first because a negative number cast to size_t would turn into a
    // huge one. The returned pointer is valid until the records are built again.
    if (list < 1 || static_cast<size_t>(list) > m_records.size())
        return nullptr;
    return &m_records[static_cast<size_t>(list - 1)];
}

const SRankLabelRecord* SRankListSet::FindLabel(int32_t list, int32_t label) const
{
    const SRankListRecord* record = FindList(list);
    // The limit is the slot capacity, not labelCount, so an unused slot yields its initial
    // contents instead of null.
    if (!record || label < 0 || label >= SRankListRecord::LABEL_SLOTS)
        return nullptr;
    return &record->labels[label];
}

const SRankColRecord* SRankListSet::FindColSlot(int32_t list, int32_t label, int32_t col) const
{
    // Label numbers start at 1 here: label 1 is slot 0, and label 0 becomes -1, which FindLabel
    // rejects. Columns are checked against the capacity only, so unused ones are found as well.
    const SRankLabelRecord* slot = FindLabel(list, label - 1);
    if (!slot || col < 0 || col >= SRankLabelRecord::COL_SLOTS)
        return nullptr;
    return &slot->cols[col];
}

const SRankColRecord* SRankListSet::FindCountedCol(int32_t list, int32_t label, int32_t col) const
{
    const SRankLabelRecord* slot = FindLabel(list, label - 1);
    // Here the limit is the number of used columns: with colCount 2, columns 0 and 1 are found and
    // column 2 gives null.
    if (!slot || col < 0 || col >= slot->colCount)
        return nullptr;
    return &slot->cols[col];
}

int32_t SRankListSet::GetIdAt(int32_t i) const
{
    // The index starts at 0, unlike list numbers: GetIdAt(0) is the id of list 1.
    return i >= 0 && static_cast<size_t>(i) < m_records.size()
               ? m_records[static_cast<size_t>(i)].id
               : 0;
}

int32_t SRankListSet::IsEnabled(int32_t list) const
{
    const SRankListRecord* record = FindList(list);
    return record ? record->enabled : 0;
}

int32_t SRankListSet::GetOrderId(int32_t list) const
{
    const SRankListRecord* record = FindList(list);
    return record ? record->orderId : -1;
}

int32_t SRankListSet::IsOftenLookover(int32_t list) const
{
    const SRankListRecord* record = FindList(list);
    return record ? record->oftenLookover : 0;
}

int32_t SRankListSet::GetType(int32_t list) const
{
    const SRankListRecord* record = FindList(list);
    return record ? record->type : -1;
}

int32_t SRankListSet::GetGroupId(int32_t list) const
{
    const SRankListRecord* record = FindList(list);
    return record ? record->groupId : -1;
}

const char* SRankListSet::GetName(int32_t list) const
{
    const SRankListRecord* record = FindList(list);
    return record ? record->name : "";
}

const char* SRankListSet::GetDesc(int32_t list) const
{
    const SRankListRecord* record = FindList(list);
    return record ? record->desc : "";
}

int32_t SRankListSet::GetShowType(int32_t list) const
{
    const SRankListRecord* record = FindList(list);
    return record ? record->showType : 0;
}

int32_t SRankListSet::GetLabelCnt(int32_t list) const
{
    const SRankListRecord* record = FindList(list);
    return record ? record->labelCount : -1;
}

const char* SRankListSet::GetLabelName(int32_t list, int32_t label) const
{
    const SRankLabelRecord* record = FindLabel(list, label);
    return record ? record->name : "";
}

int32_t SRankListSet::GetLabelScoreType(int32_t list, int32_t label) const
{
    const SRankLabelRecord* record = FindLabel(list, label);
    return record ? record->scoreTypeId : 0;
}

int32_t SRankListSet::FindLabelByScoreType(int32_t list, int32_t scoreType) const
{
    const SRankListRecord* record = FindList(list);
    if (!record)
        return -1;
    for (int32_t j = 0; j < record->labelCount; ++j)
    {
        // The first match wins when labels share a score type. The result counts from 0, as
        // GetLabelName expects; GetColCnt and the column getters need it plus 1.
        if (record->labels[j].scoreTypeId == scoreType)
            return j;
    }
    return -1;
}

int32_t SRankListSet::GetColCnt(int32_t list, int32_t label) const
{
    const SRankLabelRecord* record = FindLabel(list, label - 1);
    return record ? record->colCount : -1;
}

const char* SRankListSet::GetColName(int32_t list, int32_t label, int32_t col) const
{
    const SRankColRecord* record = FindCountedCol(list, label, col);
    return record ? record->title : "";
}

int32_t SRankListSet::GetColWidth(int32_t list, int32_t label, int32_t col) const
{
    // Title and width go through the counted finder, so a column past the count gives the
    // fallback.
    const SRankColRecord* record = FindCountedCol(list, label, col);
    return record ? record->widthScale : -1;
}

int32_t SRankListSet::GetColUiType(int32_t list, int32_t label, int32_t col) const
{
    // Control type, string type and text id use the slot finder: -1 means no such slot, while an
    // unused slot gives its initial value.
    const SRankColRecord* record = FindColSlot(list, label, col);
    return record ? record->uiType : -1;
}

int32_t SRankListSet::GetColStrType(int32_t list, int32_t label, int32_t col) const
{
    const SRankColRecord* record = FindColSlot(list, label, col);
    return record ? record->strType : 0;
}

int32_t SRankListSet::GetColStrId(int32_t list, int32_t label, int32_t col) const
{
    const SRankColRecord* record = FindColSlot(list, label, col);
    return record ? record->strId : 0;
}

int32_t SRankListSet::FindInstRankList(int32_t instance) const
{
    auto found = m_instLists.find(static_cast<uint32_t>(instance));
    return found == m_instLists.end() ? 0 : found->second;
}

SRankListSetCreator::SRankListSetCreator() : STabConfigCreator("./settings/task/ranklist.txt")
{
    constexpr int32_t TEXT_WIDTH = 64;
    DecColInt("ranklist_id");
    DecColStr("ranklist_name", TEXT_WIDTH);
    DecColStr("ranklist_desc", TEXT_WIDTH);
    // These ten follow the id, name and description, so the fixed part takes columns 0 to 12. The
    // order has to agree with the COL_ constants that FillRecord reads by.
    for (const char* name :
         {"ranklist_group_id", "ranklist_enable", "ranklist_type", "ranklist_score_type_id",
          "ranklist_orderid", "ranklist_datatype", "ranklist_gains_did", "ranklist_gains_wid",
          "ranklist_isofen_lookover", "ranklist_show_type"})
        DecColInt(name);
    for (int32_t j = 0; j < SRankListRecord::LABEL_SLOTS; ++j)
    {
        // Each label slot adds six columns after the fixed 13, so slot j starts at column 13 + 6 *
        // j and the name of slot 1 is column 19. LabelCol has to follow the same layout.
        DecColStr(SCfgColName("ranklist_label_name_%d", j).c_str(), TEXT_WIDTH);
        DecColInt(SCfgColName("ranklist_label_score_type_id%d", j).c_str());
        DecColInt(SCfgColName("ranklist_label_gains_did%d", j).c_str());
        DecColInt(SCfgColName("ranklist_label_gains_wid%d", j).c_str());
        DecColInt(SCfgColName("ranklist_label_is_shou_banner%d", j).c_str());
        DecColInt(SCfgColName("ranklist_label_col_des_%d", j).c_str());
    }
}

ILogicCfg* SRankListSetCreator::Create()
{
    return new SRankListSet(m_path.c_str(), &m_dec);
}

SRankListSetCreator* SRankListSetCreator::GetInstance()
{
    // Built on the first call, so the columns are declared once per process.
    static SRankListSetCreator creator;
    return &creator;
}
