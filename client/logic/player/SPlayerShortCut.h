#pragma once

#include <cstdint>

/// The own player's shortcut bar: SHORTCUT_COUNT entries of a type and four
/// values, set and cleared by the scripts, each change sent to the server
/// ("SetShtct", "ClrShtct"). A member of the player, bound to its pool index
/// when the player enters the world (the index stays after it leaves). Logic
/// thread only.
class SPlayerShortCut
{
public:
    static constexpr int32_t SHORTCUT_COUNT = 56;
    /// The values of an entry besides its type.
    static constexpr int32_t ID_COUNT = 4;
    /// The time-out of the change requests, in milliseconds.
    static constexpr int32_t REQ_TIMEOUT_MS = 30000;

    SPlayerShortCut() = default;

    /// Binds the bar to the player's pool index.
    void Attach(int32_t playerIndex) { m_playerIndex = playerIndex; }
    /// The owning player's pool index, -1 before the player first entered the world.
    int32_t GetPlayerIndex() const { return m_playerIndex; }

    /// For an index in 0 .. SHORTCUT_COUNT - 1: the entry becomes (type, a, b, c, d) and
    /// "SetShtct" is sent with the index (signed) and the five values (unsigned), unqueued;
    /// nothing for another index.
    void SetShortCut(int32_t index, uint32_t type, uint32_t a = 0, uint32_t b = 0, uint32_t c = 0,
                     uint32_t d = 0);
    /// For an index in 0 .. SHORTCUT_COUNT - 1: the entry becomes zero and "ClrShtct" is sent
    /// with the index (signed), unqueued; nothing for another index.
    void ClearShortcut(int32_t index);
    /// SHORTCUT_COUNT.
    int32_t GetShortcutCnt() const { return SHORTCUT_COUNT; }
    /// The entry's type, 0 for an index outside the bar.
    uint32_t GetShortcutType(int32_t index) const;
    /// Value `k` (0 .. 3) of the entry, 0 for an index or k outside the bounds.
    uint32_t GetShortcutId(int32_t index, int32_t k) const;

private:
    struct Entry
    {
        uint32_t type = 0;
        uint32_t ids[ID_COUNT] = {};
    };

    static bool IsIndex(int32_t index);

    Entry m_entries[SHORTCUT_COUNT];
    int32_t m_playerIndex = -1;
};
