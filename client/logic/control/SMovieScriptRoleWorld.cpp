// The script role's operations (client/logic/movie) that reach the world and the login screen,
// defined in the layer of the modules they call, as the layer order requires.

#include "client/logic/movie/SMovieScriptRole.h"

#include "client/logic/core/SClientCoreValues.h"
#include "client/logic/login/SClientLoginMgr.h"
#include "client/logic/world/SLMap.h"
#include "client/logic/world/SMapSet.h"
#include "engine/script/SScriptCallHelper.h"

void SMovieScriptRole::ShowHidePlayerUnRlNpc(int32_t flag)
{
    SMapSet* maps = SGetMapSet();
    if (SLMap* map = maps ? maps->GetClientMap() : nullptr)
        map->ShowHidePlayerUnRlNpc(flag);
}

void SMovieScriptRole::ChkShowAccount(int32_t value)
{
    IScriptEnv* env = SGetClientScriptEnv();
    if (!env)
        return;
    int32_t answer = 0;
    {
        SScriptCallHelper call(env, SScriptPath("UIHelper", "WhetherFirstPlays"), 0);
        if (!call.IsPrepared() || !call.Call() || !call.GetResult(answer))
            return;
    }
    if (answer != value)
        return;
    if (SClientLoginMgr* login = SGetLoginMgr())
        login->ShowLoginAccount();
}
