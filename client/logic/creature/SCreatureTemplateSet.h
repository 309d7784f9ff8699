#pragma once

#include <cstdint>

#include "client/logic/config/STabConfigCreator.h"
#include "client/logic/config/STabConfigHelper.h"

class STabConfigRow;

/// The creatures ("creature"): one row per creature, creature id n in row
/// n - 1. Read without locks once loaded.
class SCreatureTemplateSet : public STabConfigHelper
{
public:
    /// Column positions.
    static constexpr int32_t COL_ID = 0;
    static constexpr int32_t COL_NAME = 1;
    static constexpr int32_t COL_NPC_TMP_ID = 5;
    static constexpr int32_t COL_TYPE = 6;
    static constexpr int32_t COL_COLOR = 7;
    static constexpr int32_t COL_LEVEL = 8;
    /// creature_attr_skillid_0 .. 4.
    static constexpr int32_t COL_SKILLID_0 = 9;
    /// creature_attr_attr_base0 .. 9, then creature_attr_attr_append0 .. 9.
    static constexpr int32_t COL_ATTR_BASE_0 = 14;
    static constexpr int32_t COL_ATTR_APPEND_0 = 24;
    static constexpr int32_t COL_USE_TYPE = 39;
    /// creature_attr_quality0_attrid .. creature_attr_quality10_attrid.
    static constexpr int32_t COL_QUALITY_0_ATTRID = 40;
    /// The number of columns.
    static constexpr int32_t COL_COUNT = 51;

    /// An empty table (count 1) of the file at `path` with the creator's declaration.
    SCreatureTemplateSet(const char* path, const STabConfigDec* dec);

    /// Binds the row of creature `creatureId` (row creatureId - 1); 1 when bound, 0 with the
    /// handle emptied for an id outside the rows. The table's own row-number lookup is hidden:
    /// creatures are addressed by id.
    int32_t GetRow(STabConfigRow* handle, int32_t creatureId) const;

protected:
    ~SCreatureTemplateSet() override;
};

/// The creator of "creature": "./settings/npc/creature.txt" with its 51 columns.
class SCreatureTemplateSetCreator : public STabConfigCreator
{
public:
    SCreatureTemplateSetCreator();
    /// A new, empty SCreatureTemplateSet (caller releases).
    ILogicCfg* Create() override;
    /// The process's creator of "creature".
    static SCreatureTemplateSetCreator* GetInstance();
};

/// The creature table held by the core's reader (borrowed), null while the reader is missing
/// or holds no table.
SCreatureTemplateSet* SGetCreatureTemplateSet();
