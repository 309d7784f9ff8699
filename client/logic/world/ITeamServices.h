#pragma once

#include <cstdint>

/// What the other logic modules ask of the team module (SClientTeamMgr). The
/// team module installs the one implementation when it starts; until then
/// (and in this base class) a query answers as for no team. Logic thread only.
class ITeamServices
{
public:
    virtual ~ITeamServices() = default;

    /// The own player's role in its team (2 = captain), 0 when none.
    virtual int32_t GetOwnRole();
    /// Tells the scripts that the player of the NPC left the own team.
    virtual void NtyMembLeave(int32_t npcIndex);
    /// Shows the team mark of a listed member's player NPC on its model.
    virtual void ApplyMemberMark(int32_t npcIndex);
};

/// The installed services, or the base class that answers for no team.
ITeamServices& SGetTeamServices();
