#pragma once

#include "ui/third/cegui/system/SoundPlayer.h"

class IAudioSystem;

namespace CEGUI
{
/// The UI's sounds on the engine's audio system. Sounds asked for before the UI manager hands
/// over the audio system are dropped. Main (UI) thread only.
class SSoundPlayer : public SoundPlayer
{
public:
    /// The program's player, made on first use.
    static SSoundPlayer& Instance();

    SSoundPlayer() = default;

    void play(const String& filename) override;
    void stop(const String& filename) override;
    void pause(const String& filename, int flag) override;
    /// Applies to sounds started afterwards.
    void setVolume(float volume) override { d_volume = volume; }

    /// Not owned; null drops every sound.
    void setAudioSystem(IAudioSystem* audio) { d_audio = audio; }
    float getVolume() const { return d_volume; }

private:
    bool canPlay(const String& filename) const { return d_audio != nullptr && !filename.empty(); }

    IAudioSystem* d_audio = nullptr;
    float d_volume = 1.0f;
};
} // namespace CEGUI
