// SLayout's caret, selection and editing: where the caret stands and in which font, caret
// moves by element, line and point, deleting the selection and inserting elements.
#include "ui/gameui/layout/SLayout.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

namespace
{
constexpr uint16_t LineBreakUnit = 10;

int32_t ClampedInt32(int64_t value)
{
    constexpr int64_t lo = std::numeric_limits<int32_t>::min();
    constexpr int64_t hi = std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(std::min(std::max(value, lo), hi));
}

// Turns a negative target into 0, so caret arithmetic can run in signed 64 bits and be cut once at
// the end.
uint32_t ClampedUnit(int64_t value)
{
    constexpr int64_t hi = std::numeric_limits<uint32_t>::max();
    return static_cast<uint32_t>(std::min(std::max<int64_t>(value, 0), hi));
}

bool IsText(const SLayoutElement& e)
{
    return e.m_ElemType == SLOET_TEXT && !e.HasFlag(SLOElemHeader::ShowDes);
}

// A text whose content is not empty and ends with a newline.
bool EndsWithNewline(const SLayoutElement& e)
{
    const uint32_t length = e.m_Content.Length();
    return e.m_ElemType == SLOET_TEXT && length != 0 &&
           *e.m_Content.At(length - 1) == LineBreakUnit;
}

// Half-open: a unit on the border of two elements belongs to the later one, and an empty element
// holds none.
bool Holds(uint64_t start, uint64_t length, uint64_t unit)
{
    return start <= unit && unit < start + length;
}
} // namespace

// Flattens the segments into one list, pairing each element with its first unit. The iterators
// point into m_Box, so the list must be built again after elements are inserted or erased.
std::vector<SLayout::ElemAt> SLayout::Walk()
{
    std::vector<ElemAt> out;
    uint64_t start = 0;
    for (auto seg = m_Box.m_Segs.begin(); seg != m_Box.m_Segs.end(); ++seg)
    {
        for (auto e = seg->m_Elems.begin(); e != seg->m_Elems.end(); ++e)
        {
            out.push_back(ElemAt{seg, e, start});
            start += e->GetLength();
        }
    }
    return out;
}

void SLayout::SetSelection(uint32_t anchor, uint32_t caret)
{
    SetSelectionWithin(anchor, caret, GetUnitCount());
}

void SLayout::SetSelectionWithin(uint32_t anchor, uint32_t caret, uint32_t count)
{
    m_Anchor = std::min(anchor, count);
    m_Caret = std::min(caret, count);
    // Zeroed first because UpdateCaretState writes no position when there are no segments.
    m_CaretPosX = 0;
    m_CaretPosY = 0;
    UpdateCaretState(m_Caret, m_CaretPosX, m_CaretPosY, m_CaretFontName, m_CaretFontSize,
                     m_CaretGlyphType);
}

int32_t SLayout::MaskWidth(const SLayoutElement& e, uint32_t count)
{
    std::vector<uint16_t> masks(count, m_MaskChar);
    masks.push_back(0);
    return m_Render->GetTextWidth(masks.data(), e.m_FontName, e.m_FontSize, e.m_GlyphType);
}

// Writes its results at each element it passes, so a unit beyond the last one needs no case of its
// own: what remains is the right end of the last element and its font.
void SLayout::UpdateCaretState(uint32_t unit, int32_t& x, int32_t& y, char* fontName, uint8_t& size,
                               int32_t& glyphType)
{
    const bool masked = m_MaskMode != SLOMTT_NORMAL;
    uint64_t start = 0;
    for (const SLayoutSeg& seg : m_Box.m_Segs)
    {
        if (seg.m_Elems.empty())
        {
            x = seg.m_Rect.x;
            y = seg.m_Rect.y;
            continue;
        }
        for (const SLayoutElement& e : seg.m_Elems)
        {
            // The marker ends the search whatever the unit is, leaving the font of the element
            // before it.
            if (e.m_ElemType == LineEndMarker)
            {
                x = 0;
                y = e.m_Rect.y;
                return;
            }
            std::memcpy(fontName, e.m_FontName, SLOElemHeader::FontNameSize);
            size = e.m_FontSize;
            glyphType = e.m_GlyphType;
            y = e.m_Rect.y;
            const uint32_t length = e.GetLength();
            if (Holds(start, length, unit))
            {
                // Only text adds the width of the units ahead of the caret; in a picture or a
                // shown description the caret stays at the left edge.
                const uint32_t before = static_cast<uint32_t>(unit - start);
                int64_t inside = 0;
                if (IsText(e) && masked)
                    inside = MaskWidth(e, before);
                else if (IsText(e))
                {
                    std::vector<uint16_t> head(e.m_Content.At(0), e.m_Content.At(0) + before);
                    head.push_back(0);
                    inside = m_Render->GetTextWidth(head.data(), e.m_FontName, e.m_FontSize,
                                                    e.m_GlyphType);
                }
                x = ClampedInt32(static_cast<int64_t>(e.m_Rect.x) + inside);
                return;
            }
            const int64_t width = IsText(e) && masked ? MaskWidth(e, length) : e.m_Rect.w;
            x = ClampedInt32(static_cast<int64_t>(e.m_Rect.x) + width);
            start += length;
        }
    }
}

