/*
 * Drives an SAudioSystem whose Init fails, then calls the public operations on it and checks that
 * they refuse quietly. The driver setting has to be in the environment before Init opens a device,
 * so it comes first. The log is emptied once after Init, which separates the start-up messages
 * from the silence required later.
 */
#include "engine/audio/SAudioSystem.h"

#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/engine/audio/TAudioFakes.h"
#include "tests/engine/base/resource/TResourceFakes.h"

namespace
{
// This program's OpenAL finds no backend: no device opens.
TEST(SAudioSystemNoBackendTest, InitFailsAndEveryOperationDoesNothing)
{
    setenv("ALSOFT_DRIVERS", "tolvek-no-such-backend", 1);
    TResourceHost resources;
    TAudioHost host;
    SAudioSystem* audio = new SAudioSystem(&host);
    EXPECT_EQ(audio->Init(32, 0, 0, 1.0f), 0);
    const std::vector<std::string> lines = resources.TakeLines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "Tolvek Graphic AudioSystem:Not Support Default Device");
    EXPECT_EQ(lines[1], "Tolvek Graphic AudioSystem:Create device failed");
    EXPECT_EQ(lines[2].rfind("Tolvek Graphic AudioSystem:", 0), 0u);
    EXPECT_EQ(audio->IsInitialised(), 0);
    EXPECT_TRUE(audio->GetChannels().empty());

    // The refusals differ by call: PlaySound and LoadAudioFile report 0 and nullptr, while
    // StopSound and PlayNodeSound return 1. The state query also gives 1, the answer for a sound
    // that is not playing.
    EXPECT_EQ(audio->PlaySound("audio/ui/click.ogg", 0, 0, -1, 0, 1.0f, 1.0f, -1.0f), 0);
    EXPECT_EQ(audio->StopSound("audio/ui/click.ogg", -1), 1);
    EXPECT_EQ(audio->PlayNodeSound("audio/ui/click.ogg", 0, 1, 0, 1, 1.0f, 0.0f), 1);
    EXPECT_EQ(audio->LoadAudioFile("audio/ui/click.ogg"), nullptr);
    EXPECT_EQ(audio->GetSoundStateByName("audio/ui/click.ogg", -1), 1);
    audio->IncreaseSound("audio/ui/click.ogg", 10, 1, -1, 0.0f);
    audio->PauseAllSound(1);
    audio->StopAllSound();
    audio->MuteAll(1);
    audio->Update(SVector3{}, SVector3{0, 1, 0}, SVector3{0, 0, -1}, 0.1f);
    audio->BeginInterruption();
    audio->EndInterruption();
    EXPECT_EQ(audio->GetCachedFileCount(), 0u);
    EXPECT_EQ(audio->GetSoundVolumeFactor(0), 0.7f);
    EXPECT_EQ(resources.TakeLines(), std::vector<std::string>{}) << "silent";
    audio->Release();
}
} // namespace
