#pragma once

#include <cstdint>

/// A compound attribute value: base, append (flat addition), percent (in
/// thousandths) and the current value that follows from them. Main thread only.
class SCompoundVar
{
public:
    /// Member indexes (script constants of the same names).
    static constexpr int32_t compound_base_idx = 0;
    static constexpr int32_t compound_append_idx = 1;
    static constexpr int32_t compound_percent_idx = 2;
    static constexpr int32_t compound_current_idx = 3;
    static constexpr int32_t compound_memnum = 4;

    /// All four members 0.
    SCompoundVar() = default;

    /// Stores a member (0..3; others ignored); members 0..2 recompute the current value,
    /// member 3 is stored as given. Nothing happens when the member already holds the value.
    void Set(int32_t index, int32_t value);
    /// The member 0..3; 0 for other indexes.
    int32_t Get(int32_t index) const;
    /// Adds delta to a member (0..3), saturated to -2147483647..2147483647; a delta of 0 or an
    /// index outside 0..3 is ignored. Members 0..2 recompute the current value.
    void Modify(int32_t index, int32_t delta);
    /// All four members 0.
    void Clear();

    /// (base + append) * (percent + 1000) / 1000 in 64 bits, truncated toward zero and
    /// saturated to -2147483647..2147483647.
    static int32_t Compute(int32_t base, int32_t append, int32_t percent);

private:
    void StoreMember(int32_t index, int32_t value);

    int32_t m_members[compound_memnum] = {0, 0, 0, 0};
};
