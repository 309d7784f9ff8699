/*
 * Fetches the player services from the logic environment anew on each call.
 */
#include "client/logic/services/IPlayerServices.h"

#include "client/logic/core/SLogicEnv.h"

IPlayerServices& SGetPlayerServices()
{
    return *SLogicEnv::Get().playerServices;
}
