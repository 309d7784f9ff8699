/*
 * Works out when an activity last started and declares the columns of three tab tables of the
 * player settings. The constructors of the creators fix the column order, and GetActivityStartTime
 * reads its cells by the numbers of SActivityCol, so both must stay in step. A table made by
 * SActivityCfgCreator::Create gets that creator's path and declaration.
 */
#include "client/logic/task/SActivityCfg.h"

#include <cstdio>
#include <initializer_list>

#include "client/logic/task/STaskTextScan.h"
#include "engine/base/system/STime.h"

SActivityCfg::SActivityCfg(const char* path, const STabConfigDec* dec) : STabConfigHelper(path, dec)
{
}

SActivityCfg::~SActivityCfg() = default;

uint32_t SActivityCfg::GetActivityStartTime(uint32_t activity, uint32_t now) const
{
    // Rows beyond the table read as the framework answers: -1 and "".
    const int32_t row = activity != 0 && activity <= static_cast<uint32_t>(GetRowNum())
                            ? static_cast<int32_t>(activity - 1)
                            : -1;
    // Begins with the local date of `now` at midnight; the later steps replace just the fields
    // that the row states, so an empty row yields today at 00:00.
    SDATETIME at;
    SToDataTime(now, &at);
    at.Hour = 0;
    at.Minute = 0;
    at.Second = 0;
    const char* beginTime = GetStr(row, SActivityCol::BEGIN_TIME);
    if (beginTime && beginTime[0])
    {
        // Filled in beforehand, so a part that the scan does not set stays at 0.
        int32_t time[2] = {at.Hour, at.Minute};
        STaskScanInts(beginTime, "|", time, 2);
        at.Hour = time[0];
        at.Minute = time[1];
    }
    const char* beginDate = GetStr(row, SActivityCol::BEGIN_DATE);
    if (beginDate && beginDate[0])
    {
        switch (GetInt(row, SActivityCol::DATE_TYPE))
        {
        case SActivityDateType::WEEKLY:
        {
            int32_t weekDay = 0;
            STaskScanInts(beginDate, "", &weekDay, 1);
            // Calendar days back, so that the time of day holds across a change of daylight
            // saving.
            at.Day -= at.WeekDay >= weekDay ? at.WeekDay - weekDay : at.WeekDay + 7 - weekDay;
            // Begin weekday 5 seen on weekday 2 goes 2 + 7 - 5 = 4 days back. Early in a month the
            // day can drop to zero or below, which is left to SFromDataTime to carry into the
            // month before.
            break;
        }
        case SActivityDateType::MONTHLY:
        {
            // Kept before the scan overwrites at.Day, since the comparison needs both. Begin day
            // 25 on March 10 gives February 25; on January 10 it gives December 25 of the year
            // before.
            const int32_t today = at.Day;
            STaskScanInts(beginDate, "", &at.Day, 1);
            if (at.Day > today)
            {
                if (--at.Month < 1)
                {
                    at.Month = 12;
                    --at.Year;
                }
            }
            break;
        }
        case SActivityDateType::YEARLY:
        {
            int32_t date[2] = {at.Month, at.Day};
            // The month is taken one lower than written, as the game's tables have it.
            if (STaskScanInts(beginDate, "|", date, 2) >= 1 && date[0] != 0)
                --date[0];
            at.Month = date[0];
            at.Day = date[1];
            break;
        }
        // Other date types, unknown numbers included, keep today's date.
        default:
            break;
        }
    }
    return static_cast<uint32_t>(SFromDataTime(&at));
}

SActivityCfgCreator::SActivityCfgCreator() : STabConfigCreator("./settings/player/activity.txt")
{
    // The position of each declaration is the number SActivityCol gives the column:
    // activity_begin_time comes 17th and is read as 16. A column added or moved here has to change
    // there as well.
    for (const char* name :
         {"activity_id", "activity_is_enable", "activity_func_switch_id", "activity_prepare_time"})
        DecColInt(name);
    DecColStr("activity_name", 64);
    DecColInt("activity_type");
    DecColInt("activity_open_level");
    DecColStr("activity_icon", 64);
    DecColStr("activity_instruction", 64);
    for (const char* name : {"activity_roll_msg_begin_id", "activity_roll_msg_close_id",
                             "activity_roll_msg_preclose_id", "activity_roll_msg_preclose_time",
                             "activity_datetime_user_func_id", "activity_date_type"})
        DecColInt(name);
    DecColStr("activity_begin_date", 64);
    DecColStr("activity_begin_time", 64);
    DecColInt("activity_last_time");
    DecColInt("activity_user_func_id");
}

ILogicCfg* SActivityCfgCreator::Create()
{
    return new SActivityCfg(m_path.c_str(), &m_dec);
}

SActivityCfgCreator* SActivityCfgCreator::GetInstance()
{
    // Built on the first call and shared by all later ones.
    static SActivityCfgCreator creator;
    return &creator;
}

SFirstGiftCfgCreator::SFirstGiftCfgCreator() : STabConfigCreator("./settings/player/firstgift.txt")
{
    char name[64];
    for (int32_t i = 0; i < 2; ++i)
    {
        std::snprintf(name, sizeof(name), "firstgift_rs_%d", i);
        DecColInt(name);
    }
    // Name and count alternate after the two leading columns, so goods k sits at columns 2 + 2k
    // and 3 + 2k: goods 1 at 4 and 5.
    for (int32_t k = 0; k < GOODS_COUNT; ++k)
    {
        std::snprintf(name, sizeof(name), "firstgift_goodsname%d", k);
        DecColStr(name, 64);
        std::snprintf(name, sizeof(name), "firstgift_goodsnum%d", k);
        DecColInt(name);
    }
}

SFirstGiftCfgCreator* SFirstGiftCfgCreator::GetInstance()
{
    static SFirstGiftCfgCreator creator;
    return &creator;
}

SNonregularActCfgCreator::SNonregularActCfgCreator()
    : STabConfigCreator("settings/player/nonregularact.txt")
{
    DecColInt("nonregularact_id");
    DecColStr("nonregularact_design", 64);
    DecColInt("nonregularact_taskval");
    DecColStr("nonregularact_desc", 64);
    DecColInt("nonregularact_groupid");
}

SNonregularActCfgCreator* SNonregularActCfgCreator::GetInstance()
{
    static SNonregularActCfgCreator creator;
    return &creator;
}
