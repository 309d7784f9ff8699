/*
 * Forwards each AI service call to the AI part of the NPC in the given pool slot. The methods look
 * the record up afresh through SNpcPool on each call and do nothing when the lookup gives null, so
 * an index whose NPC is gone is harmless here. This class adds no fields of its own, which leaves
 * the AI state in the NPC records.
 */
#include "client/logic/npc/SNpcAIServices.h"

#include "client/logic/npc/SNpc.h"
#include "client/logic/npc/SNpcPool.h"

namespace
{
SNpcAIServices g_instance;
} // namespace

SNpcAIServices& SNpcAIServices::Get()
{
    return g_instance;
}

// Init, the template setup and the release run while the record is being filled or emptied,
// so they take any constructed record; the others need one in use.

void SNpcAIServices::Init(int32_t npcIndex)
{
    if (SNpc* npc = SNpcPool::Get().GetNpc(npcIndex))
        npc->GetAIPart().Init(npcIndex);
}

void SNpcAIServices::LoadTemplate(int32_t npcIndex, int32_t aiType)
{
    if (SNpc* npc = SNpcPool::Get().GetNpc(npcIndex))
        npc->GetAIPart().LoadTemplate(aiType);
}

void SNpcAIServices::Step(int32_t npcIndex)
{
    if (SNpc* npc = SNpcPool::Get().GetValidNpc(npcIndex))
        npc->GetAIPart().Tick();
}

void SNpcAIServices::OnRevive(int32_t npcIndex)
{
    if (SNpc* npc = SNpcPool::Get().GetValidNpc(npcIndex))
        npc->GetAIPart().OnRevive();
}

void SNpcAIServices::Release(int32_t npcIndex)
{
    if (SNpc* npc = SNpcPool::Get().GetNpc(npcIndex))
        npc->GetAIPart().Unit();
}

void SNpcAIServices::SendInterActEvent(int32_t npcIndex, int32_t fromIndex, int32_t a, int32_t b,
                                       int32_t c, int32_t d, int32_t e)
{
    // The sender is looked up apart from the receiver: one that is no longer valid reaches
    // PushInterEvent as null, and the event is still pushed.
    if (SNpc* npc = SNpcPool::Get().GetValidNpc(npcIndex))
        npc->GetAIPart().PushInterEvent(SNpcPool::Get().GetValidNpc(fromIndex), a, b, c, d, e);
}

void SNpcAIServices::OnDeath(int32_t npcIndex, int32_t killerIndex)
{
    if (SNpc* npc = SNpcPool::Get().GetValidNpc(npcIndex))
        npc->GetAIPart().OnDeath(killerIndex);
}
