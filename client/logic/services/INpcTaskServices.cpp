#include "client/logic/services/INpcTaskServices.h"

#include "client/logic/core/SLogicEnv.h"

void INpcTaskServices::SetTaskState(int32_t, uint32_t)
{
}

void INpcTaskServices::RefreshHeadInfo(int32_t)
{
}

INpcTaskServices& SGetNpcTaskServices()
{
    static INpcTaskServices none;
    INpcTaskServices* installed = SLogicEnv::Get().npcTaskServices;
    return installed != nullptr ? *installed : none;
}
