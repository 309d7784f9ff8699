/*
 * Describes the reward-item tables and sums their columns. A creator declares the columns and
 * hands that declaration to each table it makes.
 */
#include "client/logic/task/STaskRwdItemSet.h"

STaskRwdItemSet::STaskRwdItemSet(const char* path, const STabConfigDec* dec)
    : STabConfigHelper(path, dec)
{
}

STaskRwdItemSet::~STaskRwdItemSet() = default;

int64_t STaskRwdItemSet::SumColumn(int32_t col) const
{
    // 64 bits: a long table of large weights must not wrap.
    int64_t sum = 0;
    for (int32_t row = 0; row < GetRowNum(); ++row)
        sum += GetInt(row, col);
    return sum;
}

STaskRwdItemSetCreator::STaskRwdItemSetCreator(const char* path) : STabConfigCreator(path)
{
    // The order of declaration gives the column numbers, so it must match the COL_ constants; a
    // swap would make SumColumn add up the wrong column.
    DecColInt("taskwrditem_id");
    DecColStr("taskwrditem_win_itemid", 64);
    DecColInt("taskwrditem_win_itemweight");
    DecColInt("taskwrditem_win_item_isbanner");
    DecColStr("taskwrditem_lose_itemid", 64);
    DecColInt("taskwrditem_lose_itemweight");
    DecColInt("taskwrditem_lose_item_isbanner");
}

ILogicCfg* STaskRwdItemSetCreator::Create()
{
    return new STaskRwdItemSet(m_path.c_str(), &m_dec);
}

STaskRwdItemSetCreator* STaskRwdItemSetCreator::GetInstance(int32_t index)
{
    // Built together on the first call and kept until the process ends; callers must not delete
    // them.
    static STaskRwdItemSetCreator creators[INSTANCE_COUNT];
    if (index < 0 || index >= INSTANCE_COUNT)
        return nullptr;
    return &creators[index];
}
