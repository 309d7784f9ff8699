/*
 * Controls the running scene's fog, weather, map music, pause, seeking, time scale, post effects
 * and sound rate. Setters such as those for fog, weather and music pack their arguments in a
 * record for PostCommand, and a Run function later passes them to the underscore method that
 * touches the scene. Pause, resume and the post effect choice skip that path and write shared
 * state at once, so they can overtake commands posted earlier. Music, volume fog and seeking work
 * on the slot m_currentSlot selects, while weather finds its slot by map name.
 */
#include <algorithm>
#include <cmath>
#include <string>

#include "engine/audio/SAudioSystem.h"
#include "engine/base/resource/SGraphicObject.h"
#include "engine/graphic/device/SViewport.h"
#include "engine/graphic/facade/SGraphic.h"
#include "engine/graphic/pipeline/SRenderPostProcessor.h"
#include "engine/graphic/world/SWorldRecord.h"
#include "engine/sceneapi/ICamera.h"
#include "engine/sceneapi/IMap.h"
#include "engine/sceneapi/IOctreeSceneManager.h"

namespace
{
// The main view's fog bit.
constexpr uint32_t FOG_FLAG = 0x10000;
// A seek steps the world one second at a time, at most this many times; the rest is one step.
constexpr int32_t MAX_SEEK_STEPS = 600;

struct SceneTimeIntArgs
{
    int32_t value;
};
struct SceneTimeFloatArgs
{
    float value;
};
struct SWeatherArgs
{
    char mapName[256];
    char effectName[256];
};
// The time here is in milliseconds, while SStopMusicArgs carries seconds: the two music commands
// convert at different ends.
struct SMusicArgs
{
    int32_t time;
    int32_t value;
};
struct SStopMusicArgs
{
    float seconds;
    int32_t value;
};
struct SLightingArgs
{
    char name[256];
    float first;
    float second;
};
struct SceneTimeTwoIntArgs
{
    int32_t first;
    int32_t second;
};

void RunFog(SGraphic* g, const SceneTimeIntArgs& a)
{
    g->_EnableSceneFog(a.value);
}
void RunVolumeFog(SGraphic* g)
{
    g->_UseVolumeFogImmediately();
}
// Ambient and plain weather share one record and one method. The last argument alone tells them
// apart, 1 here and 0 in RunWeather.
void RunAmbientWeather(SGraphic* g, const SWeatherArgs& a)
{
    SWeatherArgs copy = a;
    g->_SetMapWeather(SWorldText(copy.mapName), SWorldText(copy.effectName), 1);
}
void RunWeather(SGraphic* g, const SWeatherArgs& a)
{
    SWeatherArgs copy = a;
    g->_SetMapWeather(SWorldText(copy.mapName), SWorldText(copy.effectName), 0);
}
void RunAmbientEffect(SGraphic* g, const SceneTimeIntArgs& a)
{
    g->_SetAmbientEffect(a.value);
}
void RunAmbientSound(SGraphic* g, const SceneTimeIntArgs& a)
{
    g->_SetAmbientSoundDisabled(a.value);
}
void RunPlayMusic(SGraphic* g, const SMusicArgs& a)
{
    // Milliseconds become seconds here, so 2500 turns into 2.5. RunStopMusic must not scale again,
    // because StopMapMusic did so before posting.
    g->_MapMusic(1, a.value, static_cast<float>(a.time) * 0.001f);
}
void RunStopMusic(SGraphic* g, const SStopMusicArgs& a)
{
    g->_MapMusic(0, a.value, a.seconds);
}
void RunLighting(SGraphic*, const SLightingArgs&)
{
}
void RunDilation(SGraphic* g, const SceneTimeFloatArgs& a)
{
    g->_SetTimeScale(a.value);
}
void SceneTimeRunSeek(SGraphic* g, const SceneTimeIntArgs& a)
{
    g->_SeekScene(a.value);
}
void RunScreenLog(SGraphic*, const SceneTimeTwoIntArgs&)
{
}
void RunClearScreenLog(SGraphic*)
{
}
void RunStartFuzzy(SGraphic* g)
{
    g->_SetFuzzy(1);
}
void RunStopFuzzy(SGraphic* g)
{
    g->_SetFuzzy(0);
}
void RunPlayRate(SGraphic* g, const SceneTimeFloatArgs& a)
{
    g->_SetSoundPlayRate(a.value);
}
} // namespace

void SGraphic::EnableSceneFog(int32_t flag)
{
    PostCommand(&SWorldExec<SceneTimeIntArgs, &RunFog>, SceneTimeIntArgs{flag}, 0,
                "EnableSceneFog");
}

void SGraphic::_EnableSceneFog(int32_t flag)
{
    if (!m_mainView)
        return;
    // Only the fog bit changes; the other flags of the view keep their values.
    if (flag != 0)
        m_mainView->Flags |= FOG_FLAG;
    else
        m_mainView->Flags &= ~FOG_FLAG;
}

