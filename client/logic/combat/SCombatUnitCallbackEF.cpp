// The callback effects of a combat unit's action: one result per target of
// its damage set, shown through the combat display of the unit's NPC.

#include "client/logic/combat/SCombatUnit.h"

#include "client/logic/npc/INpcCombatEF.h"
#include "client/logic/npc/SNpc.h"
#include "client/logic/npc/SNpcPool.h"

namespace
{
// The result kind of callback effects and its timing: shown at once, without hit effects.
constexpr int32_t KIND_CALLBACK = 5;
constexpr int32_t ELEM_NOW = 1;
} // namespace

void SCombatUnit::CastCallbackEF(int32_t group, const char* hitEf, const char* beatenEf,
                                 const char* callbackEf, int32_t frame)
{
    if (!hitEf && !beatenEf && !callbackEf)
        return;
    const SNpc* npc = GetCurNpc();
    if (!npc)
        return;
    const int32_t npcIndex = npc->GetPoolIndex();
    const uint32_t npcSerial = npc->GetSerial();
    // The count, the NPC and its display are read again each time: the display runs scripts,
    // which may clear the set or release the NPC.
    for (int32_t i = 0; i < m_dmgHelper.GetDmgCnt(); ++i)
    {
        SNpc* launcher = SNpcPool::Get().GetValidNpc(npcIndex);
        if (!launcher || launcher->GetSerial() != npcSerial)
            return;
        INpcCombatEF* display = launcher->GetCombatEFPart();
        if (!display)
            return;
        const SDmgPreData* record = m_dmgHelper.GetDmgData(i);
        const SNpc* target = record->GetDamageNpc(0);
        if (!target || !record->IsValidToLauncher(npcIndex, 0))
            continue;
        display->OnCombatInfoCome(group, target->GetSerial(), KIND_CALLBACK, ELEM_NOW, 0, 0, 0, -1,
                                  0, frame, hitEf, beatenEf, callbackEf, 0, 0, -1, -1, -1, -1, 0,
                                  0);
    }
}
