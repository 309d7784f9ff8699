#pragma once

#include <cstdint>

/// The own player's experience record: the experience (a signed 64-bit
/// value) and the level questions the scripts ask about it, answered from the
/// level-up table of the player's profession and series at the player's
/// level (reached through the player services by pool index). A member of the
/// player, bound to its pool index while the player is in the world. Logic
/// thread only.
class SPlayerExp
{
public:
    SPlayerExp() = default;

    /// Binds the record to the player's pool index and resets the experience to 0.
    void Attach(int32_t playerIndex);
    /// Unbinds it (index -1); the experience stays.
    void Detach() { m_playerIndex = -1; }
    /// The owning player's pool index, -1 while out of the world.
    int32_t GetPlayerIndex() const { return m_playerIndex; }

    void SetExp(int64_t exp) { m_exp = exp; }
    int64_t GetExp() const { return m_exp; }
    /// The experience needed to leave the player's current level; 0 without a level row.
    int64_t GetLvMaxExp() const;
    /// The experience needed to leave `level`; 0 without a level row.
    int64_t GetSelLvMaxExp(int32_t level) const;
    /// 1 when the level table has a row for the next level and GetMaxLv is above the level.
    uint32_t IsLvAvailable() const;
    /// The row count of the player's level table, but at most `player_max_lv` (-1 when that key
    /// or the common player values are missing).
    int32_t GetMaxLv() const;
    /// 1 when IsLvAvailable holds, the current level needs 1 or more and the experience reaches
    /// it.
    uint32_t CanLevelUp() const;

private:
    int64_t m_exp = 0;
    int32_t m_playerIndex = -1;
};
