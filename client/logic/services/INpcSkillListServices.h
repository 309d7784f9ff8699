#pragma once

#include <cstdint>

/// What the NPC record asks of the skill module beyond its own skill list,
/// NPCs named by pool index. The composition root installs the skill module
/// (SSkillMgr) once its Init succeeded; the start fails without it. Logic
/// thread only.
class INpcSkillListServices
{
public:
    virtual ~INpcSkillListServices() = default;

    /// Adds skill `skillId` at `level` to the NPC's list.
    virtual void AddSkill(int32_t npcIndex, int32_t skillId, int32_t level) = 0;
    /// The skill manager's attribute-change guard: while above 0 the guarded attribute
    /// modifiers of NPCs refuse changes.
    virtual int32_t GetAttrChangeGuard() const = 0;
    /// Empties the NPC's list, then adds every skill of the source NPC's list at its level (a
    /// combat copy).
    virtual void CopyFrom(int32_t npcIndex, int32_t sourceIndex) = 0;
};

/// The installed services; only while the environment holds them.
INpcSkillListServices& SGetNpcSkillListServices();
