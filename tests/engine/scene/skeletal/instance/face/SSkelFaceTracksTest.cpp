// The face tracks of one instance on their own: one active track per name, the default face's
// rest after a removal, removal by name or all, and advancing in start order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/system/STime.h"
#include "engine/scene/skeletal/instance/face/SSkelFaceTracks.h"

namespace
{
class SSkelFaceTracksTest : public ::testing::Test
{
protected:
    SSkelFaceTracksTest() { STimeSetTestMilliSecondes(1000); }
    ~SSkelFaceTracksTest() override { STimeClearTestClock(); }

    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const SPoseTrackBlendChannel& track : m_tracks.GetTracks())
            names.push_back(track.name);
        return names;
    }

    SSkelFaceTracks m_tracks;
};

TEST_F(SSkelFaceTracksTest, StartsOneActiveTrackPerNameWithItsValues)
{
    m_tracks.Start("smile", 1.5f, 1, 2.0f);
    m_tracks.Start("smile", 3.0f, 0, 4.0f);
    m_tracks.Start("blink", 0.5f, 0, 1.0f);
    ASSERT_EQ((std::vector<std::string>{"smile", "blink"}), Names());
    const SPoseTrackBlendChannel& smile = m_tracks.GetTracks()[0];
    EXPECT_EQ(1.5f, smile.length);
    EXPECT_EQ(2.0f, smile.rate);
    EXPECT_EQ(1, smile.loop);
    EXPECT_EQ(1, smile.active);
    EXPECT_EQ(0.0f, smile.time);
}

// The default face waits its own length (in milliseconds of the clock) after a removal; other
// names never wait.
TEST_F(SSkelFaceTracksTest, DefaultFaceRestsForItsLengthAfterRemoval)
{
    m_tracks.SetDefaultAction("rest");
    m_tracks.Start("rest", 0.5f, 1, 1.0f);
    STimeSetTestMilliSecondes(2000);
    m_tracks.Remove("rest");
    EXPECT_EQ(2000u, m_tracks.GetDefaultStopTime());
    EXPECT_TRUE(m_tracks.GetTracks().empty());

    struct Case
    {
        uint32_t now;
        const char* name;
        size_t count;
    };
    const Case cases[] = {
        {2499, "rest", 0},  // 499 ms of its 500
        {2499, "smile", 1}, // not the default face
        {2500, "rest", 1},  // rested
    };
    for (const Case& c : cases)
    {
        SSkelFaceTracks tracks = m_tracks;
        STimeSetTestMilliSecondes(c.now);
        tracks.Start(c.name, 0.5f, 1, 1.0f);
        EXPECT_EQ(c.count, tracks.GetTracks().size()) << c.now << " " << c.name;
    }
}

// Reset forgets the stop time, Clear keeps it; both drop the tracks and the default face.
TEST_F(SSkelFaceTracksTest, ResetForgetsTheStopTimeClearKeepsIt)
{
    m_tracks.SetDefaultAction("rest");
    m_tracks.Start("smile", 1.0f, 0, 1.0f);
    m_tracks.Remove("rest");
    SSkelFaceTracks cleared = m_tracks;
    cleared.Clear();
    EXPECT_EQ(1000u, cleared.GetDefaultStopTime());
    EXPECT_EQ("", cleared.GetDefaultAction());
    EXPECT_TRUE(cleared.GetTracks().empty());
    m_tracks.Reset();
    EXPECT_EQ(0u, m_tracks.GetDefaultStopTime());
    EXPECT_EQ("", m_tracks.GetDefaultAction());
    EXPECT_TRUE(m_tracks.GetTracks().empty());
}

TEST_F(SSkelFaceTracksTest, RemovesTheFirstOfTheNameOrAll)
{
    m_tracks.Start("smile", 1.0f, 0, 1.0f);
    m_tracks.Start("blink", 1.0f, 0, 1.0f);
    m_tracks.Start("frown", 1.0f, 0, 1.0f);
    m_tracks.Remove("blink");
    EXPECT_EQ((std::vector<std::string>{"smile", "frown"}), Names());
    m_tracks.Remove("absent");
    EXPECT_EQ((std::vector<std::string>{"smile", "frown"}), Names());
    EXPECT_EQ(0u, m_tracks.GetDefaultStopTime()) << "no default face: nothing stamped";
    m_tracks.Remove(nullptr);
    EXPECT_TRUE(m_tracks.GetTracks().empty());
}

// Advancing drops the tracks that end and keeps the others in start order with their times.
TEST_F(SSkelFaceTracksTest, AdvanceDropsEndedTracksInOrder)
{
    m_tracks.Start("short", 0.25f, 0, 1.0f);
    m_tracks.Start("loop", 0.25f, 1, 1.0f);
    m_tracks.Start("long", 1.0f, 0, 2.0f);
    m_tracks.Advance(0.3f);
    ASSERT_EQ((std::vector<std::string>{"loop", "long"}), Names());
    EXPECT_NEAR(0.05f, m_tracks.GetTracks()[0].time, 1e-5f);
    EXPECT_NEAR(0.6f, m_tracks.GetTracks()[1].time, 1e-5f);
    m_tracks.Advance(0.3f);
    EXPECT_EQ((std::vector<std::string>{"loop"}), Names());
}

TEST_F(SSkelFaceTracksTest, HeapBytesCountTrackCapacityAndNames)
{
    m_tracks.SetDefaultAction("rest");
    m_tracks.Start("smile", 1.0f, 0, 1.0f);
    const size_t expected = m_tracks.GetTracks().capacity() * sizeof(SPoseTrackBlendChannel) +
                            std::string("smile").size() + std::string("rest").size();
    EXPECT_EQ(expected, m_tracks.GetHeapBytes());
}
} // namespace
