#include "client/logic/login/ILoginServices.h"

namespace
{
// Installed by the core; read on the logic thread only.
ILoginServices* g_loginServices = nullptr;
} // namespace

void SSetLoginServices(ILoginServices* services)
{
    g_loginServices = services;
}

ILoginServices* SGetLoginServices()
{
    return g_loginServices;
}
