// The members of the cut-scene module that reach the world around it: the movie map and the
// scene switches, the NPCs a scene spawns and gives back, the combat movie's NPC, the roles'
// NPCs, and what movie mode asks of the player control, the NPC set, the maps' combats and the
// own player. The world itself is reached through IMovieWorld only.

#include "client/logic/movie/SMovieSceneMgr.h"

#include <cstdio>

#include "client/logic/core/ILogicGraphic.h"
#include "client/logic/core/SClientCallScript.h"
#include "client/logic/core/SClientCoreValues.h"
#include "client/logic/movie/IMovieWorld.h"
#include "client/logic/movie/IRepresentUnitServices.h"
#include "client/logic/movie/SMovieCfg.h"
#include "client/logic/movie/SMovieDialogMgr.h"
#include "client/logic/movie/SMovieEffectRole.h"
#include "client/logic/movie/SMovieEntityRole.h"
#include "client/logic/movie/SRepresentScence.h"
#include "engine/audio/IAudioSystem.h"

namespace
{
// The figure part no movie copy follows.
constexpr int32_t UNFOLLOWED_PART = 4;

// Null when the logic has no graphic, so callers test the result before they use it and go on
// without sound.
IAudioSystem* SceneAudio()
{
    ILogicGraphic* graphic = SGetLogicGraphic();
    return graphic ? graphic->GetAudioSystem() : nullptr;
}
} // namespace

// Reads m_sceneMapId, CurMovieId and Local, so these must be set before the call. It also fills
// m_sceneRes, the name that SwitchPlayerScene later hands to the world; a null name from the world
// is stored as an empty text.
void SMovieSceneMgr::LoadSceneMap()
{
    IMovieWorld& world = SGetMovieWorld();
    const char* name = world.GetMovieMapRes(static_cast<int32_t>(m_sceneMapId),
                                            static_cast<int32_t>(m_ctrl.CurMovieId));
    m_sceneRes = name ? name : "";
    if (!m_ctrl.Local)
        world.ReloadMovieMap(static_cast<int32_t>(m_sceneMapId), m_sceneRes.c_str());
    else
        world.FlushDlySwitchScene();
}

void SMovieSceneMgr::UnloadSceneMap()
{
    SGetMovieWorld().UnloadMovieMap();
}

int32_t SMovieSceneMgr::SceneMapHasTemplate() const
{
    return SGetMovieWorld().MapHasTemplate(static_cast<int32_t>(m_sceneMapId));
}

// The spawned NPCs are collected in m_localSpawns, the set that ReleaseLocalSpawns later empties.
void SMovieSceneMgr::SpawnFarLocalNpcs()
{
    SGetMovieWorld().SpawnFarLocalNpcs(static_cast<int32_t>(m_sceneMapId), LOCAL_SPAWN_MIN_DISTANCE,
                                       &m_localSpawns);
}

void SMovieSceneMgr::ReleaseLocalSpawns(bool handOver)
{
    // The member is emptied before the world is called, so a second release, even one made during
    // this call, finds no NPC to give back twice.
    std::set<int32_t> spawns;
    spawns.swap(m_localSpawns);
    SGetMovieWorld().ReleaseLocalSpawns(spawns, handOver);
}

void SMovieSceneMgr::EnableLocalSpawn(int32_t flag)
{
    if (!flag)
    {
        ReleaseLocalSpawns(false);
        return;
    }
    SGetMovieWorld().SpawnAllLocalNpcs(static_cast<int32_t>(m_sceneMapId), REVIVE_MARKER_TEMPLATE,
                                       &m_localSpawns);
}

SNpc* SMovieSceneMgr::GetCombatEnvNpc() const
{
    return SGetMovieWorld().FindLiveNpc(m_ctrl.CurCombatEnvIdx, m_ctrl.CurCombatEnvID);
}

