/*
 * Runs one voice recording at a time, from the audio input queue to the finish report.
 * startRecording, which needs setMainLoop first, binds a writer, starts the queue and sets the
 * timers; inputBufferHandler then passes captured PCM to the writer and queues the buffer again. A
 * plain stop tears the queue down and lets the writer complete the file, after which
 * encapsulatingOver reports it; a cancel goes without that report. m_writerBusy spans the whole
 * course, so a new start is refused until the file is done. Timers and session notices are handled
 * on the main loop.
 */
#include "client/gameios/voice/RecorderManager.h"

#include <cmath>

#include "client/gameios/voice/Encapsulator.h"
#include "client/gameios/voice/IHostMainLoop.h"
#include "client/gameios/voice/RecordingDelegate.h"
#include "client/gameios/voice/SVoiceLog.h"
#include "client/gameios/voice/SVoicePcmFormat.h"
#include "platform/voice/SPlatformProximitySensor.h"

namespace
{
using Session = SPlatformAudioSessionRecorder;

const char* CategoryName(Session::Category category)
{
    switch (category)
    {
    case Session::CATEGORY_PLAY_AND_RECORD:
        return "AVAudioSessionCategoryPlayAndRecord";
    case Session::CATEGORY_PLAYBACK:
        return "AVAudioSessionCategoryPlayback";
    // Any category other than the two above is logged as ambient.
    default:
        return "AVAudioSessionCategoryAmbient";
    }
}

} // namespace

RecorderManager* RecorderManager::sharedManager()
{
    // Made once under the lock of a function-local static; never destroyed, as the writer's task
    // and the session may still call it.
    static RecorderManager* manager = new RecorderManager();
    return manager;
}

RecorderManager::RecorderManager() = default;

RecorderManager::~RecorderManager() = default;

void RecorderManager::setMainLoop(IHostMainLoop* loop)
{
    m_loop = loop;
}

void RecorderManager::setDelegate(RecordingDelegate* delegate)
{
    // Atomic, as the writer's task may report while the main thread changes the delegate. Each use
    // loads it once into a local, so that the null check and the call see the same pointer; the
    // delegate must outlive a call under way.
    m_delegate.store(delegate);
}

int32_t RecorderManager::startRecording(const std::string& path)
{
    using Session = SPlatformAudioSessionRecorder;
    if (m_loop == nullptr)
        return START_NO_LOOP;
    // The last file is still being completed, or a capture runs: the writer is not free.
    if (m_writerBusy.load() || (m_state && m_state->queue != nullptr))
    {
        SVoiceLog("startRecording refused: the last recording is still being written");
        return START_BUSY;
    }
    Session& session = Session::Shared();
    if (!m_state)
    {
        // Made for the first recording and kept for later ones; the queue inside it is made and
        // released each time.
        m_state = std::make_unique<RecorderQueueState>();
        if (session.SetCategory(Session::CATEGORY_PLAY_AND_RECORD) != 0)
            return START_SESSION_REFUSED;
        session.SetActive(true);
    }
    // stopRecording leaves the session in the ambient category, so a later recording has to ask
    // for this one again.
    session.SetCategory(Session::CATEGORY_PLAY_AND_RECORD);
    SPlatformProximitySensor::Shared().SetMonitoringEnabled(false);

    m_filename = path;
    SVoiceLog("filename:%s", m_filename.c_str());
    if (m_encapsulator)
    {
        m_encapsulator->resetWithFileName(m_filename);
    }
    else
    {
        m_encapsulator = std::make_unique<Encapsulator>(m_filename);
        m_encapsulator->setDelegate(this);
    }
    SVoiceLog("audio session category : %s", CategoryName(session.GetCategory()));
    // Busy flag and writer are set before the queue starts, because the first callback may come at
    // once and must find its writer.
    m_writerBusy.store(true);
    m_state->writer.store(m_encapsulator.get());
    m_encapsulator->prepareForEncapsulating();

    // A failed start still returns START_OK, as the delegate hears of it through recordingFailed.
    // m_writerBusy stays set, so further starts get START_BUSY until a cancel clears it.
    if (!startQueue())
    {
        failRecording();
        return START_OK;
    }
    m_hasStart = true;
    m_dateStartRecording = m_loop->NowMs();
    m_timerLevelMeter = m_loop->AddTimer(LEVEL_METER_MS, true, [this] { updateLevelMeter(); });
    m_timerTimeout = m_loop->AddTimer(TIMEOUT_MS, false,
                                      [this]
                                      {
                                          // A one-shot timer is spent once it fires; with the id
                                          // at 0, cancelTimers has nothing to cancel for it.
                                          m_timerTimeout = 0;
                                          timeoutCheck();
                                      });
    observeSession(true);
    return START_OK;
}

