/*
 * Puts a double in place of the audio system that turns play, stop and pause calls into text
 * lines, so one comparison checks the names, arguments and order of what the player sends. No
 * sound is made and no audio device is needed. A separate test looks at the player shared by the
 * whole program.
 */
#include "ui/gameui/render/SSoundPlayer.h"

#include "engine/audio/IAudioSystem.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

// The UI's sound player on a recording audio system: the exact calls, the volume of later
// plays, and what is dropped.
namespace
{
// "%g" drops trailing zeros, so 0.5 becomes "0.5" and 1 becomes "1", where std::to_string would
// give "0.500000".
std::string Text(float value)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%g", static_cast<double>(value));
    return text;
}

// The reference count is a fixed 1 and Release deletes nothing, so the object can live on a test's
// stack.
class TSoundAudio : public IAudioSystem
{
public:
    uint32_t AddRef() override { return 1; }
    uint32_t Release() override { return 1; }
    uint32_t GetRefCount() override { return 1; }
    int32_t Init(uint32_t, int32_t, int32_t, float) override { return 1; }
    // The line lists the arguments in parameter order: "click.wav 0 0 -1 0 0.5 1 -1" has key -1
    // and volume 0.5.
    int32_t PlaySound(const char* name, int32_t loop, int32_t unused, int32_t key,
                      int32_t loopPause, float volume, float unused1, float unused2) override
    {
        calls.push_back("PlaySound " + std::string(name) + " " + std::to_string(loop) + " " +
                        std::to_string(unused) + " " + std::to_string(key) + " " +
                        std::to_string(loopPause) + " " + Text(volume) + " " + Text(unused1) + " " +
                        Text(unused2));
        return 1;
    }
    int32_t PlayNodeSound(const char*, int32_t, int32_t, int32_t, uint32_t, float, float) override
    {
        return 1;
    }
    int32_t StopSound(const char* name, int32_t key) override
    {
        calls.push_back("StopSound " + std::string(name) + " " + std::to_string(key));
        return 1;
    }
    void IncreaseSound(const char*, int32_t, int32_t, int32_t, float) override {}
    void PauseSound(const char* name, int32_t pause, int32_t key) override
    {
        calls.push_back("PauseSound " + std::string(name) + " " + std::to_string(pause) + " " +
                        std::to_string(key));
    }
    void SetSoundVolumeFactor(float) override {}
    void PauseAllSound(int32_t) override {}
    void StopAllSound() override {}
    void SetMusicVolumeFactor(float) override {}
    float GetMusicVolumeFactor(int32_t) override { return 1.0f; }
    float GetSoundVolumeFactor(int32_t) override { return 1.0f; }
    void BeginInterruption() override {}
    void EndInterruption() override {}

    std::vector<std::string> calls;
};

TEST(SSoundPlayerTest, SoundsReachTheAudioSystemWithTheVolume)
{
    // Declared before the player, which is given its address, so it is destroyed after it.
    TSoundAudio audio;
    CEGUI::SSoundPlayer player;
    player.play("early.wav");
    player.stop("early.wav");
    player.pause("early.wav", 1);
    player.setAudioSystem(&audio);
    // Handing over the audio system does not replay what was asked earlier.
    EXPECT_TRUE(audio.calls.empty()) << "sounds before the audio system are dropped";

    player.play("");
    player.stop("");
    player.pause("", 1);
    EXPECT_TRUE(audio.calls.empty()) << "an empty name is ignored";

    player.play("click.wav");
    // Stands between two equal plays: the first goes out with volume 1, the second with 0.5.
    player.setVolume(0.5f);
    player.play("click.wav");
    player.stop("click.wav");
    player.pause("click.wav", 1);
    player.pause("click.wav", 0);
    // A name outside ASCII goes as UTF-8.
    player.play(CEGUI::String(reinterpret_cast<const CEGUI::utf8*>("\xC3\xA9t\xC3\xA9.ogg")));
    // Seven calls since the empty names give six lines, because setVolume sends nothing itself.
    // Stop and pause use the same key, -1, as the plays.
    EXPECT_EQ(
        (std::vector<std::string>{"PlaySound click.wav 0 0 -1 0 1 1 -1",
                                  "PlaySound click.wav 0 0 -1 0 0.5 1 -1", "StopSound click.wav -1",
                                  "PauseSound click.wav 1 -1", "PauseSound click.wav 0 -1",
                                  "PlaySound \xC3\xA9t\xC3\xA9.ogg 0 0 -1 0 0.5 1 -1"}),
        audio.calls);
}

TEST(SSoundPlayerTest, TheProgramsPlayerIsOneObject)
{
    EXPECT_EQ(&CEGUI::SSoundPlayer::Instance(), &CEGUI::SSoundPlayer::Instance());
    // No test here sets the shared player's volume, so 1 is its starting value; a test that
    // changed it would have to put it back.
    EXPECT_EQ(1.0f, CEGUI::SSoundPlayer::Instance().getVolume());
}
} // namespace
