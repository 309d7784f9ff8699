/*
 * Resolves the cut-scene services from the logic environment on each call.
 */
#include "client/logic/movie/IMovieSceneServices.h"

#include "client/logic/core/SLogicEnv.h"

IMovieSceneServices& SGetMovieSceneServices()
{
    return *SLogicEnv::Get().movieSceneServices;
}
