#pragma once

#include "client/logic/services/INpcSkillUseServices.h"

/// The NPC records' answers to the skill module: radius, facing, the attack
/// test, the action stop and the run distance from the NPC itself; a slot without a valid NPC
/// answers 0 and takes no action. Installed while the NPC pool exists. Logic thread only.
class SNpcSkillUseServices : public INpcSkillUseServices
{
public:
    /// The process's one instance, which the composition root installs.
    static SNpcSkillUseServices& Get();

    int32_t GetR(int32_t npcIndex) override;
    int32_t GetDir(int32_t npcIndex) override;
    int32_t ChkAttackable(int32_t npcIndex, int32_t targetIndex, int32_t flags) override;
    int32_t GetRunDistDir(int32_t npcIndex, int32_t direction, int32_t mode, int32_t raw) override;
    void StopAction(int32_t npcIndex) override;
    /// SNpc::OnDamaged.
    void OnDamaged(int32_t npcIndex, int32_t attackerIndex, int32_t damage, int32_t unread,
                   int32_t skillId, int32_t d, int32_t e, int32_t f, int32_t g1, int32_t g2,
                   int32_t h) override;
};
