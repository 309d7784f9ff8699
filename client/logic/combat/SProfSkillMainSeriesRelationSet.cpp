/*
 * Loads the profession table and keeps a small per-profession index over it, so that lookups need
 * no search through the rows. The creator declares the columns and makes the table; Load reads it
 * through the base class and then runs BuildIndex, which fills the two arrays that the getters
 * read. The getters therefore answer properly only after a successful Load.
 */
#include "client/logic/combat/SProfSkillMainSeriesRelationSet.h"

#include <cstdio>
#include <string>

#include "client/logic/core/SClientCoreValues.h"
#include "client/logic/core/SClientLogLine.h"
#include "engine/base/io/SOutput.h"

SProfSkillMainSeriesRelationSet::SProfSkillMainSeriesRelationSet(const char* path,
                                                                 const STabConfigDec* dec)
    : STabConfigHelper(path, dec)
{
}

SProfSkillMainSeriesRelationSet::~SProfSkillMainSeriesRelationSet() = default;

int32_t SProfSkillMainSeriesRelationSet::Load(ILogicCfg* previous)
{
    if (!STabConfigHelper::Load(previous))
        return 0;
    return BuildIndex();
}

int32_t SProfSkillMainSeriesRelationSet::BuildIndex()
{
    // Both arrays are reset first, so a repeated build neither keeps old rows nor adds to old
    // counts.
    m_profRow.fill(-1);
    m_profCnt.fill(0);
    for (int32_t row = 0; row < GetRowNum(); ++row)
    {
        const int32_t prof = GetInt(row, COL_PROF);
        // A bad row ends the build at once; entries indexed from the rows before it stay in the
        // arrays.
        if (prof < 0 || prof >= PROF_COUNT || GetInt(row, COL_SERIES) != 0)
        {
            SClientLogLine("Profession series row " + std::to_string(row + 1) +
                           ": profession or series out of range");
            return 0;
        }
        m_profRow[static_cast<size_t>(prof)] = row;
        for (int32_t k = 0; k < SERIES_COUNT; ++k)
        {
            // Only cells above 0 count, wherever they stand: cells 0 and 5 give a count of 2, so
            // the count is no upper bound for the index of GetProfSeries.
            if (GetInt(row, COL_MAINSERIES_0 + k) > 0)
                ++m_profCnt[static_cast<size_t>(prof)];
        }
    }
    return 1;
}

int32_t SProfSkillMainSeriesRelationSet::GetProfRow(int32_t prof) const
{
    return prof >= 0 && prof < PROF_COUNT ? m_profRow[static_cast<size_t>(prof)] : -1;
}

int32_t SProfSkillMainSeriesRelationSet::GetProfSeries(int32_t prof, int32_t series,
                                                       int32_t index) const
{
    const int32_t row = GetProfRow(prof);
    if (row < 0 || series != 0 || index < 0 || index >= SERIES_COUNT)
        return 0;
    const int32_t value = GetInt(row, COL_MAINSERIES_0 + index);
    return value > 0 ? value : 0;
}

int32_t SProfSkillMainSeriesRelationSet::GetProfSeriesCnt(int32_t prof, int32_t series) const
{
    if (prof < 0 || prof >= PROF_COUNT || series != 0)
        return 0;
    return m_profCnt[static_cast<size_t>(prof)];
}

SProfMainSeriesRelationSetCreator::SProfMainSeriesRelationSetCreator()
    : STabConfigCreator("./settings/skill/profseriesskill.txt")
{
    // The order of these declarations has to match COL_PROF, COL_SERIES and COL_MAINSERIES_0 + k,
    // by which the rows are read.
    DecColInt("prof_main_prof");
    DecColInt("prof_main_series");
    char name[64];
    for (int32_t k = 0; k < SProfSkillMainSeriesRelationSet::SERIES_COUNT; ++k)
    {
        std::snprintf(name, sizeof(name), "prof_main_mainseries_%d", k);
        DecColInt(name);
    }
}

ILogicCfg* SProfMainSeriesRelationSetCreator::Create()
{
    return new SProfSkillMainSeriesRelationSet(m_path.c_str(), &m_dec);
}

SProfMainSeriesRelationSetCreator* SProfMainSeriesRelationSetCreator::GetInstance()
{
    static SProfMainSeriesRelationSetCreator creator;
    return &creator;
}
