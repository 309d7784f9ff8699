/*
 * Keeps track of the loaded map scenes and of the music playing over them, and turns changes into
 * facade and audio calls. OpenScene and OpenSceneOnce load a map into the held set; SwitchScene
 * shows one scene and closes the other held ones. OpenScene also makes its scene the opened one,
 * which CloseScene later closes while fading the music. Music rests on a flag and two names, the
 * scripts' music and the map music's replacement: EnableMapMusic acts only when the flag changes,
 * and SwitchMapMusic uses it to move between the two.
 */
#include "client/logic/movie/SRepresentScence.h"

#include <cstring>

#include "client/logic/core/ILogicGraphic.h"
#include "client/logic/core/SClientCallScript.h"
#include "client/logic/core/SClientCoreValues.h"
#include "client/logic/core/SClientLogLine.h"
#include "client/logic/movie/SRepresentUnitMap.h"
#include "engine/audio/IAudioSystem.h"

namespace
{
SRepresentScence g_representScence;

constexpr int32_t NO_SOUND_NODE = -1;
constexpr int32_t NO_SOUND_KEY = -1;
// PlayNodeSound's mode: play only over lower priorities.
constexpr int32_t NODE_SOUND_OVER_LOWER = 1;
// A faded-in sound that belongs to no node starts at this volume, and IncreaseSound then raises it
// to 1.0.
constexpr float FADE_START_VOLUME = 0.1f;

bool IsNoSceneName(const char* text)
{
    return !text || text[0] == '\0';
}
} // namespace

SRepresentScence* SGetGRepresentScence()
{
    return &g_representScence;
}

IAudioSystem* SRepresentScence::Audio()
{
    // A missing facade and a missing audio system both give null, so callers need only one test.
    ILogicGraphic* g = SGetLogicGraphic();
    return g ? g->GetAudioSystem() : nullptr;
}

// The scan stops after 64 characters, enough to tell a name of 63, which passes, from a longer
// one.
bool SRepresentScence::IsKeptName(const char* name)
{
    // A longer name would not fit the facade's name fields; it is refused, not cut to another.
    return !IsNoSceneName(name) && strnlen(name, MAX_NAME + 1) <= MAX_NAME;
}

void SRepresentScence::EnableFog(int32_t flag)
{
    if (ILogicGraphic* g = SGetLogicGraphic())
        g->EnableSceneFog(flag);
}

void SRepresentScence::EnableBlur(int32_t flag)
{
    ILogicGraphic* g = SGetLogicGraphic();
    if (!g)
        return;
    if (flag)
        g->StartFuzzy();
    else
        g->StopFuzzy();
}

void SRepresentScence::ChgTimeInput(float dilation)
{
    if (ILogicGraphic* g = SGetLogicGraphic())
        g->SetTimeDeltaDilation(dilation);
}

void SRepresentScence::EnableDownLoadRes(int32_t flag)
{
    if (ILogicGraphic* g = SGetLogicGraphic())
        g->EnableDownLoadRes(flag);
}

void SRepresentScence::EnableMapMusic(int32_t on)
{
    ILogicGraphic* g = SGetLogicGraphic();
    const uint32_t wanted = on ? 1 : 0;
    // Asking for the present state does nothing. SetMapMusic relies on this test: it clears the
    // flag itself so that the next switch on takes effect.
    if (!g || wanted == m_mapMusicOn)
        return;
    if (wanted)
    {
        // A replacement fades in over 1500 ms while the map's own music stops over 2000 ms;
        // without one, the map's own music returns over 3000 ms.
        if (!m_mapMusic.empty())
        {
            g->StopMapMusic(MAP_MUSIC_STOP_MS, MAP_MUSIC_MODE);
            PlayMusic(m_mapMusic.c_str(), 1, 1, NO_SOUND_NODE, 0);
        }
        else
        {
            g->PlayMapMusic(MAP_MUSIC_PLAY_MS, MAP_MUSIC_MODE);
        }
        g->DisableAmbientSound(0);
    }
    else
    {
        g->StopMapMusic(MAP_MUSIC_STOP_MS, MAP_MUSIC_MODE);
        if (!m_mapMusic.empty())
            StopMusic(m_mapMusic.c_str());
        // The ambient sound nodes fall silent with the map's music.
        g->DisableAmbientSound(1);
    }
    m_mapMusicOn = wanted;
}