uint32_t SMovieSceneMgr::ReplaceByProfession(uint32_t id) const
{
    const int32_t profession = SGetMovieWorld().GetOwnNpcProfession();
    const SMovieCfg* table = SGetMovieCfg();
    // Both a profession of -1 and a missing movie table keep the requested movie.
    if (profession == -1 || !table)
        return id;
    const int32_t other = table->GetMovieChgByProf(static_cast<int32_t>(id), profession);
    // A table answer of 0 means no replacement: with id 100, an answer of 205 plays movie 205 and
    // an answer of 0 plays 100.
    return other != 0 ? static_cast<uint32_t>(other) : id;
}

void SMovieSceneMgr::SwitchPlayerScene()
{
    SGetMovieWorld().SwitchPlayerScene(m_sceneRes.c_str(),
                                       static_cast<int32_t>(m_ctrl.PreloadKeeping));
    // The world is silenced only for a movie that is not local, does not keep the preloaded world
    // and does not ask for the world's sounds. EnterWorldMode makes the same test, so a change to
    // one belongs in both.
    if (!m_ctrl.Local && !m_ctrl.PreloadKeeping && !CurNeedLocalAudio())
    {
        if (IAudioSystem* audio = SceneAudio())
            audio->StopAllSound();
        SGetGRepresentScence()->SwitchMapMusic("", 1, 1);
        SGetGRepresentScence()->EnableMapMusic(0);
    }
}

void SMovieSceneMgr::WaitMs(int32_t ms)
{
    SGetMovieWorld().Wait(ms);
}

void SMovieSceneMgr::RequestServerStop()
{
    SGetMovieWorld().RequestServerStop();
}

void SMovieSceneMgr::EnterWorldMode()
{
    IMovieWorld& world = SGetMovieWorld();
    const uint32_t choice = m_ctrl.CurPlayerChoice;
    // The option bits are turned into 0 or 1 for the script; passed raw, OPT_START_FLAG2 would
    // arrive as 16.
    SClientCallScriptUntimed("OnPlayerEvent", "StartMovie", 0, (choice & OPT_START_FLAG) ? 1 : 0,
                             (choice & OPT_START_FLAG2) ? 1 : 0, m_ctrl.CurMovieId);
    world.OnUnctrl();
    const int32_t edge = (choice & OPT_EDGE_VISIBLE) ? 1 : 0;
    // The extra argument 1 is passed only when fading is allowed; otherwise the script gets just
    // the edge state.
    if (choice & OPT_FADE)
        SClientCallScriptUntimed("OnPlayerEvent", "MovieEdgeVisible", 0, edge, 1);
    else
        SClientCallScriptUntimed("OnPlayerEvent", "MovieEdgeVisible", 0, edge);
    world.OnNoInterruptEnter();
    // ContiLoading marks the change from one movie to a chained one. The effects are skipped then,
    // here and in LeaveNotices, so they frame the whole chain and not each movie in it.
    if (!m_ctrl.Local && !m_ctrl.ContiLoading)
        world.BeginMovieEffects();

    SRepresentScence* scene = SGetGRepresentScence();
    if (ILogicGraphic* graphic = SGetLogicGraphic())
    {
        graphic->StopCurrentCurve();
        graphic->StopCameraAction();
        graphic->StopShakeCamera();
        graphic->ClearFreeControlOffsetAngle(1000.0f);
    }
    scene->GetCamera().Follow(nullptr, m_ctrl.BeginEndFix ? 1500 : 0, 0,
                              static_cast<int32_t>(m_ctrl.BeginEndFix), "", "");
    // Without the begin-end fix the camera loses its target at once. With the fix the target
    // stays, which CombatPlayEx needs: it aims at the NPC before Load and passes its cameraTarget
    // as the fix.
    if (!m_ctrl.BeginEndFix)
        scene->GetCamera().Target(nullptr, 0);

    // A movie that is not local hides the world's NPCs, and the combat units too unless a combat
    // movie is moving. A local movie plays among the world's NPCs, so at most the own NPC fades
    // out, and only when copies act in its place.
    if (!m_ctrl.Local)
    {
        world.SetAllNpcsVisible(0);
        if (!m_ctrl.CurCombatMoving)
            world.SetCombatUnitsVisible(0);
    }
    else if (choice & OPT_COPY_ACTORS)
    {
        world.FadeOutOwnNpc();
    }
    if (!m_ctrl.Local && !m_ctrl.PreloadKeeping && !CurNeedLocalAudio())
    {
        if (IAudioSystem* audio = SceneAudio())
            audio->StopAllSound();
        scene->SwitchMapMusic("", 1, 1);
        scene->EnableMapMusic(0);
    }
}

