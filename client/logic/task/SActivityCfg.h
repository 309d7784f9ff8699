#pragma once

#include <cstdint>

#include "client/logic/config/STabConfigCreator.h"
#include "client/logic/config/STabConfigHelper.h"

/// The columns of the activity table, in their declaration order.
namespace SActivityCol
{
enum : int32_t
{
    ID,
    IS_ENABLE,
    FUNC_SWITCH_ID,
    PREPARE_TIME,
    NAME,
    TYPE,
    OPEN_LEVEL,
    ICON,
    INSTRUCTION,
    ROLL_MSG_BEGIN_ID,
    ROLL_MSG_CLOSE_ID,
    ROLL_MSG_PRECLOSE_ID,
    ROLL_MSG_PRECLOSE_TIME,
    DATETIME_USER_FUNC_ID,
    DATE_TYPE,
    BEGIN_DATE,
    BEGIN_TIME,
    LAST_TIME,
    USER_FUNC_ID,
    COUNT
};
} // namespace SActivityCol

/// Values of the activity table's `activity_date_type` column.
namespace SActivityDateType
{
constexpr int32_t EVERYDAY = 0;
constexpr int32_t WEEKLY = 1;
constexpr int32_t MONTHLY = 2;
constexpr int32_t YEARLY = 3;
constexpr int32_t SPECIAL = 4;
constexpr int32_t ALLDAY = 5;
} // namespace SActivityDateType

/// The activity table ("activitycfg"): activity a is row a - 1.
class SActivityCfg : public STabConfigHelper
{
public:
    /// An empty table (count 1) of the file at `path` with the creator's declaration.
    SActivityCfg(const char* path, const STabConfigDec* dec);

    /// The unix time of the latest start of activity `activity` (row activity - 1) as of the
    /// unix time `now`, built on the local date of `now`: the begin time ("h|m", 00:00 when
    /// empty) of today (date types 0, 4, 5 and an empty begin date), of the latest day with the
    /// begin weekday ("w", today included; type 1), of the begin day of this month or, when that
    /// is still to come, of the month before ("d"; type 2), or of the begin month and day ("m|d";
    /// type 3, the month read one lower). An activity outside the table starts today at 00:00.
    uint32_t GetActivityStartTime(uint32_t activity, uint32_t now) const;

protected:
    ~SActivityCfg() override;
};

/// The creator of "activitycfg": "./settings/player/activity.txt" with its 19 columns.
class SActivityCfgCreator : public STabConfigCreator
{
public:
    SActivityCfgCreator();
    /// A new, empty SActivityCfg (caller releases).
    ILogicCfg* Create() override;
    /// The process's creator of "activitycfg".
    static SActivityCfgCreator* GetInstance();
};

/// The creator of "firstgift": "./settings/player/firstgift.txt" with its 12 columns, read as a
/// plain tab table.
class SFirstGiftCfgCreator : public STabConfigCreator
{
public:
    static constexpr int32_t GOODS_COUNT = 5;

    SFirstGiftCfgCreator();
    /// The process's creator of "firstgift".
    static SFirstGiftCfgCreator* GetInstance();
};

/// The creator of the irregular-activity table: "settings/player/nonregularact.txt" with its 5
/// columns, read as a plain tab table. Declared only: nothing registers it.
class SNonregularActCfgCreator : public STabConfigCreator
{
public:
    SNonregularActCfgCreator();
    /// The process's creator of the irregular-activity table.
    static SNonregularActCfgCreator* GetInstance();
};

/// The activity table held by the core's reader (borrowed), null while the reader is missing
/// or holds no table.
SActivityCfg* SGetActivityCfg();
