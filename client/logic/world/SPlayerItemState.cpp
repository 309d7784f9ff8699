#include "client/logic/world/SPlayerItemState.h"

#include <cstring>

SPlayerItemState::SPlayerItemState()
{
    // The block is only meaningful once attached; zeroing it keeps a
    // detached player from showing stale bytes.
    std::memset(m_data, 0, sizeof(m_data));
    std::memset(m_slots, 0, sizeof(m_slots));
}

void SPlayerItemState::Attach(int32_t ownerIndex)
{
    std::memset(m_data, 0, sizeof(m_data));
    for (SSlot& slot : m_slots)
        slot = SSlot{-1, 0};
    m_ownerIndex = ownerIndex;
}

void SPlayerItemState::Detach()
{
    const uint32_t zero = 0;
    std::memcpy(m_data, &zero, sizeof(zero));
    m_ownerIndex = -1;
}

const SPlayerItemState::SSlot* SPlayerItemState::GetSlot(int32_t i) const
{
    return i >= 0 && i < SLOT_COUNT ? &m_slots[i] : nullptr;
}
