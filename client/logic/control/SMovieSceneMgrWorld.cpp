// The members of the cut-scene module (client/logic/movie) that reach the world: the movie map
// and the scene switches, the NPCs a scene spawns and gives back, the combat movie's NPC, and
// what movie mode asks of the player control, the NPC set, the maps' combats and the own
// player. They are defined here, in the layer of the modules they call, as the layer order
// requires.

#include "client/logic/movie/SMovieSceneMgr.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "client/logic/combat/SCombatMgr.h"
#include "client/logic/config/STabConfigRow.h"
#include "client/logic/control/SClientPlayerCtrMgr.h"
#include "client/logic/core/ILogicGraphic.h"
#include "client/logic/core/SClientCoreValues.h"
#include "client/logic/login/SClientLoginMgr.h"
#include "client/logic/movie/IRepresentUnitServices.h"
#include "client/logic/movie/SMovieCfg.h"
#include "client/logic/movie/SMovieDialogMgr.h"
#include "client/logic/movie/SMovieScriptCall.h"
#include "client/logic/movie/SRepresentScence.h"
#include "client/logic/npc/SNpc.h"
#include "client/logic/npc/SNpcPool.h"
#include "client/logic/npc/SNpcSet.h"
#include "client/logic/player/SPlayer.h"
#include "client/logic/world/SLMap.h"
#include "client/logic/world/SMapReviveCfg.h"
#include "client/logic/world/SMapSet.h"
#include "client/logic/world/SMapSpawnCfg.h"
#include "client/logic/world/SMapTemplateSet.h"
#include "engine/audio/IAudioSystem.h"

namespace
{
// Template flag of an NPC that stays in the world as a script NPC after the movie.
constexpr int32_t TEMPLATE_FLAG_KEEP_IN_WORLD = 0x10000;
// Spawn table columns the scene reads beyond the table's own names.
constexpr int32_t COL_MOVIE_STAY = 18;
constexpr int32_t SPAWN_KIND_NPC = 0;
// The marks of an NPC made for a movie.
constexpr int32_t MOVIE_NPC_KIND = 1;
constexpr int32_t MOVIE_SHOW_MODE = 2;
// The visibility vote of movies and its fade.
constexpr int32_t MOVIE_VOTE = 1;
constexpr int32_t MOVIE_FADE_MS = 1250;

// The combat of `map`, null without a map or a loaded combat.
SCombatMgr* CombatOf(SLMap* map)
{
    SCombatMgr* combat = SCombatMgr::Of(map);
    return combat && !combat->IsNull() ? combat : nullptr;
}

// Null without a graphic layer or without its audio system, so callers test the result before each
// use.
IAudioSystem* Audio()
{
    ILogicGraphic* graphic = SGetLogicGraphic();
    return graphic ? graphic->GetAudioSystem() : nullptr;
}

// The live NPC of pool slot `index`, or null.
SNpc* LiveNpc(int32_t index)
{
    SNpc* npc = SNpcPool::Get().GetNpc(index);
    return npc && npc->IsValid() ? npc : nullptr;
}

// Whether (x, y) lies at least `min` away from `from` on the ground plane. An axis alone at
// that distance decides it, so the squares below stay small; table positions may lie anywhere
// in 32 bits.
bool IsPlanarFar(const SLogicVectorBase& from, int32_t x, int32_t y, int64_t min)
{
    // Widening comes before the subtraction: 2000000000 against -2000000000 is 4000000000 apart,
    // which does not fit in 32 bits.
    const int64_t dx = std::llabs(static_cast<int64_t>(x) - from.x);
    const int64_t dy = std::llabs(static_cast<int64_t>(y) - from.y);
    if (dx >= min || dy >= min)
        return true;
    // Both axes are below `min` here. With `min` 1000, offsets 600 and 800 give 360000 + 640000 =
    // 1000000, which equals 1000 * 1000 and counts as far; 600 and 700 give 850000 and do not.
    return dx * dx + dy * dy >= min * min;
}
} // namespace

