/*
 * Dereferences the status list entry unchecked, so callers test the environment first.
 */
#include "client/logic/services/INpcStatusListServices.h"

#include "client/logic/core/SLogicEnv.h"

INpcStatusListServices& SGetNpcStatusListServices()
{
    return *SLogicEnv::Get().npcStatusListServices;
}
