#include "client/logic/services/INpcAIServices.h"

namespace
{
// Installed by its module; read on the logic thread only.
INpcAIServices* g_npcAIServices = nullptr;
} // namespace

void INpcAIServices::Init(int32_t)
{
}

void INpcAIServices::LoadTemplate(int32_t, int32_t)
{
}

void INpcAIServices::Step(int32_t)
{
}

void INpcAIServices::OnRevive(int32_t)
{
}

void INpcAIServices::Release(int32_t)
{
}

void INpcAIServices::SendInterActEvent(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
                                       int32_t)
{
}

void INpcAIServices::OnDeath(int32_t, int32_t)
{
}

void SSetNpcAIServices(INpcAIServices* services)
{
    g_npcAIServices = services;
}

INpcAIServices& SGetNpcAIServices()
{
    static INpcAIServices none;
    return g_npcAIServices ? *g_npcAIServices : none;
}