void SRepresentScence::SwitchMapMusic(const char* name, int32_t loop, int32_t force)
{
    if (!Audio())
        return;
    if (!IsNoSceneName(name))
    {
        if (!IsKeptName(name))
            return;
        // Besides silencing the map music and the ambient sound, this clears the flag, which the
        // empty-name path below reads to know that the map music has to be given back.
        if (m_mapMusicOn)
            EnableMapMusic(0);
        if (m_sceneMusic != name)
        {
            if (!m_sceneMusic.empty())
                FadeMusic(m_sceneMusic.c_str(), 0);
            PlayMusic(name, loop, 1, NO_SOUND_NODE, 0);
            m_sceneMusic = name;
        }
        else if (force)
        {
            // The same name again restarts the music only when forced; otherwise it plays on
            // undisturbed.
            PlayMusic(name, loop, 1, NO_SOUND_NODE, 0);
        }
        return;
    }
    if (m_mapMusicOn)
        return;
    EnableMapMusic(1);
    if (!m_sceneMusic.empty())
    {
        FadeMusic(m_sceneMusic.c_str(), 0);
        m_sceneMusic.clear();
    }
}

void SRepresentScence::PlayMusic(const char* name, int32_t loop, int32_t fade, int32_t node,
                                 int32_t priority)
{
    IAudioSystem* audio = Audio();
    if (!audio || !IsKeptName(name))
        return;
    // The priority counts only here, for an unfaded sound on a node; the faded path ignores it.
    if (!fade)
    {
        if (node == NO_SOUND_NODE)
            audio->PlaySound(name, loop, 0, NO_SOUND_KEY, 0, 1.0f, 1.0f, -1.0f);
        else
            audio->PlayNodeSound(name, loop, node, NODE_SOUND_OVER_LOWER,
                                 static_cast<uint32_t>(priority), 1.0f, -1.0f);
        return;
    }
    // A node's sound is already playing: it only fades in.
    if (node == NO_SOUND_NODE)
        audio->PlaySound(name, loop, 0, NO_SOUND_KEY, 0, FADE_START_VOLUME, 1.0f, -1.0f);
    audio->IncreaseSound(name, MUSIC_FADE_MS, 1, NO_SOUND_KEY, 1.0f);
}

void SRepresentScence::StopMusic(const char* name)
{
    IAudioSystem* audio = Audio();
    if (!audio || !IsKeptName(name))
        return;
    // The same audio call as FadeMusic with `in` at 0, so the sound runs down over 1500 ms instead
    // of breaking off.
    audio->IncreaseSound(name, MUSIC_FADE_MS, 1, NO_SOUND_KEY, 0.0f);
}

void SRepresentScence::FadeMusic(const char* name, int32_t in)
{
    IAudioSystem* audio = Audio();
    if (!audio || !IsKeptName(name))
        return;
    audio->IncreaseSound(name, MUSIC_FADE_MS, 1, NO_SOUND_KEY, in ? 1.0f : 0.0f);
}

void SRepresentScence::Fade(int32_t flag, int32_t value)
{
    SClientCallScriptUntimed("OnPlayerEvent", flag ? "SceneStartFadeIn" : "SceneStartFadeOut", 0,
                             value);
}

int32_t SRepresentScence::OpenScene(const char* name)
{
    if (!IsKeptName(name))
        return 0;
    // Opening the opened scene again succeeds without touching its music or the camera's control
    // model.
    if (m_openedScene == name)
        return 1;
    ILogicGraphic* g = SGetLogicGraphic();
    // Failing before CloseScene keeps the previous scene open. A held scene needs no facade, as
    // its map is already loaded; CloseScene erases only the previous name from the held set, so
    // `name` is still found there below, and OpenMap is reached only with a facade.
    if (g == nullptr && !m_heldScenes.count(name))
    {
        SClientLogPrintf("Scene %s not opened: no graphics", name);
        return 0;
    }
    CloseScene();
    m_openedScene = name;
    m_camera.ResetControlModel();
    m_mapMusic.clear();
    if (m_heldScenes.count(m_openedScene))
    {
        m_mapMusicOn = 1;
        return 1;
    }
    if (!g->OpenMap(name))
    {
        // Nothing was opened: a later open of the same name must try again.
        SClientLogPrintf("Scene %s not opened: the map was refused", name);
        m_openedScene.clear();
        return 0;
    }
    m_heldScenes.insert(m_openedScene);
    m_mapMusicOn = 1;
    return 1;
}

void SRepresentScence::CloseScene()
{
    if (m_openedScene.empty())
        return;
    if (!m_sceneMusic.empty())
        FadeMusic(m_sceneMusic.c_str(), 0);
    if (!m_mapMusic.empty())
        FadeMusic(m_mapMusic.c_str(), 0);
    m_mapMusic.clear();
    if (ILogicGraphic* g = SGetLogicGraphic())
        g->CloseMap(m_openedScene.c_str());
    // When the closed scene was the one shown, no scene is current until the next SwitchScene, and
    // PickUnits returns 0 meanwhile.
    if (m_currentScene == m_openedScene)
        m_currentScene.clear();
    m_heldScenes.erase(m_openedScene);
    m_openedScene.clear();
    m_mapMusicOn = 0;
}

