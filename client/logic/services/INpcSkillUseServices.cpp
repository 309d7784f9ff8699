/*
 * Gives access to the environment's skill use services, which must be installed.
 */
#include "client/logic/services/INpcSkillUseServices.h"

#include "client/logic/core/SLogicEnv.h"

INpcSkillUseServices& SGetNpcSkillUseServices()
{
    return *SLogicEnv::Get().npcSkillUseServices;
}
