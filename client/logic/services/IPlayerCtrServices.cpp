/*
 * Fetches the player control services from the logic environment anew on each call.
 */
#include "client/logic/services/IPlayerCtrServices.h"

#include "client/logic/core/SLogicEnv.h"

IPlayerCtrServices& SGetPlayerCtrServices()
{
    return *SLogicEnv::Get().playerCtrServices;
}
