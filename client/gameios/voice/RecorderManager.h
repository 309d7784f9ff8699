#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "client/gameios/voice/EncapsulatingDelegate.h"
#include "platform/voice/IPlatformAudioInputQueue.h"
#include "platform/voice/SPlatformAudioSessionRecorder.h"

class Encapsulator;
class IHostMainLoop;
class RecordingDelegate;

/// What the input callback works with: the running capture, its buffers and format, and the
/// writer that receives the captured bytes. One per process, made by the first recording.
/// The callback reads `running` and `writer` on the queue's thread, hence atomics.
struct RecorderQueueState
{
    static constexpr uint32_t BUFFER_COUNT = 3;

    IPlatformAudioInputQueue* queue = nullptr;
    SPlatformAudioQueueBuffer* buffers[BUFFER_COUNT] = {};
    std::atomic<int64_t> packetCount{0};
    SPlatformAudioStreamDescription format;
    std::atomic<bool> running{false};
    int32_t status = 0;
    std::atomic<Encapsulator*> writer{nullptr}; // the recorder's writer while a capture runs
};

/// Captures 16-bit mono PCM at 8000 samples per second from the audio input queue and hands every
/// filled buffer (0.5 s, 8000 bytes) to the voice file writer. It limits a recording to 30 s,
/// reads the input level every 0.1 s, ends a recording 0.5 s after a stop request, switches the
/// audio session between recording and ambient use, and stops when the session is interrupted or
/// the route changes other than by a category change.
///
/// Threads: everything on the main thread (the host's main loop, whose timers it uses), except
/// the input callback (the queue's thread) and encapsulatingOver with the finish report (the
/// writer's task thread). A start is refused while the previous file is still being completed,
/// so two recordings never share the writer.
class RecorderManager final : public EncapsulatingDelegate
{
public:
    /// startRecording's results.
    enum StartResult : int32_t
    {
        START_OK = 0,              ///< the capture runs, or its failure went to the delegate
        START_BUSY = 1,            ///< a capture runs or the last file is still being completed
        START_SESSION_REFUSED = 2, ///< the first start could not set the session up
        START_NO_LOOP = 3,         ///< no main loop was set
    };

    /// Seconds of sound in one capture buffer.
    static constexpr double BUFFER_SECONDS = 0.5;
    /// Milliseconds between level readings, of the length limit and of the stop tail.
    static constexpr uint32_t LEVEL_METER_MS = 100;
    static constexpr uint32_t TIMEOUT_MS = 30000;
    static constexpr uint32_t STOP_TAIL_MS = 500;
    /// The failure message of a capture that cannot start.
    static constexpr const char* FAILED_MESSAGE = "程序错误，无法继续录音，请重启程序试试";

    /// The process's recorder, made on the first call.
    static RecorderManager* sharedManager();

    RecorderManager(const RecorderManager&) = delete;
    RecorderManager& operator=(const RecorderManager&) = delete;

    /// The main loop for the timers and notifications (not owned; set before the first start).
    void setMainLoop(IHostMainLoop* loop);
    /// The receiver of the reports (not owned; null for none).
    void setDelegate(RecordingDelegate* delegate);

    /// Starts a capture written to `path`; a StartResult.
    int32_t startRecording(const std::string& path);
    /// Stops the recording 0.5 s from now.
    void stopRecordingDelay();
    /// Stops the recording at once; the file is completed and reported.
    void stopRecording();
    /// Stops the recording at once and abandons its file.
    void cancelRecording();
    /// Ends the capture; `cancel` abandons the file (no finish report).
    void stopRecording(bool cancel);
    /// Seconds between the start and the stop of the capture; 0 unless both happened.
    double recordedTimeInterval() const;
    /// Whether the writer is still completing a file (or a capture runs); any thread.
    bool isWriterBusy() const { return m_writerBusy.load(); }

    /// Joins the writer's task when no file is being captured or completed (its thread is
    /// otherwise joined by the next recording); main thread.
    void releaseWriterTask();

    /// The writer's end: the finish report. The writer's task thread.
    void encapsulatingOver() override;

    /// The callback's state (for tests: packets captured).
    const RecorderQueueState* queueState() const { return m_state.get(); }

private:
    RecorderManager();
    ~RecorderManager() override;

    static void inputBufferHandler(void* userData, IPlatformAudioInputQueue* queue,
                                   SPlatformAudioQueueBuffer* buffer, uint32_t packetCount);
    static void sessionObserver(void* userData, SPlatformAudioSessionRecorder::Notice notice,
                                uint32_t value);

    // Makes the queue and its buffers and starts it; false after a failure (logged).
    bool startQueue();
    uint32_t computeRecordBufferSize();
    void failRecording();
    void releaseQueue();
    void cancelTimers();
    void updateLevelMeter();
    void timeoutCheck();
    void handleNotice(int32_t notice, uint32_t value);
    void observeSession(bool observe);

    IHostMainLoop* m_loop = nullptr;                     // not owned
    std::atomic<RecordingDelegate*> m_delegate{nullptr}; // not owned
    std::unique_ptr<RecorderQueueState> m_state;
    std::unique_ptr<Encapsulator> m_encapsulator;
    std::string m_filename;
    bool m_hasStart = false;
    bool m_hasStop = false;
    uint64_t m_dateStartRecording = 0; // of the main loop's clock, in ms
    uint64_t m_dateStopRecording = 0;
    uint32_t m_timerLevelMeter = 0;
    uint32_t m_timerTimeout = 0;
    uint32_t m_timerStoped = 0;
    int32_t m_observerId = 0;
    std::atomic<bool> m_writerBusy{false};

    // What the finish report of the file being completed says, taken when its capture stopped.
    mutable std::mutex m_finishLock;
    std::string m_finishPath;
    double m_finishTime = 0.0;
};