// Sets m_sceneRes, which SwitchPlayerScene reads, so it has to run first. A movie that is not
// local then has the map set load the movie map; a local one stays on the present map and only
// flushes a pending delayed scene switch.
void SMovieSceneMgr::LoadSceneMap()
{
    SMapSet* maps = SGetMapSet();
    const char* name = maps ? maps->GetMapResName(static_cast<int32_t>(m_sceneMapId), 1,
                                                  static_cast<int32_t>(m_ctrl.CurMovieId))
                            : nullptr;
    // A std::string must not be assigned a null pointer, so a missing name becomes an empty one.
    m_sceneRes = name ? name : "";
    if (!m_ctrl.Local)
    {
        if (maps)
            maps->ReloadMovie(static_cast<int32_t>(m_sceneMapId), m_sceneRes.c_str());
    }
    else if (SClientPlayerCtrMgr* control = SGetPlayerCtrMgr())
    {
        control->FlushDlySwitchScene();
    }
}

void SMovieSceneMgr::UnloadSceneMap()
{
    if (SMapSet* maps = SGetMapSet())
        maps->UnloadMovie();
}

// Nothing of the row is read; the answer is whether the lookup left it bound.
int32_t SMovieSceneMgr::SceneMapHasTemplate() const
{
    STabConfigRow row;
    SGetMapTemplateRow(&row, static_cast<int32_t>(m_sceneMapId));
    return row.IsBound() ? 1 : 0;
}

// Spawns the NPC rows that are marked in COL_MOVIE_STAY, lie at least LOCAL_SPAWN_MIN_DISTANCE
// from the own NPC and are not in the world yet. Without an own NPC there is no point to measure
// from, so nothing spawns.
void SMovieSceneMgr::SpawnFarLocalNpcs()
{
    const SNpc* own = SGetClientNpc();
    const SMapSpawnCfg* spawns = SGetMapSpawnCfg(static_cast<int32_t>(m_sceneMapId));
    SNpcSet* set = SGetNpcSet();
    if (!own || !spawns || !set)
        return;
    const SLogicVectorBase from = own->GetPosition();
    const int32_t rows = spawns->GetRowNum();
    // Table rows count from 1 and spawn indices from 0, so row 1 is looked up in the NPC set as
    // spawn index 0.
    for (int32_t row = 1; row <= rows; ++row)
    {
        if (spawns->GetIntAttr(row, SMapSpawnCfg::COL_OBJTYPE) != SPAWN_KIND_NPC ||
            spawns->GetIntAttr(row, COL_MOVIE_STAY) == 0)
            continue;
        const SLogicVectorBase pos{spawns->GetIntAttr(row, SMapSpawnCfg::COL_X),
                                   spawns->GetIntAttr(row, SMapSpawnCfg::COL_Y),
                                   spawns->GetIntAttr(row, SMapSpawnCfg::COL_Z)};
        if (!IsPlanarFar(from, pos.x, pos.y, LOCAL_SPAWN_MIN_DISTANCE))
            continue;
        // The world spawned this row's NPC already.
        if (set->FindNpcBySpawnIndex(row - 1))
            continue;
        SpawnLocalNpc(spawns->GetIntAttr(row, SMapSpawnCfg::COL_OBJID), pos,
                      spawns->GetIntAttr(row, SMapSpawnCfg::COL_DIR), true);
    }
}

// Takes a pool slot, initialises the NPC in it and sets the movie marks. The NPC is neither placed
// nor entered in m_localSpawns, so the caller has to do both or give the slot back itself. Null
// means that no slot stays taken by this call.
SNpc* SMovieSceneMgr::AllocMovieNpc(int32_t templateId)
{
    uint32_t serial = 0;
    const int32_t index = SNpcSet::AllocNpc(0, &serial);
    SNpc* npc = index >= 0 ? SNpcPool::Get().GetNpc(index) : nullptr;
    if (!npc)
        return nullptr;
    if (!npc->InitWithParams(index, serial, templateId, 1, -1, 1, 1))
    {
        // A template without a row: the record never entered the world.
        npc->ReleaseUnshown();
        // The slot goes back only after the release above, since a freed slot may be handed out
        // again.
        SNpcSet::FreeNpc(0, index);
        return nullptr;
    }
    npc->SetKind(MOVIE_NPC_KIND);
    SNpcRepresent& represent = npc->GetRepresent();
    represent.SetFlag10(1);
    represent.SetShowMode(MOVIE_SHOW_MODE);
    represent.EnableFade(0);
    return npc;
}

// Returns the pool index, or -1 if no NPC could be made. With `turn` false, `facing` is ignored,
// as for the revive markers.
int32_t SMovieSceneMgr::SpawnLocalNpc(int32_t templateId, const SLogicVectorBase& pos,
                                      int32_t facing, bool turn)
{
    SNpc* npc = AllocMovieNpc(templateId);
    if (!npc)
        return -1;
    const int32_t index = npc->GetPoolIndex();
    if (turn)
        npc->Turn(facing, 1, 1, 1, 0);
    npc->PlaceAt(pos, 1, 0, 1);
    // ReleaseLocalSpawns works from this set alone; an NPC left out of it would keep its pool slot
    // after the movie.
    m_localSpawns.insert(index);
    return index;
}

