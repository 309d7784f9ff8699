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

// Combat attributes.

/// Plays the body effect at once on the model, toward no target.
void SNpcScriptClientCastEF(SNpc* self, uint32_t effect);
/// 1 when the status list holds a status of template `templateId`.
uint32_t SNpcScriptIsHaveStatus(SNpc* self, uint32_t templateId);
/// The action part cancels a cancelable cast.
void SNpcScriptChkCancelSkill(SNpc* self);
/// Adds `delta` to value buff `index`; the last number is taken and not used.
void SNpcScriptModValueBuffVal(SNpc* self, int32_t index, int32_t delta, uint32_t);
/// The spawn group name ("" when none was set).
const char* SNpcScriptGetSpawnGroupName(SNpc* self);

// Client actions, presentation and combat state.

/// A run of the action part to (x, y); `z` is taken and not passed on.
void SNpcScriptRunTo(SNpc* self, int32_t x, int32_t y, double z, int32_t mode, uint32_t word);
/// The action part's pause ends at once.
void SNpcScriptStopPauseAction(SNpc* self);
/// 1 while the no-damage-death count is not 0.
int32_t SNpcScriptIsNoDmgDead(SNpc* self);
/// Adds the body effect to the model: its handle, 4294967295 when the effect is unknown.
uint32_t SNpcScriptClientAddBodyEF(SNpc* self, uint32_t effect);
/// Takes the body effect off the model.
void SNpcScriptClientRmvBodyEF(SNpc* self, uint32_t effect);
/// Special action `action` played by the action part with the numbers in the NPC's order;
/// `b` is taken and not used.
void SNpcScriptStartSpecial(SNpc* self, uint32_t action, int32_t mode, uint32_t a, int32_t b,
                            uint32_t c, int32_t d, int32_t direction, uint32_t e,
                            uint32_t stopFirst);
/// As SNpcScriptStartSpecial facing `target`, or `direction` without a target.
void SNpcScriptStartSpecialToNpc(SNpc* self, SNpc* target, uint32_t action, int32_t mode,
                                 uint32_t a, int32_t b, uint32_t c, int32_t d, int32_t direction,
                                 uint32_t e);
/// The current action stops looping.
void SNpcScriptClientEndNormalActLoop(SNpc* self);
/// The action part's cast command and its result.
int32_t SNpcScriptCastSkill(SNpc* self, uint32_t skill, int32_t a, int32_t b, int32_t c);
/// The skill the action part casts (0 none) and the frame of the cast (0 outside a cast).
uint32_t SNpcScriptGetCurCastSkillID(SNpc* self);
int32_t SNpcScriptGetCurCastSkillFrame(SNpc* self);
/// The editor shapes: the first seven numbers reach the NPC, which answers 0 without an
/// editor.
uint32_t SNpcScriptShowCuboidEdUnit(SNpc* self, uint32_t a, uint32_t b, uint32_t c, int32_t d,
                                    int32_t e, int32_t f, int32_t g, int32_t h);
uint32_t SNpcScriptShowFanCylinderEdUnit(SNpc* self, uint32_t a, uint32_t b, uint32_t c, int32_t d,
                                         int32_t e, int32_t f, int32_t g, int32_t h);
uint32_t SNpcScriptShowFanrRangeFanRingEdUnit(SNpc* self, uint32_t a, uint32_t b, uint32_t c,
                                              uint32_t d, int32_t e, int32_t f, int32_t g,
                                              int32_t h, int32_t i);
