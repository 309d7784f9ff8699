/*
 * Looks the scene services up in the logic environment on each call, caching nothing.
 */
#include "client/logic/movie/IRepresentScenceServices.h"

#include "client/logic/core/SLogicEnv.h"

IRepresentScenceServices& SGetRepresentScenceServices()
{
    return *SLogicEnv::Get().representScenceServices;
}
