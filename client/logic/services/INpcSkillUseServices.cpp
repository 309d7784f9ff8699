#include "client/logic/services/INpcSkillUseServices.h"

#include "client/logic/core/SLogicEnv.h"

int32_t INpcSkillUseServices::GetR(int32_t)
{
    return 0;
}

int32_t INpcSkillUseServices::GetDir(int32_t)
{
    return 0;
}

int32_t INpcSkillUseServices::ChkAttackable(int32_t, int32_t, int32_t)
{
    return 0;
}

void INpcSkillUseServices::StopAction(int32_t)
{
}

int32_t INpcSkillUseServices::GetRunDistDir(int32_t, int32_t, int32_t, int32_t)
{
    return 0;
}

void INpcSkillUseServices::OnDamaged(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
                                     int32_t, int32_t, int32_t, int32_t)
{
}

INpcSkillUseServices& SGetNpcSkillUseServices()
{
    static INpcSkillUseServices none;
    INpcSkillUseServices* installed = SLogicEnv::Get().npcSkillUseServices;
    return installed != nullptr ? *installed : none;
}
