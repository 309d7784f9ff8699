#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "client/gameios/transfer/SCurlPump.h"
#include "engine/base/pak/IDownload.h"
#include "engine/base/system/SFile.h"

/// What every transfer of a batch keeps, whichever way its bytes go; the downloader's and the
/// uploader's task records derive from it and add their own.
struct STransferTask
{
    STransferTask() = default;
    STransferTask(const STransferTask&) = delete;
    STransferTask& operator=(const STransferTask&) = delete;
    virtual ~STransferTask() = default;

    void* handle = nullptr; // the transfer (CURL), owned by the task
    bool added = false;     // the handle is a member of the transfer set
    int32_t file = -1;      // the local file it reads or writes
    int32_t retriesLeft = 0;
};

/// The running part of a non-blocking batch, shared by the downloader and the uploader: the
/// transfer set, the tasks in the order they were queued, and the events waiting for the caller
/// (a stack: the newest is taken first). One thread at a time uses an object.
class STransferBatch
{
public:
    /// libcurl's progress callback: the record, then the bytes to fetch and fetched, to send and
    /// sent.
    using SProgressCallback = int (*)(void* record, int64_t dlTotal, int64_t dlNow, int64_t ulTotal,
                                      int64_t ulNow);
    /// The longest URL or path a task record holds, its terminating NUL included.
    static constexpr size_t NAME_SIZE = 256;
    /// The pause before a batch asks its transfers again after a failure.
    static constexpr uint32_t RETRY_PAUSE_MS = 1000;
    /// The least time between two progress events of a transfer.
    static constexpr uint32_t PROGRESS_PERIOD_MS = 100;

    STransferBatch() = default;
    STransferBatch(const STransferBatch&) = delete;
    STransferBatch& operator=(const STransferBatch&) = delete;
    /// Frees what FreeLeftovers frees.
    ~STransferBatch();

    /// True when `text` ends within a task record's field of NAME_SIZE bytes.
    static bool Fits(const char* text);
    /// The retry rule both kinds share for a failed transfer: name resolution and time-outs, and
    /// the server errors 500, 502, 503 and 504 (not 501); `easy` answers the status.
    static bool IsRetryable(void* easy, int32_t code);

    /// Has libcurl report the progress of `easy` to `callback`, handing it `record`; libcurl's
    /// code.
    static int32_t SetProgressOptions(void* easy, SProgressCallback callback, void* record);

    SCurlPump& Pump() { return m_pump; }
    const std::vector<std::unique_ptr<STransferTask>>& Tasks() const { return m_tasks; }
    bool HasTasks() const { return !m_tasks.empty(); }

    /// Lists `task` last; the batch owns it from now on.
    STransferTask& Append(std::unique_ptr<STransferTask> task);
    /// The task whose transfer is `handle`, or null.
    STransferTask* Find(void* handle) const;
    /// Forgets `task` (its handle and file are the caller's to release first).
    void Remove(const STransferTask* task);
    /// Forgets the task listed last.
    void RemoveLast();
    /// Takes the tasks out of the set and destroys their handles, closing their files, from the
    /// first on; `onGone` sees each task before it goes. The walk stops at the first handle the
    /// set refuses to give back: that task and those after it stay listed.
    template <class TOnGone> void DiscardTasks(TOnGone onGone);
    /// Destroys the handles of the tasks still listed (a failed removal left them) and closes their
    /// files, then drops the set whether libcurl agrees or not.
    void FreeLeftovers();
    /// Drops the set, whose members leave it with it.
    void DropSet();

    /// Holds every transfer when `paused`, else lets each go on.
    void SetPaused(bool paused);
    /// Applies the connect time-out (seconds) to every transfer while the set exists.
    void SetConnectTimeout(int32_t seconds);

    /// Queues an event; `name` (may be null) is cut to the event's field.
    void PushEvent(int32_t type, const char* name, int64_t value1, int64_t value2, int64_t value3);
    /// Copies the newest event to `out` and removes it; 1, or 0 when none waits or `out` is null.
    int32_t TakeEvent(SDTaskEvent* out);
    bool HasEvents() const { return !m_events.empty(); }
    void ClearEvents() { m_events.clear(); }

private:
    std::vector<std::unique_ptr<STransferTask>> m_tasks;
    std::vector<SDTaskEvent> m_events;
    SCurlPump m_pump;
};

template <class TOnGone> void STransferBatch::DiscardTasks(TOnGone onGone)
{
    while (!m_tasks.empty())
    {
        STransferTask& task = *m_tasks.front();
        if (!m_pump.Discard(task.handle, task.added))
            break;
        SFile::Close(task.file);
        onGone(task);
        m_tasks.erase(m_tasks.begin());
    }
}
