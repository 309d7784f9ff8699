/*
 * Reads the names and images of task series by series number. The creator declares the columns and
 * makes the table; both getters go through SeriesStr, which checks the number.
 */
#include "client/logic/task/STaskSeriesCfg.h"

STaskSeriesCfg::STaskSeriesCfg(const char* path, const STabConfigDec* dec)
    : STabConfigHelper(path, dec)
{
}

STaskSeriesCfg::~STaskSeriesCfg() = default;

const char* STaskSeriesCfg::SeriesStr(uint32_t series, int32_t col) const
{
    // Series count from 1: with 5 rows, series 5 reads row 4 and series 6 gives "". Without the
    // test for 0 the subtraction below would wrap.
    if (series == 0 || series > static_cast<uint32_t>(GetRowNum()))
        return "";
    return GetStr(static_cast<int32_t>(series - 1), col);
}

const char* STaskSeriesCfg::GetSeriesName(uint32_t series) const
{
    return SeriesStr(series, COL_NAME);
}

const char* STaskSeriesCfg::GetSeriesImage(uint32_t series) const
{
    return SeriesStr(series, COL_IMAGE);
}

STaskSeriesCfgCreator::STaskSeriesCfgCreator() : STabConfigCreator("./settings/task/taskseries.txt")
{
    // Must stay in the order of the COL_ constants.
    DecColInt("task_series_id");
    DecColStr("task_series_name", 64);
    DecColStr("task_series_image", 64);
    DecColInt("task_series_abandall");
}

ILogicCfg* STaskSeriesCfgCreator::Create()
{
    return new STaskSeriesCfg(m_path.c_str(), &m_dec);
}

STaskSeriesCfgCreator* STaskSeriesCfgCreator::GetInstance()
{
    static STaskSeriesCfgCreator creator;
    return &creator;
}
