/*
 * Keeps the longest duration of a timed step and tells when the window for such maxima has run
 * out.
 */
#include "client/gameios/host/STimeRecorder.h"

void STimeRecorder::Update(uint32_t now)
{
    // Unsigned, so a clock wrap does no harm: start 4294967290 and now 5 give 11.
    const uint32_t elapsed = now - m_start.load(std::memory_order_relaxed);
    m_start.store(now, std::memory_order_relaxed);
    if (elapsed > m_max.load(std::memory_order_relaxed))
        m_max.store(elapsed, std::memory_order_relaxed);
}

void STimeRecorder::Clear()
{
    m_max.store(0, std::memory_order_relaxed);
    m_start.store(0, std::memory_order_relaxed);
}

uint32_t SStatWindow::Restart(uint32_t now)
{
    if (m_started == 0)
    {
        m_started = 1;
        m_start = now;
        return 0;
    }
    // Exactly 3000 ms still belongs to the window; 3001 restarts it.
    if (now - m_start <= WINDOW_MS)
        return 0;
    m_start = now;
    return 1;
}
