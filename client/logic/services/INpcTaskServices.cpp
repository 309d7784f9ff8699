/*
 * Takes the task services from the logic environment, keeping no own pointer.
 */
#include "client/logic/services/INpcTaskServices.h"

#include "client/logic/core/SLogicEnv.h"

INpcTaskServices& SGetNpcTaskServices()
{
    return *SLogicEnv::Get().npcTaskServices;
}
