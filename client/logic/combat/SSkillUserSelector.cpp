/*
 * Passes chosen targets, together with the launching unit, to the damage set; without a set
 * nothing happens.
 */
#include "client/logic/combat/SSkillUserSelector.h"

#include "client/logic/combat/SCombatDmgHelper.h"

void SSkillUserSelector::SelTarget(SCombatUnit* unit)
{
    if (m_set)
        m_set->SelTarget(unit, m_launcher);
}

void SSkillUserSelector::SelAll(int32_t other)
{
    if (m_set)
        m_set->SelAll(other, m_launcher);
}
