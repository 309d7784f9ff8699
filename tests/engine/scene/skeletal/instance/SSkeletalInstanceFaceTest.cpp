// Facial actions: face tracks started from the configuration's vertex tracks, the default face
// kept playing and resting after a stop, tracks advanced and wrapped by the animation step, the
// hand-over to a "face" attachment, and the visible fade.
#include <gtest/gtest.h>

#include "engine/base/system/STime.h"
#include "engine/scene/skeletal/instance/face/SPoseTrackBlendChannel.h"
#include "tests/engine/scene/skeletal/TPoseCharacter.h"

namespace
{
// Each row steps a fresh track of length 0.5 at rate 1 by one time step, so the rows do not depend
// on one another. For 1.2 s, two lengths come off and 0.2 remains; 600 s is 1200 lengths, past the
// limit for wrapping, so the time goes back to 0.
TEST(SPoseTrackBlendChannelTest, TracksAdvanceWrapAndEnd)
{
    struct Case
    {
        int32_t loop;
        int32_t active;
        float seconds;
        int32_t alive;
        float time;
    };
    const Case cases[] = {
        {1, 1, 0.3f, 1, 0.3f},   // inside its length
        {1, 1, 1.2f, 1, 0.2f},   // wraps twice
        {1, 1, 600.0f, 1, 0.0f}, // beyond 1000 lengths: starts again
        {0, 1, 0.5f, 1, 0.5f},   // exactly at its length
        {0, 1, 0.6f, 0, 0.6f},   // over: ends
        {1, 0, 0.1f, 0, 0.0f},   // inactive: ends
    };
    for (const Case& c : cases)
    {
        SPoseTrackBlendChannel track;
        track.length = 0.5f;
        track.rate = 1.0f;
        track.loop = c.loop;
        track.active = c.active;
        EXPECT_EQ(c.alive, track.Advance(c.seconds)) << c.seconds;
        // Rows that end check only the return value; their time column (0.6 and 0.0) is not
        // compared.
        if (c.alive != 0)
        {
            EXPECT_NEAR(c.time, track.time, 1e-5f) << c.seconds;
        }
    }
}

class SSkeletalInstanceFaceTest : public ::testing::Test
{
protected:
    SSkeletalInstanceFaceTest()
    {
        Track("smile", 1.0f);
        // This length is also the wait after a stop: 1 s here is the 1000 ms between the clock
        // values used in the default face test.
        Track("rest", 1.0f);
        Track("blink", 0.5f);
        m_instance = m_character.MakeInstance();
        // Early in the process: a default face never stopped does not wait.
        STimeSetTestMilliSecondes(300);
    }
    // The clock is set through a free function, not on an object of the fixture, so it has to be
    // cleared or the test time would carry over into later tests.
    ~SSkeletalInstanceFaceTest() override { STimeClearTestClock(); }

    void Track(const char* name, float seconds)
    {
        SVertexTrack& track = m_character.Config->vertexTracks[TPoseCharacter::Crc(name)];
        track.name = name;
        track.duration = seconds;
    }
    // The names come out in track order, so comparing with this list checks the order and the
    // number of tracks as well as which ones play.
    static std::vector<std::string> Names(const SSkeletalInstance& instance)
    {
        std::vector<std::string> names;
        for (const SPoseTrackBlendChannel& track : instance.faceTracks.GetTracks())
            names.push_back(track.name);
        return names;
    }