bool RecorderManager::startQueue()
{
    RecorderQueueState& state = *m_state;
    state.format = SVoicePcmFormat();
    // The callback gets the state, not the manager, as its user data, so the state must outlive
    // the queue.
    state.status = SPlatformAudioQueueNewInput(state.format, &RecorderManager::inputBufferHandler,
                                               &state, &state.queue);
    if (state.status != PLATFORM_AUDIO_OK)
    {
        SVoiceLog("StartRecord error:%ld when AudioQueueNewInput ",
                  static_cast<long>(state.status));
        state.queue = nullptr;
        return false;
    }
    state.packetCount.store(0);
    // The queue's own description replaces the requested one, and the buffer size is computed from
    // it. A failure here or in the level metering is logged and the start goes on.
    state.status = state.queue->GetStreamDescription(&state.format);
    if (state.status != PLATFORM_AUDIO_OK)
        SVoiceLog("StartRecord error:%ld when AudioQueueGetProperty StreamDescription",
                  static_cast<long>(state.status));
    state.status = state.queue->SetLevelMetering(true);
    if (state.status != PLATFORM_AUDIO_OK)
        SVoiceLog("StartRecord error:%ld when AudioQueueGetProperty LevelMetering",
                  static_cast<long>(state.status));

    const uint32_t size = computeRecordBufferSize();
    for (SPlatformAudioQueueBuffer*& buffer : state.buffers)
    {
        state.status = state.queue->AllocateBuffer(size, &buffer);
        if (state.status == PLATFORM_AUDIO_OK)
            state.status = state.queue->EnqueueBuffer(buffer);
        if (state.status != PLATFORM_AUDIO_OK)
            SVoiceLog("StartRecord error:%ld alloc and enqueue buffer",
                      static_cast<long>(state.status));
    }
    // Set before Start, as a callback that found it false would not queue its buffer again.
    state.running.store(true);
    state.status = state.queue->Start();
    if (state.status != PLATFORM_AUDIO_OK)
    {
        SVoiceLog("StartRecord error:%ld", static_cast<long>(state.status));
        return false;
    }
    return true;
}

uint32_t RecorderManager::computeRecordBufferSize()
{
    const SPlatformAudioStreamDescription& format = m_state->format;
    const uint32_t frames = static_cast<uint32_t>(std::ceil(BUFFER_SECONDS * format.sampleRate));
    // With a fixed frame size the answer is exact: 4,000 frames of 2 bytes need 8,000 bytes.
    if (format.bytesPerFrame > 0)
        return frames * format.bytesPerFrame;
    uint32_t packetSize = format.bytesPerPacket;
    if (packetSize == 0)
    {
        // A packet size of 0 means that it varies, so the queue is asked for the largest one.
        const int32_t status = m_state->queue->GetMaximumPacketSize(&packetSize);
        if (status != PLATFORM_AUDIO_OK)
        {
            SVoiceLog("ComputeRecordBufferSize error:%ld", static_cast<long>(status));
            return 0;
        }
    }
    // Whole packets, rounded down but at least one: 4,000 frames at 1,024 per packet make 3
    // packets, and 500 frames make 1. Where the format gives no frames per packet, each frame
    // counts as a packet.
    uint32_t packets = format.framesPerPacket > 0 ? frames / format.framesPerPacket : frames;
    if (packets == 0)
        packets = 1;
    return packets * packetSize;
}

void RecorderManager::failRecording()
{
    // The queue and the writer stay as they are: the delegate cancels the recording.
    if (RecordingDelegate* delegate = m_delegate.load())
        delegate->recordingFailed(FAILED_MESSAGE);
}

