/*
 * Keeps accumulated threat per id and forgets the ids that stop being updated. Add stamps a record
 * with the current step and Tick advances that step. Prune compares the two once the map outgrows
 * its size limit.
 */
#include "client/logic/npc/SNpcThreat.h"

void SNpcThreat::Init(int32_t sizeLimit, int32_t keepSteps)
{
    m_step = 0;
    m_sizeLimit = sizeLimit;
    m_keepSteps = keepSteps;
    m_records.clear();
}

void SNpcThreat::Clear()
{
    m_records.clear();
}

int32_t SNpcThreat::Sum() const
{
    // Unsigned addition wraps by definition, where a signed overflow would be undefined.
    uint32_t sum = 0;
    for (const auto& entry : m_records)
        sum += static_cast<uint32_t>(entry.second.value);
    return static_cast<int32_t>(sum);
}

void SNpcThreat::Add(uint32_t key, int32_t value)
{
    SNpcThreatRec& record = m_records[key];
    record.value =
        static_cast<int32_t>(static_cast<uint32_t>(record.value) + static_cast<uint32_t>(value));
    record.lastStep = m_step;
}

void SNpcThreat::Tick()
{
    ++m_step;
    if (m_step % 3 != 0)
        Prune();
}

void SNpcThreat::Prune()
{
    if (GetCount() <= static_cast<int64_t>(m_sizeLimit))
        return;
    // Stamps come from the counter, so no record is younger than the current step.
    for (auto it = m_records.begin(); it != m_records.end();)
    {
        const uint64_t age = m_step - it->second.lastStep;
        // With keep steps 10 at step 50, a record stamped 39 has age 11 and goes, while one
        // stamped 40 stays; negative keep steps drop every record.
        if (m_keepSteps < 0 || age > static_cast<uint64_t>(m_keepSteps))
            it = m_records.erase(it);
        else
            ++it;
    }
}

const SNpcThreat::SNpcThreatRec* SNpcThreat::Find(uint32_t key) const
{
    auto it = m_records.find(key);
    return it == m_records.end() ? nullptr : &it->second;
}
