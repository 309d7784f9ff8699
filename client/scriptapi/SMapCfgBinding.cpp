/*
 * Lets scripts query the fight, revive, path and player-level tables with unsigned ids. AsSigned
 * turns such ids into the signed numbers the tables take, IdInRows answers the validity questions
 * from a row count, and SpawnCell turns a fight id and group into a row and column. Apart from
 * null arguments and columns beyond 32 bits, bad input is passed on, and the table's own look-up
 * decides the result.
 */
#include "client/scriptapi/SMapCfgBinding.h"

#include <cstdint>

#include "client/logic/core/SLogicVector.h"
#include "client/logic/creature/SPlayerLvSet.h"
#include "client/logic/world/SInstFightSet.h"
#include "client/logic/world/SMapPathPosDetail.h"
#include "client/logic/world/SMapPathSet.h"
#include "client/logic/world/SMapPosPathCfg.h"
#include "client/logic/world/SMapReviveCfg.h"

namespace
{
// An unsigned script number read as the signed number of the same 32 bits.
int32_t AsSigned(uint32_t value)
{
    if (value <= 0x7FFFFFFFu)
        return static_cast<int32_t>(value);
    // Subtracting in two steps avoids an out-of-range cast: 0x80000000 gives -2147483648 and
    // 0xFFFFFFFF gives -1.
    return static_cast<int32_t>(value - 0x80000000u) - 0x7FFFFFFF - 1;
}

// 1 when the id names one of `rows` rows: 0 never does, and the count is compared unsigned.
int32_t IdInRows(int32_t rows, uint32_t id)
{
    // A negative row count has to be refused here, since the unsigned comparison below would read
    // it as a huge one.
    if (id == 0 || rows < 0)
        return 0;
    return static_cast<uint32_t>(rows) >= id ? 1 : 0;
}

// The int cell of exchange group `group` of fight `id`, field `field` (17 to 19 in group 0).
int32_t SpawnCell(const SInstFightSet* table, uint32_t id, int32_t group, int32_t field)
{
    // Computed in 64 bits because a script may pass a group whose product overflows 32. With a
    // stride of 4, group 2 and field 17 give column 25, while group -1 gives 13.
    const int64_t column = int64_t{SInstFightSet::SPAWN_STRIDE} * group + field;
    if (column < INT32_MIN || column > INT32_MAX)
        return -1;
    // Id 0 wraps to 0xFFFFFFFF and so becomes row -1, which names no row; id 1 becomes row 0.
    return table->GetInt(AsSigned(id - 1u), static_cast<int32_t>(column));
}

constexpr int32_t SPAWN_NPC_COLUMN = SInstFightSet::COL_SPAWN + SInstFightSet::SPAWN_NPC;
constexpr int32_t SPAWN_LV_COLUMN = SInstFightSet::COL_SPAWN + SInstFightSet::SPAWN_LV;
constexpr int32_t SPAWN_NUM_COLUMN = SInstFightSet::COL_SPAWN + SInstFightSet::SPAWN_NUM;
} // namespace

int32_t SInstFightSetScriptIsValidTemplateID(SInstFightSet* self, uint32_t id)
{
    return IdInRows(self->GetRowNum(), id);
}

int32_t SInstFightSetScriptGetSpawnNpcId(SInstFightSet* self, uint32_t id, int32_t group)
{
    return SpawnCell(self, id, group, SPAWN_NPC_COLUMN);
}

int32_t SInstFightSetScriptGetSpawnNpcLv(SInstFightSet* self, uint32_t id, int32_t group)
{
    return SpawnCell(self, id, group, SPAWN_LV_COLUMN);
}

int32_t SInstFightSetScriptGetSpawnNpcCnt(SInstFightSet* self, uint32_t id, int32_t group)
{
    return SpawnCell(self, id, group, SPAWN_NUM_COLUMN);
}

int32_t SMapReviveCfgScriptIsRevivePosValid(SMapReviveCfg* self, uint32_t id)
{
    return IdInRows(self->GetRowNum(), id);
}

int32_t SMapReviveCfgScriptGetPos(SMapReviveCfg* self, uint32_t id, SLogicVector* out)
{
    // The id is passed on as it is: unlike SpawnCell, the revive look-ups here do not subtract 1
    // first.
    return self->GetPos(AsSigned(id), out) ? 1 : 0;
}

int32_t SMapReviveCfgScriptGetDir(SMapReviveCfg* self, uint32_t id)
{
    return self->GetDir(AsSigned(id));
}

int32_t SMapReviveCfgScriptGetIntAttr(SMapReviveCfg* self, uint32_t id, int32_t column)
{
    return self->GetIntAttr(AsSigned(id), column);
}

int32_t SMapReviveCfgScriptGetCombatTrapCnt(SMapReviveCfg*)
{
    return 0;
}

uint32_t SMapReviveCfgScriptFindNearestPosId(SMapReviveCfg* self, const SLogicVector* pos,
                                             int32_t flags)
{
    // The look-up takes the position by reference, so a null pointer has to be caught before it is
    // dereferenced.
    if (!pos)
        return 0;
    return static_cast<uint32_t>(self->FindNearestPosId(*pos, flags));
}

int32_t SMapPosPathCfgScriptIsRevivePosValid(SMapPosPathCfg* self, uint32_t id)
{
    return IdInRows(self->GetRowNum(), id);
}

SMapPathPosDetail* SMapPosPathCfgScriptGetPathDetailExport(SMapPosPathCfg* self, uint32_t from,
                                                           uint32_t to)
{
    // The table owns this record and the next call refills it, so a caller must read what it needs
    // before asking for another path. It is returned whatever the look-up found.
    SMapPathPosDetail* record = self->GetExportRecord();
    self->GetPathDetailExport(AsSigned(from), AsSigned(to), record);
    return record;
}

const char* SMapPathPosDetailScriptGetCameraActName(SMapPathPosDetail* self)
{
    return self->GetText();
}

int32_t SMapPathSetScriptIsValidPathID(SMapPathSet* self, uint32_t id)
{
    return IdInRows(self->GetRowNum(), id);
}

SMapReviveCfg* SGetMapReviveCfgScript(uint32_t mapId)
{
    // Map ids above 0x7FFFFFFF turn negative here and so fall outside the range that has tables.
    return SGetMapReviveCfg(AsSigned(mapId));
}

SMapPosPathCfg* SGetMapPosPathCfgScript(uint32_t mapId)
{
    return SGetMapPosPathCfg(AsSigned(mapId));
}

int32_t SGetPlayerMaxLvScript(int32_t prof, const SRoleSkillSeries* series)
{
    // A nil series carries no value: nothing to look up.
    if (!series)
        return 0;
    return SGetPlayerMaxLv(prof, *series);
}
