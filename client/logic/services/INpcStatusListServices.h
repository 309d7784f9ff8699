#pragma once

#include <cstdint>

/// What the NPC record asks of its status list (SNpcStatusList), NPCs named
/// by pool index. The status module installs the one implementation when it
/// is built; until then (and in this base class) a call does nothing: no
/// status is held. Logic thread only.
class INpcStatusListServices
{
public:
    virtual ~INpcStatusListServices() = default;

    /// Empties the status list of a record taken for a new use.
    virtual void Init(int32_t npcIndex);
    /// The list's periodic step (every twentieth NPC update).
    virtual void Step(int32_t npcIndex);
    /// Gives back the statuses the NPC holds when it is released.
    virtual void Release(int32_t npcIndex);

    /// Empties the list of `npcIndex`, then gives it a copy of each status of the list of
    /// `sourceIndex`, in order (a combat unit's roll-back).
    virtual void CopyStatusesFrom(int32_t npcIndex, int32_t sourceIndex);
};

/// The installed services, or the base class that does nothing.
INpcStatusListServices& SGetNpcStatusListServices();