int32_t SMovieSceneMgr::RestoreWorld()
{
    IMovieWorld& world = SGetMovieWorld();
    // Taken before SwitchBackToClientMap, which needs the answer as it was while the movie map was
    // still in use.
    const int32_t same = world.IsClientMapTheMovieMap();
    SRepresentScence* scene = SGetGRepresentScence();
    if (!CurNeedHoldAudio() && !same)
    {
        // The movie's sounds are stopped before the pause is lifted, because Stop may have left
        // them paused and they could otherwise be heard again.
        IAudioSystem* audio = SceneAudio();
        if (audio)
            audio->StopAllSound();
        scene->SwitchMapMusic("", 1, 1);
        scene->EnableMapMusic(1);
        if (audio)
            audio->PauseAllSound(0);
    }
    // Read once before RestoreCombat, so the switch back below gets the state found on entry.
    const int32_t combat = world.HasClientCombat();
    if (!m_ctrl.CurCombatMoving && combat)
        world.RestoreCombat();
    // Stays 0 between chained movies: the client map is not switched back and the fog is left
    // alone, as the next movie takes over.
    int32_t switching = 0;
    if (!m_ctrl.ContiLoading)
        switching = world.SwitchBackToClientMap(
            same, (m_ctrl.CurPlayerChoice & OPT_KEEP_CAMERA_SET) ? 1 : 0, combat);
    if (!m_ctrl.ContiLoading)
        scene->EnableFog(1);
    return switching;
}

void SMovieSceneMgr::RestoreLocalCamera()
{
    SGetMovieWorld().RestoreCamera((m_ctrl.CurPlayerChoice & OPT_KEEP_CAMERA_SET) ? 1 : 0);
}

void SMovieSceneMgr::LeaveNotices()
{
    IMovieWorld& world = SGetMovieWorld();
    // Without a script environment only the no-interrupt state is left. Both paths must do this,
    // since EnterWorldMode enters that state without condition.
    if (!SGetClientScriptEnv())
    {
        world.OnNoInterruptLeave();
        return;
    }
    if (!m_ctrl.ContiLoading)
        RequestServerStop();
    // A chained movie keeps the parent id for the movie that follows it, and a local movie leaves
    // it untouched.
    if (!m_ctrl.Local && !m_ctrl.ContiLoading)
        m_ctrl.ParentMovieId = 0;
    SClientCallScriptUntimed("OnPlayerEvent", "MovieEdgeVisible", 0, 0);
    world.OnNoInterruptLeave();
    SGetGRepresentScence()->Fade(0, 10);
    if (!m_ctrl.Local && !m_ctrl.ContiLoading)
        world.BeginMovieEffects();
}

void SMovieSceneMgr::CombatCameraBack()
{
    SGetMovieWorld().CombatCameraBack();
}

void SMovieSceneMgr::ShowAllNpcs()
{
    SGetMovieWorld().SetAllNpcsVisible(1);
}