int32_t SGraphic::IsSceneFogEnabled()
{
    // Without a main view the answer is 0. The flag is read directly, so a posted fog change shows
    // only once its command has run.
    return m_mainView && (m_mainView->Flags & FOG_FLAG) != 0 ? 1 : 0;
}

void SGraphic::UseVolumeFogImmediately(const void* /*unused*/)
{
    SWorldPostBare<&RunVolumeFog>(this, "UseVolumeFogImmediately");
}

void SGraphic::_UseVolumeFogImmediately()
{
    // The mask keeps the index in 0 to 3 whatever m_currentSlot holds; 5, for example, gives slot
    // 1. A slot without a scene manager drops the request.
    if (IOctreeSceneManager* scene = m_mapSlots[m_currentSlot & 3].sceneManager)
        scene->UseVolumeFogImmediately();
}

void SGraphic::SetAmbientWeather(const char* mapName, const char* effectName)
{
    if (mapName == nullptr)
        return;
    SWeatherArgs args;
    SCopyRecordText(args.mapName, mapName);
    SCopyRecordText(args.effectName, effectName);
    PostCommand(&SWorldExec<SWeatherArgs, &RunAmbientWeather>, args, 0, "SetAmbientWeather");
}

void SGraphic::SetWeatherEffect(const char* mapName, const char* effectName)
{
    if (mapName == nullptr)
        return;
    SWeatherArgs args;
    SCopyRecordText(args.mapName, mapName);
    SCopyRecordText(args.effectName, effectName);
    PostCommand(&SWorldExec<SWeatherArgs, &RunWeather>, args, 0, "SetWeatherEffect");
}

void SGraphic::_SetMapWeather(const char* mapName, const char* effectName, int32_t ambient)
{
    SGraphicMapSlot* slot = FindMapByName(mapName);
    // The map must be loaded by now. A request that comes too early is dropped and not kept for
    // later.
    if (slot == nullptr || slot->map == nullptr || slot->map->IsLoaded() == 0 ||
        slot->sceneManager == nullptr)
        return;
    // An empty effect name becomes null for the ambient setter, while the other setter gets the
    // empty text itself.
    if (ambient != 0)
        slot->sceneManager->SetAmbientWeather(effectName[0] != '\0' ? effectName : nullptr);
    else
        slot->sceneManager->SetWeathEffect(effectName);
}

void SGraphic::EnableAmbientEffect(int32_t flag)
{
    PostCommand(&SWorldExec<SceneTimeIntArgs, &RunAmbientEffect>, SceneTimeIntArgs{flag}, 0,
                "EnableAmbientEffect");
}

void SGraphic::DisableAmbientSound(int32_t flag)
{
    PostCommand(&SWorldExec<SceneTimeIntArgs, &RunAmbientSound>, SceneTimeIntArgs{flag}, 0,
                "DisableAmbientSound");
}

void SGraphic::PlayMapMusic(int32_t time, int32_t value)
{
    PostCommand(&SWorldExec<SMusicArgs, &RunPlayMusic>, SMusicArgs{time, value}, 0, "PlayMapMusic");
}

void SGraphic::StopMapMusic(int32_t time, int32_t value)
{
    PostCommand(&SWorldExec<SStopMusicArgs, &RunStopMusic>,
                SStopMusicArgs{static_cast<float>(time) * 0.001f, value}, 0, "StopMapMusic");
}

void SGraphic::_MapMusic(int32_t play, int32_t value, float seconds)
{
    IOctreeSceneManager* scene = m_mapSlots[m_currentSlot & 3].sceneManager;
    if (scene == nullptr)
        return;
    if (play != 0)
        scene->PlayMapMusic(value, seconds);
    else
        scene->StopMapMusic(value, seconds);
}

void SGraphic::SetLightingPower(const char* name, float first, float second)
{
    if (!m_threaded.load() || name == nullptr)
        return;
    SLightingArgs args;
    SCopyRecordText(args.name, name);
    args.first = first;
    args.second = second;
    PostCommand(&SWorldExec<SLightingArgs, &RunLighting>, args, 0, "SetLightingPower");
}

void SGraphic::SetTimeDeltaDilation(float factor)
{
    PostCommand(&SWorldExec<SceneTimeFloatArgs, &RunDilation>, SceneTimeFloatArgs{factor}, 0,
                "SetTimeDeltaDilation");
}

void SGraphic::PauseScene(int32_t value)
{
    // At once, ahead of what is still in the ring: the logic's pause stops the world's very
    // next step.
    m_scenePausedUi.store(value);
    // Stored after the value above: with the default atomic ordering, a thread that reads this 1
    // can also see the value that came with the pause.
    m_scenePaused.store(1);
}

void SGraphic::GoOnScene()
{
    // Only the pause flag is taken back; m_scenePausedUi keeps its last value.
    m_scenePaused.store(0);
}