    // The order of these members matters: the character is built from the host, and since
    // destruction runs in reverse, the instance pointer goes first and the host last.
    TSceneHost m_host;
    TPoseCharacter m_character{m_host, "face_owner", {-1, 0}};
    TObjectPtr<SSkeletalInstance> m_instance;
};

TEST_F(SSkeletalInstanceFaceTest, PlayingAddsOneTrackOfAKnownNameOnly)
{
    m_instance->PlayFacialAction("smile", 0, 0, 2.0f);
    // The repeat is ignored, not restarted: the rate checked below is still 2 from the first call,
    // not 1.
    m_instance->PlayFacialAction("smile", 0, 0, 1.0f);
    m_instance->PlayFacialAction("frown", 0, 0, 1.0f);
    m_instance->PlayFacialAction(nullptr, 0, 0, 1.0f);
    ASSERT_EQ(std::vector<std::string>{"smile"}, Names(*m_instance));
    EXPECT_EQ(1.0f, m_instance->faceTracks.GetTracks()[0].length);
    EXPECT_EQ(2.0f, m_instance->faceTracks.GetTracks()[0].rate);
    EXPECT_EQ(1, m_instance->faceTracks.GetTracks()[0].active);
    // Stop-all clears the others first.
    m_instance->PlayFacialAction("blink", 1, 1, 1.0f);
    EXPECT_EQ(std::vector<std::string>{"blink"}, Names(*m_instance));
    // A null name stops whatever is playing, whereas playing a null name adds nothing.
    m_instance->StopFacialAction(nullptr);
    EXPECT_TRUE(m_instance->faceTracks.GetTracks().empty());
}

TEST_F(SSkeletalInstanceFaceTest, TheDefaultFacePlaysThroughTheStepAndRestsAfterAStop)
{
    m_instance->SetDefaultFaceAction("rest");
    // By name it is never played.
    m_instance->PlayFacialAction("rest", 0, 0, 1.0f);
    EXPECT_TRUE(m_instance->faceTracks.GetTracks().empty());
    // Setting the default face starts nothing by itself; the animation step adds it, as a looping
    // track.
    m_instance->UpdateAnimation(0, 0.1f);
    ASSERT_EQ(std::vector<std::string>{"rest"}, Names(*m_instance));
    EXPECT_EQ(1, m_instance->faceTracks.GetTracks()[0].loop);

    // Another action stops the default face; it rests for its own length.
    STimeSetTestMilliSecondes(1000);
    // The stop-all argument is 0 here, yet the default face still gives way to the named action.
    m_instance->PlayFacialAction("smile", 0, 0, 1.0f);
    EXPECT_EQ(std::vector<std::string>{"smile"}, Names(*m_instance));
    STimeSetTestMilliSecondes(1999);
    // A step of zero seconds lets the default face be reconsidered without moving "smile", which
    // does not loop and would end after its 1 s. The stop came at 1000 ms, so 1999 is still
    // resting and 2000 is the first moment it may start again.
    m_instance->UpdateAnimation(0, 0.0f);
    EXPECT_EQ(std::vector<std::string>{"smile"}, Names(*m_instance));
    STimeSetTestMilliSecondes(2000);
    m_instance->UpdateAnimation(0, 0.0f);
    EXPECT_EQ((std::vector<std::string>{"smile", "rest"}), Names(*m_instance));

    // Switched off, the step stops it.
    m_instance->EnableDefaultFaceAction(0);
    m_instance->UpdateAnimation(0, 0.0f);
    EXPECT_EQ(std::vector<std::string>{"smile"}, Names(*m_instance));
}

TEST_F(SSkeletalInstanceFaceTest, TheStepAdvancesWrapsAndDropsTracks)
{
    m_instance->PlayFacialAction("blink", 1, 0, 1.0f);
    m_instance->PlayFacialAction("smile", 0, 0, 1.0f);
    // One step of 1.2 s covers both outcomes: the looping "blink" of 0.5 s wraps twice to 0.2,
    // while "smile", 1 s long and not looping, is over and is removed.
    m_instance->UpdateAnimation(0, 1.2f);
    ASSERT_EQ(std::vector<std::string>{"blink"}, Names(*m_instance));
    EXPECT_NEAR(0.2f, m_instance->faceTracks.GetTracks()[0].time, 1e-5f);
}

TEST_F(SSkeletalInstanceFaceTest, WithAFaceGroupTheTracksLiveOnTheFaceAttachments)
{
    TObjectPtr<SSkeletalInstance> face = m_character.MakeInstance();
    face->AddRef(); // the group's reference
    m_instance->attachGroups[TPoseCharacter::Crc("face")][TPoseCharacter::Crc("head")] = face.get();
    // Comparing addresses shows that the lookup returns the instance's own map entry and not a
    // copy; an empty or unknown name gives null.
    EXPECT_EQ(&m_instance->attachGroups[TPoseCharacter::Crc("face")],
              m_instance->FindAttachGroup("face"));
    EXPECT_EQ(nullptr, m_instance->FindAttachGroup(""));
    EXPECT_EQ(nullptr, m_instance->FindAttachGroup("wings"));
    m_instance->PlayFacialAction("smile", 0, 0, 1.0f);
    EXPECT_TRUE(m_instance->faceTracks.GetTracks().empty());
    EXPECT_EQ(std::vector<std::string>{"smile"}, Names(*face));
    m_instance->SetDefaultFaceAction("rest");
    // Only the carrier is stepped, yet the default face appears on the attachment, behind the
    // "smile" already there.
    m_instance->UpdateAnimation(0, 0.0f);
    EXPECT_TRUE(m_instance->faceTracks.GetTracks().empty());
    EXPECT_EQ((std::vector<std::string>{"smile", "rest"}), Names(*face));
    // Stopping by name on the carrier also reaches the attachment, and removes just that track.
    m_instance->StopFacialAction("smile");
    EXPECT_EQ(std::vector<std::string>{"rest"}, Names(*face));
}

TEST_F(SSkeletalInstanceFaceTest, TheVisibleFadeIsRefusedWhileLockedAndSkipsAShownOwner)
{
    SNodeFade* fade = m_instance->GetFade();
    // With this flag set the fade-out request is refused, which shows as a fade state still at 0.
    fade->flags = SNodeFade::DESTROY_WHEN_FADED;
    m_instance->SetVisibleFade(0, 1, 1.0f);
    EXPECT_EQ(0u, m_instance->fadeState);
    fade->flags = 0;
    // A value of 1 is already fully shown, so a fade-in has nothing to do and leaves both state
    // and flags untouched.
    fade->value = 1.0f;
    m_instance->SetVisibleFade(1, 1, 1.0f);
    EXPECT_EQ(0u, m_instance->fadeState);
    EXPECT_EQ(0, fade->flags);
    fade->value = 0.5f;
    // From a half-shown value the fade-in is accepted: state 2, with the value restarted from 0
    // instead of going on from 0.5. The zero duration still yields a finite rate, 2.
    m_instance->SetVisibleFade(1, 1, 0.0f);
    EXPECT_EQ(2u, m_instance->fadeState);
    EXPECT_EQ(0.0f, fade->value);
    EXPECT_EQ(2.0f, fade->rate);
    EXPECT_EQ(SNodeFade::FADING | SNodeFade::FADING_IN, fade->flags);
}
} // namespace
