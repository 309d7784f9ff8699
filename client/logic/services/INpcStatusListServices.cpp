#include "client/logic/services/INpcStatusListServices.h"

#include "client/logic/core/SLogicEnv.h"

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

INpcStatusListServices& SGetNpcStatusListServices()
{
    static INpcStatusListServices none;
    INpcStatusListServices* installed = SLogicEnv::Get().npcStatusListServices;
    return installed != nullptr ? *installed : none;
}
