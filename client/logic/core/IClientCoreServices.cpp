/*
 * Reaches the installed client core through the logic environment.
 */
#include "client/logic/core/IClientCoreServices.h"

#include "client/logic/core/SLogicEnv.h"

IClientCoreServices& SGetClientCoreServices()
{
    // Needs the core installed first; a reference cannot express none.
    return *SLogicEnv::Get().clientCoreServices;
}