void SLayout::GetUnitPos(uint32_t unit, int32_t& x, int32_t& y)
{
    // Throwaway font outputs let this share the caret's search without touching the caret's own
    // state.
    char fontName[SLOElemHeader::FontNameSize] = {};
    uint8_t size = 0;
    int32_t glyphType = 0;
    x = 0;
    y = 0;
    UpdateCaretState(unit, x, y, fontName, size, glyphType);
}

void SLayout::MoveCaretToElemEnd(bool extend)
{
    for (const ElemAt& at : Walk())
    {
        if (!Holds(at.start, at.elem->GetLength(), m_Caret))
            continue;
        if (EndsWithNewline(*at.elem))
        {
            // Stops before the newline, since the unit after it belongs to the next element: an
            // element over units 4 to 9 ends at 10, so the caret goes to 9.
            const uint32_t caret = ClampedUnit(static_cast<int64_t>(at.End()) - 1);
            SetSelection(extend ? m_Anchor : caret, caret);
            return;
        }
        // The caret font stays: the caret has not left the element.
        m_Caret = ClampedUnit(static_cast<int64_t>(at.End()));
        if (!extend)
            m_Anchor = m_Caret;
        // Set by hand because SetSelection would look up the unit after this element, and so take
        // the place and font of the next one.
        m_CaretPosX = ClampedInt32(static_cast<int64_t>(at.elem->m_Rect.x) + at.elem->m_Rect.w);
        m_CaretPosY = at.elem->m_Rect.y;
        return;
    }
}

void SLayout::MoveCaretUp(bool extend)
{
    const std::vector<ElemAt> elems = Walk();
    if (elems.empty())
    {
        SetSelection(m_Caret, m_Caret);
        return;
    }
    // A caret behind the last unit is held by no element, so it counts as standing in the last
    // one.
    size_t cur = elems.size() - 1;
    for (size_t i = 0; i < elems.size(); ++i)
    {
        if (Holds(elems[i].start, elems[i].elem->GetLength(), m_Caret))
        {
            cur = i;
            break;
        }
    }
    if (cur == 0)
    {
        SetSelection(m_Caret, m_Caret);
        return;
    }
    const uint64_t prevLength = elems[cur - 1].elem->GetLength();
    // The offset is kept where the previous element is long enough. With lengths 5 and 4, a caret
    // at 7 has offset 2 and goes to 2. With lengths 2 and 4, a caret at 5 has offset 3 and goes to
    // the previous element's last unit, 1.
    const int64_t offset = static_cast<int64_t>(m_Caret) - static_cast<int64_t>(elems[cur].start);
    // An empty element first in the text has no last unit to go to: the caret stops at 0.
    const int64_t target = offset < static_cast<int64_t>(prevLength)
                               ? static_cast<int64_t>(m_Caret) - static_cast<int64_t>(prevLength)
                               : static_cast<int64_t>(elems[cur].start) - 1;
    const uint32_t caret = ClampedUnit(target);
    SetSelection(extend ? m_Anchor : caret, caret);
}

void SLayout::MoveCaretDown(bool extend)
{
    const std::vector<ElemAt> elems = Walk();
    for (size_t i = 0; i + 1 < elems.size(); ++i)
    {
        const ElemAt& q = elems[i];
        if (!Holds(q.start, q.elem->GetLength(), m_Caret))
            continue;
        const ElemAt& r = elems[i + 1];
        const uint64_t offset = m_Caret - q.start;
        uint64_t target = 0;
        // Adding this element's length carries the offset over: with lengths 5 and 3, a caret at 1
        // goes to 6. At 4 the offset does not fit, so it goes to the end, 8, or to 7 if the next
        // element ends with a newline.
        if (offset < r.elem->GetLength())
            target = m_Caret + q.elem->GetLength();
        else
            target = r.End() - (EndsWithNewline(*r.elem) ? 1 : 0);
        const uint32_t caret = ClampedUnit(static_cast<int64_t>(target));
        SetSelection(extend ? m_Anchor : caret, caret);
        return;
    }
    SetSelection(m_Caret, m_Caret);
}

