#pragma once

#include <atomic>
#include <cstdint>

class IPlatformDriver;

/// Waits for an alert's answer: keeps the button chosen and ends the nested
/// run of the loop that waits for it. Main thread only.
class SModalAlertDelegate
{
public:
    /// A delegate that stops `currentLoop`'s nested run (borrowed).
    explicit SModalAlertDelegate(IPlatformDriver* currentLoop) : m_currentLoop(currentLoop) {}

    /// The player chose button `index`.
    void alertViewClickedButtonAtIndex(int32_t index);

    IPlatformDriver* currentLoop() const { return m_currentLoop; }
    int32_t index() const { return m_index; }
    /// Set once an answer came; the nested run waits for it.
    const std::atomic<uint32_t>& answered() const { return m_answered; }

private:
    IPlatformDriver* m_currentLoop; // non-owning
    int32_t m_index = -1;
    std::atomic<uint32_t> m_answered{0};
};
