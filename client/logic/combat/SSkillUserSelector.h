#pragma once

#include <cstdint>

class SCombatDmgHelper;
class SCombatUnit;
class SSkill;

/// What a skill's target-selection user function gets to choose targets
/// with: it adds records with the launching unit to one damage set. Made on
/// the stack for one user-function call; everything it points to is
/// borrowed. Logic thread only.
class SSkillUserSelector
{
public:
    SSkillUserSelector(SSkill* skill, SCombatDmgHelper* set, SCombatUnit* launcher)
        : m_skill(skill), m_set(set), m_launcher(launcher)
    {
    }

    /// Appends a record (unit, launcher) while the set has room; nothing without unit, launcher
    /// or set.
    void SelTarget(SCombatUnit* unit);
    /// Every living unit of the launcher's own side (`other` 0) or of the other side; nothing
    /// without launcher, its manager or set.
    void SelAll(int32_t other);
    SSkill* GetSkill() const { return m_skill; }

private:
    SSkill* m_skill;         // borrowed
    SCombatDmgHelper* m_set; // borrowed
    SCombatUnit* m_launcher; // borrowed
};
