/*
 * Computes the shown life percentage and stores life and mana floored at 0, each setter returning
 * false when the floored value is already held.
 */
#include "client/logic/npc/SNpcVitals.h"

#include <algorithm>

int32_t SNpcVitals::GetLifePercent(int32_t maximum) const
{
    if (maximum <= 0)
        return 0;
    // A 64-bit product: a life above 21,474,836 would overflow 32 bits.
    const int64_t percent = static_cast<int64_t>(GetLife(maximum)) * 100 / maximum;
    return static_cast<int32_t>(std::min<int64_t>(100, std::max<int64_t>(0, percent)));
}

bool SNpcVitals::SetLife(int32_t value)
{
    const int32_t life = value < 0 ? 0 : value;
    if (life == m_life)
        return false;
    // With a request held and life 50, a value of -20 stores 1; without a request it stores 0.
    m_life = value <= 0 && m_noDmgDeathCount != 0 ? 1 : life;
    return true;
}

bool SNpcVitals::SetMana(int32_t value)
{
    const int32_t mana = value < 0 ? 0 : value;
    if (mana == m_mana)
        return false;
    m_mana = mana;
    return true;
}