// Ends the life of each NPC made by SpawnLocalNpc: it is either handed to the world as a script
// NPC or released and its slot freed. `handOver` only permits the first way; the template flag and
// the NPC set decide.
void SMovieSceneMgr::ReleaseLocalSpawns(bool handOver)
{
    std::set<int32_t> spawns;
    // Emptying the member before the loop means that a second call finds nothing left to release.
    spawns.swap(m_localSpawns);
    SMapSet* maps = SGetMapSet();
    SLMap* clientMap = maps ? maps->GetClientMap() : nullptr;
    SNpcSet* set = SGetNpcSet();
    for (const int32_t index : spawns)
    {
        SNpc* npc = LiveNpc(index);
        if (!npc)
            continue;
        // The NPC leaves its present map in both cases, before AddScriptNpc gets it for the client
        // map or Release ends it.
        if (SLMap* map = npc->GetMap())
            map->RmvNpc(index);
        // The tests run left to right, so AddScriptNpc is called only when a client map, an NPC
        // set and the flag are there. If it returns zero, the NPC falls through to the release
        // below and its slot is not lost.
        if (handOver && clientMap && set &&
            (npc->GetTemplateFlags() & TEMPLATE_FLAG_KEEP_IN_WORLD) &&
            set->AddScriptNpc(index, clientMap->GetIndex(), npc->GetPosition()))
            continue;
        npc->Release();
        SNpcSet::FreeNpc(0, index);
    }
}

// Zero releases the spawned NPCs without handing any over. Another value spawns every NPC row of
// the scene map, with neither the distance test nor the COL_MOVIE_STAY test of SpawnFarLocalNpcs,
// and then the revive markers.
void SMovieSceneMgr::EnableLocalSpawn(int32_t flag)
{
    if (!flag)
    {
        ReleaseLocalSpawns(false);
        return;
    }
    const int32_t mapId = static_cast<int32_t>(m_sceneMapId);
    if (const SMapSpawnCfg* spawns = SGetMapSpawnCfg(mapId))
    {
        const int32_t rows = spawns->GetRowNum();
        for (int32_t row = 1; row <= rows; ++row)
        {
            if (spawns->GetIntAttr(row, SMapSpawnCfg::COL_OBJTYPE) != SPAWN_KIND_NPC)
                continue;
            const SLogicVectorBase pos{spawns->GetIntAttr(row, SMapSpawnCfg::COL_X),
                                       spawns->GetIntAttr(row, SMapSpawnCfg::COL_Y),
                                       spawns->GetIntAttr(row, SMapSpawnCfg::COL_Z)};
            SpawnLocalNpc(spawns->GetIntAttr(row, SMapSpawnCfg::COL_OBJID), pos,
                          spawns->GetIntAttr(row, SMapSpawnCfg::COL_DIR), true);
        }
    }
    // The revive points get a marker NPC each; the client has no movie editor to tell of them.
    if (const SMapReviveCfg* revives = SGetMapReviveCfg(mapId))
    {
        const int32_t rows = revives->GetRowNum();
        for (int32_t row = 1; row <= rows; ++row)
        {
            // Starting values keep the position defined even if GetPos writes nothing.
            SLogicVectorBase pos{-1, -1, -1};
            revives->GetPos(row, &pos);
            SpawnLocalNpc(REVIVE_MARKER_TEMPLATE, pos, 0, false);
        }
    }
}

// Pool slots are reused, so the index alone could name a later NPC; the serial must match too.
// CombatPlayEx records both.
SNpc* SMovieSceneMgr::GetCombatEnvNpc() const
{
    SNpc* npc = LiveNpc(m_ctrl.CurCombatEnvIdx);
    return npc && npc->GetSerial() == m_ctrl.CurCombatEnvID ? npc : nullptr;
}

