#pragma once

#include <cstdint>

/// What the NPC set asks of the NPCs' head display (names, titles, blood
/// bars), NPCs named by pool index. The composition root installs the one
/// implementation with the NPC pool, so it is there whenever an NPC is.
/// Logic thread only.
class INpcHeadServices
{
public:
    virtual ~INpcHeadServices() = default;

    /// The spread-out refresh of one NPC's head display and map marker.
    virtual void OnNpcCommonUpdate(int32_t npcIndex) = 0;
    /// 1 when the hide rule for other players' NPCs selects the NPC, else 0.
    virtual int32_t IsHideCandidate(int32_t npcIndex) = 0;

    // The combat display.

    /// Shows the NPC's blood bar at `value` percent (-1: the NPC's own) (SNpc::ShowBloodInfo).
    virtual void ShowBloodInfo(int32_t npcIndex, int32_t value) = 0;
    /// Marks the head display for a refresh and refreshes it (SNpc::RefreshAfterCombatInfo).
    virtual void RefreshAfterCombatInfo(int32_t npcIndex) = 0;
};

/// The installed services; only while the environment holds them.
INpcHeadServices& SGetNpcHeadServices();
