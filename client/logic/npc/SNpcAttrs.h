#pragma once

#include <cstdint>
#include <vector>

#include "client/logic/npc/SCompoundVar.h"

/// An NPC's attribute values: the sixteen compound attributes, the extra compound attributes
/// the NPC set counts, the range pair (low and high), the three value and un-value buffs, and
/// the clamp that keeps a current value from falling below 0. Index checks live here: an
/// index outside its range reads 0 (-1 for a value buff) and changes nothing. What a change
/// means for the NPC (its display marks and events) is the NPC's. Logic thread only.
class SNpcAttrs
{
public:
    static constexpr int32_t COMPOUND_COUNT = 16;
    static constexpr int32_t RANGE_COUNT = 2;
    static constexpr int32_t BUFF_COUNT = 3;

    /// Every compound and range value cleared, `exCount` extra compound values (none below 1).
    void ResetValues(int32_t exCount);
    /// Every compound and range value cleared; the extra ones stay.
    void ClearValues();
    /// The buffs 0 and the clamp on.
    void ResetBuffsAndClamp();

    /// Compound attribute `index` (0 to 15), null for another index.
    const SCompoundVar* GetCompound(int32_t index) const;
    /// Compound attribute `attr`, which the caller names by a constant in range.
    SCompoundVar& Compound(int32_t attr) { return m_compound[attr]; }
    /// Member `member` of compound attribute `attr`; 0 for other indexes.
    int32_t GetCompoundAttr(int32_t attr, int32_t member) const;
    /// Stores a member (0 to 3) of a compound attribute, then clamps the current value; 1 when
    /// the current value differs from before. Other indexes, and the value already held,
    /// change nothing (0).
    int32_t SetCompoundAttr(int32_t attr, int32_t member, int32_t value);
    /// As SetCompoundAttr with a saturated addition; a delta of 0 changes nothing.
    int32_t ModCompoundAttr(int32_t attr, int32_t member, int32_t delta);
    /// Every compound and range value's append and percent members 0.
    void ClearAppends();
    /// This NPC's compound and range values become `other`'s.
    void CopyCompoundsFrom(const SNpcAttrs& other);
    void ClearCompound(int32_t attr) { m_compound[attr].Clear(); }

    /// Member of extra compound attribute n; 0 out of range.
    int32_t GetExCompoundAttr(int32_t n, int32_t member) const;
    void SetExCompoundAttr(int32_t n, int32_t member, int32_t value);
    void ModExCompoundAttr(int32_t n, int32_t member, int32_t delta);
    const std::vector<SCompoundVar>& GetExCompounds() const { return m_exCompound; }

    /// Stores a member (0 to 3) of range value `group` (0 low, 1 high), then clamps its current
    /// value; 1 when stored, 0 for other numbers or the value already held.
    int32_t SetPairAttr(int32_t group, int32_t member, int32_t value);
    /// Range value `group` (0, 1), null for another group.
    const SCompoundVar* GetRangeAttr(int32_t group) const;

    void SetValueBuffVal(int32_t n, int32_t value);
    void SetUnValueBuffVal(int32_t n, int32_t value);
    /// Value buff n (0..2); -1 out of range.
    int32_t GetValueBuffVal(int32_t n) const;
    /// Un-value buff n (0..2); 0 out of range.
    int32_t GetUnValueBuffVal(int32_t n) const;
    /// Adds `delta` to value buff n, wrapping as the scripts' 32-bit numbers do.
    void ModValueBuffVal(int32_t n, int32_t delta);

    uint32_t GetClampNegative() const { return m_clampNegative; }
    void SetClampNegative(uint32_t on) { m_clampNegative = on; }

private:
    static bool IsMember(int32_t member)
    {
        return member >= 0 && member <= SCompoundVar::compound_current_idx;
    }
    /// A negative current value becomes 0 while the clamp is on.
    void Clamp(SCompoundVar& var) const;

    SCompoundVar m_compound[COMPOUND_COUNT];
    std::vector<SCompoundVar> m_exCompound;
    SCompoundVar m_range[RANGE_COUNT];
    int32_t m_valueBuffs[BUFF_COUNT] = {};
    int32_t m_unValueBuffs[BUFF_COUNT] = {};
    uint32_t m_clampNegative = 1;
};
