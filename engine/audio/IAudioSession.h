#pragma once

#include <cstdint>

/// Called by the session with its user data and the interruption state (AUDIO_SESSION_BEGIN or
/// AUDIO_SESSION_END).
using SAudioInterruptionListener = void (*)(void* userData, uint32_t state);

/// Interruption state: another program took the audio output.
constexpr uint32_t AUDIO_SESSION_BEGIN = 1;
/// Interruption state: the output is ours again.
constexpr uint32_t AUDIO_SESSION_END = 0;

/// The platform's audio session: who owns the output and when it is taken away. Linux has none
/// (the host passes no session and the flag 0); tests give one to drive interruptions.
///
/// Threads: Initialize on the render thread; SetActive and SetAmbientCategory on the thread that
/// handles the interruption (the session's listener runs on the main thread).
class IAudioSession
{
public:
    /// Installs the interruption listener with its user data; 0, or the session's error code.
    virtual int32_t Initialize(SAudioInterruptionListener listener, void* userData) = 0;
    /// Activates (nonzero) or deactivates the session; 0, or the session's error code.
    virtual int32_t SetActive(int32_t active) = 0;
    /// Selects the ambient-sound category (mixes with other programs' audio); 0, or the error.
    virtual int32_t SetAmbientCategory() = 0;

protected:
    virtual ~IAudioSession() = default;
};
