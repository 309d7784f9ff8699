/*
 * Keeps the box of a whole layout together with its segments and derives the content size from
 * them. SetAttribute fills the box fields, and ApplyDefaults forwards to each stored segment. The
 * content height and the measured width read the segments' m_Rect, so they mean something only
 * once those rectangles are filled in.
 */
#include "ui/gameui/layout/SLayoutSegList.h"

#include "ui/gameui/layout/SLayoutAttribute.h"

#include <algorithm>

void SLayoutSegList::Reset()
{
    *this = SLayoutSegList();
}

void SLayoutSegList::AddSeg(const SLayoutSeg& seg)
{
    m_Segs.push_back(seg);
}

void SLayoutSegList::SetAttribute(const std::string& text)
{
    SLayoutAttribute attr;
    if (!attr.Read(text, SLayoutAttribute::MAX_LAYOUT_VALUE))
        return;
    const std::string& key = attr.Key();
    int32_t number = 0;
    // The number is read before the key is known because the keys differ on failure: "w" falls
    // back to 0, while the height and margins keep their value through the early return below.
    const bool hasNumber = attr.ReadInt(number);
    // Negative sizes and margins become 0.
    number = std::max(number, 0);
    if (key == "w")
        m_Width = hasNumber ? number : 0;
    else if (key == "cfl")
        m_ClipFlag = attr.ReadBool() ? 1 : 0;
    else if (!hasNumber)
        return;
    else if (key == "h")
        m_Height = number;
    else if (key == "ml")
        m_MarginLeft = number;
    else if (key == "mr")
        m_MarginRight = number;
    else if (key == "mt")
        m_MarginTop = number;
    else if (key == "mb")
        m_MarginBottom = number;
}

void SLayoutSegList::ApplyDefaults()
{
    for (SLayoutSeg& seg : m_Segs)
        seg.ApplyDefaults();
}

int32_t SLayoutSegList::GetContentHeight() const
{
    // The 64-bit sum keeps y + h from overflowing. A segment at y 100 with height 50 and a top
    // margin of 20 gives 130; with no segments the result is minus the margin.
    int64_t bottom = 0;
    for (const SLayoutSeg& seg : m_Segs)
        bottom = std::max(bottom, static_cast<int64_t>(seg.m_Rect.y) + seg.m_Rect.h);
    return static_cast<int32_t>(bottom - m_MarginTop);
}

int32_t SLayoutSegList::GetContentWidth(bool measured) const
{
    if (!measured)
        return static_cast<int32_t>(static_cast<int64_t>(m_Width) - m_MarginLeft - m_MarginRight);
    int64_t right = 0;
    for (const SLayoutSeg& seg : m_Segs)
        right = std::max(right, static_cast<int64_t>(seg.m_Rect.x) + seg.m_Rect.w);
    return static_cast<int32_t>(right - m_MarginLeft);
}

uint32_t SLayoutSegList::GetMemSize() const
{
    uint32_t size = sizeof(SLayoutSegList);
    for (const SLayoutSeg& seg : m_Segs)
        size += seg.GetMemSize();
    return size;
}
