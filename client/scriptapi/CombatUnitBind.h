#pragma once

#include <cstdint>

#include "client/logic/core/SLogicVector.h"

class SCombatUnit;

// The combat unit's script methods that hand out its positions in the form
// the scripts expect, and the scripts' trace into the combat log. The
// bindings check self before calling, so `self` is never null here. Main
// thread only.

/// The unit's original position itself: writing through it moves that position.
SLogicVector* SCombatUnitScriptGetOrgPos(SCombatUnit* self);
/// A copy of the unit's extra original position, which the script owns.
SLogicVector SCombatUnitScriptGetExOrgPos(SCombatUnit* self);
/// STraceCombatLog of `text` on `channel`; a null text writes nothing.
void STraceCombatLogScript(const char* text, int32_t channel);
