#include "client/logic/movie/IRepresentScenceServices.h"

namespace
{
// Installed by the representation layer; read on the logic thread only.
IRepresentScenceServices* g_representScenceServices = nullptr;
} // namespace

void IRepresentScenceServices::SwitchMapMusic(const char*, int32_t, int32_t)
{
}

void IRepresentScenceServices::SetWeather(const char*)
{
}

void SSetRepresentScenceServices(IRepresentScenceServices* services)
{
    g_representScenceServices = services;
}

IRepresentScenceServices& SGetRepresentScenceServices()
{
    static IRepresentScenceServices none;
    return g_representScenceServices ? *g_representScenceServices : none;
}
