// SMovieWorld: the one instance and the map operations: the movie map's resource, its loading
// and unloading, and whether the client map is the movie's.

#include "client/logic/control/SMovieWorld.h"

#include <cstring>

#include "client/logic/config/STabConfigRow.h"
#include "client/logic/world/SLMap.h"
#include "client/logic/world/SMapSet.h"
#include "client/logic/world/SMapTemplateSet.h"

// The instance is made on the first call; the language guarantees that this happens once, even
// with several threads.
SMovieWorld& SMovieWorld::Get()
{
    static SMovieWorld world;
    return world;
}

// Returns null without a map set, where SMovieSceneMgr::LoadSceneMap stores an empty string
// instead.
const char* SMovieWorld::GetMovieMapRes(int32_t mapId, int32_t movieId)
{
    SMapSet* maps = SGetMapSet();
    return maps ? maps->GetMapResName(mapId, 1, movieId) : nullptr;
}

void SMovieWorld::ReloadMovieMap(int32_t mapId, const char* res)
{
    if (SMapSet* maps = SGetMapSet())
        maps->ReloadMovie(mapId, res);
}

void SMovieWorld::UnloadMovieMap()
{
    if (SMapSet* maps = SGetMapSet())
        maps->UnloadMovie();
}

int32_t SMovieWorld::MapHasTemplate(int32_t mapId)
{
    STabConfigRow row;
    SGetMapTemplateRow(&row, mapId);
    return row.IsBound() ? 1 : 0;
}

// Compares resource names, not map objects or ids, so two maps built from one resource count as
// the same. The result is 0 if either map is missing, which also keeps null out of strcmp.
int32_t SMovieWorld::IsClientMapTheMovieMap()
{
    SMapSet* maps = SGetMapSet();
    const SLMap* client = maps ? maps->GetClientMap() : nullptr;
    const SLMap* movie = maps ? maps->GetMovieMap() : nullptr;
    return client && movie && std::strcmp(client->GetCurResName(), movie->GetCurResName()) == 0 ? 1
                                                                                                : 0;
}
