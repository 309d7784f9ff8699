#include "client/logic/services/INpcSkillListServices.h"

namespace
{
// Installed by its module; read on the logic thread only.
INpcSkillListServices* g_npcSkillListServices = nullptr;
} // namespace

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

void SSetNpcSkillListServices(INpcSkillListServices* services)
{
    g_npcSkillListServices = services;
}

INpcSkillListServices& SGetNpcSkillListServices()
{
    static INpcSkillListServices none;
    return g_npcSkillListServices ? *g_npcSkillListServices : none;
}
