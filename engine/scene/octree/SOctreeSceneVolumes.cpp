/*
 * Chooses the volume that holds the camera or a point and derives fog, sky, ambient colour,
 * ambient sound and music from it. The choices go through ChooseVolume, each with its own test;
 * fog and sky pick from the frame's volume bucket, the others from m_volumes. Fog, ambience and
 * music remember the volume they last used, so that a change can start a blend, a fade or a new
 * track. Those pointers hold no reference, which is why ForgetVolume has to run when a volume
 * leaves. A loaded weather effect can replace the volume's fog and music.
 */
#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/audio/SAudioSystem.h"
#include "engine/base/resource/SResourceRegistry.h"
#include "engine/graphic/device/IRenderInterface.h"
#include "engine/scene/effect/SEffect.h"
#include "engine/scene/env/SSky.h"
#include "engine/scene/env/SVolume.h"
#include "engine/scene/octree/SOctreeSceneManager.h"
#include "engine/sceneapi/ICamera.h"
#include "engine/sceneapi/ISceneHost.h"

namespace
{
// Points on a face count as inside, and a box that is not FINITE holds nothing.
int32_t VolumeBoxHolds(const SBox& box, const SVector3& p)
{
    return box.state == SBox::FINITE && box.minimum.x <= p.x && p.x <= box.maximum.x &&
                   box.minimum.y <= p.y && p.y <= box.maximum.y && box.minimum.z <= p.z &&
                   p.z <= box.maximum.z
               ? 1
               : 0;
}

// Touching faces are allowed, so a box lies inside itself; of two volumes with equal boxes
// ChooseVolume therefore takes the later.
int32_t VolumeBoxInside(const SBox& inner, const SBox& outer)
{
    return inner.minimum.x >= outer.minimum.x && inner.minimum.y >= outer.minimum.y &&
                   inner.minimum.z >= outer.minimum.z && inner.maximum.x <= outer.maximum.x &&
                   inner.maximum.y <= outer.maximum.y && inner.maximum.z <= outer.maximum.z
               ? 1
               : 0;
}

float VolumeCentreDistanceSquared(const SBox& box, const SVector3& p)
{
    const SVector3 d = (box.minimum + box.maximum) * 0.5f - p;
    return d.x * d.x + d.y * d.y + d.z * d.z;
}

// The volume of `nodes` holding `point` among those `eligible` takes: the first candidate,
// replaced by a later one inside the first one's box or with its centre nearer to the point.
template <class Eligible>
SVolume* ChooseVolume(const std::vector<SSceneNode*>& nodes, const SVector3& point,
                      Eligible eligible)
{
    SVolume* choice = nullptr;
    SBox reference{};
    for (SSceneNode* node : nodes)
    {
        SVolume* volume = dynamic_cast<SVolume*>(node);
        if (volume == nullptr || eligible(volume) == 0)
            continue;
        const SBox box = volume->GetWorldBox();
        if (VolumeBoxHolds(box, point) == 0)
            continue;
        if (choice == nullptr)
        {
            choice = volume;
            // Stays the first candidate's box for the whole loop, so the last volume that passes
            // against it wins. With centres 10, 4 and 6 away and no box inside another, the third
            // is chosen, as 6 is still nearer than 10.
            reference = box;
        }
        else if (VolumeBoxInside(box, reference) != 0 ||
                 VolumeCentreDistanceSquared(box, point) <
                     VolumeCentreDistanceSquared(reference, point))
            choice = volume;
    }
    return choice;
}

// Without a camera the origin stands in, so a volume around it can still be chosen.
SVector3 VolumeCameraPoint(ICamera* camera)
{
    return camera != nullptr ? camera->GetPosition(1) : SVector3{0.0f, 0.0f, 0.0f};
}

// Start, end and the colour's four channels (alpha, red, green, blue) as blend values.
void VolumeFogValues(uint32_t color, float start, float end, float* out)
{
    out[0] = start;
    out[1] = end;
    // Shifts of 24, 16, 8 and 0 take the bytes from the top down: 0xFF804020 gives 255, 128, 64
    // and 32.
    for (int i = 0; i < 4; ++i)
        out[2 + i] = static_cast<float>((color >> (24 - 8 * i)) & 0xFFu);
}

// Packs slots 2 to 5 of the blend values, undoing VolumeFogValues; slots 0 and 1 hold start and
// end and are not read.
uint32_t VolumeFogColorOf(const float* values)
{
    uint32_t color = 0;
    for (int i = 0; i < 4; ++i)
    {
        // Clamped first, since a channel above 255 would spill into the next byte. Adding 0.5
        // rounds to the nearest: 127.6 becomes 128, while 255.5 is still cut to 255.
        const float channel = std::min(std::max(values[2 + i], 0.0f), 255.0f);
        color |= static_cast<uint32_t>(channel + 0.5f) << (24 - 8 * i);
    }
    return color;
}

// The weather effect is loaded in the background at this priority.
constexpr int32_t WEATHER_LOAD_PRIORITY = 2;

uint32_t WeatherFogChannel(float component)
{
    const float value = component * 255.0f;
    if (!(value > 0.0f)) // also NaN
        return 0;
    return value >= 255.0f ? 255u : static_cast<uint32_t>(value);
}

// Asks for the effect's load, or keeps a running download most urgent.
void RequestWeatherLoad(SEffect* effect)
{
    // A failed load is not asked for again; otherwise each UpdateMapMusic call would retry it.
    if (effect->IsLoaded() != 0 || effect->IsFailed() != 0)
        return;
    if (effect->IsPending() != 0)
        effect->UpdateDownLoadRevision();
    else
        effect->LoadOverlapped(WEATHER_LOAD_PRIORITY);
}
} // namespace

