#pragma once

#include <cstdint>

#include "client/gameios/transfer/IUpload.h"
#include "client/gameios/transfer/STransferBatch.h"
#include "client/gameios/transfer/SUncountedObject.h"

/// The HTTP and HTTPS uploader on libcurl: BlockUpload sends a list of files on one easy handle,
/// UnblockUpload starts a batch on a multi handle (the transfer set) that PopTaskEvent drives.
/// Files are streamed from their descriptors, never held in memory; every attempt (a retry, a
/// redirect) sends the whole file from its start. The transport rules are the downloader's:
/// only http and https, certificates checked, redirects bounded, a stalled transfer times out.
/// Not reference counted: Release destroys it. The read and progress callbacks run inside the
/// object's calls, on the one thread that uses it.
class SUpload final : public SUncountedObject<IUpload>
{
public:
    /// Attempt budget: for the object's whole life in blocking mode, per task in a batch.
    static constexpr int32_t DEFAULT_TRY_TIMES = 5;
    /// Default connect time-out in seconds.
    static constexpr int32_t DEFAULT_CONNECT_TIMEOUT = 20;

    SUpload();
    SUpload(const SUpload&) = delete;
    SUpload& operator=(const SUpload&) = delete;

    int32_t Init(SOutput* log) override;
    void Uninit() override;
    int32_t BlockUpload(const SUTaskInfo* tasks, int32_t count) override;
    int32_t UnblockUpload(const SUTaskInfo* tasks, int32_t count) override;
    int32_t PopTaskEvent(SUTaskEvent* out) override;
    double GetSpeed() override;
    void SetTryTimes(int32_t tries, int32_t connectTimeout) override;
    int32_t Resume() override;
    int32_t Pause() override;
    int32_t GetLastError() override;

    /// Ends the batch: its transfers leave the set and are released, their files closed, and the
    /// set is destroyed; 0 when the set could not be destroyed, else 1 (also without batch).
    int32_t ClearTasks();

private:
    struct STask;

    // Ends any batch as ClearTasks does.
    ~SUpload() override;

    // Blocking mode: one task on the call's handle; 1 sent, 0 failed.
    int32_t BlockOne(void* handle, const SUTaskInfo& task);
    // Batch mode: opens and queues one task; 1, or 0 after a failure (reported).
    int32_t QueueTask(const SUTaskInfo& task);
    // One select-and-perform step of the set; 0 after a failure that ended the batch.
    int32_t DoMulPerform(int32_t& running);
    // A transfer of the batch ended with `code`: retried (every transfer restarts) or the batch
    // fails.
    void OnTransferFailed(void* handle, int32_t code);
    // A transfer of the batch was accepted.
    void OnTransferDone(void* handle);
    // Ends the batch with a failure: ClearTasks, then SDTE_FAILED with `name`, value1 `value1`.
    void FailBatch(const char* name, int64_t value1);
    STask* FindTask(void* handle);
    void PushEvent(int32_t type, const char* name, int64_t value1, int64_t value2, int64_t value3);
    // Writes an error line: stamp, file, URL and libcurl's text for `code` (none when -1), then
    // ends the line; a message written after it goes to the next line.
    void LogError(const char* file, const char* url, int32_t code);
    // The message alone (when a log is set).
    void LogMessage(const char* message);
    void OnProgress(STask& task, int64_t total, int64_t sent);

    static int OnXferInfo(void* record, int64_t dlTotal, int64_t dlNow, int64_t ulTotal,
                          int64_t ulNow);

    STransferBatch m_batch; // the transfer set, the tasks and the events waiting
    int32_t m_noBatch = 1;
    // The batch has queued its outcome (all done or failed): nothing is left to drive.
    bool m_batchEnded = true;
    int32_t m_paused = 0;
    int32_t m_tryTimes = DEFAULT_TRY_TIMES;
    int32_t m_connectTimeout = DEFAULT_CONNECT_TIMEOUT;
    SOutput* m_log = nullptr; // not owned
    int32_t m_lastError = 0;
};

/// A new SUpload with the defaults and no log (the caller releases it), or null.
IUpload* SCreateUpload();
