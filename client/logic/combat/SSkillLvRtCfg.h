#pragma once

#include <array>
#include <cstdint>

#include "client/logic/config/STabConfigCreator.h"
#include "client/logic/config/STabConfigHelper.h"

/// The skill level table ("SkillRtCfg"): level L is row L - 1. After every
/// load it keeps the energy cost totals of levels 2 .. MAX_LEVEL: the sum of
/// `skill_lv_costenergyp` over rows 1 .. L - 1 (rows the file lacks cost 0).
/// Built on the loading thread, read without locks afterwards.
class SSkillLvRtCfg : public STabConfigHelper
{
public:
    static constexpr int32_t COL_RT = 0;
    static constexpr int32_t COL_COSTENERGYP = 1;
    static constexpr int32_t COL_COSTCRYSTAL = 2;
    static constexpr int32_t COL_BOUNDARY_LIMIT = 3;
    /// The highest level with a total.
    static constexpr int32_t MAX_LEVEL = 120;
    /// The total of a level that has none.
    static constexpr int32_t NO_TOTAL = 2147483647;

    /// An empty table (count 1) of the file at `path` with the creator's declaration.
    SSkillLvRtCfg(const char* path, const STabConfigDec* dec);

    /// The framework's load, then the totals; 1, or 0 when the load fails.
    int32_t Load(ILogicCfg* previous) override;
    /// 0 for level 1, the total for levels 2 .. MAX_LEVEL, NO_TOTAL for any other level.
    int32_t GetTotalCostPByLv(int32_t level) const;

protected:
    ~SSkillLvRtCfg() override;

private:
    // Level L's total at L - 2.
    std::array<int32_t, MAX_LEVEL - 1> m_totals{};
};

/// The creator of "SkillRtCfg": "./settings/skill/skllrtcfg.txt" with its 4 columns.
class SSkillLvRtCfgCreator : public STabConfigCreator
{
public:
    SSkillLvRtCfgCreator();
    /// A new, empty SSkillLvRtCfg (caller releases).
    ILogicCfg* Create() override;
    /// The process's creator of "SkillRtCfg".
    static SSkillLvRtCfgCreator* GetInstance();
};

/// The skill level table held by the core's reader (borrowed), null while the reader is
/// missing or holds no table.
SSkillLvRtCfg* SGetSkillRtCfgSet();