// Looks up a replacement for movie `id` by the own NPC's profession. A table value of 0 means no
// replacement: id 500 stays 500 on 0 and becomes 620 on 620. Without a profession or a table, `id`
// comes back unchanged.
uint32_t SMovieSceneMgr::ReplaceByProfession(uint32_t id) const
{
    const SNpc* own = SGetClientNpc();
    int32_t profession = own ? own->GetProfession() : -1;
    // The role selected at login stands in for a player without a body (the login scene's
    // movies play before any role enters the world).
    if (profession == -1)
        if (const SClientLoginMgr* login = SGetLoginMgr())
            profession = login->GetCurSelIdx();
    const SMovieCfg* table = SGetMovieCfg();
    if (profession == -1 || !table)
        return id;
    const int32_t other = table->GetMovieChgByProf(static_cast<int32_t>(id), profession);
    return other != 0 ? static_cast<uint32_t>(other) : id;
}

// Moves the player to the scene named by m_sceneRes. The order counts: begin the switch, wait for
// the load, then request the switch itself.
void SMovieSceneMgr::SwitchPlayerScene()
{
    if (SClientPlayerCtrMgr* control = SGetPlayerCtrMgr())
    {
        // The third argument is the reverse of PreloadKeeping: 0 when the preload is kept,
        // otherwise 1.
        control->BeginSwitchScene(m_sceneRes.c_str(), nullptr, m_ctrl.PreloadKeeping ? 0 : 1, 0);
        control->WaitLoadDone(1, 0);
        control->ReqSwitchScene(m_sceneRes.c_str(), 0, 1, 0, "");
    }
    // EnterWorldMode silences the world under the same three conditions; RestoreWorld enables the
    // map music again.
    if (!m_ctrl.Local && !m_ctrl.PreloadKeeping && !CurNeedLocalAudio())
    {
        if (IAudioSystem* audio = Audio())
            audio->StopAllSound();
        SGetGRepresentScence()->SwitchMapMusic("", 1, 1);
        SGetGRepresentScence()->EnableMapMusic(0);
    }
}

void SMovieSceneMgr::WaitMs(int32_t ms)
{
    if (SClientPlayerCtrMgr* control = SGetPlayerCtrMgr())
        control->Wait(ms);
}

void SMovieSceneMgr::RequestServerStop()
{
    if (SPlayer* player = SGetClientPlayer())
        player->GetMovieState().ReqStopOnce();
}

// Puts the world into movie mode: notifies the scripts, takes control from the player, resets the
// camera, then hides what the movie must not show and silences the map. RestoreWorld and
// LeaveNotices undo parts of this by testing the same m_ctrl fields, so a changed condition here
// needs the same change there.
void SMovieSceneMgr::EnterWorldMode()
{
    const uint32_t choice = m_ctrl.CurPlayerChoice;
    SClientPlayerCtrMgr* control = SGetPlayerCtrMgr();
    SMovieRaisePlayerEvent("StartMovie", (choice & OPT_START_FLAG) ? 1 : 0,
                           (choice & OPT_START_FLAG2) ? 1 : 0, m_ctrl.CurMovieId);
    if (control)
        control->OnUnctrl();
    const int32_t edge = (choice & OPT_EDGE_VISIBLE) ? 1 : 0;
    // Only with OPT_FADE does the event carry a second argument.
    if (choice & OPT_FADE)
        SMovieRaisePlayerEvent("MovieEdgeVisible", edge, 1);
    else
        SMovieRaisePlayerEvent("MovieEdgeVisible", edge);
    if (control)
    {
        control->OnNoInterruptEnter();
        // A movie chained to another skips these effects, and LeaveNotices skips them under the
        // same test, so they do not run between two chained movies.
        if (!m_ctrl.Local && !m_ctrl.ContiLoading)
        {
            control->BeginEF(1);
            control->BeginEF(256);
        }
    }

    SRepresentScence* scene = SGetGRepresentScence();
    if (ILogicGraphic* graphic = SGetLogicGraphic())
    {
        // Running camera movement is stopped before the camera is detached below, so that it does
        // not go on working against the movie's camera.
        graphic->StopCurrentCurve();
        graphic->StopCameraAction();
        graphic->StopShakeCamera();
        graphic->ClearFreeControlOffsetAngle(1000.0f);
    }
    // A null target ends the following. With BeginEndFix set the call gets 1500 and the target is
    // kept; otherwise it gets 0 and the target is dropped as well.
    scene->GetCamera().Follow(nullptr, m_ctrl.BeginEndFix ? 1500 : 0, 0,
                              static_cast<int32_t>(m_ctrl.BeginEndFix), "", "");
    if (!m_ctrl.BeginEndFix)
        scene->GetCamera().Target(nullptr, 0);

    SMapSet* maps = SGetMapSet();
    if (!m_ctrl.Local)
    {
        if (SNpcSet* set = SGetNpcSet())
            set->SetAllVisible(0, 1);
        // A movie played from a combat keeps the units in sight: CombatPlayEx sets CurCombatMoving
        // before it calls Play.
        if (!m_ctrl.CurCombatMoving)
            if (SCombatMgr* combat = CombatOf(maps ? maps->GetClientMap() : nullptr))
                combat->SetAllUnitsVisible(0);
    }
    else if (choice & OPT_COPY_ACTORS)
    {
        // A local movie leaves the other NPCs visible. With OPT_COPY_ACTORS only the own NPC is
        // hidden, fading over 1250 ms, through the movie vote.
        if (SNpc* own = SGetClientNpc())
            own->GetRepresent().SetVisible(MOVIE_VOTE, 0, 1, MOVIE_FADE_MS);
    }
    if (!m_ctrl.Local && !m_ctrl.PreloadKeeping && !CurNeedLocalAudio())
    {
        if (IAudioSystem* audio = Audio())
            audio->StopAllSound();
        scene->SwitchMapMusic("", 1, 1);
        scene->EnableMapMusic(0);
    }
}

