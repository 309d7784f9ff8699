#pragma once

#include <cstdint>

/// The own player's battle member: holds only the player's pool index, which
/// the scripts reach through the player. A member of the player, bound while
/// the player is in the world. Logic thread only.
class SPlayerBattleMan
{
public:
    /// Binds the member to the player's pool index.
    void Attach(int32_t playerIndex) { m_playerIndex = playerIndex; }
    /// Unbinds it (-1).
    void Detach() { m_playerIndex = -1; }
    /// The owning player's pool index, -1 while out of the world.
    int32_t GetPlayerIndex() const { return m_playerIndex; }

private:
    int32_t m_playerIndex = -1;
};
