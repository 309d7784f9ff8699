#include "client/logic/core/IClientCoreServices.h"

namespace
{
// Installed by the client core; read on the logic thread only.
IClientCoreServices* g_clientCoreServices = nullptr;
} // namespace

void IClientCoreServices::ExitGame(int32_t)
{
}

void SSetClientCoreServices(IClientCoreServices* services)
{
    g_clientCoreServices = services;
}

IClientCoreServices& SGetClientCoreServices()
{
    static IClientCoreServices none;
    return g_clientCoreServices ? *g_clientCoreServices : none;
}
