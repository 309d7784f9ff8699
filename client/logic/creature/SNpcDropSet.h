#pragma once

#include <cstdint>

#include "client/logic/config/STabConfigCreator.h"
#include "client/logic/config/STabConfigHelper.h"

/// The NPC drops ("NpcDrop"): experience, money and up to five gifts per
/// row, read by the world-object drops. Read without locks once loaded.
class SNpcDropSet : public STabConfigHelper
{
public:
    /// Column positions.
    static constexpr int32_t COL_ID = 0;
    static constexpr int32_t COL_DESC = 1;
    static constexpr int32_t COL_METHORD = 2;
    static constexpr int32_t COL_EXP = 3;
    static constexpr int32_t COL_CREATURE_EXP = 4;
    static constexpr int32_t COL_MONEY = 5;
    /// Gift i (0 to 4) has its id, count and rate at COL_GIFT_ID_0 + 3 * i, + 1 and + 2.
    static constexpr int32_t COL_GIFT_ID_0 = 6;
    static constexpr int32_t GIFT_COUNT = 5;
    /// The number of columns.
    static constexpr int32_t COL_COUNT = 21;

    /// An empty table (count 1) of the file at `path` with the creator's declaration.
    SNpcDropSet(const char* path, const STabConfigDec* dec);

protected:
    ~SNpcDropSet() override;
};

/// The creator of "NpcDrop": "./settings/npc/npcdrop.txt" with its 21 columns.
class SNpcDropSetCreator : public STabConfigCreator
{
public:
    SNpcDropSetCreator();
    /// A new, empty SNpcDropSet (caller releases).
    ILogicCfg* Create() override;
    /// The process's creator of "NpcDrop".
    static SNpcDropSetCreator* GetInstance();
};

/// The NPC drops held by the core's reader (borrowed), null while the reader is missing or
/// holds no table.
SNpcDropSet* SGetNpcDropSet();
