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
};

/// Installs the team module's services (null: none); not owned. Logic thread.
void SSetTeamServices(ITeamServices* services);
/// The installed services, or the base class that answers for no team.
ITeamServices& SGetTeamServices();
