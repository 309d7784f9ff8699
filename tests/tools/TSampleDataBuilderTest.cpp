#include "tools/TSampleDataBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/launcher/SPlatformLauncherSound.h"

// The sample's mini-game sounds are where the launcher loads them from and play on the launcher
// screen's players.
TEST(TSampleDataBuilderTest, TheMiniGameSoundsPlayOnTheLauncherScreensPlayers)
{
    const auto sounds = TSampleDataBuilder::LauncherSounds();
    std::vector<std::string> paths;
    for (const auto& sound : sounds)
    {
        SCOPED_TRACE(sound.first);
        paths.push_back(sound.first);
        SPlatformAudioStreamDescription format;
        std::vector<uint8_t> pcm;
        std::string error;
        ASSERT_EQ(1, SPlatformLauncherSound::ParseWav(sound.second, &format, &pcm, &error))
            << error;
        EXPECT_EQ(1u, format.channelsPerFrame);
        EXPECT_EQ(16u, format.bitsPerChannel);
        const double seconds = static_cast<double>(pcm.size() / 2) / format.sampleRate;
        EXPECT_GT(seconds, 0.02);
        EXPECT_LT(seconds, 1.0);
        // Audible: some sample reaches a quarter of full scale.
        int32_t loudest = 0;
        for (size_t i = 0; i + 1 < pcm.size(); i += 2)
        {
            int16_t sample = 0;
            std::memcpy(&sample, &pcm[i], sizeof(sample));
            loudest = std::max(loudest, std::abs(static_cast<int32_t>(sample)));
        }
        EXPECT_GT(loudest, 8192);
    }
    EXPECT_EQ((std::vector<std::string>{"resbase/sounds/xt_game_click.wav",
                                        "resbase/sounds/xt_game_exp.wav",
                                        "resbase/sounds/xt_game_vocie.wav"}),
              paths);
}