SVolume* SOctreeSceneManager::FindAmbienceVolume(ICamera* camera)
{
    return ChooseVolume(m_volumes, VolumeCameraPoint(camera),
                        [](SVolume* v) { return v->AmbienceEnabled != 0 ? 1 : 0; });
}

SVolume* SOctreeSceneManager::FindMusicVolume(ICamera* camera)
{
    return ChooseVolume(m_volumes, VolumeCameraPoint(camera),
                        [](SVolume* v) { return v->MusicName.empty() ? 0 : 1; });
}

SVolume* SOctreeSceneManager::FindVolumeAt(const SVector3& point)
{
    return ChooseVolume(m_volumes, point, [](SVolume*) { return 1; });
}

IVolume* SOctreeSceneManager::UpdateVolumeAt(const SVector3& point)
{
    return FindVolumeAt(point);
}

uint32_t SOctreeSceneManager::GetAmbientColorAt(const SVector3& point, int32_t second)
{
    SVolume* volume = ChooseVolume(m_volumes, point,
                                   [](SVolume* v) { return v->AmbientColorEnabled != 0 ? 1 : 0; });
    if (volume == nullptr)
        return NO_VOLUME_AMBIENT_COLOR;
    return second != 0 ? volume->AmbientColor2 : volume->AmbientColor;
}

// Chooses the fog volume, starts or advances a blend, lets the weather override the result and
// sends it to the renderer. The volume bucket must already be filled by the cull.
void SOctreeSceneManager::UpdateVolumeFog(IRenderInterface* renderInterface, ICamera* camera)
{
    ISceneSettings* sceneSettings = SceneHost().Settings;
    SVolume* volume = nullptr;
    if (sceneSettings != nullptr && sceneSettings->IsSceneFogEnabled() != 0)
        volume = ChooseVolume(m_buckets[LAYER_VOLUME], VolumeCameraPoint(camera),
                              [](SVolume* v) { return v->FogEnabled != 0 ? 1 : 0; });
    else
    {
        // Forgetting the volume as well makes the fog return at once, without a blend, when it is
        // enabled again.
        m_fogVolume = nullptr;
        m_fogOn = 0;
    }
    if (volume != m_fogVolume)
    {
        if (volume == nullptr)
        {
            m_fogVolume = nullptr;
            m_fogOn = 0;
        }
        else if (m_fogVolume == nullptr)
        {
            // With no earlier volume there is nothing to blend from, so the values are taken over
            // directly and an unfinished blend is dropped.
            SetFogState(1, volume->FogColor, volume->FogStart, volume->FogEnd);
            m_fogVolume = volume;
            m_fogBlend.active = 0;
        }
        else
        {
            // From what shows now towards the new volume, over the old volume's blend time.
            VolumeFogValues(m_fogColor, m_fogStart, m_fogEnd, m_fogBlend.from);
            VolumeFogValues(volume->FogColor, volume->FogStart, volume->FogEnd, m_fogBlend.to);
            m_fogBlend.elapsed = 0.0;
            // Read before m_fogVolume is replaced below, because the time is that of the volume
            // being left.
            m_fogBlend.duration = m_fogVolume->FogBlendTime;
            m_fogBlend.active = 1;
            m_fogVolume = volume;
            m_fogOn = 1;
        }
    }
    else if (volume == nullptr)
    {
        // There is no volume now and none is remembered; this switches off fog that an earlier
        // weather effect had turned on.
        m_fogOn = 0;
    }
    // The weather comes after the blend step, so that its values win.
    StepFogBlend();
    ApplyWeatherFog();
    const uint32_t black = 0;
    if (renderInterface == nullptr)
        return;
    if (m_fogOn != 0)
        renderInterface->SetFog(1, &m_fogColor, m_fogStart, m_fogEnd);
    else
        renderInterface->SetFog(0, &black, 0.0f, 0.0f);
}

