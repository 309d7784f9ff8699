#include "ui/gameui/widgets/media/SBlendSlotTable.h"

namespace CEGUI
{
SBlendSlotTable& SBlendSlotTable::Instance()
{
    static SBlendSlotTable table;
    return table;
}

uint32_t SBlendSlotTable::Take()
{
    // From the cursor to the end, then once around from slot 0: slots freed below the cursor
    // are found by the same add instead of failing while some are free.
    for (uint32_t step = 0; step < SLOT_COUNT; ++step)
    {
        const uint32_t index = (m_Cursor + step) % SLOT_COUNT;
        if (m_Slots[index].inUse == 0)
        {
            m_Cursor = index;
            m_Slots[index].inUse = 1;
            return index;
        }
    }
    m_Cursor = 0;
    return NO_SLOT;
}

void SBlendSlotTable::Release(uint32_t index)
{
    if (index >= SLOT_COUNT)
        return;
    m_Slots[index] = SBlendSlot();
}

uint32_t SBlendSlotTable::CountInUse() const
{
    uint32_t count = 0;
    for (const SBlendSlot& slot : m_Slots)
        count += slot.inUse != 0 ? 1u : 0u;
    return count;
}
} // namespace CEGUI