void SLayout::SetCaretAtPoint(int32_t px, int32_t py, bool extend)
{
    const std::vector<ElemAt> elems = Walk();
    // Left bound for the point. It is the smallest x of the placed elements, or the width inside
    // the margins if that is less, so a point further left still lands on the text.
    int64_t minX = static_cast<int64_t>(m_Box.m_Width) - m_Box.m_MarginLeft - m_Box.m_MarginRight;
    for (const ElemAt& at : elems)
    {
        if (at.elem->m_Placed)
            minX = std::min<int64_t>(minX, at.elem->m_Rect.x);
    }
    const SLORect extent = GetExtent(true);
    const int64_t x = px > extent.w ? extent.w : std::max<int64_t>(px, minX);
    const int64_t y = py > extent.h ? extent.h : std::max<int64_t>(py, 0);

    // Elements that found no room carry stale rectangles and are never hit.
    const ElemAt* taken = nullptr;
    // The last element so far that shares the point's rows but ends to its left. It is used when
    // nothing further on takes the point, which puts the caret at the end of that row.
    const ElemAt* candidate = nullptr;
    for (const ElemAt& at : elems)
    {
        const SLORect& r = at.elem->m_Rect;
        if (!at.elem->m_Placed)
            continue;
        if (candidate != nullptr && r.y > y)
            break;
        const bool inRows = r.y <= y && y <= static_cast<int64_t>(r.y) + r.h;
        // Also true when the element starts to the right of the point, so a point in the gap
        // before an element takes that element.
        if (inRows && (r.x > x || x <= static_cast<int64_t>(r.x) + r.w))
        {
            taken = &at;
            break;
        }
        if (inRows)
            candidate = &at;
    }
    // A candidate is measured from its own first unit, wherever the walk ended.
    if (taken == nullptr)
        taken = candidate;
    if (taken == nullptr)
    {
        SetSelection(m_Anchor, m_Caret);
        return;
    }
    const SLayoutElement& e = *taken->elem;
    const int64_t rel = x - e.m_Rect.x;
    uint64_t caret = taken->start;
    if (e.m_ElemType == SLOET_IMAGE || e.HasFlag(SLOElemHeader::ShowDes))
    {
        caret += e.m_Rect.w / 2 < rel ? 1 : 0;
    }
    else
    {
        const uint32_t length = e.m_Content.Length();
        uint32_t i = 0;
        int64_t advance = 0;
        for (; i < length; ++i)
        {
            const uint16_t unit = *e.m_Content.At(i);
            // Keeps the caret in front of the newline, however far right the point is.
            if (unit == LineBreakUnit)
                break;
            const uint16_t shown = m_MaskMode != SLOMTT_NORMAL ? m_MaskChar : unit;
            const int32_t width =
                m_Render->GetGlyphRect(shown, e.m_FontName, e.m_FontSize, e.m_GlyphType).w;
            // A point left of a glyph's middle goes before it, otherwise after. With widths of 10,
            // a rel of 14 passes the first middle at 5 and stops at the second, 15, giving i = 1.
            if (advance + width / 2 > rel)
                break;
            advance += width;
        }
        caret += i;
    }
    m_Caret = ClampedUnit(static_cast<int64_t>(caret));
    if (!extend)
        m_Anchor = m_Caret;
    SetSelection(m_Anchor, m_Caret);
}

