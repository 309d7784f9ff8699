/*
 * Looks the factory up in the logic's environment on each call and caches nothing.
 */
#include "client/logic/npc/INpcPartFactory.h"

#include "client/logic/core/SLogicEnv.h"

INpcPartFactory* SGetNpcPartFactory()
{
    return SLogicEnv::Get().npcPartFactory;
}
