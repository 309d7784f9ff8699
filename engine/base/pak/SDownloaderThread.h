#pragma once

#include <atomic>
#include <cstdint>
#include <list>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/core/SSpinLock.h"
#include "engine/base/core/SThread.h"
#include "engine/base/io/SPacketRing.h"
#include "engine/base/pak/IDownload.h"

/// What the package and the URI downloaders share: a thread that takes queued tasks one
/// transfer at a time, drives that transfer on an HTTP downloader, holds a lock file beside its
/// target while it runs, and posts fixed-size messages to a ring that one reader thread empties.
/// A derived class supplies the tasks, what starts one and what ends one.
///
/// Threads: Prepare, Launch and Stop belong to the owner; the queue lock guards the derived
/// class's queue against any thread; TakeMessage belongs to one reader thread. Run and every
/// hook run on the downloader's thread.
class SDownloaderThread : public SThread
{
public:
    /// The task kind that starts a transfer; it waits at the front of the queue while one runs.
    static constexpr int32_t TASK_DOWNLOAD = 1;

    /// Stops the thread when it still runs (a derived class stops it first, in its own
    /// destructor, since the thread calls its hooks).
    ~SDownloaderThread() override;

    /// Stops and joins the thread, frees the ring and releases the HTTP downloader.
    void Stop();

    /// The loop: posts what waited for room, takes a task, moves the running transfer on by one
    /// event and sleeps a millisecond, until Stop. A transfer cut short leaves no lock behind.
    int32_t Run() final;

protected:
    SDownloaderThread() = default;

    /// Creates `folder`, the message ring and the HTTP downloader; false for a null folder, a
    /// downloader already prepared or a failed step.
    bool Prepare(const char* folder, uint32_t ringSize, uint32_t largestMessage);
    /// Starts the thread; 1, or 0 (the HTTP downloader released) when it cannot start.
    int32_t Launch();

    /// Takes the front task of `tasks` under the queue lock unless it is a download and a
    /// transfer runs; true when one was taken.
    template <class TTask> bool PopTask(std::list<TTask>& tasks, TTask& task)
    {
        bool taken = false;
        m_queueLock.Lock();
        if (!tasks.empty() && !(tasks.front().kind == TASK_DOWNLOAD && m_busy))
        {
            task = std::move(tasks.front());
            tasks.pop_front();
            taken = true;
        }
        m_queueLock.Unlock();
        return taken;
    }

    /// Creates the lock file `lock` for a transfer about to start; false when it cannot be made.
    bool TakeLock(const std::string& lock);
    /// Closes and deletes the lock file.
    void ReleaseLock();
    /// Starts the transfer of `url` into `path` (both fit the transfer record); true when it
    /// runs (the downloader is busy).
    bool StartTransfer(const std::string& url, const std::string& path);

    /// Posts a message; when the ring has no room it waits, in order, behind those already
    /// waiting if `mustArrive`, else it is dropped (and so is any while others wait).
    void Deliver(const void* message, uint32_t size, bool mustArrive);
    /// Copies the next message of `size` bytes to `out`; false when none (or another size) is
    /// there. One reader thread.
    bool TakeMessage(void* out, uint32_t size);

    /// Takes the next task and acts on it; false when the pass should start again at once.
    virtual bool RunNextTask() = 0;
    /// Ends the running transfer (its lock still held): `succeeded` when its file arrived.
    virtual void FinishTask(bool succeeded) = 0;
    /// An event of the running transfer other than its end; `ours` when it names its file.
    virtual void OnTransferEvent(const SDTaskEvent& event, bool ours);
    /// Work of every pass after the transfer's event.
    virtual void OnPass();
    /// Forgets the running transfer after the stop cut it short (its lock is gone already).
    virtual void ForgetTransfer() = 0;

    SSpinLock m_queueLock;           // guards the derived class's queue
    IDownload* m_download = nullptr; // owned; released by Stop
    int32_t m_busy = 0;              // a transfer runs
    int32_t m_lockFd = -1;
    std::string m_lockFile;

private:
    // Takes one event of the running transfer and acts on it.
    void TakeEvent();
    void FlushPending();

    std::atomic<int32_t> m_stop{0};
    SDTaskInfo m_record = {};
    // Messages the ring had no room for, oldest first; posted before newer ones.
    std::list<std::vector<uint8_t>> m_pending;
    std::vector<uint8_t> m_buffer;
    SPacketRing m_ring;
};
