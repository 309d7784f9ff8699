#pragma once

#include <cstdint>

/// The own player's item viewer: the record the item scripts reach through
/// the player (SPlayer::GetItemViewer); it holds only the owning player's
/// pool index. A member of the player, bound while the player is in the
/// world. Logic thread only.
class SPlayerItemViewer
{
public:
    /// Binds the viewer to the player's pool index (when the player enters the world).
    void Attach(int32_t playerIndex) { m_playerIndex = playerIndex; }
    /// Unbinds it (-1, when the player leaves the world).
    void Detach() { m_playerIndex = -1; }
    /// The owning player's pool index, -1 while out of the world.
    int32_t GetPlayerIndex() const { return m_playerIndex; }

private:
    int32_t m_playerIndex = -1;
};
