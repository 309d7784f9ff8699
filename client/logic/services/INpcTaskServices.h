#pragma once

#include <cstdint>

/// What the task module asks of the NPCs, NPCs named by pool index: their
/// task marks and head information. The NPC module installs the one
/// implementation when its NPCs carry these; until then (and in this base
/// class) a call does nothing. Logic thread only.
class INpcTaskServices
{
public:
    virtual ~INpcTaskServices() = default;

    /// Stores the NPC's task-state bits, shows the matching head mark and raises
    /// OnTaskEvent.UpdateNpcTaskState (SNpc::SetTaskState).
    virtual void SetTaskState(int32_t npcIndex, uint32_t bits);
    /// Raises the show or hide head-information event by the NPC's head-info flags
    /// (SNpc::RefreshHeadInfo).
    virtual void RefreshHeadInfo(int32_t npcIndex);
};

/// The installed services, or the base class that does nothing.
INpcTaskServices& SGetNpcTaskServices();
