#pragma once

#include <cstdint>
#include <map>

/// The threat list of an NPC's AI: threat values by id, each stamped with the
/// step of its last update. Old records are pruned once the list grows beyond
/// its size limit. Main thread only.
class SNpcThreat
{
public:
    struct SNpcThreatRec
    {
        int32_t value = 0;
        uint64_t lastStep = 0;
    };

    SNpcThreat() = default;

    /// Step counter 0, the limits stored, every record removed.
    void Init(int32_t sizeLimit, int32_t keepSteps);
    /// Removes every record; the limits and the step counter stay.
    void Clear();
    /// The sum of all threat values, wrapping as 32-bit values do; 0 when empty.
    int32_t Sum() const;
    /// Adds `value` to the record of `key` (made when missing) and stamps it with the step.
    void Add(uint32_t key, int32_t value);
    /// One step: the counter moves on and, unless it is a multiple of 3, Prune runs.
    void Tick();
    /// While more records than the size limit are held: removes every record whose last
    /// update plus the keep steps lies below the step counter.
    void Prune();

    int64_t GetCount() const { return static_cast<int64_t>(m_records.size()); }
    uint64_t GetStep() const { return m_step; }
    /// The record of `key`, null when none.
    const SNpcThreatRec* Find(uint32_t key) const;

private:
    std::map<uint32_t, SNpcThreatRec> m_records;
    uint64_t m_step = 0;
    int32_t m_keepSteps = 0;
    int32_t m_sizeLimit = 0;
};
