/*
 * Drives the shared recorder through start, stop, cancel and failure, and checks which reports
 * reach its delegate and in what order. Time moves when a test advances m_loop and audio comes in
 * through Deliver, so a length such as 1.0 s can be compared exactly. The finish report arrives in
 * the writer's task, so the delegate collects events under a mutex and the tests wait for a number
 * of them. Holding that report keeps the writer busy, which sets up the refused start.
 */
#include "client/gameios/voice/RecorderManager.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

#include "client/gameios/voice/RecordingDelegate.h"
#include "tests/client/gameios/voice/TVoiceServiceFixture.h"

namespace
{
// The recorder's reports, from any thread; it may answer the level reports.
class TRecordingEvents final : public RecordingDelegate
{
public:
    void recordingStopped() override { Add("stopped"); }
    void recordingTimeout() override { Add("timeout"); }
    void recordingFailed(const std::string& message) override
    {
        Add("failed:" + message);
        // Cancelling from inside the report brings the "stopped" that follows "failed:" in the
        // last test. Add has released m_lock by now, so recordingStopped can take it even on this
        // same thread.
        RecorderManager::sharedManager()->cancelRecording();
    }
    void recordingFinishedWithFileName(const std::string& path, double time) override
    {
        // Added before the wait below, so WaitFor sees the finish while the writer is still held
        // in this call. std::to_string prints six decimals: one second reads 1.000000.
        Add("finished:" + path + ":" + std::to_string(time));
        // Holds the writer's task here while the test says so.
        std::unique_lock<std::mutex> lock(m_lock);
        m_changed.wait_for(lock, std::chrono::seconds(30), [&] { return !m_hold; });
    }
    void Hold(bool hold)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_hold = hold;
        // A held writer and a WaitFor caller may sleep on the same condition variable, so waking
        // just one could pick the wrong one.
        m_changed.notify_all();
    }
    bool answersLevelMeterChanged() const override { return answersLevel; }
    void levelMeterChanged(float peak) override
    {
        std::lock_guard<std::mutex> guard(m_lock);
        peaks.push_back(peak);
    }
    // Waits (30 s at most) until `count` reports came; a copy of them.
    std::vector<std::string> WaitFor(size_t count)
    {
        std::unique_lock<std::mutex> lock(m_lock);
        // If the time runs out, the events so far are returned and the caller's comparison fails
        // instead of the test hanging.
        m_changed.wait_for(lock, std::chrono::seconds(30),
                           [&] { return m_events.size() >= count; });
        return m_events;
    }

    // Read without m_lock, so set it before startRecording.
    bool answersLevel = false;
    std::vector<float> peaks;

private:
    void Add(const std::string& event)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_events.push_back(event);
        m_changed.notify_all();
    }
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<std::string> m_events;
    bool m_hold = false;
};

class RecorderManagerThreadsTest : public TVoiceServiceFixture
{
protected:
    void SetUp() override
    {
        TVoiceServiceFixture::SetUp();
        m_recorder->setMainLoop(&m_loop);
        m_recorder->setDelegate(&m_recording);
    }

    // A held report would keep the writer busy past the fixture's wait for it.
    void TearDown() override
    {
        m_recording.Hold(false);
        TVoiceServiceFixture::TearDown();
    }

    RecorderManager* m_recorder = RecorderManager::sharedManager();
    TRecordingEvents m_recording;
};

TEST_F(RecorderManagerThreadsTest, CancelledRecordingIsNeverFinished)
{
    const std::string first = m_dir / "first";
    const std::string second = m_dir / "second";
    ASSERT_EQ(m_recorder->startRecording(first), RecorderManager::START_OK);
    ASSERT_EQ(Deliver(2), 2u);
    m_recorder->cancelRecording();
    EXPECT_FALSE(m_recorder->isWriterBusy());
    // The next recording is the only one that finishes.
    ASSERT_EQ(m_recorder->startRecording(second), RecorderManager::START_OK);
    ASSERT_EQ(Deliver(1), 1u);
    m_loop.Advance(500);
    m_recorder->stopRecordingDelay();
    // The tail lasts 500 ms: at 499 a buffer is still taken, and one millisecond later the
    // recording ends. 500 ms before the stop plus 500 ms of tail give the 1.000000 below.
    m_loop.Advance(499);
    EXPECT_EQ(Deliver(1), 1u); // the tail still captures
    m_loop.Advance(1);
    // The first "stopped" belongs to the cancel, the second to the normal end; no finish names the
    // first file.
    EXPECT_EQ(m_recording.WaitFor(3),
              (std::vector<std::string>{"stopped", "stopped", "finished:" + second + ":1.000000"}));
    EXPECT_EQ(m_recorder->recordedTimeInterval(), 1.0);
}

