/*
 * Reads the representation services from the logic environment at each call.
 */
#include "client/logic/services/INpcRepresentServices.h"

#include "client/logic/core/SLogicEnv.h"

INpcRepresentServices& SGetNpcRepresentServices()
{
    return *SLogicEnv::Get().npcRepresentServices;
}
