#pragma once

#include <cstdint>

class SClientPlayerCtrMgr;

// The player control module's script methods that adapt a call to the
// module's own signature or compute on numbers themselves. The bindings check
// self before calling, so `self` is never null here. Main thread only.

/// Follows and attacks NPC `npcId` with skill `skillId`, without the module's extra value.
void SClientPlayerCtrMgrScriptFollowAttack(SClientPlayerCtrMgr* self, uint32_t npcId,
                                           uint32_t skillId);
/// Plays audio `audioId` with the script's four numbers, at no NPC of the script's choosing.
void SClientPlayerCtrMgrScriptPlayAudio(SClientPlayerCtrMgr* self, uint32_t audioId, uint32_t a,
                                        uint32_t force, uint32_t c, uint32_t d);
/// Switches to `scene` at once with the script's three numbers and no weather.
void SClientPlayerCtrMgrScriptReqSwitchScene(SClientPlayerCtrMgr* self, const char* scene,
                                             uint32_t a, uint32_t b, uint32_t c);
/// Sets the progress of effect `effectId` (`c` is the facade's second value).
void SClientPlayerCtrMgrScriptChangeEffectProgress(SClientPlayerCtrMgr* self, uint32_t effectId,
                                                   float progress, uint32_t c);

// Bit operations on 32 bits; shift counts are taken modulo 32 and the right shift keeps the
// sign.
int32_t SClientPlayerCtrMgrScriptBitAnd(SClientPlayerCtrMgr* self, int32_t a, int32_t b);
int32_t SClientPlayerCtrMgrScriptBitOr(SClientPlayerCtrMgr* self, int32_t a, int32_t b);
int32_t SClientPlayerCtrMgrScriptBitShiftLeft(SClientPlayerCtrMgr* self, int32_t value,
                                              int32_t count);
int32_t SClientPlayerCtrMgrScriptBitShiftRight(SClientPlayerCtrMgr* self, int32_t value,
                                               int32_t count);
int32_t SClientPlayerCtrMgrScriptBitNot(SClientPlayerCtrMgr* self, int32_t value);
