#pragma once

#include <cstdint>

/// A timed stretch of work on one counter of the core's frame statistics,
/// kept on the stack: Begin (or the constructor with a counter) stamps the
/// start, End (or the destructor) adds the stretch to the counter. While
/// statistics are off it reads the switch and nothing else. Logic thread only.
class SEfStatScope
{
public:
    /// A scope that has not begun.
    SEfStatScope() = default;
    /// Begins a scope on `counter`.
    explicit SEfStatScope(int32_t counter) { Begin(counter); }
    /// Ends the scope when it has not ended yet.
    ~SEfStatScope() { End(); }
    SEfStatScope(const SEfStatScope&) = delete;
    SEfStatScope& operator=(const SEfStatScope&) = delete;

    /// Stores the counter and, when statistics are on, the start stamp.
    void Begin(int32_t counter);
    /// When statistics are on and the start was stamped, adds the stretch to the counter; a
    /// stretch that went back (the stamp wrapped) is printed as "Huge counter!!" and dropped.
    void End();

    /// The microsecond stamp of scopes: the millisecond clock times 1000, wrapping in 32 bits.
    static int64_t Stamp();

private:
    // -1 while no start is stamped (stamps are never negative).
    int64_t m_start = -1;
    int32_t m_counter = 0;
};
