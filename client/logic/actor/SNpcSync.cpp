// Synchronisation records of one NPC: the full, short and login syncs, life and mana,
// synchronised states and attribute batches.

#include "client/logic/actor/SNpc.h"

void SNpc::ProcessSync(const uint8_t*, uint32_t)
{
}

void SNpc::ProcessSyncTiny(const uint8_t*, uint32_t)
{
}

void SNpc::OnMsgLoginSync(const uint8_t*, uint32_t, int32_t)
{
}

void SNpc::OnMsgLifeMana(int32_t life, int32_t mana)
{
    SetLife(life);
    SetMana(mana);
}

void SNpc::OnMsgSyncStates(const uint8_t*, uint32_t)
{
}

void SNpc::OnMsgCompoundAttrs(const uint8_t*, uint32_t)
{
}

void SNpc::OnMsgPairAttrs(const uint8_t*, uint32_t)
{
}

int32_t SNpc::IsSpawnAlwaysVisible() const
{
    return 0;
}
