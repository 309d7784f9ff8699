#pragma once

#include <cstdint>
#include <set>
#include <string>

#include "client/logic/movie/SRepresentCamera.h"

class IAudioSystem;
class ILogicGraphic;
struct SLogicVectorBase;
struct SScenePickResult;

/// The game logic's handle on the world scene: the map scene opened and the one shown, the
/// other scenes held loaded for a quick switch, the scene's music (the map's own, a
/// replacement for it, or one the scripts chose), fog, blur, time dilation, weather, picking
/// and the fade events of the scripts. It works only through the graphics facade
/// (SGetLogicGraphic) and its audio system, and does nothing where it needs one and finds none.
/// Scene and music names longer than MAX_NAME characters are refused. Logic thread only.
class SRepresentScence
{
public:
    /// The longest scene or music name kept.
    static constexpr size_t MAX_NAME = 63;
    /// The fade of the scripts' music and of the replacement.
    static constexpr int32_t MUSIC_FADE_MS = 1500;
    /// The fades of the map's own music.
    static constexpr int32_t MAP_MUSIC_STOP_MS = 2000;
    static constexpr int32_t MAP_MUSIC_PLAY_MS = 3000;
    static constexpr int32_t MAP_MUSIC_MODE = 3;

    SRepresentScence() = default;
    SRepresentScence(const SRepresentScence&) = delete;
    SRepresentScence& operator=(const SRepresentScence&) = delete;

    // The scripts' operations.

    SRepresentCamera& GetCamera() { return m_camera; }
    const char* GetCurSceneName() const { return m_currentScene.c_str(); }
    void EnableFog(int32_t flag);
    void EnableBlur(int32_t flag);
    void ChgTimeInput(float dilation);
    void EnableDownLoadRes(int32_t flag);
    /// Turns the map's music (or its replacement) on or off; ambient sound follows it.
    void EnableMapMusic(int32_t on);
    /// Plays the scripts' music `name` in place of the map music; an empty name gives the map
    /// music back.
    void SwitchMapMusic(const char* name, int32_t loop = 1, int32_t force = 1);
    /// Plays `name` from `node` (-1: none), faded in over MUSIC_FADE_MS when `fade` is set.
    void PlayMusic(const char* name, int32_t loop, int32_t fade, int32_t node, int32_t priority);
    /// Fades `name` out and stops it.
    void StopMusic(const char* name);
    /// Fades `name` in (`in` set) or out.
    void FadeMusic(const char* name, int32_t in);
    /// Raises OnPlayerEvent.SceneStartFadeIn (flag set) or SceneStartFadeOut with `value`.
    void Fade(int32_t flag, int32_t value);

    // The operations of the logic modules.

    /// Opens the map scene `name` in place of the opened one: 1, or 0 for no name, a name too
    /// long, no graphics facade or a map the facade could not open (the cause is logged).
    int32_t OpenScene(const char* name);
    /// Closes the opened scene and silences its music.
    void CloseScene();
    /// Shows the scene `name` (empty: the opened one) and releases the other held scenes.
    void SwitchScene(const char* name);
    void ReleaseOtherHeldScenes();
    /// Opens `name` and holds it unless it is held: 1 when it is held (the facade reports the end
    /// of its load), 0 for a scene that cannot be opened (no name, a name too long, no graphics
    /// facade, a map the facade refused), which is not held; the cause is logged.
    int32_t OpenSceneOnce(const char* name);
    /// Forgets the scene `name` that failed to load: closes it unless it is current.
    void DropScene(const char* name);
    /// 1 when `name` is held, else 0.
    int32_t IsSceneHeld(const char* name) const;
    void LoadSceneCurves(const char* set);
    void UnloadSceneCurves(const char* set);
    /// Makes `name` the replacement of the map's music and turns the map music back on.
    void SetMapMusic(const char* name);
    void SetWeather(const char* description);
    /// Picks among the units whose pick flags share a bit with `mask` at a screen point of the
    /// current scene (SRepresentUnitMap::PickUnits); 0 without a current scene.
    int32_t PickUnits(uint32_t mask, int32_t x, int32_t y, SScenePickResult* out, int32_t c,
                      int32_t d, const SLogicVectorBase* extra);

    const char* GetOpenedSceneName() const { return m_openedScene.c_str(); }
    const char* GetSceneMusic() const { return m_sceneMusic.c_str(); }
    const char* GetMapMusicReplacement() const { return m_mapMusic.c_str(); }
    uint32_t IsMapMusicOn() const { return m_mapMusicOn; }

private:
    static IAudioSystem* Audio();
    /// True for a name that may be kept: not null, not empty, at most MAX_NAME characters.
    static bool IsKeptName(const char* name);

    SRepresentCamera m_camera;
    std::string m_openedScene;
    std::string m_currentScene;
    std::set<std::string> m_heldScenes;
    std::string m_sceneMusic;
    std::string m_mapMusic;
    uint32_t m_mapMusicOn = 1;
};

/// The one scene of the run, made at static initialisation.
SRepresentScence* SGetGRepresentScence();
