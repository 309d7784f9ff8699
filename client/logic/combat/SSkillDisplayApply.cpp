// The display of a skill's damage set: each valid target's hurt result goes
// to the caster's combat display, which shows it at once or holds it until
// the caster's animation reaches the blow.

#include "client/logic/combat/SSkill.h"

#include "client/logic/combat/SCombatDmgHelper.h"
#include "client/logic/npc/INpcCombatEF.h"
#include "client/logic/npc/SNpc.h"
#include "client/logic/npc/SNpcPool.h"

namespace
{
// The hurt result kind of the combat display (`npc_sync_combat_hurt`).
constexpr int32_t KIND_HURT = 3;
// The element type of a result held until the caster's blow (`npc_sync_combat_elem_hold`).
constexpr int32_t ELEM_HOLD = 0;
} // namespace

void SSkill::DisplayApply(SCombatDmgHelper* set, int32_t casterIndex, int32_t param2,
                          int32_t ignored, int32_t groupIdx, uint32_t hitFlag, int32_t frame,
                          int32_t param4, const char* hitEf, const char* beatenEf,
                          const char* callbackEf, int32_t selfUserFunc, int32_t targetUserFunc)
{
    // Scripts pass a fourth number that the display never had a use for.
    (void)ignored;
    if (!set)
        return;
    const int32_t ctrlId = GetCtrlId();
    // The count is read again each time: a script the display runs may clear the set.
    for (int32_t i = 0; i < set->GetDmgCnt(); ++i)
    {
        // So may it release the caster.
        SNpc* caster = SNpcPool::Get().GetValidNpc(casterIndex);
        INpcCombatEF* display = caster ? caster->GetCombatEFPart() : nullptr;
        if (!display)
            return;
        const SDmgPreData* record = set->GetDmgData(i);
        const SNpc* target = record->GetDamageNpc(0);
        if (!target || !record->IsValidToLauncher(casterIndex, 0))
            continue;
        display->OnCombatInfoCome(groupIdx, target->GetSerial(), KIND_HURT, ELEM_HOLD, 0,
                                  static_cast<uint32_t>(m_skillId), 0, -1, hitFlag, frame, hitEf,
                                  beatenEf, callbackEf, selfUserFunc, targetUserFunc, ctrlId,
                                  param2, casterIndex, param4, 0, 0);
    }
}
