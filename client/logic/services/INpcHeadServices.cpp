/*
 * Dereferences the environment's head display entry, which must be set beforehand.
 */
#include "client/logic/services/INpcHeadServices.h"

#include "client/logic/core/SLogicEnv.h"

INpcHeadServices& SGetNpcHeadServices()
{
    return *SLogicEnv::Get().npcHeadServices;
}
