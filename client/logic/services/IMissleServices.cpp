/*
 * Fetches the missile services from the logic environment on every call, without a null check.
 */
#include "client/logic/services/IMissleServices.h"

#include "client/logic/core/SLogicEnv.h"

IMissleServices& SGetMissleServices()
{
    return *SLogicEnv::Get().missleServices;
}