void SOctreeSceneManager::StepFogBlend()
{
    if (m_fogBlend.active == 0)
        return;
    ISceneClock* sceneClock = SceneHost().Clock;
    // Without a clock nothing is added, so a blend with a positive duration holds its place.
    m_fogBlend.elapsed +=
        sceneClock != nullptr ? static_cast<double>(sceneClock->GetSceneDelta()) : 0.0;
    // A duration of zero or less leaves t at 1, which ends the blend in one step and avoids the
    // division. With a duration of 2 and 0.5 elapsed t is 0.25, and a fog start going from 100 to
    // 200 stands at 125.
    double t = 1.0;
    if (m_fogBlend.duration > 0.0 && m_fogBlend.elapsed < m_fogBlend.duration)
        t = m_fogBlend.elapsed / m_fogBlend.duration;
    float values[6];
    for (int i = 0; i < 6; ++i)
        values[i] =
            m_fogBlend.from[i] + static_cast<float>(t) * (m_fogBlend.to[i] - m_fogBlend.from[i]);
    m_fogStart = values[0];
    m_fogEnd = values[1];
    m_fogColor = VolumeFogColorOf(values);
    if (t >= 1.0)
        m_fogBlend.active = 0;
}

// Uses the byte order that VolumeFogValues takes apart: alpha 1, red 0.5 and no green or blue give
// 0xFF7F0000.
uint32_t SOctreeSceneManager::PackWeatherFogColor(float alpha, float red, float green, float blue)
{
    return WeatherFogChannel(alpha) << 24 | WeatherFogChannel(red) << 16 |
           WeatherFogChannel(green) << 8 | WeatherFogChannel(blue);
}

void SOctreeSceneManager::ApplyWeatherFog()
{
    if (m_ambientWeather == nullptr || m_ambientWeather->IsLoaded() == 0 ||
        m_ambientWeather->KeepVolumeFog != 0)
        return;
    const SWeatherBlock& weather = m_ambientWeather->WeatherBlock;
    SetFogState(1,
                PackWeatherFogColor(weather.GetFogAlpha(), weather.GetFogRed(),
                                    weather.GetFogGreen(), weather.GetFogBlue()),
                weather.GetFogStart(), weather.GetFogEnd());
    // With no volume remembered, the volume's fog comes back directly and not through a blend once
    // the weather stops overriding it.
    m_fogVolume = nullptr;
    m_fogBlend.active = 0;
}

// Jumps to where a running blend was heading, as m_fogVolume is already the new volume while the
// blend runs.
void SOctreeSceneManager::UseVolumeFogImmediately()
{
    if (m_fogOn == 0 || m_fogVolume == nullptr)
        return;
    m_fogBlend.active = 0;
    SetFogState(1, m_fogVolume->FogColor, m_fogVolume->FogStart, m_fogVolume->FogEnd);
}

void SOctreeSceneManager::SelectSky(ICamera* camera)
{
    SVolume* volume = ChooseVolume(m_buckets[LAYER_VOLUME], VolumeCameraPoint(camera),
                                   [](SVolume* v) { return v->GetSky() != nullptr ? 1 : 0; });
    // Clears the sky when no volume offers one. An unchanged sky returns early in SetCurrentSky,
    // so calling this every frame is cheap.
    SetCurrentSky(volume != nullptr ? volume->GetSky() : nullptr);
}

// Has to run while the node is still alive: the cast needs the object and StopAmbience reads its
// sound name.
void SOctreeSceneManager::ForgetVolume(SSceneNode* node)
{
    SVolume* volume = dynamic_cast<SVolume*>(node);
    if (volume == nullptr)
        return;
    // A volume that leaves takes its ambient sound with it.
    if (volume == m_playingAmbience)
        StopAmbience(volume);
    for (SVolume** held : {&m_fogVolume, &m_currentAmbience, &m_previousAmbience,
                           &m_playingAmbience, &m_lastMusicVolume})
        if (*held == volume)
            *held = nullptr;
}

