#include "client/logic/services/INpcTaskServices.h"

namespace
{
// Installed by its module; read on the logic thread only.
INpcTaskServices* g_npcTaskServices = nullptr;
} // namespace

void INpcTaskServices::SetTaskState(int32_t, uint32_t)
{
}

void INpcTaskServices::RefreshHeadInfo(int32_t)
{
}

void SSetNpcTaskServices(INpcTaskServices* services)
{
    g_npcTaskServices = services;
}

INpcTaskServices& SGetNpcTaskServices()
{
    static INpcTaskServices none;
    return g_npcTaskServices ? *g_npcTaskServices : none;
}
