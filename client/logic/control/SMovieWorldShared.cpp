/*
 * Looks up the client map and the NPC of a pool slot, turning a missing map set or an invalid NPC
 * into null.
 */
#include "client/logic/control/SMovieWorldShared.h"

#include "client/logic/npc/SNpc.h"
#include "client/logic/npc/SNpcPool.h"
#include "client/logic/world/SMapSet.h"

namespace SMovieWorldShared
{
SLMap* CurClientMap()
{
    SMapSet* maps = SGetMapSet();
    return maps ? maps->GetClientMap() : nullptr;
}

SNpc* LiveNpc(int32_t index)
{
    SNpc* npc = SNpcPool::Get().GetNpc(index);
    return npc && npc->IsValid() ? npc : nullptr;
}
} // namespace SMovieWorldShared
