#pragma once

#include <cstdint>

#include "client/logic/config/STabConfigCreator.h"
#include "client/logic/config/STabConfigHelper.h"

/// The resource table ("ResourceCfg", "./settings/item/resourcecfg.txt"):
/// one row per resource with its needed count, name, source colour and
/// effect, drop and use texts, icon and task value. The scripts read it;
/// its load is the plain table load. Read without locks once loaded.
class SResourceCfg : public STabConfigHelper
{
public:
    /// Column positions.
    static constexpr int32_t COL_ID = 0;
    static constexpr int32_t COL_NEED_COUNT = 1;
    static constexpr int32_t COL_NAME = 2;
    static constexpr int32_t COL_SOURCE_COLOR = 3;
    static constexpr int32_t COL_SOURCE_EFFECT_ID = 4;
    static constexpr int32_t COL_DROP_NORMAL_INFO = 5;
    static constexpr int32_t COL_DROP_HERO_INFO = 6;
    static constexpr int32_t COL_SOURCE_DESC = 7;
    static constexpr int32_t COL_USE_DESC = 8;
    static constexpr int32_t COL_ICON = 9;
    static constexpr int32_t COL_SAVE_TASKID = 10;
    /// The number of declared columns.
    static constexpr int32_t COL_COUNT = 11;

    /// An empty table (count 1) of the file at `path` with the creator's declaration.
    SResourceCfg(const char* path, const STabConfigDec* dec);

protected:
    ~SResourceCfg() override;
};

/// The creator of "ResourceCfg": "./settings/item/resourcecfg.txt" with its 11 columns.
class SResourceCfgCreator : public STabConfigCreator
{
public:
    SResourceCfgCreator();
    /// A new, empty SResourceCfg (caller releases).
    ILogicCfg* Create() override;
    /// The process's creator of "ResourceCfg".
    static SResourceCfgCreator* GetInstance();
};
