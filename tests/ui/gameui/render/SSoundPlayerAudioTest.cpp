#include "ui/gameui/render/SSoundPlayer.h"

#include "tests/engine/audio/TAudioFixture.h"

// The UI's sound player on the real audio system (OpenAL's null backend): a sound it plays
// occupies a channel at the player's volume; a stop frees it. (The fixture sound lasts 0.1 s,
// so whether OpenAL still plays it is not asked.)
namespace
{
class SSoundPlayerAudioTest : public TAudioTest
{
};

TEST_F(SSoundPlayerAudioTest, APlayedSoundIsAPlayingChannelWithThePlayersVolume)
{
    Loaded(CLICK);
    CEGUI::SSoundPlayer player;
    player.setAudioSystem(m_audio);
    player.setVolume(0.5f);
    player.play(CLICK);
    const SSourceChannel* channel = WithKey(-1);
    ASSERT_NE(channel, nullptr);
    EXPECT_EQ(channel->volume, 0.5f);
    EXPECT_EQ(channel->inUse, 1u);

    player.stop(CLICK);
    Frame(0.0f);
    EXPECT_EQ(InUse(), 0u);
}
} // namespace
