// The scene switch of the player control: the map scene opens behind the
// loading presentation, the logic thread waits for the facade to report the
// map loaded, and the switch completes with the new scene current.

#include "client/logic/control/SClientPlayerCtrMgr.h"

#include <string>
#include <utility>

#include "client/logic/core/SClientCallScript.h"
#include "client/logic/core/SClientCoreValues.h"
#include "client/logic/core/SClientLogLine.h"
#include "client/logic/core/SCommunication.h"
#include "client/logic/creature/SPlayerCfg.h"
#include "client/logic/movie/IMovieSceneServices.h"
#include "client/logic/movie/IRepresentScenceServices.h"
#include "client/logic/npc/SNpc.h"
#include "client/logic/npc/SNpcSet.h"
#include "client/logic/world/SLMap.h"
#include "client/logic/world/SMapReviveCfg.h"
#include "engine/base/system/SSleep.h"
#include "engine/base/system/STime.h"
#include "engine/script/IScriptEnv.h"

namespace
{
/// The parts of the presentation after which a slow load brings up the loading screen.
constexpr uint32_t LIGHT_PRESENTATION = SClientPlayerCtrMgr::LOAD_EFFECT |
                                        SClientPlayerCtrMgr::LOAD_FADED |
                                        SClientPlayerCtrMgr::LOAD_MARKER;

/// A value of the common player table; -1 when the table or the key is missing.
int32_t PlayerVar(int32_t key)
{
    const SPlayerCfg* common = SPlayerComVar();
    return common ? common->GetInt(0, key) : -1;
}

const char* TextOrEmpty(const char* text)
{
    return text ? text : "";
}
} // namespace

int32_t SClientPlayerCtrMgr::BeginSwitchScene(const char* name, void*, int32_t, int32_t bits)
{
    const char* scene = TextOrEmpty(name);
    IRepresentScenceServices& scenes = SGetRepresentScenceServices();
    if (scenes.HasScene(scene))
        return 1;
    m_switchStartTime = SGetMilliSecondes();
    BeginEF(bits);
    m_loadFlags |= static_cast<uint32_t>(bits);
    m_sceneName = scene;
    m_failedScene.clear();
    m_musicName.clear();
    m_musicOn = 0;
    if (scenes.OpenSceneOnce(scene) == 0)
    {
        // Nothing loads, so nothing may wait for it. The switch that completes it later finds
        // the scene failed, as one whose load failed, and ends the presentation begun here.
        SClientLogPrintf("Switch to map %s refused: it could not be opened", scene);
        m_failedScene = scene;
        m_loading = 0;
        return 0;
    }
    m_loading = 1;
    // Pings measured before the load say nothing of the connection after it.
    SResetPingSamples(0);
    return 1;
}

int32_t SClientPlayerCtrMgr::WaitLoadDone(int32_t wait, int32_t mark)
{
    int32_t ended = 1;
    if (wait != 0)
    {
        const uint32_t begin = SGetMilliSecondes();
        const bool limited = SGAppType() != TVK_APP_WEB;
        while (m_loading == 1)
        {
            if (limited && SGetMilliSecondes() - begin >= LOAD_WAIT_LIMIT_MS)
                break;
            // The host drains the facade's callbacks here, which is where the load ends.
            SHostWaitCallback callback = SGetHostWaitCallback();
            if (!callback)
                break;
            const char* stop = callback(SGetHostWaitData()) == 0 ? "the host stopped"
                               : SIsGameEnding() != 0            ? "the game is ending"
                               : SIsConnectionLost() != 0        ? "the connection was lost"
                                                                 : nullptr;
            if (stop != nullptr)
            {
                SClientLogPrintf("Load of map %s given up: %s", m_sceneName.c_str(), stop);
                ended = 0;
                break;
            }
            if (m_loading != 1)
                break;
            if (SGetMilliSecondes() - m_switchStartTime > LOAD_SCREEN_AFTER_MS &&
                !(m_loadFlags & LOAD_SCREEN) && (m_loadFlags & LIGHT_PRESENTATION))
            {
                // A slow load: the scripts' loading screen takes over from the effect.
                SClientCallScript("OnPlayerEvent", "StartLoad", 0);
                m_loadFlags |= LOAD_SCREEN | LOAD_NO_EFFECT;
                StopLoadEffect();
                m_loadFlags &= ~LOAD_EFFECT;
            }
            SSleepOneMs();
        }
    }
    if (mark != 0)
        m_endEffectTime = SGetMilliSecondes();
    // The wait held up the frame: the next pings would measure it, not the connection.
    SResetPingSamples(1);
    return ended;
}

