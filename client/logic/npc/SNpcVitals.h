#pragma once

#include <cstdint>

/// An NPC's life and mana as stored, and the count of the requests that keep it from dying of
/// damage. The stored life may stand above the life maximum, which the NPC's attributes hold:
/// the readers that show the life take that maximum. Mana has no maximum and a stored mana
/// above 0 never shows. The NPC marks and reports the changes. Logic thread only.
class SNpcVitals
{
public:
    /// Life and mana 100, no no-damage-death request.
    void Reset() { *this = SNpcVitals(); }

    /// The stored life.
    int32_t GetLifeValue() const { return m_life; }
    /// The smaller of the life and `maximum`.
    int32_t GetLife(int32_t maximum) const { return m_life < maximum ? m_life : maximum; }
    /// The life in percent of `maximum` (0..100); 0 for a maximum of 0 or below.
    int32_t GetLifePercent(int32_t maximum) const;
    /// Stores `value` at 0 or above; while a no-damage-death request holds, a value of 0 or
    /// below leaves life 1. False, with nothing stored, when the life already is `value` at 0
    /// or above.
    bool SetLife(int32_t value);
    /// Stores the life as it is.
    void StoreLife(int32_t value) { m_life = value; }
    /// Full life `maximum` and mana 0, as a revival leaves them.
    void Restore(int32_t maximum)
    {
        m_life = maximum;
        m_mana = 0;
    }

    /// Adds a no-damage-death request (`on` non-zero) or takes one back.
    void ForceNoDmgDead(int32_t on) { m_noDmgDeathCount += on != 0 ? 1 : -1; }
    int32_t GetNoDmgDeadCount() const { return m_noDmgDeathCount; }

    /// The stored mana.
    int32_t GetManaValue() const { return m_mana; }
    /// The smaller of the mana and 0.
    int32_t GetMana() const { return m_mana < 0 ? m_mana : 0; }
    /// Stores `value` at 0 or above; false when the mana already is that.
    bool SetMana(int32_t value);

private:
    int32_t m_life = 100;
    int32_t m_mana = 100;
    int32_t m_noDmgDeathCount = 0;
};
