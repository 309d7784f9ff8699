#include "client/logic/services/INpcHeadServices.h"

#include "client/logic/core/SLogicEnv.h"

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

INpcHeadServices& SGetNpcHeadServices()
{
    static INpcHeadServices none;
    INpcHeadServices* installed = SLogicEnv::Get().npcHeadServices;
    return installed != nullptr ? *installed : none;
}
