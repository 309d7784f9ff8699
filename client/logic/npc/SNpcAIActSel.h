#pragma once

#include <cstdint>

/// The weighted action selection of an NPC's AI: up to 20 entries of a weight
/// and a decay percent, the number of entries counted and their total weight.
/// A draw lowers the drawn entry's weight by its decay percent and spreads the
/// difference over the other counted entries, so that the total stays and
/// repeated choices grow rarer. All arithmetic is 32-bit and wraps as the
/// scripts' stored weights expect. Main thread only.
class SNpcAIActSel
{
public:
    static constexpr int32_t MAX_ENTRIES = 20;

    /// Every entry, the count and the total to 0.
    void Clear();
    /// Entry `index` (1 to 20) := (weight, decay percent); the count goes up by one when it is
    /// below `index`. Another index is ignored.
    void Set(int32_t index, int32_t weight, int32_t decayPercent);
    /// Total := the sum of the weights of entries 1 to count.
    void SumTotal();
    /// Whether a draw needs a random number: false when the table is empty or has one entry.
    bool NeedsDraw() const { return m_count > 1 && m_total >= 1; }
    /// The entry a draw gives without a random number: 0 for an empty table (count or total
    /// below 1), 1 for a single entry.
    int32_t TrivialPick() const { return m_count < 1 || m_total < 1 ? 0 : 1; }
    /// The draw with the random number `r` (0 to total - 1): the first entry at which the
    /// running sum of weights reaches r (entry 1 when none), its weight decayed and the others
    /// rescaled. The entry's index.
    int32_t Pick(int32_t r);
    /// The weight of entry `index` (1 to 20); 0 for another index.
    int32_t GetWeight(int32_t index) const;
    int32_t GetCount() const { return m_count; }
    int32_t GetTotal() const { return m_total; }

private:
    struct Entry
    {
        int32_t weight = 0;
        int32_t decay = 0;
    };
    /// The counted entries, at most MAX_ENTRIES.
    int32_t CountedEntries() const;
    /// Rescales the other entries after entry `chosen` (0-based) took weight `w`.
    void Rescale(int32_t chosen, int32_t w, int32_t d);

    Entry m_entries[MAX_ENTRIES];
    int32_t m_count = 0;
    int32_t m_total = 0;
};
