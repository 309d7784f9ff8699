#pragma once

#include <cstdint>

class SRepresentUnit;
struct SShakeNodeProperty;
struct lua_State;

/// A move kind as scripts hand it on: a value they receive, never a plain number.
using SMoveScenenodeType = int32_t;
/// A fading kind as scripts hand it on: a value they receive, never a plain number.
using SFadingType = int32_t;

// The representation units for scripts. A declared value given as nil carries
// nothing to read: the call then does nothing (and answers 0 where it answers).

/// 1 while the unit has a node.
int32_t SRepresentUnitScriptIsValid(SRepresentUnit* self);
/// The pick flags as a signed number.
int32_t SRepresentUnitScriptGetPickFlag(SRepresentUnit* self);
/// The node's position into x, y, z: 1, or 0 with them unchanged.
int32_t SRepresentUnitScriptGetPosition(SRepresentUnit* self, int32_t& x, int32_t& y, int32_t& z);
/// The node's screen point into x, y, z; unchanged while the node is not known.
void SRepresentUnitScriptGetScreenPos(SRepresentUnit* self, int32_t& x, int32_t& y, int32_t& z);
/// The node's rotation into yaw, pitch, roll; unchanged while the node is not known.
void SRepresentUnitScriptGetRotation(SRepresentUnit* self, int32_t& yaw, int32_t& pitch,
                                     int32_t& roll);
/// Moves the node by the description `desc` of move kind `kind`: 1, or 0 without a kind, a
/// description or a node. The description's bytes that the kind reads must lie in memory a
/// script may use (a Lua error otherwise, before anything is read); a flight's end function is
/// not taken from a script, whose bytes name no code.
int32_t SRepresentUnitScriptMove(SRepresentUnit* self, lua_State* L, const SMoveScenenodeType* kind,
                                 void* desc);
/// Fades the node by `kind` over `time` ms; nothing without a kind.
void SRepresentUnitScriptSetFade(SRepresentUnit* self, const SFadingType* kind, uint32_t time);
/// Shakes the node as the record says; nothing without a record.
void SRepresentUnitScriptShake(SRepresentUnit* self, const SShakeNodeProperty* property);
