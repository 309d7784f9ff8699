/*
 * Answers the skill module by forwarding each call to the SNpc in the given pool slot. The object
 * keeps no NPC pointer: every call looks the index up again, so an NPC released between two calls
 * is not reached through a stale address.
 */
#include "client/logic/npc/SNpcSkillUseServices.h"

#include "client/logic/npc/SNpc.h"
#include "client/logic/npc/SNpcPool.h"

namespace
{
SNpcSkillUseServices g_skillUseServices;
} // namespace

SNpcSkillUseServices& SNpcSkillUseServices::Get()
{
    return g_skillUseServices;
}

int32_t SNpcSkillUseServices::GetR(int32_t npcIndex)
{
    const SNpc* npc = SNpcPool::Get().GetValidNpc(npcIndex);
    return npc ? npc->GetR() : 0;
}

// A missing NPC and one facing 0 give the same answer, so a caller that must tell them apart has
// to check the slot itself.
int32_t SNpcSkillUseServices::GetDir(int32_t npcIndex)
{
    const SNpc* npc = SNpcPool::Get().GetValidNpc(npcIndex);
    return npc ? npc->GetDirection() : 0;
}

int32_t SNpcSkillUseServices::ChkAttackable(int32_t npcIndex, int32_t targetIndex, int32_t flags)
{
    const SNpc* npc = SNpcPool::Get().GetValidNpc(npcIndex);
    return npc ? npc->ChkAttackable(targetIndex, flags) : 0;
}

int32_t SNpcSkillUseServices::GetRunDistDir(int32_t npcIndex, int32_t direction, int32_t mode,
                                            int32_t raw)
{
    const SNpc* npc = SNpcPool::Get().GetValidNpc(npcIndex);
    return npc ? npc->GetRunDistDir(direction, mode, raw) : 0;
}

void SNpcSkillUseServices::StopAction(int32_t npcIndex)
{
    if (SNpc* npc = SNpcPool::Get().GetValidNpc(npcIndex))
        npc->StopAction();
}

// Every argument after the index goes to the NPC unchanged and in the same order, `unread`
// included.
void SNpcSkillUseServices::OnDamaged(int32_t npcIndex, int32_t attackerIndex, int32_t damage,
                                     int32_t unread, int32_t skillId, int32_t d, int32_t e,
                                     int32_t f, int32_t g1, int32_t g2, int32_t h)
{
    if (SNpc* npc = SNpcPool::Get().GetValidNpc(npcIndex))
        npc->OnDamaged(attackerIndex, damage, unread, skillId, d, e, f, g1, g2, h);
}
