/*
 * Loads the main-series table and derives three lookups from it: series by skill id, sub-skill
 * count by row, and one flat list of ids. The creator declares the columns and hands that
 * declaration to each table it makes; Load fills the rows first, then builds the index from them.
 * Series numbers start at 1, which leaves 0 free to mean none.
 */
#include "client/logic/combat/SMainSeriesRelationSet.h"

#include <cstdio>

SMainSeriesRelationSet::SMainSeriesRelationSet(const char* path, const STabConfigDec* dec)
    : STabConfigHelper(path, dec)
{
}

SMainSeriesRelationSet::~SMainSeriesRelationSet() = default;

int32_t SMainSeriesRelationSet::Load(ILogicCfg* previous)
{
    if (!STabConfigHelper::Load(previous))
        return 0;
    BuildIndex();
    return 1;
}

void SMainSeriesRelationSet::BuildIndex()
{
    const int32_t rows = GetRowNum();
    // The extra entry lets a skill id serve as the index directly.
    m_seriesOfSkill.assign(MAX_SKILL_ID + 1, 0);
    m_subSkillCnt.assign(static_cast<size_t>(rows), 0);
    m_subSkills.clear();
    for (int32_t row = 0; row < rows; ++row)
    {
        for (int32_t k = 0; k < SUBSKILL_COUNT; ++k)
        {
            const int32_t skill = GetInt(row, COL_SUBSKILL_0 + k);
            if (skill < 1 || skill > MAX_SKILL_ID)
                continue;
            ++m_subSkillCnt[static_cast<size_t>(row)];
            // A later row overwrites an earlier one: a skill in rows 2 and 5 ends with series 6,
            // yet it counts in both rows and enters the list twice.
            m_seriesOfSkill[static_cast<size_t>(skill)] = row + 1;
            m_subSkills.push_back(skill);
        }
    }
}

int32_t SMainSeriesRelationSet::GetSeriesOfSkill(int32_t skillId) const
{
    // The vector is empty until a load succeeds, so the range test alone would not protect the
    // access.
    if (skillId < 1 || skillId > MAX_SKILL_ID || m_seriesOfSkill.empty())
        return 0;
    return m_seriesOfSkill[static_cast<size_t>(skillId)];
}

int32_t SMainSeriesRelationSet::GetSubSkillCnt(int32_t series) const
{
    if (series < 1 || series > static_cast<int32_t>(m_subSkillCnt.size()))
        return 0;
    return m_subSkillCnt[static_cast<size_t>(series - 1)];
}

int32_t SMainSeriesRelationSet::GetSubSkill(int32_t series, int32_t index) const
{
    // Another index would read a neighbouring column.
    if (series < 1 || index < 0 || index >= SUBSKILL_COUNT)
        return 0;
    const int32_t skill = GetInt(series - 1, COL_SUBSKILL_0 + index);
    return skill > 0 ? skill : 0;
}

const char* SMainSeriesRelationSet::GetSeriesName(int32_t series) const
{
    return series < 1 ? "" : GetStr(series - 1, COL_NAME);
}

const char* SMainSeriesRelationSet::GetSeriesIcon(int32_t series) const
{
    return series < 1 ? "" : GetStr(series - 1, COL_ICON);
}

SMainSeriesRelationSetCreator::SMainSeriesRelationSetCreator()
    : STabConfigCreator("./settings/skill/mainskill.txt")
{
    // The declarations follow the COL_ constants in order, as cells are read by column number.
    DecColInt("mainseries_id");
    DecColStr("mainseries_name", 64);
    DecColStr("mainseries_icon", 64);
    DecColInt("mainseries_learntype");
    char name[64];
    for (int32_t k = 0; k < SMainSeriesRelationSet::SUBSKILL_COUNT; ++k)
    {
        std::snprintf(name, sizeof(name), "mainseries_subskill_%d", k);
        DecColInt(name);
    }
}

ILogicCfg* SMainSeriesRelationSetCreator::Create()
{
    return new SMainSeriesRelationSet(m_path.c_str(), &m_dec);
}

SMainSeriesRelationSetCreator* SMainSeriesRelationSetCreator::GetInstance()
{
    static SMainSeriesRelationSetCreator creator;
    return &creator;
}
