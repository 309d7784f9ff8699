/*
 * Hands out the environment's NPC services by reference, with no fallback.
 */
#include "client/logic/services/INpcServices.h"

#include "client/logic/core/SLogicEnv.h"

INpcServices& SGetNpcServices()
{
    return *SLogicEnv::Get().npcServices;
}
