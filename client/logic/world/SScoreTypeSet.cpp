/*
 * Declares a table of nine integer columns, loads it through the base class and reduces the result
 * of that load to 0 or 1.
 */
#include "client/logic/world/SScoreTypeSet.h"

SScoreTypeSet::SScoreTypeSet(const char* path, const STabConfigDec* dec)
    : STabConfigHelper(path, dec)
{
}

SScoreTypeSet::~SScoreTypeSet() = default;

int32_t SScoreTypeSet::Load(ILogicCfg* previous)
{
    // A nonzero base result, such as 2 or -1, comes back as 1; only 0 stays 0.
    return STabConfigHelper::Load(previous) ? 1 : 0;
}

SScoreTypeSetCreator::SScoreTypeSetCreator() : STabConfigCreator("./settings/pointrank.txt")
{
    for (const char* name : {"rank_type", "rank_point_type", "rank_eq_filter",
                             "rank_range_filter_min", "rank_range_filter_max", "rank_sort",
                             "rank_sort_extra", "rank_refresh_type", "rank_need_unique"})
        DecColInt(name);
}

ILogicCfg* SScoreTypeSetCreator::Create()
{
    return new SScoreTypeSet(m_path.c_str(), &m_dec);
}

SScoreTypeSetCreator* SScoreTypeSetCreator::GetInstance()
{
    static SScoreTypeSetCreator creator;
    return &creator;
}
