/*
 * Resolves the cut-scenes' world interface from the logic environment on each call.
 */
#include "client/logic/movie/IMovieWorld.h"

#include "client/logic/core/SLogicEnv.h"

IMovieWorld& SGetMovieWorld()
{
    return *SLogicEnv::Get().movieWorld;
}