// The ambient sound of the volume holding the camera.

void SOctreeSceneManager::StartAmbience(SVolume* volume, float volume01)
{
    ISceneSound* sceneSound = SceneHost().Sound;
    SAudioSystem* audio = sceneSound != nullptr ? sceneSound->GetSceneAudioSystem() : nullptr;
    if (audio == nullptr || volume == nullptr || volume->AmbienceSound.empty())
        return;
    // Seconds become milliseconds with negatives held at 0, so 2.5 gives 2500.
    const int32_t intervalMs = static_cast<int32_t>(
        static_cast<uint32_t>(std::max(volume->AmbienceInterval, 0.0f) * 1000.0f));
    audio->PlaySound(volume->AmbienceSound.c_str(), 1, -1, -1, intervalMs, volume01, 0.0f, 0.0f);
}

void SOctreeSceneManager::StopAmbience(SVolume* volume)
{
    ISceneSound* sceneSound = SceneHost().Sound;
    SAudioSystem* audio = sceneSound != nullptr ? sceneSound->GetSceneAudioSystem() : nullptr;
    if (audio != nullptr && volume != nullptr && !volume->AmbienceSound.empty())
        audio->StopSound(volume->AmbienceSound.c_str(), -1);
}

// The speed is the level gained or lost per second: a fade time of 4 gives 0.25. Zero or less
// selects the instant speed and avoids the division.
float SOctreeSceneManager::AmbienceFadeSpeedOf(const SVolume* volume)
{
    return volume->AmbienceFadeTime > 0.0f ? 1.0f / volume->AmbienceFadeTime
                                           : AMBIENCE_INSTANT_FADE_SPEED;
}

// Fades one ambient sound at a time, lowering the playing one to 0 before the next starts.
// m_currentAmbience is the volume found for the camera and m_playingAmbience the one being
// sounded; they differ while the old sound fades out. If the camera returns before that ends, the
// level climbs again from where it stands.
void SOctreeSceneManager::UpdateAmbientVolume(ICamera* camera, float seconds)
{
    if (m_ambienceEnabled == 0)
        return;
    SVolume* v = FindAmbienceVolume(camera);
    if (v != m_currentAmbience)
    {
        m_previousAmbience = m_currentAmbience;
        m_currentAmbience = v;
    }
    if (m_playingAmbience == nullptr)
    {
        if (v == nullptr)
            return;
        m_playingAmbience = v;
        StartAmbience(v, v->AmbienceVolume);
        m_ambienceLevel = 0.0f;
        m_ambienceFadingIn = 1;
        m_ambienceFadingOut = 0;
        m_ambienceFadeSpeed = AmbienceFadeSpeedOf(v);
    }
    else if (v == m_playingAmbience)
    {
        if (m_ambienceLevel < 1.0f)
        {
            m_ambienceFadingIn = 1;
            m_ambienceFadingOut = 0;
        }
    }
    else if (m_ambienceLevel <= 0.0f)
    {
        // The old sound has faded out, so the current volume takes over. If there is none,
        // m_playingAmbience becomes null and StepAmbience returns at once.
        StopAmbience(m_playingAmbience);
        m_playingAmbience = m_currentAmbience;
        if (m_playingAmbience != nullptr)
        {
            StartAmbience(m_playingAmbience, m_playingAmbience->AmbienceVolume);
            m_ambienceFadeSpeed = AmbienceFadeSpeedOf(m_playingAmbience);
        }
        else
            m_ambienceFadeSpeed = AMBIENCE_DEFAULT_FADE_SPEED;
        m_ambienceLevel = 0.0f;
        m_ambienceFadingIn = 1;
        m_ambienceFadingOut = 0;
    }
    else
    {
        // Only a fade-out that begins at full level takes the speed of the new volume; one that
        // begins lower, or with no new volume, keeps the speed already set.
        if (m_ambienceLevel >= 1.0f)
        {
            m_ambienceLevel = 1.0f;
            if (v != nullptr)
                m_ambienceFadeSpeed = AmbienceFadeSpeedOf(v);
        }
        m_ambienceFadingIn = 0;
        m_ambienceFadingOut = 1;
    }
    StepAmbience(seconds);
}

