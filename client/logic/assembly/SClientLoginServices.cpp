/*
 * Answers the login module's requests by forwarding them to the login scene, the player control,
 * the cut-scene module, the camera and the exit function. The object keeps no state: each call
 * looks up its target again, so nothing stale is held when modules come and go. A missing module
 * means that nothing happens or that a fixed default is returned, while the login scene and the
 * camera's scene are taken as present.
 */
#include "client/logic/assembly/SClientLoginServices.h"

#include "client/logic/assembly/SClientCoreFuncs.h"
#include "client/logic/control/SClientLoginScence.h"
#include "client/logic/control/SClientPlayerCtrMgr.h"
#include "client/logic/core/SClientCoreValues.h"
#include "client/logic/login/SClientLoginMgr.h"
#include "client/logic/login/SLoginScenceCfg.h"
#include "client/logic/movie/SMovieSceneMgr.h"
#include "client/logic/movie/SRepresentScence.h"
#include "client/logic/player/SPlayer.h"
#include "client/logic/player/SPlayerSet.h"

void SClientLoginServices::SceneInit()
{
    SGetLoginScence()->Init();
}

void SClientLoginServices::SceneReset()
{
    SGetLoginScence()->Reset();
}

void SClientLoginServices::SceneLeave()
{
    SGetLoginScence()->Leave();
}

void SClientLoginServices::SceneEnterSelectMode()
{
    SGetLoginScence()->EnterSelectMode();
}

void SClientLoginServices::SceneClearRoles()
{
    SGetLoginScence()->ClearRoles();
}

void SClientLoginServices::SceneCleanCreateModel()
{
    SGetLoginScence()->CleanCreateModel();
}

void SClientLoginServices::SceneShowStartMovie()
{
    SGetLoginScence()->ShowStartMovie();
}

void SClientLoginServices::ScenePrepareSelRole()
{
    // Goes to the login module, not to the login scene as most of the Scene calls do.
    if (SClientLoginMgr* login = SGetLoginMgr())
        login->PrepareSelRole();
}

void SClientLoginServices::ScenePrepareCreateRole()
{
    if (SClientLoginMgr* login = SGetLoginMgr())
        login->PrepareCreateRole();
}

int32_t SClientLoginServices::SceneGetSelectedProfession()
{
    return SGetLoginScence()->GetCurSelRole();
}

void SClientLoginServices::PlayerBeginEF(int32_t effect)
{
    // Without a player control the call is dropped; nothing is kept for later.
    if (SClientPlayerCtrMgr* control = SGetPlayerCtrMgr())
        control->BeginEF(effect);
}

void SClientLoginServices::PlayerWait(int32_t ms)
{
    if (SClientPlayerCtrMgr* control = SGetPlayerCtrMgr())
        control->Wait(ms);
}

void SClientLoginServices::PlayerEndEF(int32_t effect)
{
    // EndEF takes a pointer, so the value is copied into a local that lives only for this call.
    // The cast keeps the bit pattern: -1 becomes 0xFFFFFFFF.
    uint32_t bits = static_cast<uint32_t>(effect);
    if (SClientPlayerCtrMgr* control = SGetPlayerCtrMgr())
        control->EndEF(&bits);
}

void SClientLoginServices::PlayerOnSetVisible()
{
    if (SClientPlayerCtrMgr* control = SGetPlayerCtrMgr())
        control->OnSetVisible();
}

int32_t SClientLoginServices::HasClientNpc()
{
    return SGetClientNpc() != nullptr ? 1 : 0;
}

uint32_t SClientLoginServices::GetClientValue(int32_t index)
{
    const SPlayerSet* players = SGetPlayerSet();
    // The index is checked before the read: with eight values, index 7 is read and index 8 gives
    // 0.
    if (players == nullptr || index < 0 || index >= SPlayerSet::DATA_VERSION_COUNT)
        return 0;
    return static_cast<uint32_t>(players->GetCurDataVersion(index));
}

int32_t SClientLoginServices::IsMovieLoaded()
{
    SMovieSceneMgr* movies = SGetMovieSceneMgr();
    return movies != nullptr ? movies->IsLoaded() : 0;
}

int32_t SClientLoginServices::GetCurMovieId()
{
    SMovieSceneMgr* movies = SGetMovieSceneMgr();
    return movies != nullptr ? movies->GetCurMovieId() : 0;
}

int32_t SClientLoginServices::GetLoginStartMovieId()
{
    const SLoginScenceCfg* cfg = SGetLoginScenceCfg();
    // The fallback differs from the 0 of GetCurMovieId, so the two ids do not match when both the
    // table and the cut-scene module are absent.
    return cfg != nullptr
               ? cfg->GetInt(SLoginScenceCfg::SECTION_MAP, SLoginScenceCfg::KEY_START_MOVIE_ID)
               : -1;
}

void SClientLoginServices::ResetViewDistance()
{
    SGetGRepresentScence()->GetCamera().ResetViewDistance();
}

void SClientLoginServices::Exit(int32_t kind)
{
    // SExit decides by the login state whether the game exits at once or asks the server first;
    // its result is dropped here.
    SExit(kind);
}

int32_t SClientLoginServices::HasEditor()
{
    // Tests the pointer that InitCore stored in its global stage.
    return SGetEditorHost() != nullptr ? 1 : 0;
}
