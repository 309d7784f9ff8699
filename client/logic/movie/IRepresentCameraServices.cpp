/*
 * Hands out the camera services that the logic environment points to.
 */
#include "client/logic/movie/IRepresentCameraServices.h"

#include "client/logic/core/SLogicEnv.h"

IRepresentCameraServices& SGetRepresentCameraServices()
{
    return *SLogicEnv::Get().representCameraServices;
}