void SOctreeSceneManager::StepAmbience(float seconds)
{
    if (m_playingAmbience == nullptr)
        return;
    ISceneSound* sceneSound = SceneHost().Sound;
    SAudioSystem* audio = sceneSound != nullptr ? sceneSound->GetSceneAudioSystem() : nullptr;
    const char* sound = m_playingAmbience->AmbienceSound.c_str();
    const int32_t hasSound = audio != nullptr && sound[0] != '\0' ? 1 : 0;
    if (hasSound != 0)
    {
        // A paused sound is resumed and a stopped one started again, so the ambience goes on for
        // as long as its volume is the playing one.
        const int32_t state = audio->GetSoundStateByName(sound, -1);
        if (state == AMBIENCE_SOUND_PAUSED)
            audio->PauseSound(sound, 0, -1);
        else if (state == AMBIENCE_SOUND_STOPPED)
            StartAmbience(m_playingAmbience, m_playingAmbience->AmbienceVolume);
    }
    if (m_ambienceFadingIn != 0)
    {
        m_ambienceLevel += m_ambienceFadeSpeed * seconds;
        if (m_ambienceLevel >= 1.0f)
        {
            m_ambienceLevel = 1.0f;
            m_ambienceFadingIn = 0;
        }
    }
    else if (m_ambienceFadingOut != 0)
    {
        m_ambienceLevel -= m_ambienceFadeSpeed * seconds;
        if (m_ambienceLevel <= 0.0f)
        {
            m_ambienceLevel = 0.0f;
            m_ambienceFadingIn = 0;
            m_ambienceFadingOut = 0;
        }
    }
    // Sent last, so a sound restarted above at its full AmbienceVolume gets the fade level within
    // the same call.
    if (hasSound != 0)
        audio->SetSoundLevel(sound, m_ambienceLevel);
}

// Resets the state only; no sound is stopped here.
void SOctreeSceneManager::ResetAmbience()
{
    m_ambienceEnabled = 1;
    m_ambienceFadingIn = 0;
    m_ambienceFadingOut = 0;
    m_ambienceLevel = 0.0f;
    m_ambienceFadeSpeed = AMBIENCE_DEFAULT_FADE_SPEED;
    m_currentAmbience = nullptr;
    m_previousAmbience = nullptr;
    m_playingAmbience = nullptr;
}

void SOctreeSceneManager::PlayMapMusic(int32_t flags, float fadeSeconds)
{
    // Only the lowest bit of flags matters to the ambience; without it the call changes nothing.
    if ((flags & 1) == 0)
        return;
    const SSceneHost host = SceneHost();
    m_ambienceEnabled = 1;
    SVolume* volume =
        FindAmbienceVolume(host.View != nullptr ? host.View->GetSceneCamera() : nullptr);
    // Cleared before the null test, so that when no volume is found the next UpdateAmbientVolume
    // starts afresh.
    m_playingAmbience = nullptr;
    m_currentAmbience = nullptr;
    if (volume == nullptr)
        return;
    m_previousAmbience = nullptr;
    m_currentAmbience = volume;
    m_playingAmbience = volume;
    // Started silent, then raised by the audio system over the given time.
    StartAmbience(volume, 0.0f);
    // Counted as full at once, so that UpdateAmbientVolume starts no fade-in of its own while the
    // audio system raises the sound.
    m_ambienceLevel = 1.0f;
    m_ambienceFadingIn = 0;
    m_ambienceFadeSpeed = AmbienceFadeSpeedOf(volume);
    SAudioSystem* audio = host.Sound != nullptr ? host.Sound->GetSceneAudioSystem() : nullptr;
    if (audio != nullptr && !volume->AmbienceSound.empty())
        audio->IncreaseSound(volume->AmbienceSound.c_str(),
                             static_cast<int32_t>(std::max(fadeSeconds, 0.0f) * 1000.0f), 0, -1,
                             volume->AmbienceVolume);
}

void SOctreeSceneManager::StopMapMusic(int32_t flags, float fadeSeconds)
{
    if ((flags & 1) == 0)
        return;
    ISceneSound* sceneSound = SceneHost().Sound;
    SAudioSystem* audio = sceneSound != nullptr ? sceneSound->GetSceneAudioSystem() : nullptr;
    if (audio != nullptr && m_playingAmbience != nullptr &&
        !m_playingAmbience->AmbienceSound.empty())
        audio->FadeOutSound(m_playingAmbience->AmbienceSound.c_str(),
                            static_cast<int32_t>(std::max(fadeSeconds, 0.0f) * 1000.0f));
    // Keeps UpdateAmbientVolume from working against the fade-out; PlayMapMusic or ResetAmbience
    // turns the ambience on again.
    m_ambienceEnabled = 0;
}

