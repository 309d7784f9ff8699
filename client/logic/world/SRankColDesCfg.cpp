/*
 * Declares the columns of the rank-column table and creates tables that read their file through
 * that declaration.
 */
#include "client/logic/world/SRankColDesCfg.h"

#include "client/logic/config/SCfgColName.h"

SRankColDesCfg::SRankColDesCfg(const char* path, const STabConfigDec* dec)
    : STabConfigHelper(path, dec)
{
}

SRankColDesCfg::~SRankColDesCfg() = default;

int32_t SRankColDesCfg::Load(ILogicCfg* previous)
{
    return STabConfigHelper::Load(previous) ? 1 : 0;
}

SRankColDesCreator::SRankColDesCreator() : STabConfigCreator("./settings/task/rankcoldes.txt")
{
    // Declaration order fixes the column numbers that GroupCol computes: the id is column 0, then
    // five columns follow per group, so the title of group 1 is 1 + 5 * 1 + 3 = 9. Reordering
    // these calls would shift the cells the rank-list table reads.
    DecColInt("rank_col_id");
    for (int32_t i = 0; i < SRankColDesCfg::GROUP_COUNT; ++i)
    {
        DecColInt(SCfgColName("rank_col_ui_type_%d", i).c_str());
        DecColInt(SCfgColName("rank_col_strtype_%d", i).c_str());
        DecColInt(SCfgColName("rank_col_strid_%d", i).c_str());
        DecColStr(SCfgColName("rank_col_name_%d", i).c_str(), 64);
        DecColInt(SCfgColName("rank_col_width_scale_%d", i).c_str());
    }
}

ILogicCfg* SRankColDesCreator::Create()
{
    return new SRankColDesCfg(m_path.c_str(), &m_dec);
}

SRankColDesCreator* SRankColDesCreator::GetInstance()
{
    static SRankColDesCreator creator;
    return &creator;
}