// Brings back sound, combat units, scene and fog after a movie. Returns 1 if a delayed switch back
// to the client map was requested, and 0 if the next movie is already loading or there is no
// client map or player control.
int32_t SMovieSceneMgr::RestoreWorld()
{
    SMapSet* maps = SGetMapSet();
    SLMap* client = maps ? maps->GetClientMap() : nullptr;
    const SLMap* movie = maps ? maps->GetMovieMap() : nullptr;
    // Both maps must exist before strcmp may read their names. Equal names mean that the movie
    // played on the client map's own resource, so neither the sound reset nor a new load is
    // needed.
    const bool same =
        client && movie && std::strcmp(client->GetCurResName(), movie->GetCurResName()) == 0;
    SRepresentScence* scene = SGetGRepresentScence();
    if (!CurNeedHoldAudio() && !same)
    {
        IAudioSystem* audio = Audio();
        if (audio)
            audio->StopAllSound();
        scene->SwitchMapMusic("", 1, 1);
        scene->EnableMapMusic(1);
        if (audio)
            audio->PauseAllSound(0);
    }
    SCombatMgr* combat = CombatOf(client);
    // Tests the flag EnterWorldMode tested before hiding the units, so a combat movie, which did
    // not hide them, does not show them either.
    if (!m_ctrl.CurCombatMoving && combat)
    {
        combat->SetAllUnitsVisible(1);
        combat->EnableMusic(1);
    }
    int32_t switching = 0;
    if (!m_ctrl.ContiLoading && client)
    {
        // A copy, so the name stays valid through the switch calls below whatever becomes of the
        // map's own string.
        const std::string res = client->GetCurResName();
        if (SClientPlayerCtrMgr* control = SGetPlayerCtrMgr())
        {
            // Only a different scene is loaded and waited for; the delayed request below is made
            // in both cases.
            if (!same)
            {
                control->BeginSwitchScene(res.c_str(), nullptr, 0, 0);
                control->WaitLoadDone(1, 0);
            }
            control->ReqDlySwitchScene(res.c_str(), 1, 1,
                                       (m_ctrl.CurPlayerChoice & OPT_KEEP_CAMERA_SET) ? 1 : 0, "",
                                       0, 0, "", 1);
            switching = 1;
            // The combat music, enabled directly above, is also queued as a script that goes with
            // the delayed switch. The script tests CurMap itself, as the map may be gone by then.
            if (combat)
                control->PushDlySwitchScript(
                    "if CurMap then CurMap:GetCombatMgr():EnableMusic(1) end;");
        }
    }
    if (!m_ctrl.ContiLoading)
        scene->EnableFog(1);
    return switching;
}

// OPT_KEEP_CAMERA_SET makes the camera's present setting the one in use; without it the player
// control checks the camera afresh. RestoreWorld passes the same option to the delayed switch.
void SMovieSceneMgr::RestoreLocalCamera()
{
    SClientPlayerCtrMgr* control = SGetPlayerCtrMgr();
    if (!control)
        return;
    if (m_ctrl.CurPlayerChoice & OPT_KEEP_CAMERA_SET)
        control->UseCurSetCamera();
    else
        control->ChkCamera(0, -1);
}

