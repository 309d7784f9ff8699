#pragma once

#include <cstdint>
#include <deque>
#include <string>

#include "client/gameios/transfer/STransferBatch.h"
#include "client/gameios/transfer/SUncountedObject.h"
#include "engine/base/pak/IDownload.h"

class IDownloadTryWatch;

/// The HTTP and HTTPS downloader on libcurl: BlockDownload fetches a list of
/// files on one easy handle; UnblockDownload starts a batch on a multi handle
/// (the transfer set) that PopTaskEvent drives. Only http and https are
/// spoken, certificates are checked, redirects are bounded and a transfer
/// that stalls for a minute fails as a time-out; a transfer that fails on a
/// kept connection before any sound answer (bytes another answer left there)
/// is asked again on a new one. Failures go to the optional log stream and the
/// last error; a watch given at its making hears of every failed attempt of both
/// modes and can end them. Not reference counted: Release destroys it.
/// One thread at a time uses an object; the write and progress callbacks run
/// inside its calls on that thread.
class SDownload final : public SUncountedObject<IDownload>
{
public:
    /// Most attempts of a blocking call or per task of a batch, by default.
    static constexpr int32_t DEFAULT_TRY_TIMES = 60;
    /// Default connect time-out in seconds.
    static constexpr int32_t DEFAULT_CONNECT_TIMEOUT = 60;
    /// Default receive limit in bytes per second.
    static constexpr uint32_t DEFAULT_RECV_LIMIT = 102400000;
    /// The largest file accepted, in bytes.
    static constexpr int64_t MAX_FILE_SIZE = 2048000000;

    SDownload();
    /// A downloader whose blocking calls and batches tell `watch` (borrowed; it must outlive the
    /// object) of every failed attempt and end when it asks them to.
    explicit SDownload(IDownloadTryWatch* watch);
    SDownload(const SDownload&) = delete;
    SDownload& operator=(const SDownload&) = delete;

    int32_t Init(SOutput* log) override;
    void Clear() override;
    int32_t BlockDownload(const SDTaskInfo* tasks, int32_t count) override;
    int32_t UnblockDownload(const SDTaskInfo* tasks, int32_t count, int32_t resume,
                            int32_t resetSet) override;
    int32_t Stop() override;
    double GetSpeed() override;
    void SetTryTimes(int32_t tries, int32_t connectTimeout) override;
    int32_t SetMaxRecvSpeed(int32_t kbPerSecond) override;
    int32_t PopTaskEvent(SDTaskEvent* out) override;
    int32_t SetMaxConnections(int64_t n) override;
    int32_t Resume() override;
    int32_t Pause() override;
    int32_t IsPaused() override;
    int32_t GetLastError() override;

private:
    struct STask;

    // Ends any batch as Clear does.
    ~SDownload() override;

    // Blocking mode: one task on the call's handle.
    int32_t BlockOne(void* handle, const SDTaskInfo& task);
    // Moves a blocking call's finished temporary file into place; 1, or 0 (logged).
    int32_t MoveBlockFile(const char* temp, const SDTaskInfo& task);
    // The options every fetch takes: the URL, writing into `*file`, the connect time-out, the
    // receive limit and the transport rules; libcurl's code.
    int32_t SetFetchOptions(void* easy, const char* url, int32_t* file);
    // Batch mode: queues one task; 1, 0 after a failure that ended the batch, 2 when the file
    // was in place already.
    int32_t QueueTask(const SDTaskInfo& task, int32_t resume);
    // Removes the running tasks, deleting their temporary files when `deleteFiles`; destroys the
    // set when `destroySet`; 0 when the set could not be destroyed.
    int32_t EndTasks(bool deleteFiles, bool destroySet);
    // Ends the batch with the outcome the caller has queued or queues next: its tasks go (their
    // temporary files deleted) with the set.
    void EndBatch();
    // Ends the batch with a failure: EndBatch, then SDTE_FAILED is queued; 0.
    int32_t FailBatch();
    // Marks a running batch as cut short by its caller (Clear, Stop).
    void CancelBatch();
    // Copies the newest queued event to `out` and removes it; 1, or 0 when none is queued.
    int32_t TakeEvent(SDTaskEvent* out);
    // One step of the transfer set; 0 after a failure that ended the batch.
    int32_t DoMulPerform(int32_t& running);
    // Puts every running transfer back into the set so that it starts again, each continuing
    // from its file's length where resuming applies and from 0 otherwise; 0 after a failure.
    int32_t RestartAll();
    // Asks every transfer again after `task` failed, that one from its first byte when
    // `fromStart` (`message` is logged when its file cannot be set back); 0.
    int32_t RetryBatch(STask& task, bool fromStart, const char* message);
    // Brings a task's file and resume offset into line: from its length, or from 0.
    bool Realign(STask& task, bool fromStart);
    STask* FindTask(void* handle);
    // The task listed first; the batch has one.
    STask& FirstTask();
    void PushEvent(int32_t type, const char* name, int64_t value1, int64_t value2, int64_t value3);
    void PushFileName(const char* url);
    // Starts an error line: stamp, file, URL, errno and libcurl's text for `code` (none when -1).
    void LogError(const char* file, const char* url, int32_t code);
    // LogError followed by the message.
    void LogLine(const char* file, const char* url, int32_t code, const char* message);
    void OnProgress(STask& task, int64_t expected, int64_t received);

