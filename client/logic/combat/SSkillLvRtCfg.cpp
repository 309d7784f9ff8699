/*
 * Loads the skill level table and turns its per-level energy costs into running totals, so that a
 * lookup is a single array read. The creator declares the columns and makes the empty table; Load
 * has to succeed before totals above level 1 mean anything.
 */
#include "client/logic/combat/SSkillLvRtCfg.h"

SSkillLvRtCfg::SSkillLvRtCfg(const char* path, const STabConfigDec* dec)
    : STabConfigHelper(path, dec)
{
}

SSkillLvRtCfg::~SSkillLvRtCfg() = default;

int32_t SSkillLvRtCfg::Load(ILogicCfg* previous)
{
    if (!STabConfigHelper::Load(previous))
        return 0;
    // Costs come from the file: the running sum wraps in 32 bits rather than
    // overflowing. Row 0 (level 1) costs nothing to reach.
    uint32_t sum = 0;
    for (int32_t level = 2; level <= MAX_LEVEL; ++level)
    {
        const int32_t row = level - 1;
        // Levels past the last row repeat the final sum: row costs 0, 10, 20 give 10 for level 2
        // and 30 from level 3 on.
        if (row < GetRowNum())
            sum += static_cast<uint32_t>(GetInt(row, COL_COSTENERGYP));
        m_totals[static_cast<size_t>(level - 2)] = static_cast<int32_t>(sum);
    }
    return 1;
}

int32_t SSkillLvRtCfg::GetTotalCostPByLv(int32_t level) const
{
    if (level == 1)
        return 0;
    if (level < 2 || level > MAX_LEVEL)
        return NO_TOTAL;
    return m_totals[static_cast<size_t>(level - 2)];
}

SSkillLvRtCfgCreator::SSkillLvRtCfgCreator() : STabConfigCreator("./settings/skill/skllrtcfg.txt")
{
    // Declared in the order of the COL_ constants, 0 to 3.
    DecColInt("skill_lv_rt");
    DecColInt("skill_lv_costenergyp");
    DecColInt("skill_lv_costcrystal");
    DecColInt("skill_lv_boundary_limit");
}

ILogicCfg* SSkillLvRtCfgCreator::Create()
{
    return new SSkillLvRtCfg(m_path.c_str(), &m_dec);
}

SSkillLvRtCfgCreator* SSkillLvRtCfgCreator::GetInstance()
{
    static SSkillLvRtCfgCreator creator;
    return &creator;
}
