#pragma once

#include <cstdint>

/// What the NPC record asks of the skill module beyond its own skill list,
/// NPCs named by pool index. The skill module (SSkillMgr) installs the one
/// implementation while it is initialised; otherwise (and in this base class)
/// a call does nothing. Logic thread only.
class INpcSkillListServices
{
public:
    virtual ~INpcSkillListServices() = default;

    /// Adds skill `skillId` at `level` to the NPC's list.
    virtual void AddSkill(int32_t npcIndex, int32_t skillId, int32_t level);
    /// The skill manager's attribute-change guard: while above 0 the guarded attribute
    /// modifiers of NPCs refuse changes. 0 here: nothing is refused.
    virtual int32_t GetAttrChangeGuard() const;
    /// Empties the NPC's list, then adds every skill of the source NPC's list at its level (a
    /// combat copy).
    virtual void CopyFrom(int32_t npcIndex, int32_t sourceIndex);
};

/// The installed services, or the base class that does nothing.
INpcSkillListServices& SGetNpcSkillListServices();
