#pragma once

#include "ui/third/cegui/base/Rect.h"
#include "ui/third/cegui/base/String.h"
#include "ui/third/cegui/base/UDim.h"
#include "ui/third/cegui/image/Image.h"

#include <cstdint>

namespace CEGUI
{
class Image;

/// One layered image of a blend window: its unified area, that area in the owner's pixels, the
/// image drawn and the name the scripts know it by.
struct SBlendSlot
{
    URect area;
    Rect pixelRect;
    /// Null once the image goes.
    WeakRef<const Image> image;
    uint32_t inUse = 0;
    String name;
};

/// The slots every blend window takes its images from: a fixed table shared by the process, so
/// that the number of layered images on screen stays bounded. Logic thread only.
class SBlendSlotTable
{
public:
    static constexpr uint32_t SLOT_COUNT = 512;
    /// Returned by Take when every slot is in use.
    static constexpr uint32_t NO_SLOT = 0xFFFFFFFFu;

    /// The process's table.
    static SBlendSlotTable& Instance();

    /// A free slot, searched from the cursor to the end and then once from the start, marked in
    /// use and made the cursor; NO_SLOT when all are in use (the cursor then returns to 0).
    uint32_t Take();
    /// Frees `index`: zero area and rectangle, no image, empty name. Out of range: nothing.
    void Release(uint32_t index);
    /// The slot at `index` (below SLOT_COUNT).
    SBlendSlot& At(uint32_t index) { return m_Slots[index]; }
    uint32_t GetCursor() const { return m_Cursor; }
    /// How many slots are in use.
    uint32_t CountInUse() const;

private:
    SBlendSlot m_Slots[SLOT_COUNT];
    uint32_t m_Cursor = 0;
};
} // namespace CEGUI
