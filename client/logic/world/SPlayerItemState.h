#pragma once

#include <cstdint>

/// The item block every player carries: 512 bytes of item data, six slot
/// records and the owning player's pool index. The player sets it up when
/// it enters the world and clears it when it leaves. Logic thread only.
class SPlayerItemState
{
public:
    /// Bytes of item data.
    static constexpr int32_t DATA_SIZE = 512;
    /// The number of slot records.
    static constexpr int32_t SLOT_COUNT = 6;

    /// One slot record.
    struct SSlot
    {
        int32_t first;
        int32_t second;
    };

    /// Zeroed; the owner index is -1 until the block is attached.
    SPlayerItemState();

    /// Clears the data, sets every slot to {-1, 0} and records the owner's pool index.
    void Attach(int32_t ownerIndex);
    /// Sets the first 32-bit value of the data to 0 and the owner index to -1.
    void Detach();

    /// The item data (DATA_SIZE bytes).
    const uint8_t* GetData() const { return m_data; }
    /// Slot record `i`, null outside 0 .. 5.
    const SSlot* GetSlot(int32_t i) const;
    /// The owner's pool index, -1 while detached.
    int32_t GetOwnerIndex() const { return m_ownerIndex; }

private:
    uint8_t m_data[DATA_SIZE];
    SSlot m_slots[SLOT_COUNT];
    int32_t m_ownerIndex = -1;
};
