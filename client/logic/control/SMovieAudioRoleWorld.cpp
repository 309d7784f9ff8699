// The audio role's operations (client/logic/movie) that reach the player control's map music,
// defined in the layer of the modules they call, as the layer order requires.

#include "client/logic/movie/SMovieAudioRole.h"

#include "client/logic/services/IPlayerCtrServices.h"

void SMovieAudioRole::SwitchMapMusic(const char* name, int32_t a, int32_t b)
{
    SGetPlayerCtrServices().SwitchMapMusic(name ? name : "", a, b);
}