void SLayout::DeleteSelection()
{
    if (m_Anchor == m_Caret)
        return;
    // Anchor and caret survive a new markup: a range past the text is cut to it.
    const uint32_t count = GetUnitCount();
    const uint64_t lo = std::min({m_Anchor, m_Caret, count});
    const uint64_t hi = std::min(std::max(m_Anchor, m_Caret), count);
    uint64_t start = 0;
    for (SLayoutSeg& seg : m_Box.m_Segs)
    {
        for (auto e = seg.m_Elems.begin(); e != seg.m_Elems.end();)
        {
            const uint64_t end = start + e->GetLength();
            const uint64_t from = start;
            // Advanced by the length from before the change, so positions keep matching lo and hi
            // while elements shrink or go.
            start = end;
            if (end <= lo || from >= hi)
            {
                ++e;
                continue;
            }
            // Covered whole, so it is erased. erase returns the next element, which is why the
            // loop header has no ++e.
            if (from >= lo && end <= hi)
            {
                e = seg.m_Elems.erase(e);
                continue;
            }
            // Partly covered: the range becomes the element's own offsets. With lo 3 and hi 8 over
            // two elements of 5, the first loses [3, 5) and the second [0, 3).
            e->RemoveTextRange(static_cast<uint32_t>(std::max(lo, from) - from),
                               static_cast<uint32_t>(std::min(hi, end) - from));
            ++e;
        }
    }
    m_Anchor = m_Caret = static_cast<uint32_t>(lo);
    DoRelayout();
    // Has to follow DoRelayout, as it takes the caret's position from the element rectangles.
    SetSelection(static_cast<uint32_t>(lo), static_cast<uint32_t>(lo));
}

void SLayout::InsertElemInfo(const SLOElemInfo& info)
{
    SLayoutElement e;
    e.FromElemInfo(info);
    InsertElement(e);
}

bool SLayout::FindElemAtUnit(uint32_t unit, ElemAt& found, uint32_t& offset)
{
    const std::vector<ElemAt> elems = Walk();
    for (const ElemAt& at : elems)
    {
        if (at.elem->m_ElemType == LineEndMarker)
            continue;
        // Both ends count, unlike in Holds, so at a border the earlier element is found, with an
        // offset equal to its length.
        if (at.start <= unit && unit <= at.End())
        {
            found = at;
            offset = static_cast<uint32_t>(unit - at.start);
            return true;
        }
    }
    // A caret past the text (it survives a new markup): the last element there is.
    if (elems.empty())
        return false;
    found = elems.back();
    const uint32_t length = found.elem->GetLength();
    offset = length > 0 ? length - 1 : 0;
    return true;
}

void SLayout::InsertElement(const SLayoutElement& e)
{
    if (m_Box.m_Segs.empty())
        return;
    // Must run before the search: it moves the caret to the start of the selection, and erasing
    // would invalidate iterators found earlier.
    DeleteSelection();
    SLayoutSeg& first = m_Box.m_Segs.front();
    ElemAt at;
    uint32_t offset = 0;
    if (first.m_Elems.empty() || !FindElemAtUnit(m_Caret, at, offset))
    {
        first.m_Elems.push_back(e);
    }
    else
    {
        SLayoutElement& there = *at.elem;
        const uint32_t length = there.GetLength();
        // The element after it: the next in its segment, else the first of a later segment.
        SLayoutElement* next = nullptr;
        if (std::next(at.elem) != at.seg->m_Elems.end())
            next = &*std::next(at.elem);
        for (auto seg = std::next(at.seg); next == nullptr && seg != m_Box.m_Segs.end(); ++seg)
        {
            if (!seg->m_Elems.empty())
                next = &seg->m_Elems.front();
        }
        // Merging is tried first, as it needs no new element. At a border the content goes to the
        // end of the earlier element if it can, else to the front of the next.
        if (SLayoutElement::CanMerge(there, e))
        {
            there.InsertContent(e.m_Content.At(0), offset);
        }
        else if (offset == length && next != nullptr && SLayoutElement::CanMerge(*next, e))
        {
            next->InsertContent(e.m_Content.At(0), 0);
        }
        else if (offset == 0)
        {
            at.seg->m_Elems.insert(at.elem, e);
        }
        else if (offset >= length)
        {
            at.seg->m_Elems.insert(std::next(at.elem), e);
        }
        else
        {
            // Splits the element around the new one. With 6 units and offset 2, `there` keeps the
            // first 2 and `rest` the other 4; inserting e before `rest` gives the order there, e,
            // rest.
            SLayoutElement rest = there;
            rest.RemoveTextRange(0, offset);
            there.RemoveTextRange(offset, length);
            const ElemIter after = at.seg->m_Elems.insert(std::next(at.elem), rest);
            at.seg->m_Elems.insert(after, e);
        }
    }
    m_Caret = ClampedUnit(static_cast<int64_t>(m_Caret) + e.GetLength());
    SetSelection(m_Caret, m_Caret);
    // The relayout is only requested here; Draw, for one, runs it before using the rectangles.
    m_Dirty = true;
}
