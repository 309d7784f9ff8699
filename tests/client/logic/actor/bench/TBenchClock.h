#pragma once

#include <cstdint>

#include "client/logic/core/STimeTaskScheduler.h"

// The time of a bench test: the test millisecond clock, the calendar clock
// (unix seconds that follow the milliseconds), the core's tick scheduler made
// on that clock, and the logic's shared random seed set for the test. Nothing
// sleeps: time moves only when the test moves it. Installed for the object's
// life; the previous seed comes back at the end and the system clocks take
// over again. Logic thread only.
class TBenchClock
{
public:
    static constexpr uint32_t START_MS = 100000;
    static constexpr int64_t START_UNIX_TIME = 1700000000;
    static constexpr uint32_t DEFAULT_SEED = 1;
    // The period of one logic frame when a test moves time on.
    static constexpr uint32_t FRAME_MS = 10;

    explicit TBenchClock(uint32_t startMs = START_MS, int64_t unixTime = START_UNIX_TIME,
                         uint32_t seed = DEFAULT_SEED);
    ~TBenchClock();
    TBenchClock(const TBenchClock&) = delete;
    TBenchClock& operator=(const TBenchClock&) = delete;

    // Logic frames over `ms`, each of at most `frameMs`: the clocks move, the frame's unix time is
    // sampled, the scheduler ticks.
    void Advance(uint32_t ms, uint32_t frameMs = FRAME_MS);
    // One logic frame after moving the clocks by `ms` (0: a frame at the same time).
    void Frame(uint32_t ms);
    // Moves the clocks by `ms` without a logic frame: nothing scheduled runs, so a test that
    // steps a part alone sees the time pass without the frame's own calls of it.
    void Pass(uint32_t ms);
    // The test millisecond clock.
    uint32_t Now() const { return m_now; }
    STimeTaskScheduler& Scheduler() { return m_scheduler; }
    // Sets the shared logic random seed.
    void SetSeed(uint32_t seed);

private:
    uint32_t m_now;
    int64_t m_unixStart;
    uint64_t m_elapsed = 0;
    uint32_t m_savedSeed;
    STimeTaskScheduler* m_savedScheduler;
    // Made after the clock is set: it starts its own time at the clock's reading.
    STimeTaskScheduler m_scheduler;
};
