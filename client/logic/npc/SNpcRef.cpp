/*
 * Checks a kept reference against the NPC pool on each question: the serial must be non-zero and
 * match the slot's, and asking by another NPC becomes the plain map test.
 */
#include "client/logic/npc/SNpcRef.h"

#include "client/logic/npc/SNpc.h"
#include "client/logic/npc/SNpcPool.h"
#include "client/logic/world/SLMapHandle.h"

bool SNpcRef::IsInMap(int32_t mapIndex) const
{
    const SNpc* npc = SNpcPool::Get().GetNpc(m_poolIndex);
    if (!npc || npc->GetSerial() == 0 || npc->GetSerial() != m_serial || npc->IsPendingDestroy())
        return false;
    return SLMapHandle(mapIndex).GetMap() && npc->GetMapIndex() == mapIndex;
}

bool SNpcRef::IsInMapOfNpc(int32_t npcIndex) const
{
    const SNpc* other = SNpcPool::Get().GetValidNpc(npcIndex);
    return other && IsInMap(other->GetMapIndex());
}
