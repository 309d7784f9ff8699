#pragma once

#include <cstdint>

#include "client/logic/config/STabConfigCreator.h"
#include "client/logic/config/STabConfigHelper.h"

/// One skill numeric table ("SkillNumeric_<n>", "./settings/skill/numeric_<n>.txt", n = 0 ..
/// FILE_COUNT - 1): level L is row L - 1, with five integer and five text parameters. Read
/// without locks once loaded.
class SSkillNumeric : public STabConfigHelper
{
public:
    /// Integer parameter k (0 .. 4) is column COL_PARAM_0 + k, text parameter k column
    /// COL_PARAM_STR_0 + k.
    static constexpr int32_t COL_PARAM_0 = 0;
    static constexpr int32_t COL_PARAM_STR_0 = 5;
    static constexpr int32_t PARAM_COUNT = 5;
    /// The number of columns.
    static constexpr int32_t COL_COUNT = 10;
    /// Files 0 .. FILE_COUNT - 1 may exist.
    static constexpr int32_t FILE_COUNT = 10;

    /// An empty table (count 1) of the file at `path` with the creator's declaration.
    SSkillNumeric(const char* path, const STabConfigDec* dec);

    /// For n = 0 .. FILE_COUNT - 1 whose "./settings/skill/numeric_<n>.txt" exists in the
    /// package file system: sets creator n's path to it and registers the creator as
    /// "SkillNumeric_<n>" (flag 0) with the process registry. 1, or 0 at once without a
    /// registry or when a registration fails. Logic thread.
    static int32_t RegisterAll();

protected:
    ~SSkillNumeric() override;
};

/// The creator of one skill numeric table: the shared 10 columns, its own path.
class SSkillNumericCreator : public STabConfigCreator
{
public:
    SSkillNumericCreator();
    /// A new, empty SSkillNumeric (caller releases).
    ILogicCfg* Create() override;
    /// The process's creator of numeric table `n`, null outside 0 .. FILE_COUNT - 1.
    static SSkillNumericCreator* GetInstance(int32_t n);
};

/// The skill numeric table in slot `index` (0 to 4) of the core's readers; null for another
/// index (a negative one too), an empty slot or a reader that holds no table.
SSkillNumeric* SGetSkillNumeric(int32_t index);
