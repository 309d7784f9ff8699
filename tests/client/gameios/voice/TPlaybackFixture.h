/*
 * Turns callbacks that may come from other threads into blocking waits, and produces real voice
 * files for playback tests. In both helpers the callback changes a value under a mutex and
 * notifies, while the waiting side checks that value under the same mutex. The player is shared
 * between tests, so the fixture detaches its delegate and stops it after each one.
 */
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>

#include "client/gameios/voice/EncapsulatingDelegate.h"
#include "client/gameios/voice/Encapsulator.h"
#include "client/gameios/voice/PlayerManager.h"
#include "client/gameios/voice/PlayingDelegate.h"
#include "tests/client/gameios/voice/TVoiceFiles.h"
#include "tests/client/gameios/voice/TVoiceLogCapture.h"
#include "tests/engine/base/support/TTempDir.h"

// Counts playingStoped reports, from any thread.
class TStopCounter final : public PlayingDelegate
{
public:
    void playingStoped() override
    {
        std::lock_guard<std::mutex> guard(m_lock);
        ++m_count;
        m_changed.notify_all();
    }
    // Waits (at most 30 s) until `count` reports came; true when they did.
    bool WaitFor(int count)
    {
        // The count is not reset, so after WaitFor(1) the next stop needs WaitFor(2).
        std::unique_lock<std::mutex> lock(m_lock);
        return m_changed.wait_for(lock, std::chrono::seconds(30), [&] { return m_count >= count; });
    }
    int Count()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_count;
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    int m_count = 0;
};

// Writes voice files through the writer and leaves the shared player idle after each test.
class TPlaybackFixture : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // The delegate goes first: a delegate local to the test body is already destroyed here, so
        // a report caused by stopPlaying must not reach it.
        PlayerManager* manager = PlayerManager::sharedManager();
        manager->setDelegate(nullptr);
        manager->stopPlaying();
    }

    // A voice file of `frames` frames of generated PCM, written by the writer.
    std::string WriteVoiceFile(const std::string& name, size_t frames)
    {
        struct TEnd final : EncapsulatingDelegate
        {
            std::mutex lock;
            std::condition_variable changed;
            bool over = false;
            void encapsulatingOver() override
            {
                std::lock_guard<std::mutex> guard(lock);
                over = true;
                changed.notify_all();
            }
        } end;
        const std::string path = m_dir / name;
        // Declared after end, so the writer is destroyed before the delegate it was given.
        Encapsulator writer(path);
        writer.setDelegate(&end);
        writer.prepareForEncapsulating();
        const std::string pcm = TVoiceFiles::MakePcm(frames);
        writer.inputPCMDataFromBuffer(pcm.data(), static_cast<uint32_t>(pcm.size()));
        writer.stopEncapsulating(false);
        std::unique_lock<std::mutex> lock(end.lock);
        // The predicate is checked before sleeping, so a report given earlier still counts. A
        // timeout fails the test, yet the path is still returned.
        EXPECT_TRUE(end.changed.wait_for(lock, std::chrono::seconds(30), [&] { return end.over; }));
        return path;
    }

    TTempDir m_dir;
    TVoiceLogCapture m_log;
};
