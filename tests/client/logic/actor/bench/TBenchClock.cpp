/*
 * Runs test time by hand. Advance cuts a span into frames, and each frame moves the clocks through
 * Pass before the scheduler ticks, so tasks run at the new time.
 */
#include "tests/client/logic/actor/bench/TBenchClock.h"

#include <algorithm>

#include "client/logic/core/SClientCoreValues.h"
#include "client/logic/core/SLogicRand.h"
#include "engine/base/system/STime.h"

namespace
{
// Sets the clocks before the scheduler member reads them.
uint32_t StartClocks(uint32_t ms, int64_t unixTime)
{
    STimeSetTestMilliSecondes(ms);
    STimeSetTestTime(unixTime);
    SRefreshUnixTimeStamp();
    return ms;
}
} // namespace

TBenchClock::TBenchClock(uint32_t startMs, int64_t unixTime, uint32_t seed)
    : m_now(StartClocks(startMs, unixTime)), m_unixStart(unixTime), m_savedSeed(SGetCurSeed()),
      m_savedScheduler(SGetTimeTaskScheduler())
{
    SSetCurSeed(seed);
    SSetTimeTaskScheduler(&m_scheduler);
}

TBenchClock::~TBenchClock()
{
    SSetTimeTaskScheduler(m_savedScheduler);
    SSetCurSeed(m_savedSeed);
    STimeClearTestClock();
}

void TBenchClock::Advance(uint32_t ms, uint32_t frameMs)
{
    // A frameMs of 0 becomes 1, as a zero step would never use up ms. Advance(25, 10) runs frames
    // of 10, 10 and 5.
    const uint32_t step = std::max<uint32_t>(frameMs, 1);
    while (ms > 0)
    {
        const uint32_t part = std::min(ms, step);
        Frame(part);
        ms -= part;
    }
}

void TBenchClock::Frame(uint32_t ms)
{
    Pass(ms);
    m_scheduler.Tick();
}

void TBenchClock::Pass(uint32_t ms)
{
    m_now += ms;
    m_elapsed += ms;
    STimeAdvanceTestMilliSecondes(ms);
    // Derived from the whole elapsed time, since 10 / 1000 per frame would be 0 and the seconds
    // would never move.
    STimeSetTestTime(m_unixStart + static_cast<int64_t>(m_elapsed / 1000));
    SRefreshUnixTimeStamp();
}

void TBenchClock::SetSeed(uint32_t seed)
{
    SSetCurSeed(seed);
}