void SRepresentScence::SwitchScene(const char* name)
{
    ILogicGraphic* g = SGetLogicGraphic();
    if (!g)
        return;
    const std::string scene = IsNoSceneName(name) ? m_openedScene : std::string(name);
    // Switching to the scene already shown stops here, so it neither refreshes the units nor
    // releases held scenes.
    if (scene.empty() || scene.size() > MAX_NAME || scene == m_currentScene)
        return;
    g->SwitchMap(scene.c_str());
    // Must be set before the release below, which spares only the scene named here. With a and b
    // held and b being shown, a is closed; with the old name still in place, b would be closed
    // instead.
    m_currentScene = scene;
    SRepresentUnitMap::RefreshAll();
    ReleaseOtherHeldScenes();
}

void SRepresentScence::ReleaseOtherHeldScenes()
{
    ILogicGraphic* g = SGetLogicGraphic();
    for (auto it = m_heldScenes.begin(); it != m_heldScenes.end();)
    {
        if (*it == m_currentScene)
        {
            ++it;
            continue;
        }
        // Without a facade the scene is still forgotten, only without a CloseMap call.
        if (g)
            g->CloseMap(it->c_str());
        // erase returns the next element, so the loop header does not advance the iterator itself.
        it = m_heldScenes.erase(it);
    }
}

int32_t SRepresentScence::OpenSceneOnce(const char* name)
{
    if (IsNoSceneName(name))
    {
        SClientLogPrintf("Scene not opened: it has no name");
        return 0;
    }
    if (!IsKeptName(name))
    {
        SClientLogPrintf("Scene %.*s... not opened: its name is longer than %d characters",
                         static_cast<int>(MAX_NAME), name, static_cast<int>(MAX_NAME));
        return 0;
    }
    // Scenes opened by OpenScene are in this set too, so a map already held is not opened a second
    // time.
    if (m_heldScenes.count(name))
        return 1;
    ILogicGraphic* g = SGetLogicGraphic();
    if (g == nullptr)
    {
        SClientLogPrintf("Scene %s not opened: no graphics", name);
        return 0;
    }
    // A map the facade refused starts no load and reports none: holding it would have the
    // switch wait for an end that never comes.
    if (!g->OpenMap(name))
    {
        SClientLogPrintf("Scene %s not opened: the map was refused", name);
        return 0;
    }
    m_heldScenes.insert(name);
    return 1;
}

void SRepresentScence::DropScene(const char* name)
{
    if (!IsKeptName(name) || m_currentScene == name)
        return;
    if (m_openedScene == name)
    {
        // CloseScene also clears the opened name; if it stayed, a later OpenScene of this scene
        // would return 1 without loading anything.
        CloseScene();
        return;
    }
    // Only a name that was really held leads to a CloseMap call.
    if (m_heldScenes.erase(name) == 0)
        return;
    if (ILogicGraphic* g = SGetLogicGraphic())
        g->CloseMap(name);
}

int32_t SRepresentScence::IsSceneHeld(const char* name) const
{
    return name && m_heldScenes.count(name) ? 1 : 0;
}

void SRepresentScence::LoadSceneCurves(const char* set)
{
    ILogicGraphic* g = SGetLogicGraphic();
    // A set with the current scene's own name is skipped, and UnloadSceneCurves makes the same
    // test, so loading and unloading stay matched.
    if (!g || !set || m_currentScene == set)
        return;
    g->LoadMapCurve(m_currentScene.c_str(), set);
}

void SRepresentScence::UnloadSceneCurves(const char* set)
{
    ILogicGraphic* g = SGetLogicGraphic();
    if (!g || !set || m_currentScene == set)
        return;
    g->UnLoadMapCurve(m_currentScene.c_str(), set);
}

void SRepresentScence::SetMapMusic(const char* name)
{
    if (!name || !Audio())
        return;
    // An empty name is let through: it removes the replacement, and the map's own music comes
    // back.
    if (name[0] != '\0' && !IsKeptName(name))
        return;
    m_mapMusic = name;
    // With the flag still at 1, SwitchMapMusic would return early for the empty name and the new
    // replacement would not start. At 0 it reaches EnableMapMusic(1), then fades out and forgets
    // the scripts' music.
    m_mapMusicOn = 0;
    SwitchMapMusic("", 1, 1);
}

void SRepresentScence::SetWeather(const char* description)
{
    if (ILogicGraphic* g = SGetLogicGraphic())
        g->SetAmbientWeather(m_currentScene.c_str(), description ? description : "");
}

int32_t SRepresentScence::PickUnits(uint32_t mask, int32_t x, int32_t y, SScenePickResult* out,
                                    int32_t c, int32_t d, const SLogicVectorBase* extra)
{
    if (m_currentScene.empty())
        return 0;
    return SRepresentUnitMap::PickUnits(m_currentScene.c_str(), mask, x, y, out, c, d, extra);
}
