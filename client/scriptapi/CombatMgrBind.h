#pragma once

#include <cstdint>

#include "client/logic/core/SLogicVector.h"

class SCombatMgr;

// The combat manager's script methods that hand out its vectors in the form
// the scripts expect. The bindings check self before calling, so `self` is
// never null here. Main thread only.

/// A copy of the combat's centre, which the script owns.
SLogicVector SCombatMgrScriptGetCenterPos(SCombatMgr* self);
/// The manager's own position of side 1 or 2, the centre itself for another side: writing through
/// it moves that position.
SLogicVector* SCombatMgrScriptGetSidePos(SCombatMgr* self, int32_t side);
