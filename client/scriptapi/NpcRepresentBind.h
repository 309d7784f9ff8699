#pragma once

#include <cstdint>

#include "client/logic/core/SLogicVector.h"

class SMeshUnit;
class SNpcRepresent;

// The representation's script methods that adapt a call to the
// representation's own signature or reach a part of it. The bindings check
// self before calling, so `self` is never null here. Main thread only.

/// SNpcRepresent::SetDir; `direction` holds the direction after the call (the operation reads
/// it and leaves it).
int32_t SNpcRepresentScriptSetDir(SNpcRepresent* self, int32_t& direction, uint32_t instant,
                                  uint32_t checkRestore, int32_t time, int32_t mode);
/// The main model unit's object of the representation layer; null while it has none.
SMeshUnit* SNpcRepresentScriptGetMainUnit(SNpcRepresent* self);
/// The hit effect with (x, y, z, height, radius, unit) packed as the operation takes them; the
/// last number is taken and not used.
void SNpcRepresentScriptCastHitEF(SNpcRepresent* self, const char* name, int32_t x, int32_t y,
                                  int32_t z, int32_t height, int32_t radius, uint32_t unit,
                                  int32_t ignored);
/// ChgMovement toward the point (x, y, z).
void SNpcRepresentScriptExportChgMovement(SNpcRepresent* self, int32_t x, int32_t y, int32_t z,
                                          uint32_t value);
/// A copy of the acting unit's screen position, which the script owns; (0, 0, 0) without a
/// scene node.
SLogicVector SNpcRepresentScriptGetExportScreenPos(SNpcRepresent* self);

// Ownership of the representations scripts make, kept per Lua state.

struct lua_State;

/// Notes `represent` as made by `new`: the script's until its `delete`.
void SNpcRepresentScriptTrack(lua_State* L, SNpcRepresent* represent);
/// 1 when `represent` was made by `new` and is still the script's, which it then is no more;
/// 0 (nothing changed) for any other representation.
int32_t SNpcRepresentScriptForget(lua_State* L, SNpcRepresent* represent);
/// Makes the class collector of SNpcRepresent forget what it frees; once per state is enough,
/// more calls change nothing.
void SNpcRepresentScriptInstallCollector(lua_State* L);
