#include "client/logic/services/INpcStatusListServices.h"

namespace
{
// Installed by its module; read on the logic thread only.
INpcStatusListServices* g_npcStatusListServices = nullptr;
} // namespace

void INpcStatusListServices::Init(int32_t)
{
}

void INpcStatusListServices::Step(int32_t)
{
}

void INpcStatusListServices::Release(int32_t)
{
}

void INpcStatusListServices::CopyStatusesFrom(int32_t, int32_t)
{
}

void SSetNpcStatusListServices(INpcStatusListServices* services)
{
    g_npcStatusListServices = services;
}

INpcStatusListServices& SGetNpcStatusListServices()
{
    static INpcStatusListServices none;
    return g_npcStatusListServices ? *g_npcStatusListServices : none;
}
