/*
 * Runs SAudioSystem across two threads and checks that calls made on one take effect on the other,
 * in order. Once StartRender has set the host to threaded, a call is only posted, and the second
 * thread executes it in its loop. That thread owns the channels while it runs, so the tests follow
 * progress through atomic flags or the host's record of calls, and read the system directly only
 * after StopRender has joined it.
 */
#include "engine/audio/SAudioSystem.h"

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "tests/engine/audio/TAudioFixture.h"
#include "tests/engine/audio/TStreamSupport.h"

namespace
{
// The facade runs threaded: a render stand-in thread runs the posted
// commands, the loader's completions and the frame update, as the render
// thread does, and moves the loopback device on by one frame's output; the
// test thread is the logic thread.
class SAudioSystemThreadsTest : public TAudioTest
{
protected:
    // Output frames of one frame at 60 Hz.
    static constexpr uint32_t FRAME_OUTPUT = TLoopbackOpener::RATE / 60;

    std::vector<TZipEntry> Entries() override
    {
        std::vector<TZipEntry> entries = TAudioTest::Entries();
        entries.push_back({"music/bgm.ogg", TMusicOgg(2.25), 0});
        return entries;
    }

    // The thread uses the system, loader, host and device, so it has to be joined before the base
    // class takes them down. This also covers a test that left early through a failed ASSERT.
    void TearDown() override
    {
        StopRender();
        TAudioTest::TearDown();
    }

    void StartRender()
    {
        // Set before the thread starts, so that every later call from the test is posted. Files a
        // test wants ready must be loaded before this point.
        m_host.m_threaded.store(1);
        m_render = std::thread(
            [this]()
            {
                while (!m_stop.load())
                {
                    m_host.RunPosted();
                    m_loader.ProcessTasks(1);
                    m_opener.Render(FRAME_OUTPUT);
                    Frame(0.016f);
                    // The flags stay set once raised, because a short sound may begin and end
                    // between two looks by the test thread.
                    if (WithKey(5) != nullptr)
                        m_keyFivePlays.store(true);
                    // Before the music starts, its key is missing and the slot is 0 as well, just
                    // as at the end. The end therefore counts only after the music has been seen
                    // playing.
                    const bool music = WithKey(6) != nullptr;
                    if (music)
                        m_musicPlayed.store(true);
                    else if (m_musicPlayed.load() && m_audio->GetStreamChannel(0).slot == 0)
                        m_musicEnded.store(true);
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                }
                // Runs what was posted after the last pass of the loop, so no command is left over
                // when the thread is joined.
                m_host.RunPosted();
            });
    }

    // May be called twice, by the test and again by TearDown, since a joined thread is no longer
    // joinable. The stop flag stays set, so a fixture starts its thread once.
    void StopRender()
    {
        m_stop.store(true);
        if (m_render.joinable())
            m_render.join();
    }

