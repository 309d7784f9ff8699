#include "engine/audio/SAudioSystem.h"

#include <AL/al.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/engine/audio/TAudioFixture.h"
#include "tests/engine/audio/TStreamSupport.h"

namespace
{
// The audio system on the system's default device, OpenAL Soft's null backend: its mixer
// thread moves sources on in real time, and stops when the device is paused.
class SAudioSystemDevicePauseTest : public TAudioTest
{
protected:
    static constexpr const char* LONG = "audio/long.ogg";
    static constexpr const char* MUSIC = "MUSIC/pause.ogg";

    void BeforeInit() override { m_audio->SetDeviceOpener(nullptr); }

    std::vector<TZipEntry> Entries() override
    {
        std::vector<TZipEntry> entries = TAudioTest::Entries();
        // Long enough to play on through every step of a test.
        entries.push_back({LONG, TEncodeOgg(TTone(22050 * 30, 1, 22050), 1, 22050), 0});
        entries.push_back({"music/pause.ogg", TMusicOgg(30.0), 0});
        return entries;
    }

    int32_t Play(const char* name, int32_t key)
    {
        return m_audio->PlaySound(name, 0, 0, key, 0, 1.0f, 1.0f, -1.0f);
    }

    static ALint Offset(const SSourceChannel* channel)
    {
        ALint offset = -1;
        if (channel != nullptr)
            alGetSourcei(channel->source, AL_SAMPLE_OFFSET, &offset);
        return offset;
    }

    // Moves the test clock on by `milliseconds`, then runs a frame.
    void FrameAfter(uint32_t milliseconds)
    {
        m_now += milliseconds;
        STimeSetTestMilliSecondes(m_now);
        Frame(0.02f);
    }

    // A frame once nothing would have played for the idle time.
    void IdleFrame() { FrameAfter(SAudioSystem::DEVICE_IDLE_MS); }

    // Whether the channel's source moves on from where it stands now.
    static bool Advances(const SSourceChannel* channel)
    {
        const ALint from = Offset(channel);
        return TWaitFor([channel, from]() { return Offset(channel) > from; });
    }

    uint32_t m_now = START_MS;
};

TEST_F(SAudioSystemDevicePauseTest, TheDeviceStopsMixingOnceNothingHasPlayedForTheIdleTime)
{
    Frame(0.02f);
    EXPECT_EQ(m_audio->IsDevicePaused(), 0) << "the device has just opened";
    IdleFrame();
    EXPECT_EQ(m_audio->IsDevicePaused(), 1) << "nothing has played since";

    Loaded(LONG);
    Loaded(CLICK);
    ASSERT_EQ(Play(LONG, 1), 1);
    EXPECT_EQ(m_audio->IsDevicePaused(), 0);
    IdleFrame();
    EXPECT_EQ(m_audio->IsDevicePaused(), 0) << "a sound plays";
    EXPECT_TRUE(Advances(WithKey(1)));

    // A short sound plays to its end beside the long one; the device runs on.
    ASSERT_EQ(Play(CLICK, 2), 1);
    const SSourceChannel* click = WithKey(2);
    ASSERT_NE(click, nullptr);
    EXPECT_TRUE(TWaitFor([click]() { return State(click) == AL_STOPPED; }));
    IdleFrame();
    EXPECT_EQ(m_audio->IsDevicePaused(), 0);

    m_audio->StopSound(LONG, 1);
    Frame(0.02f);
    FrameAfter(SAudioSystem::DEVICE_IDLE_MS - 1);
    EXPECT_EQ(m_audio->IsDevicePaused(), 0) << "silent for less than the idle time";
    FrameAfter(1);
    EXPECT_EQ(m_audio->IsDevicePaused(), 1);

    // Played on the paused device, the sound runs to its end.
    ASSERT_EQ(Play(CLICK, 3), 1);
    EXPECT_EQ(m_audio->IsDevicePaused(), 0);
    click = WithKey(3);
    ASSERT_NE(click, nullptr);
    EXPECT_TRUE(TWaitFor([click]() { return State(click) == AL_STOPPED; }));
    FrameAfter(SAudioSystem::DEVICE_IDLE_MS - 1);
    EXPECT_EQ(m_audio->IsDevicePaused(), 0) << "the idle time counts from the play";
    EXPECT_EQ(WithKey(3), nullptr) << "the ended sound gave its channel back";
    FrameAfter(1);
    EXPECT_EQ(m_audio->IsDevicePaused(), 1);
}

TEST_F(SAudioSystemDevicePauseTest, APausedSoundLetsTheDevicePauseAndItsResumeMovesOn)
{
    struct Case
    {
        const char* what;
        void (*pause)(SAudioSystem* audio, int32_t pause);
    };
    const Case cases[] = {
        {"PauseSound",
         [](SAudioSystem* audio, int32_t pause) { audio->PauseSound(LONG, pause, 1); }},
        {"PauseAllSound", [](SAudioSystem* audio, int32_t pause) { audio->PauseAllSound(pause); }},
    };
    Loaded(LONG);
    for (const Case& c : cases)
    {
        ASSERT_EQ(Play(LONG, 1), 1) << c.what;
        const SSourceChannel* channel = WithKey(1);
        ASSERT_NE(channel, nullptr) << c.what;
        EXPECT_TRUE(Advances(channel)) << c.what;
        c.pause(m_audio, 1);
        IdleFrame();
        EXPECT_EQ(State(channel), AL_PAUSED) << c.what;
        EXPECT_EQ(m_audio->IsDevicePaused(), 1) << c.what;

        c.pause(m_audio, 0);
        EXPECT_EQ(m_audio->IsDevicePaused(), 0) << c.what;
        EXPECT_EQ(State(channel), AL_PLAYING) << c.what;
        EXPECT_TRUE(Advances(channel)) << c.what;
        IdleFrame();
        EXPECT_EQ(m_audio->IsDevicePaused(), 0) << c.what;
        m_audio->StopSound(LONG, 1);
    }
}

TEST_F(SAudioSystemDevicePauseTest, AMusicStartedOnThePausedDeviceStreamsAndKeepsItRunning)
{
    IdleFrame();
    ASSERT_EQ(m_audio->IsDevicePaused(), 1);
    ASSERT_EQ(Play(MUSIC, 5), 1);
    EXPECT_EQ(m_audio->IsDevicePaused(), 1) << "the music waits for its file";
    RunLoader();
    const SSourceChannel* channel = WithKey(5);
    ASSERT_NE(channel, nullptr);
    EXPECT_EQ(m_audio->IsDevicePaused(), 0);
    EXPECT_TRUE(Advances(channel));
    IdleFrame();
    EXPECT_EQ(m_audio->IsDevicePaused(), 0);
    EXPECT_TRUE(Advances(channel));

    m_audio->StopSound(MUSIC, 5);
    IdleFrame();
    EXPECT_EQ(m_audio->IsDevicePaused(), 1);
}
} // namespace