// The weather and the camera's music.

void SOctreeSceneManager::ReleaseAmbientWeather()
{
    if (m_ambientWeather != nullptr)
        m_ambientWeather->Release();
    m_ambientWeather = nullptr;
}

// The music name is stored apart from the effect and outlives a plain release, so it is cleared
// separately.
void SOctreeSceneManager::ResetAmbientWeather()
{
    ReleaseAmbientWeather();
    m_weatherMusicName.clear();
    m_weatherMusicApplied = 0;
}

// Swaps the weather effect and asks for its load; a null or empty name ends the weather and its
// music. With a new name the old music name stays until a loaded effect names another.
void SOctreeSceneManager::SetAmbientWeather(const char* effectName)
{
    m_weatherMusicApplied = 0;
    if (effectName == nullptr || effectName[0] == '\0')
    {
        ReleaseAmbientWeather();
        m_weatherMusicName.clear();
        return;
    }
    SResourceRegistry* registry = SceneHost().Registry();
    SGraphicObject* object =
        registry != nullptr ? SResourceFindOrCreate(registry, "SEffect", effectName, 1) : nullptr;
    // Found before the old one goes, so that setting the same weather again keeps its load.
    ReleaseAmbientWeather();
    m_ambientWeather = dynamic_cast<SEffect*>(object);
    if (m_ambientWeather == nullptr)
    {
        // An object of another type is not kept, so its reference is given back here. A matching
        // effect keeps its reference until ReleaseAmbientWeather.
        if (object != nullptr)
            object->Release();
        return;
    }
    RequestWeatherLoad(m_ambientWeather);
}

// Inside a music volume the weather's track takes precedence over the volume's own; outside such
// volumes the camera's music is stopped. The weather is polled here until its load finishes.
void SOctreeSceneManager::UpdateMapMusic(ICamera* camera)
{
    if (m_ambientWeather != nullptr)
    {
        if (m_ambientWeather->IsLoaded() != 0)
        {
            m_weatherMusicApplied = 1;
            const std::string& music = m_ambientWeather->WeatherBlock.GetMusicName();
            if (!music.empty())
                m_weatherMusicName = music;
        }
        else
            RequestWeatherLoad(m_ambientWeather);
    }
    SVolume* v = FindMusicVolume(camera);
    const int32_t volumeMusic = v != nullptr && !v->MusicName.empty() ? 1 : 0;
    // Saved before the member is overwritten, so that comparing it with v shows whether the volume
    // has changed.
    const SVolume* last = m_lastMusicVolume;
    m_lastMusicVolume = v;
    if (camera == nullptr)
        return;
    if (m_weatherMusicName.empty())
    {
        // The same volume as before leaves its music alone.
        if (volumeMusic == 0)
            camera->StopMusic(0);
        else if (v != last)
            PlayCameraMusic(camera, v->MusicName.c_str(), v->MusicFadeIn, v->MusicFadeOut);
        return;
    }
    // Weather music plays only inside a music volume.
    if (volumeMusic == 0)
    {
        camera->StopMusic(0);
        return;
    }
    // The music name can be set while no effect is held, for instance after SetAmbientWeather
    // found none; the volume's own fade times then serve.
    const SWeatherBlock* weather =
        m_ambientWeather != nullptr ? &m_ambientWeather->WeatherBlock : nullptr;
    PlayCameraMusic(camera, m_weatherMusicName.c_str(),
                    weather != nullptr ? weather->GetMusicValueA() : v->MusicFadeIn,
                    weather != nullptr ? weather->GetMusicValueB() : v->MusicFadeOut);
}

// With weather music this is reached on every update, so a track already playing under the same
// name is left alone and not restarted. The name must not be null, as strcmp reads it.
void SOctreeSceneManager::PlayCameraMusic(ICamera* camera, const char* name, float fadeIn,
                                          float fadeOut)
{
    const char* playing = camera->GetMusicName();
    if (playing != nullptr && std::strcmp(playing, name) == 0)
        return;
    camera->PlayMusic(name, 0, fadeIn, fadeOut);
}
