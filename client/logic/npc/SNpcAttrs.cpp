/*
 * Stores an NPC's numeric attributes: fixed tables of compound and range variables, a resizable
 * extended table and two arrays of buff values. Accessors check the index first, so a bad one is
 * ignored or answered with a default. Single writes to the compound and range tables pass through
 * Clamp, which keeps the current value from going below 0 while the clamp switch is on; extended
 * values skip it.
 */
#include "client/logic/npc/SNpcAttrs.h"

#include <cstddef>

void SNpcAttrs::ResetValues(int32_t exCount)
{
    ClearValues();
    // Swapping with an empty vector frees the old storage, so the resize below starts from fresh
    // records. A count of 0 or less leaves no extended attributes.
    std::vector<SCompoundVar>().swap(m_exCompound);
    if (exCount > 0)
        m_exCompound.resize(static_cast<std::size_t>(exCount));
}

// Extended attributes, buff values and the clamp switch are left alone, so a caller wanting a full
// reset also needs ResetValues and ResetBuffsAndClamp.
void SNpcAttrs::ClearValues()
{
    for (SCompoundVar& var : m_compound)
        var.Clear();
    for (SCompoundVar& var : m_range)
        var.Clear();
}

void SNpcAttrs::ResetBuffsAndClamp()
{
    for (int32_t n = 0; n < BUFF_COUNT; ++n)
    {
        m_valueBuffs[n] = 0;
        m_unValueBuffs[n] = 0;
    }
    m_clampNegative = 1;
}

const SCompoundVar* SNpcAttrs::GetCompound(int32_t index) const
{
    return index >= 0 && index < COMPOUND_COUNT ? &m_compound[index] : nullptr;
}

int32_t SNpcAttrs::GetCompoundAttr(int32_t attr, int32_t member) const
{
    if (attr < 0 || attr >= COMPOUND_COUNT)
        return 0;
    return m_compound[attr].Get(member);
}

int32_t SNpcAttrs::SetCompoundAttr(int32_t attr, int32_t member, int32_t value)
{
    if (attr < 0 || attr >= COMPOUND_COUNT || !IsMember(member))
        return 0;
    SCompoundVar& var = m_compound[attr];
    // An equal value returns before Clamp, so writing the same number again does not correct a
    // negative current value.
    if (var.Get(member) == value)
        return 0;
    const int32_t oldCurrent = var.Get(SCompoundVar::compound_current_idx);
    var.Set(member, value);
    Clamp(var);
    // The result tells whether the current value changed, not whether the member did. With
    // clamping on, setting a current value of 0 to -5 is clamped back to 0 and returns 0.
    return var.Get(SCompoundVar::compound_current_idx) != oldCurrent ? 1 : 0;
}

int32_t SNpcAttrs::ModCompoundAttr(int32_t attr, int32_t member, int32_t delta)
{
    if (attr < 0 || attr >= COMPOUND_COUNT || !IsMember(member) || delta == 0)
        return 0;
    SCompoundVar& var = m_compound[attr];
    const int32_t oldCurrent = var.Get(SCompoundVar::compound_current_idx);
    var.Modify(member, delta);
    Clamp(var);
    return var.Get(SCompoundVar::compound_current_idx) != oldCurrent ? 1 : 0;
}

void SNpcAttrs::ClearAppends()
{
    for (SCompoundVar& var : m_compound)
    {
        // Append and percent go to 0 with no Clamp afterwards; the base member is not written
        // here.
        var.Set(SCompoundVar::compound_append_idx, 0);
        var.Set(SCompoundVar::compound_percent_idx, 0);
    }
    for (SCompoundVar& var : m_range)
    {
        var.Set(SCompoundVar::compound_append_idx, 0);
        var.Set(SCompoundVar::compound_percent_idx, 0);
    }
}

void SNpcAttrs::CopyCompoundsFrom(const SNpcAttrs& other)
{
    // The extended attributes, buff values and clamp switch of this object stay as they are, so
    // its own switch governs later changes to the copied values.
    for (int32_t i = 0; i < COMPOUND_COUNT; ++i)
        m_compound[i] = other.m_compound[i];
    for (int32_t i = 0; i < RANGE_COUNT; ++i)
        m_range[i] = other.m_range[i];
}

int32_t SNpcAttrs::GetExCompoundAttr(int32_t n, int32_t member) const
{
    if (n < 0 || n >= static_cast<int32_t>(m_exCompound.size()))
        return 0;
    return m_exCompound[static_cast<std::size_t>(n)].Get(member);
}

void SNpcAttrs::SetExCompoundAttr(int32_t n, int32_t member, int32_t value)
{
    if (n < 0 || n >= static_cast<int32_t>(m_exCompound.size()))
        return;
    // No clamping here, so an extended attribute may hold a negative current value whatever the
    // switch says.
    m_exCompound[static_cast<std::size_t>(n)].Set(member, value);
}

void SNpcAttrs::ModExCompoundAttr(int32_t n, int32_t member, int32_t delta)
{
    if (n < 0 || n >= static_cast<int32_t>(m_exCompound.size()))
        return;
    m_exCompound[static_cast<std::size_t>(n)].Modify(member, delta);
}

int32_t SNpcAttrs::SetPairAttr(int32_t group, int32_t member, int32_t value)
{
    if (group < 0 || group >= RANGE_COUNT || !IsMember(member))
        return 0;
    SCompoundVar& var = m_range[group];
    if (var.Get(member) == value)
        return 0;
    var.Set(member, value);
    Clamp(var);
    // Unlike SetCompoundAttr this reports 1 once a differing value was written, even if Clamp then
    // restored the old current value.
    return 1;
}

const SCompoundVar* SNpcAttrs::GetRangeAttr(int32_t group) const
{
    return group >= 0 && group < RANGE_COUNT ? &m_range[group] : nullptr;
}

void SNpcAttrs::SetValueBuffVal(int32_t n, int32_t value)
{
    if (n >= 0 && n < BUFF_COUNT)
        m_valueBuffs[n] = value;
}

void SNpcAttrs::SetUnValueBuffVal(int32_t n, int32_t value)
{
    if (n >= 0 && n < BUFF_COUNT)
        m_unValueBuffs[n] = value;
}

int32_t SNpcAttrs::GetValueBuffVal(int32_t n) const
{
    // A bad index reads as -1 here but as 0 in GetUnValueBuffVal. As a stored value can be -1 too,
    // it is no sure sign of a bad index.
    return n >= 0 && n < BUFF_COUNT ? m_valueBuffs[n] : -1;
}

int32_t SNpcAttrs::GetUnValueBuffVal(int32_t n) const
{
    return n >= 0 && n < BUFF_COUNT ? m_unValueBuffs[n] : 0;
}

void SNpcAttrs::ModValueBuffVal(int32_t n, int32_t delta)
{
    // Script-owned values: the sum wraps as the scripts' 32-bit numbers do, without
    // undefined behaviour.
    if (n >= 0 && n < BUFF_COUNT)
        m_valueBuffs[n] = static_cast<int32_t>(static_cast<uint32_t>(m_valueBuffs[n]) +
                                               static_cast<uint32_t>(delta));
}

void SNpcAttrs::Clamp(SCompoundVar& var) const
{
    // Only the current member is raised to 0; negative base, append or percent members are kept.
    if (m_clampNegative && var.Get(SCompoundVar::compound_current_idx) < 0)
        var.Set(SCompoundVar::compound_current_idx, 0);
}
