/*
 * Looks the services up in the logic environment on each call.
 */
#include "client/logic/login/ILoginServices.h"

#include "client/logic/core/SLogicEnv.h"

ILoginServices* SGetLoginServices()
{
    return SLogicEnv::Get().loginServices;
}
