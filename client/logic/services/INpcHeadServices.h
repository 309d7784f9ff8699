#pragma once

#include <cstdint>

/// What the NPC set asks of the NPCs' head display (names, titles, blood
/// bars), NPCs named by pool index. The head display installs the one
/// implementation when it is built; until then (and in this base class) a
/// call does nothing and no NPC is a hide candidate. Logic thread only.
class INpcHeadServices
{
public:
    virtual ~INpcHeadServices() = default;

    /// The spread-out refresh of one NPC's head display and map marker.
    virtual void OnNpcCommonUpdate(int32_t npcIndex);
    /// 1 when the hide rule for other players' NPCs selects the NPC, else 0.
    virtual int32_t IsHideCandidate(int32_t npcIndex);

    // The combat display.

    /// Shows the NPC's blood bar at `value` percent (-1: the NPC's own) (SNpc::ShowBloodInfo).
    virtual void ShowBloodInfo(int32_t npcIndex, int32_t value);
    /// Marks the head display for a refresh and refreshes it (SNpc::RefreshAfterCombatInfo).
    virtual void RefreshAfterCombatInfo(int32_t npcIndex);
};

/// The installed services, or the base class that does nothing.
INpcHeadServices& SGetNpcHeadServices();
