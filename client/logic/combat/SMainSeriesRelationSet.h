#pragma once

#include <cstdint>
#include <vector>

#include "client/logic/config/STabConfigCreator.h"
#include "client/logic/config/STabConfigHelper.h"

/// The main-series table ("MainSkill"): series s is row s - 1, each row a
/// group of up to SUBSKILL_COUNT skill ids. After every load it indexes which
/// series each skill id 1 .. MAX_SKILL_ID belongs to (the last row that lists
/// it), how many sub-skills each row lists and all listed ids in order.
/// Built on the loading thread, read without locks afterwards.
class SMainSeriesRelationSet : public STabConfigHelper
{
public:
    static constexpr int32_t COL_ID = 0;
    static constexpr int32_t COL_NAME = 1;
    static constexpr int32_t COL_ICON = 2;
    static constexpr int32_t COL_LEARNTYPE = 3;
    /// Sub-skill k (0 .. SUBSKILL_COUNT - 1) is column COL_SUBSKILL_0 + k.
    static constexpr int32_t COL_SUBSKILL_0 = 4;
    static constexpr int32_t SUBSKILL_COUNT = 36;
    /// The number of columns.
    static constexpr int32_t COL_COUNT = COL_SUBSKILL_0 + SUBSKILL_COUNT;
    /// Skill ids the index covers: 1 .. MAX_SKILL_ID.
    static constexpr int32_t MAX_SKILL_ID = 4000;

    /// An empty table (count 1) of the file at `path` with the creator's declaration.
    SMainSeriesRelationSet(const char* path, const STabConfigDec* dec);

    /// The framework's load, then the index; 1, or 0 when the load fails.
    int32_t Load(ILogicCfg* previous) override;

    /// The series (1-based row) of the last row listing the skill; 0 for none or an id outside
    /// 1 .. MAX_SKILL_ID.
    int32_t GetSeriesOfSkill(int32_t skillId) const;
    /// The number of sub-skill cells of series `series` holding an id in 1 .. MAX_SKILL_ID; 0
    /// for a series outside 1 .. row count.
    int32_t GetSubSkillCnt(int32_t series) const;
    /// Sub-skill cell `index` of series `series`; 0 when negative, for a series outside the
    /// rows or an index outside 0 .. SUBSKILL_COUNT - 1.
    int32_t GetSubSkill(int32_t series, int32_t index) const;
    /// The name and the icon of series `series`; "" outside the rows.
    const char* GetSeriesName(int32_t series) const;
    const char* GetSeriesIcon(int32_t series) const;
    /// Every listed sub-skill id in 1 .. MAX_SKILL_ID, row by row, column by column.
    const std::vector<int32_t>& GetSubSkillList() const { return m_subSkills; }

protected:
    ~SMainSeriesRelationSet() override;

private:
    void BuildIndex();

    // Series of skill id i at i (entry 0 unused). Full row numbers, so a
    // table of more than 255 rows keeps its series apart.
    std::vector<int32_t> m_seriesOfSkill;
    std::vector<int32_t> m_subSkillCnt; // per row
    std::vector<int32_t> m_subSkills;
};

/// The creator of "MainSkill": "./settings/skill/mainskill.txt" with its 40 columns.
class SMainSeriesRelationSetCreator : public STabConfigCreator
{
public:
    SMainSeriesRelationSetCreator();
    /// A new, empty SMainSeriesRelationSet (caller releases).
    ILogicCfg* Create() override;
    /// The process's creator of "MainSkill".
    static SMainSeriesRelationSetCreator* GetInstance();
};

/// The main-series table held by the core's reader (borrowed), null while the reader is
/// missing or holds no table.
SMainSeriesRelationSet* SGetMainSkillSet();
