#pragma once

#include <cstdint>

class SNpcSkillList;
class SSkill;

/// An NPC's skill list as the NPC record holds it: the record binds it when it
/// is set up and empties it when it is released, and asks it about skills and
/// their tables for its casts and deaths; the layers that know the
/// list's class reach it through Full (SNpc::GetSkillList). Made by the
/// installed INpcPartFactory when the record is constructed, destroyed with it.
class INpcSkillList
{
public:
    virtual ~INpcSkillList() = default;

    /// Binds the list to the NPC of pool index `owner` (SNpcSkillList::Init).
    virtual void Init(int32_t owner) = 0;
    /// Gives every skill back, when the owner is released (SNpcSkillList::Unit).
    virtual void Unit() = 0;
    /// The held skill of id `skillId`, null when none (SNpcSkillList::FindSkill).
    virtual SSkill* FindSkill(int32_t skillId) const = 0;
    /// 1 when `skill` (may be null) aims at a point the player picks on the screen: bit 2 of
    /// its template's special flag.
    virtual int32_t IsScreenFetchSkill(const SSkill* skill) const = 0;
    /// The death effect of a killing hit of `skillId` at `frame`: 1 when the skill's control
    /// data has its last damage key frame at or before `frame` and flag bit 0 clear.
    virtual int32_t IsDeathEFAllowed(int32_t skillId, int32_t frame) const = 0;
    /// The list itself.
    virtual SNpcSkillList& Full() = 0;
};
