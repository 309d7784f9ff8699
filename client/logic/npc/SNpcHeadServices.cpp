/*
 * Turns pool indices into calls on live NPCs. Each request looks its NPC up anew and keeps no
 * pointer, so an index whose NPC has gone is harmlessly dropped.
 */
#include "client/logic/npc/SNpcHeadServices.h"

#include "client/logic/npc/SNpc.h"
#include "client/logic/npc/SNpcPool.h"

namespace
{
SNpcHeadServices g_instance;
} // namespace

SNpcHeadServices& SNpcHeadServices::Get()
{
    return g_instance;
}

void SNpcHeadServices::OnNpcCommonUpdate(int32_t npcIndex)
{
    // The pointer is used only for this one call, since the scripts it runs may remove the NPC.
    if (SNpc* npc = SNpcPool::Get().GetValidNpc(npcIndex))
        npc->OnNpcCommonUpdate();
}

int32_t SNpcHeadServices::IsHideCandidate(int32_t npcIndex)
{
    const SNpc* npc = SNpcPool::Get().GetValidNpc(npcIndex);
    // A missing NPC answers 0, the same as one that must stay visible.
    return npc ? npc->IsHideCandidate() : 0;
}

void SNpcHeadServices::SetTaskState(int32_t npcIndex, uint32_t bits)
{
    if (SNpc* npc = SNpcPool::Get().GetValidNpc(npcIndex))
        npc->SetTaskState(bits);
}

void SNpcHeadServices::RefreshHeadInfo(int32_t npcIndex)
{
    if (SNpc* npc = SNpcPool::Get().GetValidNpc(npcIndex))
        npc->RefreshHeadInfo();
}

void SNpcHeadServices::ShowBloodInfo(int32_t npcIndex, int32_t value)
{
    if (SNpc* npc = SNpcPool::Get().GetValidNpc(npcIndex))
        npc->ShowBloodInfo(value);
}

void SNpcHeadServices::RefreshAfterCombatInfo(int32_t npcIndex)
{
    if (SNpc* npc = SNpcPool::Get().GetValidNpc(npcIndex))
        npc->RefreshAfterCombatInfo();
}