    // Waits until the condition holds, for 60 s at most.
    template <class F> bool WaitFor(F condition)
    {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!condition())
        {
            // Gives up with false so that a stuck thread fails the test instead of hanging it.
            if (std::chrono::steady_clock::now() > limit)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    std::thread m_render;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_keyFivePlays{false};
    std::atomic<bool> m_musicPlayed{false};
    std::atomic<bool> m_musicEnded{false};
};

TEST_F(SAudioSystemThreadsTest, OperationsPostedByTheLogicThreadRunInCallOrder)
{
    Loaded(CLICK);
    StartRender();
    // Looped, so that no click ends by itself however slowly the render thread runs.
    for (int32_t key : {1, 2, 3})
        EXPECT_EQ(m_audio->PlaySound(CLICK, 1, 0, key, 0, 1.0f, 1.0f, -1.0f), 1);
    m_audio->SetSoundVolumeFactor(0.5f);
    m_audio->PauseSound(CLICK, 1, 2);
    EXPECT_EQ(m_audio->StopSound(CLICK, 1), 1);
    m_audio->PlayNodeSound(CLICK, 0, 9, 0, 1, 1.0f, 0.0f); // no such node
    m_audio->SetMusicVolumeFactor(0.2f);
    // The large value keeps the fade on key 3 going until the checks at the end.
    m_audio->IncreaseSound(CLICK, 100000, 0, 3, 0.0f);
    m_audio->PauseAllSound(0);
    // The PauseAllSound(0) before it lifts the first pause of key 2, so key 2 ends up paused only
    // if this call runs last.
    m_audio->PauseSound(CLICK, 1, 2);
    const std::vector<std::string> calls = {
        "PlaySound",     "PlaySound",     "PlaySound",     "SetSoundVolumeFactor",
        "PauseSound",    "StopSound",     "PlayNodeSound", "SetMusicVolumeFactor",
        "IncreaseSound", "PauseAllSound", "PauseSound"};
    // Waits for the executed calls, not the posted ones, because the channels change only on
    // execution.
    ASSERT_TRUE(WaitFor([this, &calls]() { return m_host.Executed().size() == calls.size(); }));
    StopRender();

    EXPECT_EQ(m_host.Posted(), calls);
    EXPECT_EQ(m_host.Executed(), calls);
    // Key 1 is missing only if its stop ran after its play; the other way round the loop would
    // still be playing.
    EXPECT_EQ(WithKey(1), nullptr);
    ASSERT_NE(WithKey(2), nullptr);
    EXPECT_EQ(WithKey(2)->paused, 1u);
    ASSERT_NE(WithKey(3), nullptr);
    EXPECT_EQ(WithKey(3)->fading, 1u);
    EXPECT_EQ(m_audio->GetSoundVolumeFactor(0), 0.5f);
    EXPECT_EQ(m_audio->GetMusicVolumeFactor(0), 0.2f);
}

TEST_F(SAudioSystemThreadsTest, NamesThatDoNotFitARecordAreNotPosted)
{
    StartRender();
    // The name has 6 + 60 + 4 = 70 characters and is refused at the call, before anything is
    // posted. The 63 of the shorter name below still fit.
    const std::string longName = "audio/" + std::string(60, 'x') + ".ogg";
    EXPECT_EQ(m_audio->PlaySound(longName.c_str(), 0, 0, 1, 0, 1.0f, 1.0f, -1.0f), 0);
    EXPECT_EQ(m_audio->PlaySound(nullptr, 0, 0, 1, 0, 1.0f, 1.0f, -1.0f), 0);
    EXPECT_EQ(m_audio->StopSound(longName.c_str(), 1), 1);
    m_audio->IncreaseSound(nullptr, 1, 1, 1, 0.0f);
    const std::string fits = "audio/" + std::string(53, 'x') + ".ogg"; // 63 characters
    EXPECT_EQ(m_audio->PlaySound(fits.c_str(), 0, 0, 1, 0, 1.0f, 1.0f, -1.0f), 1);
    EXPECT_EQ(m_host.Posted(), std::vector<std::string>{"PlaySound"});
    ASSERT_TRUE(WaitFor([this]() { return m_host.Executed().size() == 1; }));
    StopRender();
    EXPECT_NE(m_audio->LoadAudioFile(fits.c_str()), nullptr);
}

TEST_F(SAudioSystemThreadsTest, ASoundLoadedOnTheLoaderThreadPlaysOnTheRenderThread)
{
    // Restarts the loader with a thread of its own, so reading the file, completing it and making
    // the call happen on three different threads.
    m_loader.Stop();
    ASSERT_EQ(m_loader.Start(), 1);
    StartRender();
    EXPECT_EQ(m_audio->PlaySound(OTHER, 0, 0, 5, 0, 1.0f, 1.0f, -1.0f), 1);
    ASSERT_TRUE(WaitFor([this]() { return m_keyFivePlays.load(); }));
    StopRender();
    EXPECT_EQ(m_audio->LoadAudioFile(OTHER)->IsLoaded(), 1);
    EXPECT_TRUE(m_audio->GetDelayedSounds().empty());
}
TEST_F(SAudioSystemThreadsTest, AMusicPostedByTheLogicThreadStreamsToItsEnd)
{
    m_loader.Stop();
    ASSERT_EQ(m_loader.Start(), 1);
    StartRender();
    // Key 6 is the one the render loop watches for the music flags.
    EXPECT_EQ(m_audio->PlaySound("MUSIC/bgm.ogg", 0, 0, 6, 0, 1.0f, 1.0f, -1.0f), 1);
    ASSERT_TRUE(WaitFor([this]() { return m_musicPlayed.load(); }));
    ASSERT_TRUE(WaitFor([this]() { return m_musicEnded.load(); }));
    StopRender();
    // The music has played to its end, yet its file was never loaded as a whole: it was streamed,
    // and its stream slot is free again.
    EXPECT_EQ(m_audio->LoadAudioFile("bgm.ogg")->IsLoaded(), 0);
    EXPECT_EQ(m_audio->GetOggStream()->IsSlotInUse(0), 0);
}
} // namespace
