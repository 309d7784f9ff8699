#pragma once

#include <atomic>
#include <cstdint>

/// One frame statistic of the host: the longest duration of a step within
/// the current statistics window and the start of the step being measured,
/// both in milliseconds of SGetMilliSecondes. The thread that times the step
/// writes it; the scripts read the maximum on the main thread, so both
/// values are atomic.
class STimeRecorder
{
public:
    /// Notes the start of a measurement.
    void Begin(uint32_t now) { m_start.store(now, std::memory_order_relaxed); }
    /// Ends the measurement: elapsed = now - start (unsigned); the start becomes now and the
    /// maximum becomes elapsed when that is larger.
    void Update(uint32_t now);
    /// Clears the maximum and the start.
    void Clear();

    uint32_t GetMax() const { return m_max.load(std::memory_order_relaxed); }
    uint32_t GetStart() const { return m_start.load(std::memory_order_relaxed); }

private:
    std::atomic<uint32_t> m_max{0};
    std::atomic<uint32_t> m_start{0};
};

/// The window over which the host keeps its frame statistics: a statistic's
/// maximum lives until more than WINDOW_MS have passed since the window began.
class SStatWindow
{
public:
    static constexpr uint32_t WINDOW_MS = 3000;

    /// 1 when more than WINDOW_MS have passed since the window began (the window then begins
    /// again at `now`), else 0. The first call takes `now` as the window's start and returns 0.
    uint32_t Restart(uint32_t now);

private:
    uint32_t m_start = 0;
    uint32_t m_started = 0;
};
