#pragma once

#include <cstdint>

/// What the task module asks of the NPCs, NPCs named by pool index: their
/// task marks and head information. The composition root installs the one
/// implementation with the NPC pool, so it is there whenever an NPC is.
/// Logic thread only.
class INpcTaskServices
{
public:
    virtual ~INpcTaskServices() = default;

    /// Stores the NPC's task-state bits, shows the matching head mark and raises
    /// OnTaskEvent.UpdateNpcTaskState (SNpc::SetTaskState).
    virtual void SetTaskState(int32_t npcIndex, uint32_t bits) = 0;
    /// Raises the show or hide head-information event by the NPC's head-info flags
    /// (SNpc::RefreshHeadInfo).
    virtual void RefreshHeadInfo(int32_t npcIndex) = 0;
};

/// The installed services; only while the environment holds them.
INpcTaskServices& SGetNpcTaskServices();
