/*
 * Ties a damage record to its two combat units and finds their NPCs on each call; no NPC is
 * stored, so the answers follow the units' current state.
 */
#include "client/logic/combat/SDmgPreData.h"

#include "client/logic/combat/SCombatUnit.h"
#include "client/logic/npc/SNpc.h"

void SDmgPreData::Clear()
{
    DamageUnit = nullptr;
    LauncherUnit = nullptr;
    Result = 0;
}

void SDmgPreData::Reset(SCombatUnit* target, SCombatUnit* launcher)
{
    ClearValues();
    DamageUnit = target;
    LauncherUnit = launcher;
    Applyed = 0;
    FeedBack.Clear();
}

int32_t SDmgPreData::IsValidToLauncher(int32_t npcIndex, int32_t pre) const
{
    if (!GetDamageNpc(pre))
        return 0;
    const SNpcRef& ref = pre != 0 ? DamageUnit->GetPreNpcRef() : DamageUnit->GetCurNpcRef();
    return ref.IsInMapOfNpc(npcIndex) ? 1 : 0;
}

SNpc* SDmgPreData::GetDamageNpc(int32_t pre) const
{
    if (!DamageUnit)
        return nullptr;
    return pre != 0 ? DamageUnit->GetPreNpc() : DamageUnit->GetCurNpc();
}

SNpc* SDmgPreData::GetLauncher() const
{
    return LauncherUnit ? LauncherUnit->GetCurNpc() : nullptr;
}

SNpc* SDmgPreData::GetTarget() const
{
    const SNpc* launcher = GetLauncher();
    // IsValidToLauncher with `pre` 0 returns 1 only after GetDamageNpc found a current NPC, so
    // DamageUnit is known to be set below.
    if (!launcher || !IsValidToLauncher(launcher->GetPoolIndex(), 0))
        return nullptr;
    return DamageUnit->GetCurNpc();
}