void SGraphic::SeekScene(int32_t time)
{
    PostCommand(&SWorldExec<SceneTimeIntArgs, &SceneTimeRunSeek>, SceneTimeIntArgs{time}, 0,
                "SeekScene");
}

void SGraphic::_SeekScene(int32_t time)
{
    const float total = static_cast<float>(time) / 1000.0f;
    ICamera* camera = ActiveCamera();
    // One step of the seek, in a fixed order: the map's camera actions, the scene, the camera,
    // then the scene focus. The slot is looked up again at each step, while the camera is fetched
    // once for the whole seek.
    auto advance = [this, camera](float seconds)
    {
        if (IMap* map = dynamic_cast<IMap*>(m_mapSlots[m_currentSlot & 3].map))
            map->UpdateCameraActions(seconds);
        if (IOctreeSceneManager* scene = m_mapSlots[m_currentSlot & 3].sceneManager)
            scene->Update(seconds);
        if (camera != nullptr)
            camera->Update(seconds);
        UpdateSceneFocus(seconds);
    };
    // Full seconds run until at most one is left. For 2500 ms the total is 2.5, so two steps bring
    // done to 2.0 and the last 0.5 runs after the loop. 3000 ms also takes two steps here and
    // leaves a final one of 1.0.
    float done = 0.0f;
    int32_t steps = 0;
    // A script-given time could ask for millions of steps: past the cap the rest goes at once.
    while (total - 1.0f > done && steps < MAX_SEEK_STEPS)
    {
        advance(1.0f);
        done += 1.0f;
        ++steps;
    }
    // Reaching the cap alone is not reported. 601000 ms takes 600 steps and leaves the usual 1.0
    // without a message; 700000 ms leaves 100 seconds for a single step and is logged.
    if (steps == MAX_SEEK_STEPS && total - 1.0f > done)
        SGraphicOutputLine("Warning: SeekScene " + std::to_string(time) +
                           " ms Steps The Rest At Once");
    // A time of zero still makes one step of length 0. A negative time makes none, but the effect
    // count and the camera shake are reset all the same.
    if (total - done >= 0.0f)
        advance(total - done);
    m_effectCount = 0;
    if (camera != nullptr)
        camera->StopShake();
}

void SGraphic::SetScreenLog(int32_t first, int32_t second)
{
    if (m_threaded.load())
        PostCommand(&SWorldExec<SceneTimeTwoIntArgs, &RunScreenLog>,
                    SceneTimeTwoIntArgs{first, second}, 0, "SetScreenLog");
}

void SGraphic::ClearScreenLog()
{
    if (m_threaded.load())
        SWorldPostBare<&RunClearScreenLog>(this, "ClearScreenLog");
}

void SGraphic::SetPostEffect(int32_t selector)
{
    // Direct from the logic thread: the render thread reads it at its next composition.
    if (SRenderPostProcessor* processor = g_PostProcessor.load())
        processor->SetPostEffect(static_cast<uint32_t>(selector));
}

int32_t SGraphic::GetPostEffect() const
{
    // Loaded once into a local, so the null test and the call use the same pointer.
    SRenderPostProcessor* processor = g_PostProcessor.load();
    return processor != nullptr ? static_cast<int32_t>(processor->GetPostEffect()) : 0;
}

int32_t SGraphic::GetFuzzy() const
{
    return m_postProcessor ? static_cast<int32_t>(m_postProcessor->GetFuzzyHeld()) : 0;
}

void SGraphic::_SetFuzzy(int32_t flag)
{
    if (m_postProcessor)
        m_postProcessor->SetFuzzyHeld(flag != 0 ? 1 : 0);
}

void SGraphic::StartFuzzy()
{
    SWorldPostBare<&RunStartFuzzy>(this, "StartFuzzy");
}

void SGraphic::StopFuzzy()
{
    SWorldPostBare<&RunStopFuzzy>(this, "StopFuzzy");
}

void SGraphic::SetSoundPlayRate(float rate)
{
    PostCommand(&SWorldExec<SceneTimeFloatArgs, &RunPlayRate>, SceneTimeFloatArgs{rate}, 0,
                "SetSoundPlayRate");
}

void SGraphic::_SetSoundPlayRate(float rate)
{
    // Keeps the rate between 1.0 and 2.0: 0.5 becomes 1.0 and 3.0 becomes 2.0. The argument order
    // matters for NaN, where std::max returns its first argument and the result is 1.0.
    const float clamped = std::min(2.0f, std::max(1.0f, rate));
    // Compared after the clamp, so asking for 3.0 when the rate is already 2.0 ends here without
    // disturbing the audio.
    if (std::fabs(clamped - m_soundPlayRate.load()) <= 0.001f)
        return;
    // Stored before the audio call, which is given no rate of its own. Without an audio system the
    // new rate is still remembered.
    m_soundPlayRate.store(clamped);
    if (SAudioSystem* audio = AudioSystem())
        audio->ApplySoundPlayRate();
}