// Closes movie mode towards scripts, server and player control. Without a script environment only
// OnNoInterruptLeave is sent, so the control still gets the counterpart of OnNoInterruptEnter.
void SMovieSceneMgr::LeaveNotices()
{
    SClientPlayerCtrMgr* control = SGetPlayerCtrMgr();
    if (!SGetClientScriptEnv())
    {
        if (control)
            control->OnNoInterruptLeave();
        return;
    }
    if (!m_ctrl.ContiLoading)
        RequestServerStop();
    // A local or chained movie leaves the parent id as it is.
    if (!m_ctrl.Local && !m_ctrl.ContiLoading)
        m_ctrl.ParentMovieId = 0;
    SMovieRaisePlayerEvent("MovieEdgeVisible", 0);
    if (control)
        control->OnNoInterruptLeave();
    SGetGRepresentScence()->Fade(0, 10);
    if (control && !m_ctrl.Local && !m_ctrl.ContiLoading)
    {
        control->BeginEF(1);
        control->BeginEF(256);
    }
}

void SMovieSceneMgr::CombatCameraBack()
{
    if (SClientPlayerCtrMgr* control = SGetPlayerCtrMgr())
        control->DoUseCamera(control->GetCurUseLine(), 0, 2000);
}

// Counterpart of the SetAllVisible(0, 1) call in EnterWorldMode.
void SMovieSceneMgr::ShowAllNpcs()
{
    if (SNpcSet* set = SGetNpcSet())
        set->SetAllVisible(1, 1);
}

void SMovieSceneMgr::SetOnlyDynamicObjRender(int32_t on, uint32_t mask)
{
    SClientPlayerCtrMgr* control = SGetPlayerCtrMgr();
    if (!control)
        return;
    // Switching on is done at once, even while a chained movie loads. Past this block `on` is
    // therefore 0, which is why the script text below carries a fixed 0.
    if (on || !m_ctrl.ContiLoading)
    {
        control->SetOnlyDynamicObjRender(on, mask);
        return;
    }
    // Between two chained movies the change waits for the delayed scene switch.
    char text[96];
    // A mask of 7 gives "G_PlayerCtrl:SetOnlyDynamicObjRender(0,7)". The longest mask has ten
    // digits and makes 50 characters, which fits the buffer.
    std::snprintf(text, sizeof(text), "G_PlayerCtrl:SetOnlyDynamicObjRender(%d,%u)", 0, mask);
    control->PushDlySwitchScript(text);
}

// Plays a movie at the place and direction of `npc`. The combat fields are filled in before Load
// and Play, as EnterWorldMode and GetCombatEnvNpc read them. Without an NPC the place is -1 on
// each axis, the yaw is 0 and the recorded index is -1.
void SMovieSceneMgr::CombatPlayEx(uint32_t id, SNpc* npc, int32_t cameraTarget, uint32_t noNpcRoles,
                                  uint32_t roleFilter)
{
    m_ctrl.CurCombatMoving = 1;
    SLogicVectorBase place{-1, -1, -1};
    int32_t yaw = 0;
    if (npc)
    {
        place = npc->GetPosition();
        yaw = npc->GetDirection();
        m_ctrl.CurCombatEnvID = npc->GetSerial();
        m_ctrl.CurCombatEnvIdx = npc->GetPoolIndex();
        m_ctrl.CurCombatInterruptable = 0;
        if (cameraTarget)
        {
            const uint32_t unit =
                SGetRepresentUnitServices().GetRepresentID(npc->GetRepresent().GetActiveUnit());
            SGetGRepresentScence()->GetCamera().TargetId(static_cast<int32_t>(unit), 1500);
        }
    }
    else
    {
        m_ctrl.CurCombatEnvID = 0;
        m_ctrl.CurCombatEnvIdx = -1;
    }
    Load(id, 1, place.x, place.y, place.z, 0, 0, yaw, 1, 0, 0, static_cast<uint32_t>(cameraTarget),
         1, 0, 0, 0, noNpcRoles, 1, 0, roleFilter);
    Play(0);
}

// Moves on only if a dialogue is running and `movieId` is the movie recorded for it, so the end of
// an unrelated movie does not skip a dialogue step.
void SMovieSceneMgr::ContinueDialogue(uint32_t movieId)
{
    SMovieDialogMgr* dialogues = SGetMovieDialogMgr();
    if (dialogues && dialogues->GetMovieDialogId() &&
        movieId == dialogues->GetPreMovieDialogMovieId())
        dialogues->GotoNextMovieDialog();
}
