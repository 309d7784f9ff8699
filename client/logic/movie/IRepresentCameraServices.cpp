#include "client/logic/movie/IRepresentCameraServices.h"

namespace
{
// Installed by the representation layer; read on the logic thread only.
IRepresentCameraServices* g_representCameraServices = nullptr;
} // namespace

void IRepresentCameraServices::StopEffect()
{
}

void IRepresentCameraServices::GetRot(int32_t*, int32_t*, int32_t*)
{
}

void SSetRepresentCameraServices(IRepresentCameraServices* services)
{
    g_representCameraServices = services;
}

IRepresentCameraServices& SGetRepresentCameraServices()
{
    static IRepresentCameraServices none;
    return g_representCameraServices ? *g_representCameraServices : none;
}
