#pragma once

#include <cstdint>

/// Stops and restarts the mixing of an OpenAL output device (ALC_SOFT_pause_device), so that a
/// device with nothing to play keeps no mixer thread awake. A device without the extension, or
/// one that refuses it (a loopback device), is never paused: Pause and Resume do nothing then.
///
/// Threads: the caller serialises every call (the audio system holds its lock).
class SAudioDevicePause
{
public:
    /// Looks the extension up on `device` (ALCdevice*; null detaches); the device runs.
    void Attach(void* device);
    /// Forgets the device, before it closes.
    void Detach();
    /// Stops the device's mixing; 1 when it is paused now, 0 when it cannot pause.
    int32_t Pause();
    /// Starts the device's mixing again when it was paused.
    void Resume();
    /// 1 while the device's mixing is stopped.
    int32_t IsPaused() const { return m_paused; }

private:
    void* m_device = nullptr; // ALCdevice*, not owned
    // The extension's entry points as alcGetProcAddress gives them (LPALCDEVICEPAUSESOFT,
    // LPALCDEVICERESUMESOFT); null without the extension.
    void* m_pause = nullptr;
    void* m_resume = nullptr;
    int32_t m_paused = 0;
};
