/*
 * Walks the records of a damage set with one cursor and gathers the chosen ones, each with a
 * percentage, in a second array. A caller rewinds with RestartIterMightDmg, steps with
 * NextMightDmg and may call SelCurToDmg at each stop. ChgSeledRecApplyP reaches only the newest
 * pair, so it has to follow the selection it adjusts.
 */
#include "client/logic/combat/SSkillDamageApplySelector.h"

#include "client/logic/combat/SCombatDmgHelper.h"
#include "client/logic/combat/SCombatUnit.h"

SSkillDamageApplySelector::SSkillDamageApplySelector(SCombatDmgHelper* set, int32_t launcherIndex)
    : m_set(set), m_launcherIndex(launcherIndex)
{
    // Every slot is filled whatever the set's size; HasCurrent hides those at or past GetDmgCnt().
    for (int32_t k = 0; k < MAX_PAIRS; ++k)
        m_candidates[k] = SPair{k, 0};
}

bool SSkillDamageApplySelector::HasCurrent() const
{
    // The set may shrink while the user function runs: the cursor is checked against its count.
    return m_set && m_cursor >= 0 && m_cursor < MAX_PAIRS && m_cursor < m_set->GetDmgCnt();
}

SNpc* SSkillDamageApplySelector::CurrentTarget() const
{
    if (!HasCurrent())
        return nullptr;
    const SDmgPreData* record = m_set->GetDmgData(m_candidates[m_cursor].record);
    // Null does not prove the walk is over: a record without a DamageUnit also gives null while
    // the cursor still stands on a candidate.
    return record && record->DamageUnit ? record->DamageUnit->GetCurNpc() : nullptr;
}

SNpc* SSkillDamageApplySelector::RestartIterMightDmg()
{
    m_cursor = 0;
    return CurrentTarget();
}

SNpc* SSkillDamageApplySelector::NextMightDmg()
{
    // The cursor stops one past the last pair, so it never wraps.
    if (m_cursor < MAX_PAIRS)
        ++m_cursor;
    return CurrentTarget();
}

void SSkillDamageApplySelector::SelCurToDmg()
{
    if (!HasCurrent() || m_selCount >= MAX_PAIRS)
        return;
    // The cursor stays put, so a second call here appends the same record again.
    m_selected[m_selCount++] = SPair{m_candidates[m_cursor].record, FULL_PERCENT};
}

int32_t SSkillDamageApplySelector::IsCurDmged() const
{
    if (!HasCurrent())
        return 0;
    const SDmgPreData* record = m_set->GetDmgData(m_candidates[m_cursor].record);
    return record ? static_cast<int32_t>(record->Applyed) : 0;
}

int32_t SSkillDamageApplySelector::GetSeledRecIdx(int32_t i) const
{
    return i >= 0 && i < m_selCount ? m_selected[i].record : -1;
}

int32_t SSkillDamageApplySelector::GetSeledRecApplyP(int32_t i) const
{
    return i >= 0 && i < m_selCount ? m_selected[i].value : -1;
}

int32_t SSkillDamageApplySelector::GetCurSortedVal() const
{
    return HasCurrent() ? m_candidates[m_cursor].value : 0;
}

void SSkillDamageApplySelector::ChgSeledRecApplyP(int32_t percent)
{
    if (m_selCount > 0)
        m_selected[m_selCount - 1].value = percent;
}