TEST_F(RecorderManagerThreadsTest, StartWhileTheLastFileIsCompletedIsRefusedBeforeAnythingChanges)
{
    const std::string first = m_dir / "first";
    m_recording.Hold(true);
    ASSERT_EQ(m_recorder->startRecording(first), RecorderManager::START_OK);
    ASSERT_EQ(Deliver(2), 2u);
    m_loop.Advance(1000);
    m_recorder->stopRecording();
    // The finish is reported but its call has not returned, so the file is complete and the writer
    // still counts as busy.
    ASSERT_EQ(m_recording.WaitFor(2).back(), "finished:" + first + ":1.000000");
    const std::string written = TVoiceFiles::ReadFile(first);
    const size_t logLines = m_log.Lines().size();

    EXPECT_TRUE(m_recorder->isWriterBusy());
    EXPECT_EQ(m_recorder->startRecording(m_dir / "second"), RecorderManager::START_BUSY);
    EXPECT_EQ(SPlatformAudioInputDevice::Shared().GetQueueCount(), 0u);
    EXPECT_FALSE(FileHelper::sharedInstance()->isExistPath(m_dir / "second"));
    EXPECT_EQ(TVoiceFiles::ReadFile(first), written);
    // The refusal leaves exactly one new log line.
    EXPECT_EQ(m_log.Lines().size(), logLines + 1);

    m_recording.Hold(false);
    ASSERT_TRUE(WaitForWriterIdle());
    EXPECT_EQ(m_recorder->startRecording(m_dir / "second"), RecorderManager::START_OK);
    m_recorder->cancelRecording();
}

TEST_F(RecorderManagerThreadsTest, LevelIsReadEveryTenthOfASecondForADelegateThatAnswers)
{
    m_recording.answersLevel = true;
    ASSERT_EQ(m_recorder->startRecording(m_dir / "level"), RecorderManager::START_OK);
    ASSERT_EQ(Deliver(1), 1u);
    // One reading per 100 ms makes three peaks in 300 ms; the second advanced after the stop must
    // add none.
    m_loop.Advance(300);
    m_recorder->stopRecording();
    m_loop.Advance(1000);
    m_recording.WaitFor(2);
    ASSERT_TRUE(WaitForWriterIdle());
    ASSERT_EQ(m_recording.peaks.size(), 3u);
    // The tone's amplitude of 12000 out of 32768.
    EXPECT_NEAR(m_recording.peaks[0], 12000.0 / 32768.0, 0.01);
}

TEST_F(RecorderManagerThreadsTest, QueueThatDoesNotStartIsReportedAndReleased)
{
    SPlatformAudioInputDevice::Shared().SetStartResult(PLATFORM_AUDIO_ERR_DEVICE);
    // The start still returns START_OK; the queue's failure is told through the delegate.
    ASSERT_EQ(m_recorder->startRecording(m_dir / "nostart"), RecorderManager::START_OK);
    EXPECT_EQ(m_recording.WaitFor(2),
              (std::vector<std::string>{std::string("failed:") + RecorderManager::FAILED_MESSAGE,
                                        "stopped"}));
    EXPECT_EQ(SPlatformAudioInputDevice::Shared().GetQueueCount(), 0u);
    EXPECT_EQ(m_log.Count("StartRecord error:-1"), 1u);
    // The file holds the header pages and stays.
    EXPECT_FALSE(TVoiceFiles::ReadFile(m_dir / "nostart").empty());
}
} // namespace
