#pragma once

#include <cstdint>

/// What the other logic modules ask of the team module (SClientTeamMgr). The
/// composition root installs the team module once its Init succeeded; the
/// start fails without it. Logic thread only.
class ITeamServices
{
public:
    virtual ~ITeamServices() = default;

    /// The own player's role in its team (2 = captain), 0 when none.
    virtual int32_t GetOwnRole() = 0;
    /// Tells the scripts that the player of the NPC left the own team.
    virtual void NtyMembLeave(int32_t npcIndex) = 0;
    /// Shows the team mark of a listed member's player NPC on its model.
    virtual void ApplyMemberMark(int32_t npcIndex) = 0;
};

/// The installed services; only while the environment holds them.
ITeamServices& SGetTeamServices();