void RecorderManager::inputBufferHandler(void* userData, IPlatformAudioInputQueue* queue,
                                         SPlatformAudioQueueBuffer* buffer, uint32_t packetCount)
{
    auto* state = static_cast<RecorderQueueState*>(userData);
    if (packetCount > 0)
    {
        // The writer is null once a stop has detached it; PCM that arrives then is dropped.
        if (Encapsulator* writer = state->writer.load())
            writer->inputPCMDataFromBuffer(buffer->audioData, buffer->audioDataByteSize);
        state->packetCount.fetch_add(packetCount);
    }
    if (state->running.load())
    {
        const int32_t status = queue->EnqueueBuffer(buffer);
        if (status != PLATFORM_AUDIO_OK)
            SVoiceLog("MyInputBufferHandler error:%ld", static_cast<long>(status));
    }
}

void RecorderManager::stopRecordingDelay()
{
    if (m_loop == nullptr)
        return;
    // Capture goes on during the delay, so the file gets STOP_TAIL_MS more of sound. A second call
    // cancels the pending stop and starts the wait anew.
    m_loop->CancelTimer(m_timerStoped);
    m_timerStoped = m_loop->AddTimer(STOP_TAIL_MS, false,
                                     [this]
                                     {
                                         m_timerStoped = 0;
                                         stopRecording();
                                     });
}

void RecorderManager::stopRecording()
{
    stopRecording(false);
}

void RecorderManager::cancelRecording()
{
    stopRecording(true);
}

void RecorderManager::stopRecording(bool cancel)
{
    using Session = SPlatformAudioSessionRecorder;
    // Told before anything is torn down, and even when nothing is being recorded. The delegate
    // must not call stopRecording from inside it, as that would come straight back here.
    if (RecordingDelegate* delegate = m_delegate.load())
        delegate->recordingStopped();
    cancelTimers();
    // The writer pointer marks a recording not yet stopped. A second stop finds it null and leaves
    // the path and time of the first untouched.
    const bool captured = m_state && m_state->writer.load() != nullptr;
    if (m_loop != nullptr && captured)
    {
        // The length the finish report will give, fixed before the writer may end.
        std::lock_guard<std::mutex> guard(m_finishLock);
        m_finishPath = m_filename;
        // In seconds: a start at 10,000 ms and a stop at 13,500 ms give 3.5.
        m_finishTime = static_cast<double>(m_loop->NowMs() - m_dateStartRecording) / 1000.0;
        if (!m_hasStart)
            m_finishTime = 0.0;
    }
    if (m_state)
    {
        Session& session = Session::Shared();
        session.SetCategory(Session::CATEGORY_PLAYBACK);
        session.SetActive(true);
        session.SetCategory(Session::CATEGORY_AMBIENT);
        // The queue is stopped before the writer is detached, so PCM that callbacks deliver during
        // the stop still reaches the file. The exchange hands the writer to one stop; a later one
        // gets null.
        releaseQueue();
        if (Encapsulator* writer = m_state->writer.exchange(nullptr))
            writer->stopEncapsulating(cancel);
    }
    SVoiceLog("stopRecording: %d", cancel ? 1 : 0);
    if (cancel)
    {
        // A cancel can follow a plain stop, which has already detached the writer from the state;
        // m_encapsulator still reaches it.
        if (m_encapsulator)
            m_encapsulator->stopEncapsulating(true);
        // A cancelled file gets no end report: the writer is free once its task sees the cancel.
        m_writerBusy.store(false);
    }
    if (m_loop != nullptr)
    {
        m_hasStop = true;
        m_dateStopRecording = m_loop->NowMs();
    }
    observeSession(false);
}

void RecorderManager::releaseQueue()
{
    RecorderQueueState& state = *m_state;
    // Cleared first, so that a callback still under way does not queue its buffer again.
    state.running.store(false);
    if (state.queue == nullptr)
        return;
    state.status = state.queue->Stop();
    if (state.status != PLATFORM_AUDIO_OK)
        SVoiceLog("StopRecord error:%ld", static_cast<long>(state.status));
    for (SPlatformAudioQueueBuffer*& buffer : state.buffers)
    {
        // An allocation that failed in startQueue can leave a null entry.
        if (buffer == nullptr)
            continue;
        state.status = state.queue->FreeBuffer(buffer);
        if (state.status != PLATFORM_AUDIO_OK)
            SVoiceLog("AudioQueueFreeBuffer error:%ld", static_cast<long>(state.status));
        buffer = nullptr;
    }
    state.status = state.queue->Dispose();
    // The null handle tells startRecording, updateLevelMeter and a repeated releaseQueue that no
    // queue is there.
    state.queue = nullptr;
}

