#include "client/logic/services/INpcSkillUseServices.h"

namespace
{
// Installed by its owner; read on the logic thread only.
INpcSkillUseServices* g_npcSkillUseServices = nullptr;
} // namespace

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

void SSetNpcSkillUseServices(INpcSkillUseServices* services)
{
    g_npcSkillUseServices = services;
}

INpcSkillUseServices& SGetNpcSkillUseServices()
{
    static INpcSkillUseServices none;
    return g_npcSkillUseServices ? *g_npcSkillUseServices : none;
}
