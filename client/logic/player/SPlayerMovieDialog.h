#pragma once

#include <cstdint>

/// The player's cut-scene dialog component: remembers the player's pool
/// index so that a dialog can be played in the variant of the player's
/// profession. A member of the player, bound when the player enters the
/// world; leaving the world keeps the index. Logic thread only.
class SPlayerMovieDialog
{
public:
    /// Records the player's pool index.
    void Attach(int32_t playerIndex) { m_playerIndex = playerIndex; }
    /// Does nothing: the index stays until the next Attach.
    void Detach() {}
    /// The pool index recorded last, -1 before the first Attach.
    int32_t GetPlayerIndex() const { return m_playerIndex; }
    /// Plays movie dialogue `id` in the variant the dialogue table gives the player's
    /// profession, or `id` itself without one; nothing while the recorded player is not in use.
    void PlayMovieDialog(int32_t id);

private:
    int32_t m_playerIndex = -1;
};