void SClientPlayerCtrMgr::FinishSwitchScene()
{
    IRepresentScenceServices& scenes = SGetRepresentScenceServices();
    IMovieSceneServices& movies = SGetMovieSceneServices();
    const std::string current = TextOrEmpty(scenes.GetCurSceneName());
    if (!(m_loadFlags & LOAD_NO_EFFECT) && !current.empty() && current != m_sceneName)
    {
        m_loadFlags &= ~LOAD_EFFECT;
        ShowLoadEffect();
    }
    if (SNpc* npc = OwnNpc())
        npc->GetRepresent().SetPos(npc->GetPosition(), 1, 0, 0, -1, -1);
    // A scene the facade could not load (or open) is not made current: the old scene stays,
    // and the scripts hear of the failure instead of the switch.
    bool failed = false;
    if (current != m_sceneName)
    {
        failed = m_sceneName == m_failedScene || scenes.LoadScene(m_sceneName.c_str()) == 0;
        if (failed)
            scenes.DropScene(m_sceneName.c_str());
        else
            scenes.ActivateScene(m_sceneName.c_str());
    }
    if (m_musicOn != 0)
        scenes.SetMapMusicName(m_musicName.c_str());
    if (!m_weatherName.empty())
        scenes.SetWeather(m_weatherName.c_str());
    if (m_showAllNpcs != 0 && !movies.IsPlaying())
    {
        if (SNpcSet* npcs = SGetNpcSet())
            npcs->SetAllVisible(1, 1);
    }
    if (m_autoRunOn == 0 && !movies.IsLoaded())
        ChkCamera(0, -1);
    if (m_loadFlags != 0)
    {
        m_endEffectTime = 0;
        EndEF(&m_loadFlags);
    }
    // The request is reset before its script runs: a script that asks for another switch keeps
    // its request, and one that completes a switch does not run this script again.
    const std::string script = failed ? std::string() : std::move(m_afterSwitchScript);
    const std::string failedScene = failed ? m_sceneName : std::string();
    ClearSwitchRequest();
    if (failed)
    {
        SClientLogPrintf("Switch to map %s refused: it did not load", failedScene.c_str());
        SClientCallScript("OnMapEvent", "LoadMapFailed", 0, failedScene.c_str());
    }
    if (!script.empty())
    {
        if (IScriptEnv* env = SGetClientScriptEnv())
            env->DoString(script.c_str());
    }
}

void SClientPlayerCtrMgr::ReqSwitchScene(const char* scene, int32_t, int32_t, int32_t,
                                         const char* weather)
{
    m_sceneName = TextOrEmpty(scene);
    m_musicName.clear();
    m_weatherName = TextOrEmpty(weather);
    m_musicOn = 0;
    m_dlySwitchTime = SGetMilliSecondes();
    FinishSwitchScene();
}

void SClientPlayerCtrMgr::ReqDlySwitchScene(const char* scene, int32_t, int32_t, int32_t,
                                            const char* music, int32_t, int32_t musicOn,
                                            const char* weather, int32_t showNpcs)
{
    m_sceneName = TextOrEmpty(scene);
    m_musicName = TextOrEmpty(music);
    m_musicOn = static_cast<uint32_t>(musicOn);
    m_weatherName = TextOrEmpty(weather);
    m_dlySwitchTime = SGetMilliSecondes();
    // One request that shows every NPC is enough: a later one does not take it back.
    if (m_showAllNpcs == 0)
        m_showAllNpcs = static_cast<uint32_t>(showNpcs);
}

void SClientPlayerCtrMgr::ClearSwitchRequest()
{
    m_dlySwitchTime = 0;
    m_switchNeedsConnection = 0;
    m_switchHeld = 0;
    m_sceneName.clear();
    m_musicName.clear();
    m_weatherName.clear();
    m_musicOn = 0;
    m_showAllNpcs = 0;
    m_afterSwitchScript.clear();
    m_failedScene.clear();
}

void SClientPlayerCtrMgr::DropSwitchScene()
{
    SClientLogPrintf("Switch to map %s dropped: the game ended", m_sceneName.c_str());
    ClearSwitchRequest();
    if (m_loadFlags != 0)
    {
        m_endEffectTime = 0;
        EndEF(&m_loadFlags);
    }
}

void SClientPlayerCtrMgr::HoldSwitchUntilConnected()
{
    if (m_dlySwitchTime != 0)
        m_switchNeedsConnection = 1;
}

void SClientPlayerCtrMgr::FlushDlySwitchScene()
{
    if (m_dlySwitchTime != 0)
        FinishSwitchScene();
}

void SClientPlayerCtrMgr::PushDlySwitchScript(const char* text)
{
    m_afterSwitchScript += ' ';
    m_afterSwitchScript += TextOrEmpty(text);
}

void SClientPlayerCtrMgr::RunDlySwitchStep()
{
    if (m_dlySwitchTime == 0)
        return;
    // Compared unsigned: a missing key (-1) never comes due, and only a flush completes it.
    const uint32_t delay = static_cast<uint32_t>(PlayerVar(player_dlyswitch_time));
    if (SGetMilliSecondes() - m_dlySwitchTime < delay)
        return;
    // The server's switch belongs to the connection it came on: a client that has lost that
    // connection does not enter the map, nor tell the scripts it did, until it is connected
    // again (a reconnect in the game returns to the same map without a new switch).
    if (m_switchNeedsConnection != 0 && SChkConnection() == 0)
    {
        if (m_switchHeld == 0)
            SClientLogPrintf("Switch to map %s held: the connection was lost", m_sceneName.c_str());
        m_switchHeld = 1;
        return;
    }
    FinishSwitchScene();
}

void SClientPlayerCtrMgr::RunEndEFStep()
{
    if (m_endEffectTime == 0 || SGetMilliSecondes() - m_endEffectTime <= END_EF_DELAY_MS)
        return;
    m_endEffectTime = 0;
    EndEF(&m_loadFlags);
}

void SClientPlayerCtrMgr::OnEnterMap(int32_t wait, int32_t camera)
{
    SNpc* npc = OwnNpc();
    const SLMap* map = npc ? npc->GetMap() : nullptr;
    if (!map)
        return;
    const SMapReviveCfg* revives = SGetMapReviveCfg(map->GetTemplateID());
    const int32_t point =
        revives ? revives->FindNearestPosId(npc->GetPosition(), SMapReviveCfg::NEAREST_TYPED_ONLY)
                : 0;
    if (point != 0)
        npc->Turn(revives->GetDir(point), SNpc::ROT_CHG_SYNC, 1, 1, 0);
    m_pendingRunTarget = SLogicVectorBase{-1, -1, -1};
    StopAutoPath();
    if (wait != 0)
    {
        Wait(PlayerVar(player_trans_waittime));
        m_endEffectTime = SGetMilliSecondes();
    }
    if (camera != 0)
        ChkCamera(0, -1);
}
