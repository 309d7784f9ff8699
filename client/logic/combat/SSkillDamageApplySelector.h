#pragma once

#include <cstdint>

class SCombatDmgHelper;
class SNpc;

/// What a skill's damage-application user function gets to choose the
/// records to apply with: it walks the candidates (every record of the damage
/// set, in record order) with a cursor and selects records, each with an
/// apply percentage. Made by the skill's damage application for one
/// user-function call; the set is borrowed. Logic thread only.
class SSkillDamageApplySelector
{
public:
    static constexpr int32_t MAX_PAIRS = 128;
    /// The apply percentage of a newly selected record.
    static constexpr int32_t FULL_PERCENT = 100;

    /// Candidate k := (k, 0) for every record k of `set` (may be null); none selected; the
    /// cursor at the first candidate.
    SSkillDamageApplySelector(SCombatDmgHelper* set, int32_t launcherIndex);

    int32_t GetSeledCnt() const { return m_selCount; }
    /// Does nothing: the candidates stay in record order.
    void Sort(int32_t) {}
    /// Cursor := 0; the current candidate's target NPC.
    SNpc* RestartIterMightDmg();
    /// Cursor + 1; the current candidate's target NPC.
    SNpc* NextMightDmg();
    /// Appends (the current candidate's record, 100); nothing past the candidates or once
    /// MAX_PAIRS are selected.
    void SelCurToDmg();
    /// `Applyed` of the current candidate's record; 0 past the candidates.
    int32_t IsCurDmged() const;
    /// Record index / apply percentage of selected pair i; -1 outside 0 .. count - 1.
    int32_t GetSeledRecIdx(int32_t i) const;
    int32_t GetSeledRecApplyP(int32_t i) const;
    /// The current candidate's sort value; 0 past the candidates.
    int32_t GetCurSortedVal() const;
    /// The apply percentage of the last selected pair := `percent`; nothing when none.
    void ChgSeledRecApplyP(int32_t percent);
    int32_t GetLauncherIndex() const { return m_launcherIndex; }

private:
    struct SPair
    {
        int32_t record = 0;
        int32_t value = 0;
    };

    /// 1 while the cursor names a candidate of the set.
    bool HasCurrent() const;
    /// The current NPC of the target unit of the current candidate's record; null past the
    /// candidates or without target unit.
    SNpc* CurrentTarget() const;

    SPair m_candidates[MAX_PAIRS];
    SPair m_selected[MAX_PAIRS];
    int32_t m_selCount = 0;
    int32_t m_cursor = 0;
    SCombatDmgHelper* m_set; // borrowed
    int32_t m_launcherIndex;
};
