#pragma once

#include "client/logic/services/INpcHeadServices.h"
#include "client/logic/services/INpcTaskServices.h"

/// The NPCs' head display as the NPC set and the task module reach it: every
/// call goes to the NPC in the named pool slot while it is valid. Installed
/// while the NPC pool exists. Logic thread only.
class SNpcHeadServices : public INpcHeadServices, public INpcTaskServices
{
public:
    /// The process's one instance, which the composition root installs.
    static SNpcHeadServices& Get();

    void OnNpcCommonUpdate(int32_t npcIndex) override;
    int32_t IsHideCandidate(int32_t npcIndex) override;
    void SetTaskState(int32_t npcIndex, uint32_t bits) override;
    void RefreshHeadInfo(int32_t npcIndex) override;
    void ShowBloodInfo(int32_t npcIndex, int32_t value) override;
    void RefreshAfterCombatInfo(int32_t npcIndex) override;
};
