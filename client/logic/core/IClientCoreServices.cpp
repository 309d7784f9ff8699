#include "client/logic/core/IClientCoreServices.h"

#include "client/logic/core/SLogicEnv.h"

void IClientCoreServices::ExitGame(int32_t)
{
}

IClientCoreServices& SGetClientCoreServices()
{
    static IClientCoreServices none;
    IClientCoreServices* installed = SLogicEnv::Get().clientCoreServices;
    return installed != nullptr ? *installed : none;
}
