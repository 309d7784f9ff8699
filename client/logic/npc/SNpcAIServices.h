#pragma once

#include "client/logic/services/INpcAIServices.h"

/// The NPC records' AI: every call goes to the AI part (SNpcAI) of the NPC in
/// the named pool slot. Installed while the NPC pool exists. Logic thread only.
class SNpcAIServices : public INpcAIServices
{
public:
    /// The process's one instance, which the composition root installs.
    static SNpcAIServices& Get();

    void Init(int32_t npcIndex) override;
    void LoadTemplate(int32_t npcIndex, int32_t aiType) override;
    void Step(int32_t npcIndex) override;
    void OnRevive(int32_t npcIndex) override;
    void Release(int32_t npcIndex) override;
    void SendInterActEvent(int32_t npcIndex, int32_t fromIndex, int32_t a, int32_t b, int32_t c,
                           int32_t d, int32_t e) override;
    void OnDeath(int32_t npcIndex, int32_t killerIndex) override;
};
