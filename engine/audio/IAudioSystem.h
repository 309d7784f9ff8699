#pragma once

#include <cstdint>

#include "engine/base/core/ITolvek.h"

/// The audio interface of the engine: sounds (files under an AUDIO/ folder) and music (under
/// MUSIC/, or any other name ending in ".ogg") played on a fixed set of channels, addressed by
/// file name and a caller-chosen key (-1 none). Implemented once by SAudioSystem.
///
/// Threads: Init, the getters and the interruption operations as their implementation says;
/// operations 4 to 12 from any thread (they are posted to the render thread when the graphics
/// facade runs one).
class IAudioSystem : public ITolvek
{
public:
    /// Opens the output device with at most `sourceCount` channels; 1, or 0 when no device,
    /// context or channel could be made (every other operation then does nothing).
    virtual int32_t Init(uint32_t sourceCount, int32_t unused, int32_t useAudioSession,
                         float distanceScale) = 0;
    /// Plays a 2-D sound or music once or looping, tagged with `key`; 1 when accepted (or
    /// posted), 0 for a null or empty name, before Init or for a file that cannot play.
    virtual int32_t PlaySound(const char* name, int32_t loop, int32_t unused, int32_t key,
                              int32_t loopPause, float volume, float unused1, float unused2) = 0;
    /// Plays the sound of a scene node (`mode` 1: only over lower priorities, 2: only when the
    /// node is silent); 1.
    virtual int32_t PlayNodeSound(const char* name, int32_t loop, int32_t nodeId, int32_t mode,
                                  uint32_t priority, float volume, float unused) = 0;
    /// Stops the file's sounds started with `key` (-1 any) and drops their waiting requests; 1
    /// when posted, for a null name and before Init, else whether something was stopped.
    virtual int32_t StopSound(const char* name, int32_t key) = 0;
    /// Fades the file's sound with `key` (-1 any) to `targetVolume` over `milliseconds`,
    /// stopping it at the end when `stopAtEnd` is set and the target is 0 or less.
    virtual void IncreaseSound(const char* name, int32_t milliseconds, int32_t stopAtEnd,
                               int32_t key, float targetVolume) = 0;
    /// Pauses (nonzero) or resumes the file's sounds started with `key`.
    virtual void PauseSound(const char* name, int32_t pause, int32_t key) = 0;
    /// Sets the factor of every sound's gain and applies it to the playing sounds.
    virtual void SetSoundVolumeFactor(float factor) = 0;
    /// Pauses (nonzero) or resumes every sound; sounds started while paused start paused.
    virtual void PauseAllSound(int32_t pause) = 0;
    /// Stops every sound and drops every waiting request.
    virtual void StopAllSound() = 0;
    /// Sets the factor of every music's gain and applies it to the playing music.
    virtual void SetMusicVolumeFactor(float factor) = 0;
    /// 1.0 when `flag` is nonzero, else the music factor.
    virtual float GetMusicVolumeFactor(int32_t flag) = 0;
    /// 1.0 when `flag` is nonzero, else the sound factor.
    virtual float GetSoundVolumeFactor(int32_t flag) = 0;
    /// The system's audio was interrupted: the output is suspended until EndInterruption.
    virtual void BeginInterruption() = 0;
    /// The interruption ended: the output resumes.
    virtual void EndInterruption() = 0;

protected:
    ~IAudioSystem() override = default;
};
