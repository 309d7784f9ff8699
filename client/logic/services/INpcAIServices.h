#pragma once

#include <cstdint>

/// What the NPC record asks of its AI part (SNpcAI), NPCs named by pool
/// index. The composition root installs the one implementation with the NPC
/// pool, so it is there whenever an NPC is. Logic thread only.
class INpcAIServices
{
public:
    virtual ~INpcAIServices() = default;

    /// Resets the AI part of a record taken for a new use.
    virtual void Init(int32_t npcIndex) = 0;
    /// Sets the AI type (the template's `npcta_aitype`, negative values as 0) and reads the AI's
    /// template data.
    virtual void LoadTemplate(int32_t npcIndex, int32_t aiType) = 0;
    /// The AI's step of one NPC update (20 a second).
    virtual void Step(int32_t npcIndex) = 0;
    /// Restarts the AI of a (re)created NPC (the script event NpcAi.OnRevive).
    virtual void OnRevive(int32_t npcIndex) = 0;
    /// Gives back what the AI part holds when the NPC is released.
    virtual void Release(int32_t npcIndex) = 0;
    /// Hands the NPC's AI, when it is enabled, the interaction event of NPC `fromIndex` with the
    /// five values.
    virtual void SendInterActEvent(int32_t npcIndex, int32_t fromIndex, int32_t a, int32_t b,
                                   int32_t c, int32_t d, int32_t e) = 0;
    /// The AI's death step of the NPC (NpcAi.OnDeath with the NPC of `killerIndex`).
    virtual void OnDeath(int32_t npcIndex, int32_t killerIndex) = 0;
};

/// The installed services; only while the environment holds them.
INpcAIServices& SGetNpcAIServices();
