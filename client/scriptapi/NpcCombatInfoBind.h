#pragma once

struct SCombatInfoDesc;
class SNpcCombatEFHelper;

// The combat-effect helper's script methods that adapt a call to the helper's
// own signature. The bindings check self before calling, so `self` is never
// null here. Main thread only.

/// The hit and beaten effects of the record the script hands over (a record is required).
void SNpcCombatEFHelperScriptShowHitEF(SNpcCombatEFHelper* self, const SCombatInfoDesc& desc);
