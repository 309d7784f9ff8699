#pragma once

#include "ui/third/cegui/base/String.h"

namespace CEGUI
{
/// Plays the UI's sound files by name (the engine's audio system behind it).
class SoundPlayer
{
public:
    SoundPlayer() = default;
    SoundPlayer(const SoundPlayer&) = delete;
    SoundPlayer& operator=(const SoundPlayer&) = delete;
    /// Scripts that hold the player find it dead.
    virtual ~SoundPlayer();

    virtual void play(const String& filename) = 0;
    virtual void stop(const String& filename) = 0;
    /// Pauses (nonzero `flag`) or resumes the file's sounds.
    virtual void pause(const String& filename, int flag) = 0;
    /// The volume of the sounds started afterwards.
    virtual void setVolume(float volume) = 0;
};
} // namespace CEGUI
