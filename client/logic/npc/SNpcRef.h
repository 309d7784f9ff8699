#pragma once

#include <cstdint>

/// A reference to an NPC by serial id and pool index, so that a slot that was
/// freed and taken by another NPC no longer resolves: every test compares the
/// slot's serial id with the one kept here. The empty reference is (0, -1).
/// Main thread only.
class SNpcRef
{
public:
    SNpcRef() = default;

    void Set(uint32_t serial, int32_t poolIndex)
    {
        m_serial = serial;
        m_poolIndex = poolIndex;
    }
    void Reset() { Set(0, -1); }

    /// True when the slot holds an NPC of this serial id (non-zero) that is not pending
    /// destruction and stands in `mapIndex`, a live map of the map pool.
    bool IsInMap(int32_t mapIndex) const;
    /// IsInMap with the map of the NPC of pool slot `npcIndex`; false when that slot holds no
    /// valid NPC.
    bool IsInMapOfNpc(int32_t npcIndex) const;

    uint32_t GetSerial() const { return m_serial; }
    int32_t GetPoolIndex() const { return m_poolIndex; }

private:
    uint32_t m_serial = 0;
    int32_t m_poolIndex = -1;
};