void SMovieSceneMgr::SetOnlyDynamicObjRender(int32_t on, uint32_t mask)
{
    IMovieWorld& world = SGetMovieWorld();
    // Switching on takes effect at once even between chained movies; only switching off can be
    // delayed.
    if (on || !m_ctrl.ContiLoading)
    {
        world.SetOnlyDynamicObjRender(on, mask);
        return;
    }
    // Between two chained movies the change waits for the delayed scene switch.
    char text[96];
    // Only a call with on equal to 0 gets here, hence the fixed 0. A mask of 7 gives
    // "G_PlayerCtrl:SetOnlyDynamicObjRender(0,7)"; the longest mask has ten digits and makes 50
    // characters, well within the buffer.
    std::snprintf(text, sizeof(text), "G_PlayerCtrl:SetOnlyDynamicObjRender(%d,%u)", 0, mask);
    world.PushDlySwitchScript(text);
}

void SMovieSceneMgr::CombatPlayEx(uint32_t id, SNpc* npc, int32_t cameraTarget, uint32_t noNpcRoles,
                                  uint32_t roleFilter)
{
    m_ctrl.CurCombatMoving = 1;
    // Negative components mark a movie without placement: IsRelativePlaying answers 0 for them.
    SLogicVectorBase place{-1, -1, -1};
    int32_t yaw = 0;
    if (npc)
    {
        IMovieWorld& world = SGetMovieWorld();
        const SMovieNpcPlace from = world.GetNpcPlace(*npc);
        place = from.pos;
        yaw = from.dir;
        // Serial and pool index are kept instead of the pointer, so GetCombatEnvNpc can look the
        // NPC up afresh and return null once it is gone.
        m_ctrl.CurCombatEnvID = from.serial;
        m_ctrl.CurCombatEnvIdx = from.poolIndex;
        m_ctrl.CurCombatInterruptable = 0;
        if (cameraTarget)
        {
            const uint32_t unit =
                SGetRepresentUnitServices().GetRepresentID(world.GetNpcActiveUnit(*npc));
            SGetGRepresentScence()->GetCamera().TargetId(static_cast<int32_t>(unit), 1500);
        }
    }
    else
    {
        // Clears the identity left by an earlier combat movie, whose NPC would otherwise still be
        // found.
        m_ctrl.CurCombatEnvID = 0;
        m_ctrl.CurCombatEnvIdx = -1;
    }
    // The arguments go by position: local, the NPC's place with only its yaw, start flag on, edge
    // hidden, cameraTarget as the begin-end fix, camera set kept, no preload keeping, script
    // option or fade, then the caller's noNpcRoles, real actors on and the role filter.
    Load(id, 1, place.x, place.y, place.z, 0, 0, yaw, 1, 0, 0, static_cast<uint32_t>(cameraTarget),
         1, 0, 0, 0, noNpcRoles, 1, 0, roleFilter);
    Play(0);
}

void SMovieSceneMgr::ContinueDialogue(uint32_t movieId)
{
    SMovieDialogMgr* dialogues = SGetMovieDialogMgr();
    // The dialogue advances only if one is open and the finished movie is the one it names; the
    // end of an unrelated movie leaves it where it is.
    if (dialogues && dialogues->GetMovieDialogId() &&
        movieId == dialogues->GetPreMovieDialogMovieId())
        dialogues->GotoNextMovieDialog();
}

SNpc* SMovieSceneMgr::FindNpcRole(const char* name)
{
    const SMovieEntityRole* role = FindEntityRole(name);
    return role ? role->GetNpc() : nullptr;
}

SNpc* SMovieSceneMgr::FindNpcRoleById(uint32_t serial)
{
    IMovieWorld& world = SGetMovieWorld();
    for (const auto& entry : m_roles)
    {
        // The kind must be tested before the static_cast below, which checks nothing itself.
        if (entry.second->GetKind() != SMovieRole::ROLE_NPC)
            continue;
        SNpc* npc = static_cast<const SMovieEntityRole*>(entry.second.get())->GetNpc();
        if (npc && world.GetNpcSerial(*npc) == serial)
            return npc;
    }
    return nullptr;
}

