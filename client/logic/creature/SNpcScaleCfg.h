#pragma once

#include <cstdint>

#include "client/logic/config/STabConfigCreator.h"
#include "client/logic/config/STabConfigHelper.h"

/// The model scales of NPCs ("NpcScale"): row r - 1 is the scale that a
/// template's `npcta_rpscale` r names. Read without locks once loaded.
class SNpcScaleCfg : public STabConfigHelper
{
public:
    /// Column positions.
    static constexpr int32_t COL_TYPE = 0;
    static constexpr int32_t COL_DESC = 1;
    /// The scale in thousandths.
    static constexpr int32_t COL_VAL = 2;

    /// An empty table (count 1) of the file at `path` with the creator's declaration.
    SNpcScaleCfg(const char* path, const STabConfigDec* dec);

protected:
    ~SNpcScaleCfg() override;
};

/// The creator of "NpcScale": "settings/npc/npcscale.txt" (this one path has no leading "./")
/// with its three columns.
class SNpcScaleCfgCreator : public STabConfigCreator
{
public:
    SNpcScaleCfgCreator();
    /// A new, empty SNpcScaleCfg (caller releases).
    ILogicCfg* Create() override;
    /// The process's creator of "NpcScale".
    static SNpcScaleCfgCreator* GetInstance();
};

/// The model scales held by the core's reader (borrowed), null while the reader is missing or
/// holds no table.
SNpcScaleCfg* SGetNpcScaleCfg();
