/*
 * Dereferences the environment's team services pointer, so it must be set before any call.
 */
#include "client/logic/world/ITeamServices.h"

#include "client/logic/core/SLogicEnv.h"

ITeamServices& SGetTeamServices()
{
    return *SLogicEnv::Get().teamServices;
}
