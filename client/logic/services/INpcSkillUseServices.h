#pragma once

#include <cstdint>

/// What the skill module asks of NPC records: the radius, the facing, the
/// attack test between two NPCs and the stop of the current action, NPCs named
/// by pool index. The composition root installs the
/// one implementation with the NPC pool, so it is there whenever an NPC is.
/// Logic thread only.
class INpcSkillUseServices
{
public:
    virtual ~INpcSkillUseServices() = default;

    /// The NPC's radius (SNpc::GetR); 0 for no such NPC.
    virtual int32_t GetR(int32_t npcIndex) = 0;
    /// The NPC's facing (16-bit angle); 0 for no such NPC.
    virtual int32_t GetDir(int32_t npcIndex) = 0;
    /// 1 when the NPC may attack the NPC of `targetIndex` under the attack mask `flags`
    /// (SNpc::ChkAttackable).
    virtual int32_t ChkAttackable(int32_t npcIndex, int32_t targetIndex, int32_t flags) = 0;
    /// Stops the NPC's current action: its action component cancels the cast (SNpc::StopAction).
    virtual void StopAction(int32_t npcIndex) = 0;

    // What the combat's damage records ask of NPC records.
    /// The NPC's run distance per frame towards `direction` (SNpc::GetRunDistDir with `mode`
    /// and `raw`); 0 for no such NPC.
    virtual int32_t GetRunDistDir(int32_t npcIndex, int32_t direction, int32_t mode,
                                  int32_t raw) = 0;
    /// A hit from the NPC of `attackerIndex` arrives at the NPC (SNpc::OnDamaged with the same
    /// arguments).
    virtual void OnDamaged(int32_t npcIndex, int32_t attackerIndex, int32_t damage, int32_t unread,
                           int32_t skillId, int32_t d, int32_t e, int32_t f, int32_t g1, int32_t g2,
                           int32_t h) = 0;
};

/// The installed services; only while the environment holds them.
INpcSkillUseServices& SGetNpcSkillUseServices();
