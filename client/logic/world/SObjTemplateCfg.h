#pragma once

#include <cstdint>

#include "client/logic/config/STabConfigCreator.h"
#include "client/logic/config/STabConfigHelper.h"
#include "client/logic/config/STabConfigReaderRow.h"

/// The world-object template table ("obj", "./settings/item/obj.txt"):
/// template id t in row t - 1 with the object's name, lifetime, model,
/// effects, sounds and scale. Read without locks once loaded.
class SObjTemplateCfg : public STabConfigHelper
{
public:
    /// Column positions.
    static constexpr int32_t COL_ID = 0;
    static constexpr int32_t COL_NAME = 1;
    static constexpr int32_t COL_LIFETIME = 2;
    static constexpr int32_t COL_REPRESENT = 3;
    static constexpr int32_t COL_SHOWEF = 4;
    static constexpr int32_t COL_BIND_EF = 5;
    static constexpr int32_t COL_DESTROYEF = 6;
    static constexpr int32_t COL_SELECT_EF = 7;
    static constexpr int32_t COL_PICKSOUND = 8;
    static constexpr int32_t COL_DROPSOUND = 9;
    static constexpr int32_t COL_SCALE = 10;
    /// The number of declared columns.
    static constexpr int32_t COL_COUNT = 11;

    /// An empty table (count 1) of the file at `path` with the creator's declaration.
    SObjTemplateCfg(const char* path, const STabConfigDec* dec);

protected:
    ~SObjTemplateCfg() override;
};

/// The creator of "obj": "./settings/item/obj.txt" with its 11 columns.
class SObjTemplateCreator : public STabConfigCreator
{
public:
    SObjTemplateCreator();
    /// A new, empty SObjTemplateCfg (caller releases).
    ILogicCfg* Create() override;
    /// The process's creator of "obj".
    static SObjTemplateCreator* GetInstance();
};

/// A handle of row `templateId` - 1 of the world-object template table with the core's reader
/// of "obj"; an empty handle (no reader, row 0) for id 0.
STabConfigReaderRow SGetObjTemplate(int32_t templateId);
