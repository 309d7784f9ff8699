#include "client/logic/npc/SNpcRepresentServices.h"

#include "client/logic/movie/SHandleCall.h"
#include "client/logic/npc/SNpc.h"
#include "client/logic/npc/SNpcPool.h"
#include "client/logic/represent/SNpcRepresent.h"

namespace
{
SNpcRepresentServices g_instance;

// The representation of any constructed record: the release runs while the record is emptied.
SNpcRepresent* Represent(int32_t npcIndex)
{
    SNpc* npc = SNpcPool::Get().GetNpc(npcIndex);
    return npc ? &npc->GetRepresent() : nullptr;
}
} // namespace

SNpcRepresentServices& SNpcRepresentServices::Get()
{
    return g_instance;
}

void SNpcRepresentServices::AddBodyEF(int32_t npcIndex, int32_t effectId, int32_t a, int32_t b)
{
    SHandleCall::On(Represent(npcIndex), &SNpcRepresent::AddBodyEF, effectId, a, b);
}
