#pragma once

#include <cstdint>

#include "client/logic/config/STabConfigCreator.h"
#include "client/logic/config/STabConfigHelper.h"

/// The columns of the task table, in their declaration order.
namespace STaskCol
{
enum : int32_t
{
    ID,
    NAME,
    FLAGS,
    SCOREID,
    ACTJOINBUFF,
    SIGNUPBUFF,
    DESCCIRCLE,
    DESCPARAM,
    DESCMINVAL,
    EXPECTTIME,
    FAILPAR_EXP,
    FAILPAR_SILVER,
    FAILPAR_MONEY,
    FAILPAR_TASKVAL,
    INCPAR_EXP,
    INCPAR_SILVER,
    INCPAR_MONEY,
    INCPAR_TASKVAL,
    GROUP,
    ENABLED,
    CATEGORY,
    ACTIVITYTYPE,
    DATETYPE,
    DATEPARAM,
    TIMEPARAM,
    SINGUPIMAGE,
    GAINEF,
    DIREACTIVE,
    RECOMMANDLV,
    AUTORUNMASK,
    TASKDONELIMIT,
    PUBLISH,
    SCHEDULEVAL,
    CLICKSCRIPTS,
    APPTYPE,
    TASK_COLOR,
    TASK_SIMP_DESC,
    TASK_DIALOG_TYPE,
    TASK_DIALOG_FLAG,
    TASK_RWD_EXP,
    TASK_RWD_MONEY,
    COUNT
};
} // namespace STaskCol

/// Bits of the task table's `flags` column.
namespace STaskFlag
{
constexpr int32_t NO_AUTO_RECV_GUIDE = 1;
constexpr int32_t NO_AUTO_RWD_GUIDE = 2;
constexpr int32_t FREE_RUN = 4;
constexpr int32_t NOT_GUARDABLE = 8;
constexpr int32_t DIRECT_RWD = 16;
} // namespace STaskFlag

/// Values of the task table's `category` column.
namespace STaskCategory
{
constexpr int32_t NONE = 0;
constexpr int32_t MAIN = 1;
constexpr int32_t BRANCH = 2;
constexpr int32_t ACTIVITY = 3;
} // namespace STaskCategory

/// The task table ("task"): task t is row t - 1. The readers answer by task
/// id; an id of 0 or beyond the rows reads as an empty task.
class STaskCfgSet : public STabConfigHelper
{
public:
    /// An empty table (count 1) of the file at `path` with the creator's declaration.
    STaskCfgSet(const char* path, const STabConfigDec* dec);

    /// 1 when `taskId` names a row: 1 .. row count.
    int32_t HasTask(uint32_t taskId) const;
    /// The int cell of task `taskId` in column `col` (the framework's -1 outside the table).
    int32_t GetTaskInt(uint32_t taskId, int32_t col) const;
    /// The string cell of task `taskId` in column `col`; "" outside the table.
    const char* GetTaskStr(uint32_t taskId, int32_t col) const;
    /// 1 when the task's `flags` has any of `bits`; 0 for a task outside the table.
    int32_t ChkFlag(uint32_t taskId, int32_t bits) const;
    /// The task's name; "" outside the table.
    const char* GetTaskName(uint32_t taskId) const;
    /// The task's `category`; 0 outside the table.
    int32_t GetCategory(uint32_t taskId) const;

protected:
    ~STaskCfgSet() override;

private:
    int32_t RowOf(uint32_t taskId) const;
};

/// The creator of "task": "./settings/task/task.txt" with its 41 columns.
class STaskCfgSetCreator : public STabConfigCreator
{
public:
    STaskCfgSetCreator();
    /// A new, empty STaskCfgSet (caller releases).
    ILogicCfg* Create() override;
    /// The process's creator of "task".
    static STaskCfgSetCreator* GetInstance();
};

/// The `category` of task `taskId` in the core's task table; 0 for id 0, an id beyond the rows
/// or while no task table is held.
int32_t SGetTaskCategory(uint32_t taskId);

/// The task table held by the core's reader (borrowed), null while the reader is missing or
/// holds no table.
STaskCfgSet* SGetTaskCfgSet();
