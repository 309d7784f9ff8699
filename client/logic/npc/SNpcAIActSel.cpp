#include "client/logic/npc/SNpcAIActSel.h"

#include <algorithm>

namespace
{

// 32-bit two's-complement arithmetic: the stored weights wrap as they always have, without the
// undefined behaviour of a signed overflow.
int32_t Add32(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

int32_t Sub32(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

int32_t Mul32(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}
} // namespace

void SNpcAIActSel::Clear()
{
    for (Entry& entry : m_entries)
        entry = Entry();
    m_count = 0;
    m_total = 0;
}

void SNpcAIActSel::Set(int32_t index, int32_t weight, int32_t decayPercent)
{
    if (index < 1 || index > MAX_ENTRIES)
        return;
    m_entries[index - 1].weight = weight;
    m_entries[index - 1].decay = decayPercent;
    // The count grows by one whatever the index: entries set out of order stay uncounted until
    // the ones before them are set too.
    if (m_count < index)
        ++m_count;
}

void SNpcAIActSel::SumTotal()
{
    int32_t total = 0;
    for (int32_t i = 0; i < CountedEntries(); ++i)
        total = Add32(total, m_entries[i].weight);
    m_total = total;
}

int32_t SNpcAIActSel::CountedEntries() const
{
    return std::min(std::max(m_count, 0), MAX_ENTRIES);
}

int32_t SNpcAIActSel::Pick(int32_t r)
{
    constexpr int32_t PERCENT = 100;
    const int32_t count = CountedEntries();
    if (count < 1)
        return 0;
    int32_t chosen = 0;
    int32_t sum = 0;
    for (int32_t i = 0; i < count; ++i)
    {
        sum = Add32(sum, m_entries[i].weight);
        if (sum >= r)
        {
            chosen = i;
            break;
        }
    }
    const int32_t d = Sub32(m_total, m_entries[chosen].weight);
    if (d < 1)
        return chosen + 1;
    const int32_t w = Mul32(m_entries[chosen].weight, m_entries[chosen].decay) / PERCENT;
    m_entries[chosen].weight = w;
    Rescale(chosen, w, d);
    // The total is not recomputed: the last entry absorbed the rounding unless it was drawn.
    return chosen + 1;
}

void SNpcAIActSel::Rescale(int32_t chosen, int32_t w, int32_t d)
{
    const int32_t count = CountedEntries();
    const int32_t rest = Sub32(m_total, w);
    int32_t sum = w;
    for (int32_t i = 0; i < count - 1; ++i)
    {
        if (i == chosen)
            continue;
        m_entries[i].weight = Mul32(m_entries[i].weight, rest) / d;
        sum = Add32(sum, m_entries[i].weight);
    }
    if (chosen != count - 1)
        m_entries[count - 1].weight = Sub32(m_total, sum);
}

int32_t SNpcAIActSel::GetWeight(int32_t index) const
{
    if (index < 1 || index > MAX_ENTRIES)
        return 0;
    return m_entries[index - 1].weight;
}
