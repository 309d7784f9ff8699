#include "platform/voice/SPlatformAudioSessionRecorder.h"

#include <gtest/gtest.h>

#include <vector>

TEST(SPlatformAudioSessionRecorderTest, RecordsChangesInOrderAndKeepsTheLatest)
{
    using Session = SPlatformAudioSessionRecorder;
    Session& session = Session::Shared();
    session.ClearEvents();
    session.SetCategory(Session::CATEGORY_PLAY_AND_RECORD);
    session.SetActive(true);
    session.OverrideOutputToSpeaker(true);
    session.SetActive(false);
    const std::vector<Session::SEvent> expected = {
        {Session::EVENT_CATEGORY, Session::CATEGORY_PLAY_AND_RECORD},
        {Session::EVENT_ACTIVE, 1},
        {Session::EVENT_SPEAKER_OVERRIDE, 1},
        {Session::EVENT_ACTIVE, 0},
    };
    EXPECT_EQ(session.GetEvents(), expected);
    EXPECT_EQ(session.GetCategory(), Session::CATEGORY_PLAY_AND_RECORD);
    EXPECT_FALSE(session.IsActive());
    EXPECT_TRUE(session.IsSpeakerOverridden());

    for (uint32_t i = 0; i < Session::MAX_EVENTS + 10; ++i)
        session.SetCategory(i % 2 ? Session::CATEGORY_AMBIENT : Session::CATEGORY_PLAYBACK);
    const std::vector<Session::SEvent> kept = session.GetEvents();
    ASSERT_EQ(kept.size(), Session::MAX_EVENTS);
    EXPECT_EQ(kept.back().value, Session::CATEGORY_AMBIENT);
    session.ClearEvents();
}