void RecorderManager::cancelTimers()
{
    if (m_loop == nullptr)
        return;
    // The id of a timer that is not set is 0, which the loop ignores, so this may be called at any
    // stage.
    m_loop->CancelTimer(m_timerLevelMeter);
    m_loop->CancelTimer(m_timerTimeout);
    m_loop->CancelTimer(m_timerStoped);
    m_timerLevelMeter = 0;
    m_timerTimeout = 0;
    m_timerStoped = 0;
}

double RecorderManager::recordedTimeInterval() const
{
    // Zero until there has been both a start and a stop; after that seconds, so 2,000 ms to 9,250
    // ms gives 7.25.
    if (!m_hasStart || !m_hasStop)
        return 0.0;
    return (static_cast<double>(m_dateStopRecording) - static_cast<double>(m_dateStartRecording)) /
           1000.0;
}

// Reaching the time limit is just reported; capture goes on until stopRecording or cancelRecording
// is called.
void RecorderManager::timeoutCheck()
{
    if (RecordingDelegate* delegate = m_delegate.load())
        delegate->recordingTimeout();
}

void RecorderManager::updateLevelMeter()
{
    RecordingDelegate* delegate = m_delegate.load();
    if (delegate == nullptr || !m_state || m_state->queue == nullptr)
        return;
    SPlatformAudioQueueLevelMeterState level;
    // One entry is asked for, as the recording format is mono.
    m_state->status = m_state->queue->GetCurrentLevelMeter(&level, 1);
    if (delegate->answersLevelMeterChanged())
        delegate->levelMeterChanged(level.peakPower);
}

void RecorderManager::releaseWriterTask()
{
    // During a capture, or while its file is being completed, the wait is skipped, so the caller
    // is not held up until the recording ends.
    if (m_encapsulator && !m_writerBusy.load() && !(m_state && m_state->queue != nullptr))
        m_encapsulator->waitForTask();
}

void RecorderManager::encapsulatingOver()
{
    std::string path;
    double time = 0.0;
    {
        // Copied out so that the lock is not held during the delegate's call, which may be long. A
        // startRecording from inside that call gets START_BUSY, as the busy flag is still set.
        std::lock_guard<std::mutex> guard(m_finishLock);
        path = m_finishPath;
        time = m_finishTime;
    }
    if (RecordingDelegate* delegate = m_delegate.load())
        delegate->recordingFinishedWithFileName(path, time);
    // Free only now: the report (and the upload it runs) belong to this file.
    m_writerBusy.store(false);
}

void RecorderManager::observeSession(bool observe)
{
    SPlatformAudioSessionRecorder& session = SPlatformAudioSessionRecorder::Shared();
    // Removing the old registration first leaves at most one, so a notice is not handled twice.
    if (m_observerId != 0)
    {
        session.RemoveObserver(m_observerId);
        m_observerId = 0;
    }
    if (observe)
        m_observerId = session.AddObserver(&RecorderManager::sessionObserver, this);
}

void RecorderManager::sessionObserver(void* userData, SPlatformAudioSessionRecorder::Notice notice,
                                      uint32_t value)
{
    auto* self = static_cast<RecorderManager*>(userData);
    // Notifications may come from any thread; they are handled on the main loop. The recorder
    // lives as long as the process.
    if (self->m_loop != nullptr)
        self->m_loop->Post([self, notice, value] { self->handleNotice(notice, value); });
}

void RecorderManager::handleNotice(int32_t notice, uint32_t value)
{
    using Session = SPlatformAudioSessionRecorder;
    if (notice == Session::NOTICE_INTERRUPTION)
    {
        // This runs some time after the notice was posted, so it goes by the recorder's present
        // state.
        if (value == Session::INTERRUPTION_BEGAN && m_state)
            stopRecording();
        return;
    }
    // Category changes are left out because the recorder's own SetCategory calls can cause them,
    // and they would end the recording. Other route changes matter just while capture runs.
    if (notice == Session::NOTICE_ROUTE_CHANGE && value != Session::ROUTE_CHANGE_CATEGORY_CHANGE &&
        m_state && m_state->running.load())
        stopRecording();
}
