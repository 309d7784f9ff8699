#include "client/logic/services/IMissleServices.h"

namespace
{
// Installed by the missile module; read on the logic thread only.
IMissleServices* g_missleServices = nullptr;
} // namespace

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

void SSetMissleServices(IMissleServices* services)
{
    g_missleServices = services;
}

IMissleServices& SGetMissleServices()
{
    static IMissleServices none;
    return g_missleServices ? *g_missleServices : none;
}
