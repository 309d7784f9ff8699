#pragma once

#include <cstdint>

#include "client/logic/core/SLogicVector.h"

class SNpc;

// The NPC's script methods that compute a little themselves, or reach a part
// of the NPC, or adapt a call to the NPC's own signature. The bindings check
// self before calling, so `self` is never null here. Main thread only.

/// Figure part `part` (0 to 3); 0 for another part.
int32_t SNpcScriptGetFigure(SNpc* self, int32_t part);
/// 1 when the NPC's type is player, normal, creature or dialog NPC respectively, else 0.
int32_t SNpcScriptIsPlayer(SNpc* self);
int32_t SNpcScriptIsNormal(SNpc* self);
int32_t SNpcScriptIsCreature(SNpc* self);
int32_t SNpcScriptIsDialoger(SNpc* self);
/// One coordinate of the NPC's logic position.
int32_t SNpcScriptGetPosX(SNpc* self);
int32_t SNpcScriptGetPosY(SNpc* self);
int32_t SNpcScriptGetPosZ(SNpc* self);
/// A copy of the NPC's logic position, which the script owns.
SLogicVector SNpcScriptGetExportPos(SNpc* self);
/// The animation id of the action part's current kind.
int32_t SNpcScriptGetCurAct(SNpc* self);
/// 1 while a combat unit holds the NPC.
int32_t SNpcScriptIsCombating(SNpc* self);
/// The mana changes; the last two numbers are taken and not used.
void SNpcScriptCombatModManaV(SNpc* self, int32_t amount, SNpc* attacker, uint32_t a, int32_t,
                              int32_t);
void SNpcScriptCombatModManaP(SNpc* self, int32_t percent, SNpc* attacker, uint32_t a, int32_t,
                              int32_t);
/// 1 while the action part revives the NPC.
int32_t SNpcScriptIsReviving(SNpc* self);
/// The current resource id (synchronised state 3).
uint32_t SNpcScriptGetCurResId(SNpc* self);
/// The action part's current kind may be broken into again.
void SNpcScriptForceInterrupt(SNpc* self);
/// 1 while the resource-pause count is above 0.
int32_t SNpcScriptIsEnableResPause(SNpc* self);
/// The action part's hurt ends `frames` after the current frame.
void SNpcScriptSetHurtEndFrameByCur(SNpc* self, int32_t frames);
/// 1 when the status list holds a status of group `group`.
uint32_t SNpcScriptIsHaveStatusGroup(SNpc* self, uint32_t group);
