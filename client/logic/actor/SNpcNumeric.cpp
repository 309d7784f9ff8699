/*
 * Looks up its pool record once, at Init, and keeps that pointer.
 */
#include "client/logic/actor/SNpcNumeric.h"

#include "client/logic/actor/SNpcPool.h"

void SNpcNumeric::Init(int32_t npcIndex)
{
    m_npc = SNpcPool::Get().GetNpc(npcIndex);
}

void SNpcNumeric::Unit()
{
}
