/*
 * Adapts script calls to the map module, the trap table and the combat manager. The functions drop
 * arguments the module has no use for, cast the scripts' unsigned ids to the module's signed ones
 * and forward the call, so the rules of each query stay in the module. Seeds cross in both
 * directions as the same pointer under another type, so nothing is copied on the way.
 */
#include "client/scriptapi/MapBind.h"

#include "client/logic/combat/SCombatMgr.h"
#include "client/logic/core/SLogicVector.h"
#include "client/logic/world/SLMap.h"
#include "client/logic/world/SMapSet.h"
#include "client/logic/world/SMapTrapCfg.h"

namespace
{
/// Every check of the enter test: bits 0 to 14.
constexpr int32_t ENTER_ALL_CHECKS = 32767;

/// The module's draws step a signed seed; the scripts' seed is the same 32 bits unsigned.
int32_t* AsDrawSeed(SlPSeed* seed)
{
    // Only the pointer's type changes: null stays null, and a step made through the result lands
    // in the caller's own seed.
    return reinterpret_cast<int32_t*>(seed);
}
} // namespace

SCombatMgr* SLMapScriptGetCombatMgr(SLMap* self)
{
    return SCombatMgr::Of(self);
}

int32_t SMapSetScriptGetInstanceMinLv(SMapSet* self, uint32_t templateId, int32_t)
{
    // The cast keeps the 32 bits, so an id of 2^31 or above arrives negative: 4294967295 becomes
    // -1.
    return self->GetInstanceMinLv(static_cast<int32_t>(templateId));
}

const char* SMapSetScriptGetMapEnterDesc(SMapSet* self, uint32_t mapId, int32_t)
{
    return self->GetMapEnterDesc(static_cast<int32_t>(mapId));
}

uint32_t SMapSetScriptGetMapEnterMapId(SMapSet* self, uint32_t mapId, int32_t)
{
    return static_cast<uint32_t>(self->GetMapEnterMapId(static_cast<int32_t>(mapId)));
}

uint32_t SMapSetScriptBasicChkCanEnter(SMapSet* self, uint32_t templateId, SPlayer* player,
                                       int32_t level)
{
    // The mask is fixed here, so a script that wants only some of the checks has to use
    // SMapSetScriptChkEnterCond, which takes a mask but names the player by index.
    return static_cast<uint32_t>(
        self->BasicChkCanEnter(static_cast<int32_t>(templateId), player, level, ENTER_ALL_CHECKS));
}

uint32_t SMapSetScriptChkEnterCond(SMapSet* self, uint32_t templateId, int32_t playerIndex,
                                   int32_t level, uint32_t mask)
{
    return static_cast<uint32_t>(self->ChkEnterCond(static_cast<int32_t>(templateId), playerIndex,
                                                    level, static_cast<int32_t>(mask)));
}

SLMap* SMapSetScriptFindMap(SMapSet* self, uint32_t templateId, uint32_t)
{
    return self->FindMap(static_cast<int32_t>(templateId));
}

int32_t SMapSetScriptFindMapIdx(SMapSet* self, uint32_t templateId, uint32_t)
{
    // The result stays signed, so the -1 for no match is returned as -1 and not as 4294967295.
    return self->FindMapIdx(static_cast<int32_t>(templateId));
}

SLogicVector* SMapSetScriptFindLocalNpcPath(SMapSet* self, uint32_t npcTemplateId)
{
    // The module hands its record out read-only; the scripts receive the vector itself, as
    // they receive every position an object keeps.
    return const_cast<SLogicVector*>(self->FindLocalNpcPath(npcTemplateId));
}

void SMapSetScriptExportReloadClient(SMapSet* self, uint32_t templateId, int32_t level)
{
    self->ExportReloadClient(static_cast<int32_t>(templateId), 0, level, 0);
}

SlPSeed* SMapSetScriptGetRandPSeed(SMapSet* self)
{
    return reinterpret_cast<SlPSeed*>(self->GetRandPSeed());
}

void SMapSetScriptGenItemJurgeRwd(SMapSet* self, uint32_t dropId, SDefPlayerRwder* rwder,
                                  SlPSeed* seed)
{
    self->GenItemJurgeRwd(static_cast<int32_t>(dropId), rwder, AsDrawSeed(seed));
}

void SMapSetScriptGenItemMultiRwd(SMapSet* self, uint32_t dropId, SDefPlayerRwder* rwder,
                                  SlPSeed* seed)
{
    self->GenItemMultiRwd(static_cast<int32_t>(dropId), rwder, AsDrawSeed(seed));
}

void SMapSetScriptGetNpcCommonRwd(SMapSet* self, uint32_t dropId, SlPSeed* seed,
                                  SDefPlayerRwder* rwder)
{
    // The seed goes before `rwder` here, the reverse of the two reward functions above.
    self->GetNpcCommonRwd(static_cast<int32_t>(dropId), AsDrawSeed(seed), rwder);
}

uint32_t SMapSetScriptChkRandomResult(SMapSet* self, uint32_t templateId, int32_t level,
                                      int32_t slot, int32_t count, SlPSeed* seed)
{
    // Whatever true value the module returns is folded to exactly 1.
    return self->ChkRandomResult(static_cast<int32_t>(templateId), level, slot, count,
                                 AsDrawSeed(seed))
               ? 1u
               : 0u;
}

uint32_t SMapTrapCfgScriptFindTrap(SMapTrapCfg* self, int32_t x, int32_t y, int32_t z)
{
    // The scripts find only the traps of style -1, whatever the others' shapes.
    return static_cast<uint32_t>(self->FindTrap(x, y, z, -1));
}

const char* SMapScriptGetMapResName(uint32_t templateId, int32_t a, int32_t b)
{
    SMapSet* maps = SGetMapSet();
    // There is no `self` for the bindings to check, so the module is looked up on each call and
    // its absence is handled here.
    return maps ? maps->GetMapResName(static_cast<int32_t>(templateId), a, b) : "";
}