    // The watch's word on a blocking transfer under way: 1 (libcurl aborts it) once it says stop.
    static int OnBlockXferInfo(void* self, int64_t dlTotal, int64_t dlNow, int64_t ulTotal,
                               int64_t ulNow);
    // Tells the watch that attempt `attempt` of `budget` at `url` failed with libcurl's `code`.
    void TellFailedTry(const char* url, int32_t attempt, int32_t budget, int32_t code);
    // Tells the watch that the download gave up at `url` after libcurl's `code` on `handle` (an
    // HTTP error named by the server's status), unless the watch itself ended it.
    void TellGaveUp(const char* url, void* handle, int32_t code);
    // The same with the reason in words.
    void TellGaveUp(const char* url, const std::string& reason);
    // Whether the watch asks the download to end.
    bool WatchStops() const;

    static size_t OnWrite(char* data, size_t size, size_t count, void* target);
    static int OnXferInfo(void* record, int64_t dlTotal, int64_t dlNow, int64_t ulTotal,
                          int64_t ulNow);

    // How the current batch stands: running; ended with its outcome queued (all done or failed);
    // or cut short by Clear or Stop, its failure not yet reported.
    enum SBatchState
    {
        BATCH_RUNNING,
        BATCH_ENDED,
        BATCH_CANCELLED,
    };

    STransferBatch m_batch; // the transfer set, the tasks and the events waiting
    uint32_t m_recvLimit = DEFAULT_RECV_LIMIT;
    int32_t m_noBatch = 1;
    SBatchState m_batchState = BATCH_ENDED;
    int64_t m_maxConnections = 1;
    int32_t m_paused = 0;
    int32_t m_tryTimes = DEFAULT_TRY_TIMES;
    int32_t m_connectTimeout = DEFAULT_CONNECT_TIMEOUT;
    SOutput* m_log = nullptr;             // not owned
    IDownloadTryWatch* m_watch = nullptr; // not owned
    int32_t m_callTries = 0; // the attempt budget the current blocking call started with
    int64_t m_totalBytes = 0;
    int64_t m_doneBytes = 0;
    int64_t m_sampleBytes = 0;
    uint32_t m_lastProgressTime = 0;
    uint32_t m_lastSampleTime = 0;
    int32_t m_lastError = 0;
    std::deque<int64_t> m_speedSamples;
};

/// A new SDownload with the defaults and no log (the caller releases it), or null.
IDownload* SCreateDownload();
/// The same, its blocking calls and batches watched by `watch` (borrowed; it must outlive the
/// downloader).
IDownload* SCreateDownload(IDownloadTryWatch* watch);
/// Starts libcurl with all its global features; 1, or 0 on failure. Pairs with SUninitHttp.
int32_t SInitHttp();
/// Ends libcurl's global state started by SInitHttp.
void SUninitHttp();