SRepresentUnit* SMovieSceneMgr::FindNodeRoleUnit(const char* name)
{
    SMovieRole* role = FindRole(name);
    if (!role)
        return nullptr;
    if (role->GetKind() == SMovieRole::ROLE_EFFECT)
        return static_cast<SMovieEffectRole*>(role)->GetRepresent();
    if (role->GetKind() != SMovieRole::ROLE_NPC)
        return nullptr;
    const SNpc* npc = static_cast<SMovieEntityRole*>(role)->GetNpc();
    return npc ? SGetRepresentUnitServices().GetUnitObject(SGetMovieWorld().GetNpcActiveUnit(*npc))
               : nullptr;
}

int32_t SMovieSceneMgr::FindNodeRole(const char* name)
{
    SMovieRole* role = FindRole(name);
    if (!role)
        return -1;
    // Becomes -1 in the signed result, so a role of another kind or an entity role without an NPC
    // answers like a missing role.
    uint32_t id = 0xFFFFFFFFu;
    if (role->GetKind() == SMovieRole::ROLE_EFFECT)
    {
        id = static_cast<SMovieEffectRole*>(role)->GetUnit().GetRepresentID();
    }
    else if (role->GetKind() == SMovieRole::ROLE_NPC)
    {
        if (const SNpc* npc = static_cast<SMovieEntityRole*>(role)->GetNpc())
            id =
                SGetRepresentUnitServices().GetRepresentID(SGetMovieWorld().GetNpcActiveUnit(*npc));
    }
    return static_cast<int32_t>(id);
}

int32_t SMovieSceneMgr::DetachMap(const char* name)
{
    SNpc* npc = FindNpcRole(name);
    return npc ? SGetMovieWorld().DetachNpcFromMap(*npc) : 0;
}

int32_t SMovieSceneMgr::ChgRoleByNpc(const char* name, SNpc* npc)
{
    SNpc* own = FindNpcRole(name);
    if (!own || !npc)
        return 0;
    // The result is the world's own answer, while ChgRoleRes and ChgRoleFigure return 1 as soon as
    // the role's NPC exists.
    return SGetMovieWorld().ChgNpcLike(*own, *npc, SMovieEntityRole::SEEK_FIGURE_PARTS);
}

int32_t SMovieSceneMgr::ChgRoleRes(const char* name, int32_t res)
{
    SNpc* npc = FindNpcRole(name);
    if (!npc)
        return 0;
    SGetMovieWorld().ChgNpcRes(*npc, res);
    return 1;
}

int32_t SMovieSceneMgr::ChgRoleFigure(const char* name, int32_t part, int32_t res)
{
    SNpc* npc = FindNpcRole(name);
    if (!npc)
        return 0;
    SGetMovieWorld().ChgNpcFigure(*npc, part, res);
    return 1;
}

void SMovieSceneMgr::OnNpcFigureChged(int32_t npcIndex, int32_t part, int32_t res)
{
    // Local movies, the unfollowed part and negative indexes are turned away before the world is
    // asked whose NPC it is.
    if (m_ctrl.Local || part == UNFOLLOWED_PART || npcIndex < 0)
        return;
    IMovieWorld& world = SGetMovieWorld();
    if (!world.IsOwnNpcIndex(npcIndex))
        return;
    for (const auto& entry : m_roles)
    {
        if (entry.second->GetKind() != SMovieRole::ROLE_NPC)
            continue;
        const auto* role = static_cast<const SMovieEntityRole*>(entry.second.get());
        // Copies of team members are passed over. The loop does not end at the first match,
        // because several roles may show the own player and each must take the new part.
        if (role->GetRtType() != SMovieEntityRole::RUNTIME_PLAYER)
            continue;
        if (SNpc* npc = role->GetNpc())
            world.ChgNpcFigure(*npc, part, res);
    }
}
