/*
 * Resolves the AI services through the logic environment per call, caching nothing.
 */
#include "client/logic/services/INpcAIServices.h"

#include "client/logic/core/SLogicEnv.h"

INpcAIServices& SGetNpcAIServices()
{
    return *SLogicEnv::Get().npcAIServices;
}
