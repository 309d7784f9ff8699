#include "client/gameios/voice/PlayerManager.h"

#include <gtest/gtest.h>

#include "tests/client/gameios/voice/TPlaybackFixture.h"

// No test factory: playback goes through an OpenAL Soft queue (the null backend in tests).
using PlayerManagerOpenALThreadsTest = TPlaybackFixture;

TEST_F(PlayerManagerOpenALThreadsTest, AShortFilePlaysToItsEnd)
{
    TStopCounter stops;
    // 0.4 s of sound: five buffers of 1,000 bytes and one of 400.
    PlayerManager::sharedManager()->playAudioWithFileName(WriteVoiceFile("voice.spx", 20), &stops);
    ASSERT_TRUE(stops.WaitFor(1));
    EXPECT_EQ(m_log.Count("audio queue play over"), 1u);
    EXPECT_EQ(m_log.Count("AudioQueueAllocateBuffer i = 3,result = 0"), 1u);
    EXPECT_EQ(stops.Count(), 1);
}
