#pragma once

#include <cstdint>

#include "client/logic/npc/SCompoundVar.h"
#include "client/logic/npc/SDmgValues.h"

class SCombatUnit;
class SNpc;

/// One target's share of a combat hit: the unit that receives it, the unit
/// that deals it, the values the damage calculation and the scripts work out
/// (SDmgValues), whether it has been applied, and the feedback value. Records
/// live in a damage set (SCombatDmgHelper) and are reused; the units are
/// borrowed from their manager's pool. Every field is a script variable.
/// Logic thread only.
class SDmgPreData : public SDmgValues
{
public:
    /// No units and `Result` 0; the flags and the values stay.
    void Clear();
    /// Both units set and every other field 0 (values, `Applyed` and `FeedBack` included).
    void Reset(SCombatUnit* target, SCombatUnit* launcher);

    /// 1 when the target unit's NPC (the pre-calculation NPC with `pre`, else the current one)
    /// exists and stands in the map of the NPC of pool slot `npcIndex`.
    int32_t IsValidToLauncher(int32_t npcIndex, int32_t pre) const;
    /// The target unit's pre-calculation NPC (`pre`) or current NPC; null when none.
    SNpc* GetDamageNpc(int32_t pre) const;
    /// The launcher unit's current NPC; null when none.
    SNpc* GetLauncher() const;
    /// The target unit's current NPC while it stands in the map of the launcher's current NPC;
    /// null otherwise.
    SNpc* GetTarget() const;
    void ModRolbackV(int32_t delta) { AddV(&FeedBack, delta); }
    void ModRolbackP(int32_t delta) { AddP(&FeedBack, delta); }

    SCombatUnit* DamageUnit = nullptr;   // not owned
    SCombatUnit* LauncherUnit = nullptr; // not owned
    uint32_t Applyed = 0;
    SCompoundVar FeedBack;
};
