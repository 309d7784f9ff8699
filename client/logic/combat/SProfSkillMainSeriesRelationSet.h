#pragma once

#include <array>
#include <cstdint>

#include "client/logic/config/STabConfigCreator.h"
#include "client/logic/config/STabConfigHelper.h"

/// The profession-to-series table ("ProfSeriesSkill"): one row per
/// profession 0 .. PROF_COUNT - 1 with up to SERIES_COUNT main series. The
/// load fails for a row of another profession or with a player series other
/// than 0; after it each profession knows its row (the last one naming it)
/// and how many series cells above 0 its rows hold together. Built on the
/// loading thread, read without locks afterwards.
class SProfSkillMainSeriesRelationSet : public STabConfigHelper
{
public:
    static constexpr int32_t COL_PROF = 0;
    static constexpr int32_t COL_SERIES = 1;
    /// Main series k (0 .. SERIES_COUNT - 1) is column COL_MAINSERIES_0 + k.
    static constexpr int32_t COL_MAINSERIES_0 = 2;
    static constexpr int32_t SERIES_COUNT = 10;
    /// The number of columns.
    static constexpr int32_t COL_COUNT = COL_MAINSERIES_0 + SERIES_COUNT;
    /// Professions 0 .. PROF_COUNT - 1.
    static constexpr int32_t PROF_COUNT = 4;

    /// An empty table (count 1) of the file at `path` with the creator's declaration.
    SProfSkillMainSeriesRelationSet(const char* path, const STabConfigDec* dec);

    /// The framework's load, then the checks and the index; 1, or 0 when either fails.
    int32_t Load(ILogicCfg* previous) override;

    /// Main series `index` of profession `prof` for the player series `series`; 0 unless the
    /// profession is 0 .. 3 with a row, the series is 0 and the index 0 .. 9; a negative cell
    /// reads 0.
    int32_t GetProfSeries(int32_t prof, int32_t series, int32_t index) const;
    /// The number of main series cells above 0 of profession `prof` for the player series
    /// `series`; 0 unless the profession is 0 .. 3 and the series 0.
    int32_t GetProfSeriesCnt(int32_t prof, int32_t series) const;
    /// The row of profession `prof`, -1 for none or a profession outside 0 .. 3.
    int32_t GetProfRow(int32_t prof) const;

protected:
    ~SProfSkillMainSeriesRelationSet() override;

private:
    /// Fills the index; 0 at the first row of an unknown profession or a player series.
    int32_t BuildIndex();

    std::array<int32_t, PROF_COUNT> m_profRow{{-1, -1, -1, -1}};
    std::array<int32_t, PROF_COUNT> m_profCnt{};
};

/// The creator of "ProfSeriesSkill": "./settings/skill/profseriesskill.txt" with its 12 columns.
class SProfMainSeriesRelationSetCreator : public STabConfigCreator
{
public:
    SProfMainSeriesRelationSetCreator();
    /// A new, empty SProfSkillMainSeriesRelationSet (caller releases).
    ILogicCfg* Create() override;
    /// The process's creator of "ProfSeriesSkill".
    static SProfMainSeriesRelationSetCreator* GetInstance();
};

/// The profession-series table held by the core's reader (borrowed), null while the reader is
/// missing or holds no table.
SProfSkillMainSeriesRelationSet* SGetProfSeriesSkillSet();
