#pragma once

#include <cstdint>

class SAudioSystem;
class SGraphicObject;
struct SVector3;

/// The audio system as the scene sees it through the facade: owner sounds played, stopped and
/// asked after, the ambient-sound switch and the listener's eye. Nothing plays without an audio
/// system. Render thread only.
class ISceneSound
{
public:
    /// Stops every sound `owner` plays, of any file and channel (an effect that goes away).
    virtual void StopOwnerSounds(SGraphicObject* owner) = 0;
    /// Nonzero while the facade has an audio system.
    virtual int32_t HasSceneAudio() = 0;
    /// Plays a sound for `owner` at `position` through the audio system (its PlayOwnerSound);
    /// 1 when played or already playing, else 0.
    virtual int32_t PlaySceneOwnerSound(SGraphicObject* owner, const char* name, uint32_t flags,
                                        const SVector3& position, float referenceDistance,
                                        float volume, float rolloff, float maxDistance) = 0;
    /// The facade's audio system (borrowed), or null while it has none.
    virtual SAudioSystem* GetSceneAudioSystem() = 0;
    /// Nonzero while the ambient sounds of maps are switched off.
    virtual int32_t IsSceneAmbientSoundDisabled() = 0;
    /// The eye of the current camera, the one the audio listener stands at: 1 with `eye`
    /// written, or 0 (untouched) while no camera is shown.
    virtual int32_t GetSceneCameraEye(SVector3* eye) = 0;
    /// The state of `owner`'s sound `name` with `key` (-1 any) in the audio system (its
    /// GetSoundState): 0 playing or waiting for its file, 1 stopped or unknown (also without
    /// audio), 2 paused.
    virtual int32_t GetSceneSoundState(SGraphicObject* /*owner*/, const char* /*name*/,
                                       int32_t /*key*/) = 0;
    /// Stops `owner`'s sound of the file `name` with `key` (-1 any); nothing without audio.
    virtual void StopSceneOwnerSound(SGraphicObject* /*owner*/, const char* /*name*/,
                                     int32_t /*key*/) = 0;

protected:
    ~ISceneSound() = default;
};
