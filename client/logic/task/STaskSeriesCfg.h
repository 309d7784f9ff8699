#pragma once

#include <cstdint>

#include "client/logic/config/STabConfigCreator.h"
#include "client/logic/config/STabConfigHelper.h"

/// The task series table ("TaskSeries"): series s is row s - 1.
class STaskSeriesCfg : public STabConfigHelper
{
public:
    static constexpr int32_t COL_ID = 0;
    static constexpr int32_t COL_NAME = 1;
    static constexpr int32_t COL_IMAGE = 2;
    static constexpr int32_t COL_ABANDALL = 3;
    static constexpr int32_t COL_COUNT = 4;

    /// An empty table (count 1) of the file at `path` with the creator's declaration.
    STaskSeriesCfg(const char* path, const STabConfigDec* dec);

    /// The name and the image of series `series`; "" for 0 or a series beyond the rows.
    const char* GetSeriesName(uint32_t series) const;
    const char* GetSeriesImage(uint32_t series) const;

protected:
    ~STaskSeriesCfg() override;

private:
    const char* SeriesStr(uint32_t series, int32_t col) const;
};

/// The creator of "TaskSeries": "./settings/task/taskseries.txt" with its 4 columns.
class STaskSeriesCfgCreator : public STabConfigCreator
{
public:
    STaskSeriesCfgCreator();
    /// A new, empty STaskSeriesCfg (caller releases).
    ILogicCfg* Create() override;
    /// The process's creator of "TaskSeries".
    static STaskSeriesCfgCreator* GetInstance();
};

/// The task series table held by the core's reader (borrowed), null while the reader is
/// missing or holds no table.
STaskSeriesCfg* SGetTaskSeriesCfg();
