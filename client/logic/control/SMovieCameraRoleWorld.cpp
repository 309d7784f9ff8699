// The camera role's operations (client/logic/movie) that reach the NPCs: the own player's model
// the camera follows at a movie's fixed end and the combat NPC it focuses. They are defined
// here, in the layer of the modules they call, as the layer order requires.

#include "client/logic/movie/SMovieCameraRole.h"

#include "client/logic/core/SClientCoreValues.h"
#include "client/logic/movie/IRepresentUnitServices.h"
#include "client/logic/movie/SMovieSceneMgr.h"
#include "client/logic/npc/SNpc.h"
#include "client/logic/player/SPlayer.h"

int32_t SMovieCameraRole::OwnNpcUnitId()
{
    const SNpc* own = SGetClientNpc();
    if (!own || !own->IsValid())
        return -1;
    return static_cast<int32_t>(
        SGetRepresentUnitServices().GetRepresentID(own->GetRepresent().GetActiveUnit()));
}

int32_t SMovieCameraRole::CombatNpcUnitId()
{
    SMovieSceneMgr* movies = SGetMovieSceneMgr();
    const SNpc* npc = movies ? movies->GetCombatEnvNpc() : nullptr;
    if (!npc)
        return -1;
    return static_cast<int32_t>(npc->GetRepresent().GetMainUnitId());
}
