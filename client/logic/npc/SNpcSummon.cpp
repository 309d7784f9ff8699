// An NPC made by another NPC in its map: the summoned NPC becomes a creature, may be owned by
// its summoner and comes alive at once.

#include "client/logic/npc/SNpc.h"

#include <cstdint>

#include "client/logic/npc/SNpcPool.h"
#include "client/logic/npc/SNpcSet.h"

int32_t SNpc::SummonNpc(int32_t templateId, int32_t level, const SLogicVectorBase& pos,
                        int32_t reviveMode, int32_t facing, int32_t setOwner)
{
    SNpcSet* set = SGetNpcSet();
    if (!GetMap() || m_pos.x < 0 || m_pos.y < 0 || m_pos.z < 0 || !set)
        return -1;
    const int32_t index = set->CreateNpcInMap(templateId, level, m_mapIndex, pos, 0, 0, 0, 1, "", 0,
                                              reviveMode, facing, 1);
    // Slot 0 is the own player's: a summon never takes it, so 0 also means none was made.
    SNpc* summoned = SNpcPool::Get().GetValidNpc(index);
    if (index <= 0 || !summoned)
        return 0;
    if (summoned->GetKind() != npc_type_dialoger && summoned->GetKind() != npc_type_creature)
        summoned->SetKind(npc_type_creature);
    if (setOwner)
        summoned->SetOwnerIndex(m_poolIndex);
    summoned->Revive((reviveMode & 1) == 0 ? 1 : 0);
    return index;
}
