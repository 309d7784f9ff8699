#include "client/logic/services/INpcSkillListServices.h"

#include "client/logic/core/SLogicEnv.h"

void INpcSkillListServices::AddSkill(int32_t, int32_t, int32_t)
{
}

int32_t INpcSkillListServices::GetAttrChangeGuard() const
{
    return 0;
}

void INpcSkillListServices::CopyFrom(int32_t, int32_t)
{
}

INpcSkillListServices& SGetNpcSkillListServices()
{
    static INpcSkillListServices none;
    INpcSkillListServices* installed = SLogicEnv::Get().npcSkillListServices;
    return installed != nullptr ? *installed : none;
}
