#pragma once

#include <cstdint>

#include "client/logic/creature/SRoleSkillSeries.h"

class SInstFightSet;
class SLogicVector;
class SMapPathSet;
class SMapPosPathCfg;
class SMapReviveCfg;
struct SMapPathPosDetail;

// The map and fight tables for scripts. Ids are unsigned: id n names row n - 1, so id 0 and
// ids beyond the rows name no row and read as each look-up's empty value.

/// 1 when 1 <= id <= the number of fights.
int32_t SInstFightSetScriptIsValidTemplateID(SInstFightSet* self, uint32_t id);
/// The int cell of fight `id` in column 4 x group + 17, 18 or 19 (the NPC, level and count of
/// exchange group `group`); other groups read the columns the formula gives, -1 beyond them.
int32_t SInstFightSetScriptGetSpawnNpcId(SInstFightSet* self, uint32_t id, int32_t group);
int32_t SInstFightSetScriptGetSpawnNpcLv(SInstFightSet* self, uint32_t id, int32_t group);
int32_t SInstFightSetScriptGetSpawnNpcCnt(SInstFightSet* self, uint32_t id, int32_t group);

/// 1 when 1 <= id <= the number of revive points.
int32_t SMapReviveCfgScriptIsRevivePosValid(SMapReviveCfg* self, uint32_t id);
/// 1 with `out` set to the point's position; 0 (out unchanged) for a bad id or no vector.
int32_t SMapReviveCfgScriptGetPos(SMapReviveCfg* self, uint32_t id, SLogicVector* out);
/// The point's direction; 0 for a bad id.
int32_t SMapReviveCfgScriptGetDir(SMapReviveCfg* self, uint32_t id);
/// The point's int cell in `column`; 0 for a bad id, -1 for a bad column.
int32_t SMapReviveCfgScriptGetIntAttr(SMapReviveCfg* self, uint32_t id, int32_t column);
/// Always 0: the revive tables hold no combat traps.
int32_t SMapReviveCfgScriptGetCombatTrapCnt(SMapReviveCfg* self);
/// The id of the point nearest to `pos` on the ground; 0 when none or without a position.
uint32_t SMapReviveCfgScriptFindNearestPosId(SMapReviveCfg* self, const SLogicVector* pos,
                                             int32_t flags);

/// 1 when 1 <= id <= the number of rows.
int32_t SMapPosPathCfgScriptIsRevivePosValid(SMapPosPathCfg* self, uint32_t id);
/// The table's own record, emptied and filled with the path from point `from` to point `to`
/// (both taken as signed numbers); the same record on every call.
SMapPathPosDetail* SMapPosPathCfgScriptGetPathDetailExport(SMapPosPathCfg* self, uint32_t from,
                                                           uint32_t to);
/// The record's text up to its first zero byte.
const char* SMapPathPosDetailScriptGetCameraActName(SMapPathPosDetail* self);

/// 1 when 1 <= id <= the number of paths.
int32_t SMapPathSetScriptIsValidPathID(SMapPathSet* self, uint32_t id);

/// The per-map tables of map `mapId`; null outside 1 to 1024 or for a map without one.
SMapReviveCfg* SGetMapReviveCfgScript(uint32_t mapId);
SMapPosPathCfg* SGetMapPosPathCfgScript(uint32_t mapId);
/// The highest level of profession `prof` in the series `series` holds; 0 without a series or
/// a table.
int32_t SGetPlayerMaxLvScript(int32_t prof, const SRoleSkillSeries* series);
