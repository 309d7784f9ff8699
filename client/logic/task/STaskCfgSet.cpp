/*
 * Answers questions about tasks by id from a table whose rows are numbered from 0, and declares
 * that table's columns for loading. Each by-id reader turns the id into a row through RowOf, which
 * also filters bad ids. The creator fills its declaration in its constructor, so it is complete
 * before Create hands it to a new table.
 */
#include "client/logic/task/STaskCfgSet.h"

#include <initializer_list>

namespace
{
void Declare(STabConfigCreator& creator)
{
    // The calls below must keep the order of STaskCol, whose values serve as column indexes: name
    // is 1, flags 2, dateparam 23.
    auto ints = [&creator](std::initializer_list<const char*> names)
    {
        for (const char* name : names)
            creator.DecColInt(name);
    };
    ints({"id"});
    creator.DecColStr("name", 64);
    ints({"flags",          "scoreid",         "actjoinBuff", "signupBuff",    "desccircle",
          "descparam",      "descminval",      "expecttime",  "failpar_exp",   "failpar_silver",
          "failpar_money",  "failpar_taskval", "incpar_exp",  "incpar_silver", "incpar_money",
          "incpar_taskval", "group",           "enabled",     "category",      "activitytype",
          "datetype"});
    creator.DecColStr("dateparam", 64);
    creator.DecColStr("timeparam", 64);
    creator.DecColStr("singupimage", 64);
    ints({"gainef", "direactive", "recommandlv", "autorunmask", "taskdonelimit", "publish",
          "scheduleval"});
    creator.DecColStr("clickscripts", 256);
    ints({"apptype", "task_color"});
    creator.DecColStr("task_simp_desc", 128);
    ints({"task_dialog_type", "task_dialog_flag", "task_rwd_exp", "task_rwd_money"});
}
} // namespace

STaskCfgSet::STaskCfgSet(const char* path, const STabConfigDec* dec) : STabConfigHelper(path, dec)
{
}

STaskCfgSet::~STaskCfgSet() = default;

int32_t STaskCfgSet::RowOf(uint32_t taskId) const
{
    // Ids beyond the rows (and beyond 32-bit signed rows) map to -1, which the
    // framework reads as out of range.
    if (taskId == 0 || taskId > static_cast<uint32_t>(GetRowNum()))
        return -1;
    // With 100 rows, id 1 gives row 0 and id 100 row 99, while 0 and 101 have already given -1.
    return static_cast<int32_t>(taskId - 1);
}

int32_t STaskCfgSet::HasTask(uint32_t taskId) const
{
    return RowOf(taskId) >= 0 ? 1 : 0;
}

int32_t STaskCfgSet::GetTaskInt(uint32_t taskId, int32_t col) const
{
    return GetInt(RowOf(taskId), col);
}

const char* STaskCfgSet::GetTaskStr(uint32_t taskId, int32_t col) const
{
    return GetStr(RowOf(taskId), col);
}

int32_t STaskCfgSet::ChkFlag(uint32_t taskId, int32_t bits) const
{
    const int32_t row = RowOf(taskId);
    // Needed because GetInt gives -1 outside the table, which has every bit set and would pass any
    // flag test.
    if (row < 0)
        return 0;
    // One shared bit is enough: flags 20 (16 + 4) gives 1 for bits 12 (8 + 4) but 0 for 8.
    return (GetInt(row, STaskCol::FLAGS) & bits) != 0 ? 1 : 0;
}

const char* STaskCfgSet::GetTaskName(uint32_t taskId) const
{
    return GetTaskStr(taskId, STaskCol::NAME);
}

int32_t STaskCfgSet::GetCategory(uint32_t taskId) const
{
    const int32_t row = RowOf(taskId);
    return row < 0 ? 0 : GetInt(row, STaskCol::CATEGORY);
}

STaskCfgSetCreator::STaskCfgSetCreator() : STabConfigCreator("./settings/task/task.txt")
{
    Declare(*this);
}

ILogicCfg* STaskCfgSetCreator::Create()
{
    return new STaskCfgSet(m_path.c_str(), &m_dec);
}

STaskCfgSetCreator* STaskCfgSetCreator::GetInstance()
{
    // Built on the first call and kept by the function, so callers must not delete it.
    static STaskCfgSetCreator creator;
    return &creator;
}

int32_t SGetTaskCategory(uint32_t taskId)
{
    const STaskCfgSet* tasks = SGetTaskCfgSet();
    // A 0 may also be the stored category of an existing task; HasTask tells the two apart.
    return tasks ? tasks->GetCategory(taskId) : 0;
}
