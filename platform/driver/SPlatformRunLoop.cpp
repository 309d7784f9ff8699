#include "platform/driver/SPlatformRunLoop.h"

#include <chrono>

#include "engine/base/system/STime.h"

SPlatformRunLoop::SPlatformRunLoop() : m_lastMs(SGetMilliSecondes())
{
}

void SPlatformRunLoop::Run()
{
    Loop(nullptr);
}

uint32_t SPlatformRunLoop::RunUntil(const std::atomic<uint32_t>& flag)
{
    return Loop(&flag);
}

void SPlatformRunLoop::Quit()
{
    m_quit.store(1);
    Wake();
}

void SPlatformRunLoop::Wake()
{
    {
        std::lock_guard<std::mutex> guard(m_postLock);
        m_woken = 1;
    }
    m_wake.notify_all();
}

uint64_t SPlatformRunLoop::Now()
{
    // The millisecond clock wraps after 2^32 ms; its differences do not.
    const uint32_t ms = SGetMilliSecondes();
    m_now += static_cast<uint32_t>(ms - m_lastMs);
    m_lastMs = ms;
    return m_now;
}

uint32_t SPlatformRunLoop::AddTimer(uint32_t delayMs, uint32_t periodMs, Task task)
{
    const uint32_t id = m_nextId++;
    if (m_nextId == 0)
        m_nextId = 1;
    Timer& timer = m_timers[id];
    timer.Period = periodMs;
    timer.Work = std::move(task);
    Schedule(id, timer, Now() + delayMs);
    return id;
}

uint32_t SPlatformRunLoop::AddTimerAt(uint64_t dueMs, Task task)
{
    const uint64_t now = Now();
    const uint64_t delay = dueMs > now ? dueMs - now : 0;
    const uint32_t id = AddTimer(0, 0, std::move(task));
    Timer& timer = m_timers[id];
    m_due.erase(DueKey(timer.Due, timer.Order, id));
    Schedule(id, timer, now + delay);
    return id;
}

void SPlatformRunLoop::CancelTimer(uint32_t timerId)
{
    auto found = m_timers.find(timerId);
    if (found == m_timers.end())
        return;
    Timer& timer = found->second;
    if (timer.Running != 0)
    {
        // Its task is on the stack: it is dropped when the task returns.
        timer.Cancelled = 1;
        return;
    }
    m_due.erase(DueKey(timer.Due, timer.Order, timerId));
    m_timers.erase(found);
}

void SPlatformRunLoop::Post(Task task)
{
    {
        std::lock_guard<std::mutex> guard(m_postLock);
        m_posted.push_back(std::move(task));
    }
    m_wake.notify_all();
}

void SPlatformRunLoop::Schedule(uint32_t id, Timer& timer, uint64_t due)
{
    timer.Due = due;
    timer.Order = m_nextOrder++;
    m_due.insert(DueKey(timer.Due, timer.Order, id));
}

uint32_t SPlatformRunLoop::Loop(const std::atomic<uint32_t>* flag)
{
    for (;;)
    {
        if (flag != nullptr && flag->load() != 0)
            return 1;
        if (m_quit.load() != 0)
            return 0;
        if (RunPosted() != 0 || RunOneDueTimer() != 0)
            continue;
        WaitForWork(flag);
    }
}

uint32_t SPlatformRunLoop::RunPosted()
{
    // Only what was queued before this round: a task that posts again does not starve the
    // timers.
    std::deque<Task> batch;
    {
        std::lock_guard<std::mutex> guard(m_postLock);
        batch.swap(m_posted);
    }
    if (batch.empty())
        return 0;
    while (!batch.empty())
    {
        Task task = std::move(batch.front());
        batch.pop_front();
        if (task)
            task();
        if (m_quit.load() != 0)
            break;
    }
    if (!batch.empty())
    {
        // Quit came in the middle: keep the rest in their order for a later run.
        std::lock_guard<std::mutex> guard(m_postLock);
        while (!batch.empty())
        {
            m_posted.push_front(std::move(batch.back()));
            batch.pop_back();
        }
    }
    return 1;
}

uint32_t SPlatformRunLoop::RunOneDueTimer()
{
    if (m_due.empty())
        return 0;
    const DueKey first = *m_due.begin();
    if (std::get<0>(first) > Now())
        return 0;
    m_due.erase(m_due.begin());
    const uint32_t id = std::get<2>(first);
    Timer& timer = m_timers[id];
    timer.Running = 1;
    // A copy: the task may add or cancel timers, which may move the map's nodes' contents.
    Task work = timer.Work;
    work();
    auto found = m_timers.find(id);
    if (found == m_timers.end())
        return 1;
    Timer& after = found->second;
    after.Running = 0;
    if (after.Cancelled != 0 || after.Period == 0)
    {
        m_timers.erase(found);
        return 1;
    }
    // Missed periods are not made up: the next one counts from its due time, or from now
    // when the task overran it.
    uint64_t next = after.Due + after.Period;
    const uint64_t now = Now();
    if (next < now)
        next = now;
    Schedule(id, after, next);
    return 1;
}

void SPlatformRunLoop::WaitForWork(const std::atomic<uint32_t>* flag)
{
    const uint64_t now = Now();
    const bool hasTimer = !m_due.empty();
    const uint64_t due = hasTimer ? std::get<0>(*m_due.begin()) : 0;
    std::unique_lock<std::mutex> guard(m_postLock);
    if (!m_posted.empty() || m_woken != 0 || m_quit.load() != 0 ||
        (flag != nullptr && flag->load() != 0))
    {
        m_woken = 0;
        return;
    }
    if (hasTimer && STimeHasTestClock() != 0)
    {
        // Test time: nothing runs until the next timer, so jump there.
        guard.unlock();
        if (due > now)
            STimeAdvanceTestMilliSecondes(static_cast<uint32_t>(due - now));
        return;
    }
    if (!hasTimer)
        m_wake.wait(guard);
    else if (due > now)
        m_wake.wait_for(guard, std::chrono::milliseconds(due - now));
    m_woken = 0;
}
