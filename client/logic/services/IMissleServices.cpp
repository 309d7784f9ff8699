#include "client/logic/services/IMissleServices.h"

#include "client/logic/core/SLogicEnv.h"

int32_t IMissleServices::IsValid(int32_t)
{
    return 0;
}

int32_t IMissleServices::GetMapIndex(int32_t)
{
    return -1;
}

void IMissleServices::SetMapIndex(int32_t, int32_t)
{
}

int32_t IMissleServices::GetCellIndex(int32_t)
{
    return -1;
}

void IMissleServices::SetCellIndex(int32_t, int32_t)
{
}

void IMissleServices::SetPos(int32_t, int32_t, int32_t, int32_t)
{
}

void IMissleServices::DestroyMissle(int32_t)
{
}

IMissleServices& SGetMissleServices()
{
    static IMissleServices none;
    IMissleServices* installed = SLogicEnv::Get().missleServices;
    return installed != nullptr ? *installed : none;
}
