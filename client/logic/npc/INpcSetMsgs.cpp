/*
 * Reads the installed message handling from the logic's environment on each call, keeping no copy.
 */
#include "client/logic/npc/INpcSetMsgs.h"

#include "client/logic/core/SLogicEnv.h"

INpcSetMsgs* SGetNpcSetMsgs()
{
    return SLogicEnv::Get().npcSetMsgs;
}
