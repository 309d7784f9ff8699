#include "platform/voice/SPlatformAudioSessionRecorder.h"

#include <gtest/gtest.h>

#include <vector>

TEST(SPlatformAudioSessionRecorderTest, RecordsChangesInOrderAndKeepsTheLatest)
{
    using Session = SPlatformAudioSessionRecorder;
    Session& session = Session::Shared();
    // Drops events left by earlier users of the shared session, as the log is compared as a whole
    // below.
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
    // Deactivating the session resets neither the category nor the speaker override.
    EXPECT_TRUE(session.IsSpeakerOverridden());

    // Overfills the log by 10. The last i is MAX_EVENTS + 9, which is odd only if the limit is
    // even: a limit of 8 would end on 17 and so on AMBIENT. With an odd limit the check of the
    // last event would have to expect PLAYBACK.
    for (uint32_t i = 0; i < Session::MAX_EVENTS + 10; ++i)
        session.SetCategory(i % 2 ? Session::CATEGORY_AMBIENT : Session::CATEGORY_PLAYBACK);
    const std::vector<Session::SEvent> kept = session.GetEvents();
    ASSERT_EQ(kept.size(), Session::MAX_EVENTS);
    EXPECT_EQ(kept.back().value, Session::CATEGORY_AMBIENT);
    session.ClearEvents();
}

namespace
{
struct TNotices
{
    std::vector<std::pair<int32_t, uint32_t>> seen;
    static void Observe(void* userData, SPlatformAudioSessionRecorder::Notice notice,
                        uint32_t value)
    {
        static_cast<TNotices*>(userData)->seen.emplace_back(notice, value);
    }
};
} // namespace

TEST(SPlatformAudioSessionRecorderTest, NotificationsReachObserversUntilRemoved)
{
    using Session = SPlatformAudioSessionRecorder;
    Session& session = Session::Shared();
    TNotices first;
    TNotices second;
    // The session keeps a pointer to an object on this test's stack, so both observers must be
    // removed before the test returns.
    const int32_t firstId = session.AddObserver(&TNotices::Observe, &first);
    const int32_t secondId = session.AddObserver(&TNotices::Observe, &second);
    EXPECT_GT(firstId, 0);
    EXPECT_NE(firstId, secondId);
    session.PostInterruption(Session::INTERRUPTION_BEGAN);
    session.RemoveObserver(firstId);
    session.PostRouteChange(Session::ROUTE_CHANGE_CATEGORY_CHANGE);
    session.RemoveObserver(secondId);
    // Posted with no observer of this test left, so it must show up in neither list.
    session.PostRouteChange(Session::ROUTE_CHANGE_OLD_DEVICE_UNAVAILABLE);
    using Seen = std::vector<std::pair<int32_t, uint32_t>>;
    EXPECT_EQ(first.seen, (Seen{{Session::NOTICE_INTERRUPTION, 1u}}));
    // The second observer outlives the first by one notice. The 3u is the reason passed to
    // PostRouteChange, handed on unchanged as the value.
    EXPECT_EQ(second.seen,
              (Seen{{Session::NOTICE_INTERRUPTION, 1u}, {Session::NOTICE_ROUTE_CHANGE, 3u}}));
}

TEST(SPlatformAudioSessionRecorderTest, RefusedCategoryLeavesTheCategory)
{
    using Session = SPlatformAudioSessionRecorder;
    Session& session = Session::Shared();
    EXPECT_EQ(session.SetCategory(Session::CATEGORY_AMBIENT), 0);
    // The result stays in force for later SetCategory calls until it is set again, so it has to go
    // back to 0 before other tests use the session.
    session.SetCategoryResult(-1);
    EXPECT_EQ(session.SetCategory(Session::CATEGORY_PLAY_AND_RECORD), -1);
    EXPECT_EQ(session.GetCategory(), Session::CATEGORY_AMBIENT);
    session.SetCategoryResult(0);
    EXPECT_EQ(session.SetCategory(Session::CATEGORY_PLAY_AND_RECORD), 0);
    EXPECT_EQ(session.GetCategory(), Session::CATEGORY_PLAY_AND_RECORD);
}
