#include "client/logic/services/INpcHeadServices.h"

namespace
{
// Installed by its module; read on the logic thread only.
INpcHeadServices* g_npcHeadServices = nullptr;
} // namespace

void INpcHeadServices::OnNpcCommonUpdate(int32_t)
{
}

int32_t INpcHeadServices::IsHideCandidate(int32_t)
{
    return 0;
}

void INpcHeadServices::ShowBloodInfo(int32_t, int32_t)
{
}

void INpcHeadServices::RefreshAfterCombatInfo(int32_t)
{
}

void SSetNpcHeadServices(INpcHeadServices* services)
{
    g_npcHeadServices = services;
}

INpcHeadServices& SGetNpcHeadServices()
{
    static INpcHeadServices none;
    return g_npcHeadServices ? *g_npcHeadServices : none;
}
