#pragma once

#include <cstdint>

class SNpcSkillList;

/// An NPC's skill list as the NPC record holds it: the record binds it when it
/// is set up and empties it when it is released; the layers that know the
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
    /// The list itself.
    virtual SNpcSkillList& Full() = 0;
};
