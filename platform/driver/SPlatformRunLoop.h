#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <tuple>

/// The main thread's run loop: one-shot and repeating timers on the
/// millisecond clock (SGetMilliSecondes), tasks posted from any thread, and
/// runs nested inside a task until a flag is set. While nothing is due it
/// sleeps until the next timer or a post; with the test clock installed it
/// moves that clock on to the next timer instead of sleeping. Timers due at
/// the same time run in the order they were added; posted tasks run before
/// any timer that is due later. Post, Quit and Wake may be called from any
/// thread, everything else on the loop's thread.
class SPlatformRunLoop
{
public:
    using Task = std::function<void()>;

    SPlatformRunLoop();
    SPlatformRunLoop(const SPlatformRunLoop&) = delete;
    SPlatformRunLoop& operator=(const SPlatformRunLoop&) = delete;

    /// Runs until Quit.
    void Run();
    /// Runs until `flag` is not 0 (1) or Quit (0).
    uint32_t RunUntil(const std::atomic<uint32_t>& flag);
    /// Makes every running Run and RunUntil return after the current task; any thread.
    void Quit();
    /// 1 once Quit was called.
    uint32_t IsQuitting() const { return m_quit.load(); }
    /// Wakes a sleeping loop so that it looks at its flags again; any thread.
    void Wake();

    /// Adds a timer due `delayMs` from now, then every `periodMs` (0: once); its id (not 0).
    uint32_t AddTimer(uint32_t delayMs, uint32_t periodMs, Task task);
    /// Adds a one-shot timer due at `dueMs` of the loop's clock (Now).
    uint32_t AddTimerAt(uint64_t dueMs, Task task);
    /// Stops a timer; an unknown id does nothing.
    void CancelTimer(uint32_t timerId);
    /// Queues a task; any thread.
    void Post(Task task);

    /// The loop's clock: milliseconds since the loop was made, from SGetMilliSecondes
    /// followed across its 32-bit wrap.
    uint64_t Now();

private:
    struct Timer
    {
        uint64_t Due = 0;
        uint64_t Order = 0;
        uint32_t Period = 0;
        uint32_t Running = 0;
        uint32_t Cancelled = 0;
        Task Work;
    };
    using DueKey = std::tuple<uint64_t, uint64_t, uint32_t>; // due, order, id

    uint32_t Loop(const std::atomic<uint32_t>* flag);
    uint32_t RunPosted();
    uint32_t RunOneDueTimer();
    void WaitForWork(const std::atomic<uint32_t>* flag);
    void Schedule(uint32_t id, Timer& timer, uint64_t due);

    // The loop's own thread only.
    uint32_t m_lastMs = 0;
    uint64_t m_now = 0;
    uint32_t m_nextId = 1;
    uint64_t m_nextOrder = 0;
    std::map<uint32_t, Timer> m_timers;
    std::set<DueKey> m_due;

    std::mutex m_postLock; // guards m_posted and pairs with m_wake
    std::condition_variable m_wake;
    std::deque<Task> m_posted;
    uint32_t m_woken = 0; // a Wake not yet seen, under m_postLock
    std::atomic<uint32_t> m_quit{0};
};
