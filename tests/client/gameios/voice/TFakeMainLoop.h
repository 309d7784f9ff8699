#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

#include "client/gameios/voice/IHostMainLoop.h"

// The main loop of the voice tests: tasks posted from any thread wait until the test pumps them,
// and timers fire on a test clock that only Advance moves. Everything but Post belongs to the
// test's thread, which stands for the main thread.
class TFakeMainLoop final : public IHostMainLoop
{
public:
    TFakeMainLoop() : m_mainThread(std::this_thread::get_id()) {}

    void Post(Task task) override
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_posted.push_back(std::move(task));
        m_changed.notify_all();
    }
    uint32_t AddTimer(uint32_t delayMs, bool repeats, Task task) override
    {
        const uint32_t id = m_nextId++;
        m_timers[id] =
            TTimer{m_now + delayMs, repeats ? delayMs : 0u, m_nextOrder++, std::move(task)};
        return id;
    }
    void CancelTimer(uint32_t timerId) override { m_timers.erase(timerId); }
    uint64_t NowMs() override { return m_now; }

    // Whether the calling thread is the loop's (main) thread.
    bool OnMainThread() const { return std::this_thread::get_id() == m_mainThread; }

    // Runs the posted tasks, those they post included; how many ran.
    size_t RunPosted()
    {
        size_t ran = 0;
        for (;;)
        {
            Task task;
            {
                std::lock_guard<std::mutex> guard(m_lock);
                if (m_posted.empty())
                    return ran;
                task = std::move(m_posted.front());
                m_posted.pop_front();
            }
            task();
            ++ran;
        }
    }

    // Moves the clock on by `ms`, firing the timers that fall due in order of their due times and
    // running the posted tasks before and after each.
    void Advance(uint64_t ms)
    {
        const uint64_t target = m_now + ms;
        RunPosted();
        for (;;)
        {
            auto next = m_timers.end();
            for (auto it = m_timers.begin(); it != m_timers.end(); ++it)
            {
                if (it->second.due <= target &&
                    (next == m_timers.end() || it->second.due < next->second.due ||
                     (it->second.due == next->second.due && it->second.order < next->second.order)))
                    next = it;
            }
            if (next == m_timers.end())
                break;
            m_now = next->second.due;
            Task task = next->second.work;
            if (next->second.period > 0)
            {
                next->second.due += next->second.period;
                next->second.order = m_nextOrder++;
            }
            else
            {
                m_timers.erase(next);
            }
            task();
            RunPosted();
        }
        m_now = target;
        RunPosted();
    }

    // Runs posted tasks until `done` holds or 30 s passed; whether it holds.
    bool PumpUntil(const std::function<bool()>& done)
    {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        for (;;)
        {
            RunPosted();
            if (done())
                return true;
            std::unique_lock<std::mutex> lock(m_lock);
            if (!m_changed.wait_until(lock, limit, [&] { return !m_posted.empty(); }))
                return false;
        }
    }

private:
    struct TTimer
    {
        uint64_t due = 0;
        uint32_t period = 0;
        uint64_t order = 0;
        Task work;
    };

    std::thread::id m_mainThread;
    uint64_t m_now = 0;
    uint32_t m_nextId = 1;
    uint64_t m_nextOrder = 0;
    std::map<uint32_t, TTimer> m_timers;

    std::mutex m_lock; // guards m_posted
    std::condition_variable m_changed;
    std::deque<Task> m_posted;
};
