/*
 * Holds the installed services in one pointer, with an object of the do-nothing base class
 * standing in while it is null.
 */
#include "client/logic/services/INpcCombatEFServices.h"

namespace
{
// Installed by its module; read on the logic thread only.
INpcCombatEFServices* g_npcCombatEFServices = nullptr;
} // namespace

void INpcCombatEFServices::Init(int32_t)
{
}

void INpcCombatEFServices::Step(int32_t)
{
}

void INpcCombatEFServices::Release(int32_t)
{
}

SNpcCombatEFHelper* INpcCombatEFServices::GetHelper(int32_t)
{
    // Null for every index, so callers must test the result even for a live NPC.
    return nullptr;
}

void SSetNpcCombatEFServices(INpcCombatEFServices* services)
{
    g_npcCombatEFServices = services;
}

INpcCombatEFServices& SGetNpcCombatEFServices()
{
    static INpcCombatEFServices none;
    return g_npcCombatEFServices ? *g_npcCombatEFServices : none;
}
