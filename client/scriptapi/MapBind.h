#pragma once

#include <cstdint>

#include "client/logic/core/SLogicRand.h"

class SCombatMgr;
class SLMap;
class SLogicVector;
class SMapSet;
class SMapTrapCfg;
class SPlayer;
struct SDefPlayerRwder;

// The map module's and the logic map's script methods whose script form
// differs from the module's own: numbers the scripts pass that the module does
// not take, the enter check's fixed mask, the module's seed handed out and
// taken back as the scripts' seed type, the trap search's fixed style and the
// scene name of a map without the module at hand. The bindings check self
// before calling, so `self` is never null here. Main thread only.

/// The map's own combat manager.
SCombatMgr* SLMapScriptGetCombatMgr(SLMap* self);

/// Always 0; the numbers are not used.
int32_t SMapSetScriptGetInstanceMinLv(SMapSet* self, uint32_t templateId, int32_t ignored);
/// The description of the entry through which `mapId` is entered; `ignored` is not used.
const char* SMapSetScriptGetMapEnterDesc(SMapSet* self, uint32_t mapId, int32_t ignored);
/// The map through whose trap `mapId` is entered; `ignored` is not used.
uint32_t SMapSetScriptGetMapEnterMapId(SMapSet* self, uint32_t mapId, int32_t ignored);
/// The enter check of `player` with every check asked for (mask 32767); 1 for a null player.
uint32_t SMapSetScriptBasicChkCanEnter(SMapSet* self, uint32_t templateId, SPlayer* player,
                                       int32_t level);
/// The enter check of the player in pool slot `playerIndex` with the checks of `mask`.
uint32_t SMapSetScriptChkEnterCond(SMapSet* self, uint32_t templateId, int32_t playerIndex,
                                   int32_t level, uint32_t mask);
/// The client map when it has `templateId`, else null; `ignored` is not used.
SLMap* SMapSetScriptFindMap(SMapSet* self, uint32_t templateId, uint32_t ignored);
/// The client map's pool index when it has `templateId`, else -1; `ignored` is not used.
int32_t SMapSetScriptFindMapIdx(SMapSet* self, uint32_t templateId, uint32_t ignored);
/// The module's own record of where the NPCs of the template stand; null when none.
SLogicVector* SMapSetScriptFindLocalNpcPath(SMapSet* self, uint32_t npcTemplateId);
/// Switches the client map to `templateId` at instance `level` in mode 0.
void SMapSetScriptExportReloadClient(SMapSet* self, uint32_t templateId, int32_t level);
/// The module's random seed itself: a draw through it advances the module's seed.
SlPSeed* SMapSetScriptGetRandPSeed(SMapSet* self);
/// The reward draws on `seed` (the shared logic seed for null).
void SMapSetScriptGenItemJurgeRwd(SMapSet* self, uint32_t dropId, SDefPlayerRwder* rwder,
                                  SlPSeed* seed);
void SMapSetScriptGenItemMultiRwd(SMapSet* self, uint32_t dropId, SDefPlayerRwder* rwder,
                                  SlPSeed* seed);
void SMapSetScriptGetNpcCommonRwd(SMapSet* self, uint32_t dropId, SlPSeed* seed,
                                  SDefPlayerRwder* rwder);
/// The random drop rounds of a cycle, drawn on `seed` (the shared logic seed for null).
uint32_t SMapSetScriptChkRandomResult(SMapSet* self, uint32_t templateId, int32_t level,
                                      int32_t slot, int32_t count, SlPSeed* seed);

/// The first trap of style -1 that holds the point; 0 when none.
uint32_t SMapTrapCfgScriptFindTrap(SMapTrapCfg* self, int32_t x, int32_t y, int32_t z);

/// The scene resource of map `templateId` as the map module names it; "" without the module.
const char* SMapScriptGetMapResName(uint32_t templateId, int32_t a, int32_t b);
