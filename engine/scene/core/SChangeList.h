#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/scene/core/SQuadraticInterpolation.h"

/// Eased changes feeding one value (a distance, an angle, a position): each frame every entry
/// advances by the frame time, an entry that made no progress leaves the list and the steps of
/// the others add up to the value's change. The list holds at most MAX_ENTRIES; a change beyond
/// that is dropped. Render thread only.
template <class T> class SChangeList
{
public:
    static constexpr size_t MAX_ENTRIES = 48;

    /// Appends the change, eased whatever the caller set; 1, or 0 when the list is full.
    int32_t Append(const SQuadraticInterpolation<T>& change)
    {
        if (m_entries.size() >= MAX_ENTRIES)
            return 0;
        // Reserved once, so the list never reallocates while it runs.
        if (m_entries.capacity() < MAX_ENTRIES)
            m_entries.reserve(MAX_ENTRIES);
        m_entries.push_back(change);
        m_entries.back().eased = 1;
        return 1;
    }

    /// Advances every entry by `seconds`, drops those without progress and returns the sum of
    /// the others' steps.
    T Advance(float seconds)
    {
        T sum{};
        size_t kept = 0;
        for (size_t i = 0; i < m_entries.size(); ++i)
        {
            if (m_entries[i].Interpolation(seconds) == 0)
                continue;
            sum = sum + m_entries[i].step;
            if (kept != i)
                m_entries[kept] = std::move(m_entries[i]);
            ++kept;
        }
        m_entries.resize(kept);
        return sum;
    }

    /// What the entries still have to cover: the sum of total - travelled, over the active
    /// entries only when `activeOnly` is set.
    T GetPending(int32_t activeOnly) const
    {
        T sum{};
        for (const SQuadraticInterpolation<T>& entry : m_entries)
            if (activeOnly == 0 || entry.active != 0)
                sum = sum + (entry.total - entry.travelled);
        return sum;
    }

    void Clear() { m_entries.clear(); }
    size_t GetCount() const { return m_entries.size(); }
    const std::vector<SQuadraticInterpolation<T>>& GetEntries() const { return m_entries; }

private:
    std::vector<SQuadraticInterpolation<T>> m_entries;
};
