/*
 * Looks up the skill list services afresh, so a reinstalled one is seen.
 */
#include "client/logic/services/INpcSkillListServices.h"

#include "client/logic/core/SLogicEnv.h"

INpcSkillListServices& SGetNpcSkillListServices()
{
    return *SLogicEnv::Get().npcSkillListServices;
}
