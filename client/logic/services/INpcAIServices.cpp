#include "client/logic/services/INpcAIServices.h"

#include "client/logic/core/SLogicEnv.h"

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

INpcAIServices& SGetNpcAIServices()
{
    static INpcAIServices none;
    INpcAIServices* installed = SLogicEnv::Get().npcAIServices;
    return installed != nullptr ? *installed : none;
}
