#pragma once

#include <cstdint>

/// What the NPC record asks of its status list (SNpcStatusList), NPCs named
/// by pool index. The composition root installs the status module once its
/// Init succeeded and removes it after its UnInit; the start fails without it.
/// NPC records may still be set up or released while it is not there (before
/// the modules start, after they end, in module tests): those callers check
/// the environment themselves. Logic thread only.
class INpcStatusListServices
{
public:
    virtual ~INpcStatusListServices() = default;

    /// Empties the status list of a record taken for a new use.
    virtual void Init(int32_t npcIndex) = 0;
    /// The list's periodic step (every twentieth NPC update).
    virtual void Step(int32_t npcIndex) = 0;
    /// Gives back the statuses the NPC holds when it is released.
    virtual void Release(int32_t npcIndex) = 0;

    /// Empties the list of `npcIndex`, then gives it a copy of each status of the list of
    /// `sourceIndex`, in order (a combat unit's roll-back).
    virtual void CopyStatusesFrom(int32_t npcIndex, int32_t sourceIndex) = 0;
};

/// The installed services; only while the environment holds them.
INpcStatusListServices& SGetNpcStatusListServices();
