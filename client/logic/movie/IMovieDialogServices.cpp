/*
 * Resolves the movie-dialogue services from the logic environment on each call.
 */
#include "client/logic/movie/IMovieDialogServices.h"

#include "client/logic/core/SLogicEnv.h"

IMovieDialogServices& SGetMovieDialogServices()
{
    return *SLogicEnv::Get().movieDialogServices;
}
