#pragma once

#include <cstdint>

class SPlayer;

/// What the maps ask of the player module, players named by pool index. The
/// player module installs the one implementation when it starts; until then
/// (and in this base class) a call does nothing and a query answers as for no
/// player. Logic thread only.
class IPlayerServices
{
public:
    virtual ~IPlayerServices() = default;

    /// The pool index of the own player, -1 before it exists.
    virtual int32_t GetClientPlayer();
    /// The player record of the slot (for script calls), null when none.
    virtual SPlayer* GetPlayer(int32_t playerIndex);
    /// The NPC pool index of the player's last dialogue partner, -1 when none.
    virtual int32_t GetLastDlger(int32_t playerIndex);
    /// The player asks the server for the next instance step.
    virtual void ReqInstStep(int32_t playerIndex, int32_t a, int32_t b);
};

/// Installs the player module's services (null: none); not owned. Logic thread.
void SSetPlayerServices(IPlayerServices* services);
/// The installed services, or the base class that answers for no player.
IPlayerServices& SGetPlayerServices();
