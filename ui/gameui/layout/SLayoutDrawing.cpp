// SLayout's drawing and picking: the text with its masks and draw limit, the selection with
// its brush, the caret, and the element or caret unit under a point.
#include "ui/gameui/layout/SLayout.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace
{
// Below this alpha a layout is not drawn at all.
constexpr float InvisibleAlpha = 0.05f;

// Adds in 64 bits and clamps, so a sum past the 32-bit range sticks at its limit: 2147483647 + 10
// stays 2147483647.
int32_t ClampedSum(int64_t a, int64_t b)
{
    constexpr int64_t lo = std::numeric_limits<int32_t>::min();
    constexpr int64_t hi = std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(std::min(std::max(a + b, lo), hi));
}

// The units [from, to) of `text`, zero-terminated; with `mask` every unit becomes `maskChar`.
std::vector<uint16_t> Piece(const SLOString& text, uint32_t from, uint32_t to, bool mask,
                            uint16_t maskChar)
{
    std::vector<uint16_t> units;
    // A range that is empty after this cut gives just the terminator, so data() is a valid empty
    // text. Masking runs before the terminator is added, which keeps the zero from being
    // overwritten.
    const uint32_t end = std::min(to, text.Length());
    if (from < end)
        units.assign(text.At(from), text.At(from) + (end - from));
    if (mask)
        std::fill(units.begin(), units.end(), maskChar);
    units.push_back(0);
    return units;
}

// The element's rectangle moved by the layout's origin.
SLORect Moved(const SLORect& r, int32_t x, int32_t y)
{
    return SLORect{ClampedSum(r.x, x), ClampedSum(r.y, y), r.w, r.h};
}
} // namespace

void SLayout::Draw(int32_t x, int32_t y, float reserved, float scale, float alpha)
{
    if (alpha < InvisibleAlpha)
        return;
    // Everything below reads element rectangles, so a pending relayout has to run first.
    if (m_Dirty)
        DoRelayout();
    if (m_Anchor != m_Caret)
        DrawSelected(x, y, scale, alpha);
    else
        DrawUnselected(x, y, reserved, scale, alpha);
    if (m_ShowCaret)
        m_Render->DrawCaret(ClampedSum(x, m_CaretPosX), ClampedSum(y, m_CaretPosY), m_CaretFontName,
                            m_TextColours, m_ClipRect, m_CaretFontSize, m_CaretGlyphType,
                            m_CaretAlpha, scale);
}

bool SLayout::LineInView(const SLayoutElement& e, int32_t y) const
{
    // The line must fit whole between the clip rectangle's top and bottom: with a clip from 0 to
    // 100, a line of height 20 at 85 is out, since it ends at 105.
    const int64_t top = static_cast<int64_t>(e.m_LineRect.y) + y;
    return top >= m_ClipRect.y &&
           top + e.m_LineRect.h <= static_cast<int64_t>(m_ClipRect.y) + m_ClipRect.h;
}

void SLayout::DrawUnselected(int32_t x, int32_t y, float reserved, float scale, float alpha)
{
    // Units passed so far over all segments, drawn or not. A picture that shows no description
    // adds none.
    uint64_t count = 0;
    for (const SLayoutSeg& seg : m_Box.m_Segs)
    {
        for (const SLayoutElement& e : seg.m_Elems)
        {
            if (count >= m_DrawLimit)
                return;
            const bool showDes = e.HasFlag(SLOElemHeader::ShowDes);
            // Stays null for a picture, and for a non-text element set to show a description it
            // does not have; the latter is drawn as an empty text.
            const SLOString* shown = nullptr;
            if (showDes && e.HasDescription())
                shown = &e.m_Description;
            else if (e.m_ElemType == SLOET_TEXT)
                shown = &e.m_Content;
            const uint32_t length = shown != nullptr ? shown->Length() : 0;
            // A masked text keeps its length, so the limit cuts it where it cuts the text.
            const bool mask = !showDes && e.m_ElemType == SLOET_TEXT && m_MaskMode != SLOMTT_NORMAL;
            std::vector<uint16_t> text;
            if (shown != nullptr)
                text = Piece(*shown, 0, length, false, 0);
            else
                text.assign(1, 0);
            // Masking comes before the cut below, so a shortened text is measured as the mask
            // characters it is drawn with.
            if (mask)
                MaskForDrawing(text);
            SLORect position = Moved(e.m_Rect, x, y);
            if (count + length > m_DrawLimit)
            {
                // The cut drops the old terminator, so a new one is added and the width is
                // measured again. With a limit of 10 and 8 units counted, an element of 5 keeps
                // its first 2. Setting count to the limit makes the next element end the walk.
                text.resize(m_DrawLimit - count);
                text.push_back(0);
                count = m_DrawLimit;
                position.w =
                    m_Render->GetTextWidth(text.data(), e.m_FontName, e.m_FontSize, e.m_GlyphType);
            }
            else
            {
                count += length;
            }
            // Elements that found no room carry stale rectangles: their units count, but they
            // are not drawn over the lines that were placed.
            if (!e.m_Placed || (m_Box.m_ClipFlag != 0 && !LineInView(e, y)))
                continue;
            if (showDes || e.m_ElemType == SLOET_TEXT)
                m_Render->DrawText(text.data(), e.m_FontName, position, e.m_Colours, m_ClipRect,
                                   m_TextDrawParam, e.HasFlag(SLOElemHeader::DrawUnderLine),
                                   e.m_FontSize, e.m_GlyphType, alpha, reserved, scale);
            else
                m_Render->DrawImage(e.m_Content.At(0), position, e.m_Colours, m_ClipRect, alpha,
                                    reserved, scale);
        }
    }
}

void SLayout::MaskForDrawing(std::vector<uint16_t>& text) const
{
    // The last unit is the terminator and must stay zero. The vector therefore has to hold at
    // least that one, or the subtraction would wrap. The revealed index counts from the start of
    // this element's text.
    const size_t length = text.size() - 1;
    for (size_t i = 0; i < length; ++i)
    {
        const bool revealed = m_MaskMode == SLOMTT_SUBMARK && m_RevealIndex >= 0 &&
                              static_cast<size_t>(m_RevealIndex) == i;
        if (!revealed)
            text[i] = m_MaskChar;
    }
}

void SLayout::DrawSelected(int32_t x, int32_t y, float scale, float alpha)
{
    const uint32_t lo = std::min(m_Anchor, m_Caret);
    const uint32_t hi = std::max(m_Anchor, m_Caret);
    // The running unit position tells which part of the selection falls in each element. Unplaced
    // elements are not drawn but still advance it.
    uint64_t start = 0;
    for (const SLayoutSeg& seg : m_Box.m_Segs)
    {
        for (const SLayoutElement& e : seg.m_Elems)
        {
            const uint64_t end = start + e.GetLength();
            // True when the element overlaps the half-open range [lo, hi). With lo 3 and hi 8, an
            // element over units 0 to 2 ends at 3 and is out; a text of 5 units starting at 5 is
            // in, and passes its own offsets 0 and 3 on below.
            const bool selected = end >= static_cast<uint64_t>(lo) + 1 && start < hi;
            if (e.m_Placed)
            {
                const SLORect rect = Moved(e.m_Rect, x, y);
                if (e.HasFlag(SLOElemHeader::ShowDes))
                    DrawSelectedDescription(e, rect, selected, scale, alpha);
                else if (e.m_ElemType == SLOET_IMAGE)
                    DrawSelectedPicture(e, rect, selected, scale, alpha);
                else if (selected)
                    DrawSelectedText(
                        e, rect, static_cast<uint32_t>(std::max<uint64_t>(start, lo) - start),
                        static_cast<uint32_t>(std::min<uint64_t>(end, hi) - start), scale, alpha);
                else
                    DrawSelectedText(e, rect, 0, 0, scale, alpha);
            }
            start = end;
        }
    }
}

void SLayout::DrawSelectedDescription(const SLayoutElement& e, const SLORect& rect, bool selected,
                                      float scale, float alpha)
{
    // The text it shows when not selected, so that selecting it does not change what it says.
    const SLOString& shown = e.HasDescription() ? e.m_Description : e.m_Content;
    m_Render->DrawText(shown.At(0), e.m_FontName, rect, e.m_Colours, m_ClipRect, m_TextDrawParam,
                       e.HasFlag(SLOElemHeader::DrawUnderLine), e.m_FontSize, e.m_GlyphType, alpha,
                       0.0f, scale);
    // The brush covers the text here, whereas DrawSelectedText lays it under the selected units.
    if (selected)
        m_Render->DrawImage(m_SelBrush.At(0), rect, m_SelColours, m_ClipRect, alpha, 0.0f, scale);
}

void SLayout::DrawSelectedPicture(const SLayoutElement& e, const SLORect& rect, bool selected,
                                  float scale, float alpha)
{
    m_Render->DrawImage(e.m_Content.At(0), rect, selected ? m_SelColours : e.m_Colours, m_ClipRect,
                        alpha, 0.0f, scale);
    if (selected)
        m_Render->DrawImage(m_SelBrush.At(0), rect, m_SelColours, m_ClipRect, alpha, 0.0f, scale);
}

// Splits the text at its own offsets a and b into up to three pieces, draws each by itself and
// marks the middle one. With both at 0, the whole text is drawn as the last piece.
void SLayout::DrawSelectedText(const SLayoutElement& e, const SLORect& rect, uint32_t a, uint32_t b,
                               float scale, float alpha)
{
    // In both masked modes a selection shows every unit masked.
    const bool mask = m_MaskMode != SLOMTT_NORMAL;
    const uint32_t length = e.m_Content.Length();
    const bool underline = e.HasFlag(SLOElemHeader::DrawUnderLine);
    // Each piece is drawn in its own width from where the pieces before it end.
    auto drawPiece = [&](const std::vector<uint16_t>& text, int64_t left, int64_t width)
    {
        SLORect at = rect;
        at.x = ClampedSum(rect.x, left);
        // The last piece gets what is left of the rectangle, which is below zero when the measured
        // pieces are wider than it.
        at.w = static_cast<int32_t>(std::max<int64_t>(width, 0));
        m_Render->DrawText(text.data(), e.m_FontName, at, e.m_Colours, m_ClipRect, m_TextDrawParam,
                           underline, e.m_FontSize, e.m_GlyphType, alpha, 0.0f, scale);
    };
    auto widthOf = [&](const std::vector<uint16_t>& text)
    { return m_Render->GetTextWidth(text.data(), e.m_FontName, e.m_FontSize, e.m_GlyphType); };

    int64_t before = 0;
    if (a > 0)
    {
        const std::vector<uint16_t> head = Piece(e.m_Content, 0, a, mask, m_MaskChar);
        before = widthOf(head);
        drawPiece(head, 0, before);
    }
    int64_t selectedWidth = 0;
    if (b > a)
    {
        const std::vector<uint16_t> middle = Piece(e.m_Content, a, b, mask, m_MaskChar);
        selectedWidth = widthOf(middle);
        SLORect brush = rect;
        brush.x = ClampedSum(rect.x, before);
        brush.w = static_cast<int32_t>(selectedWidth);
        m_Render->DrawImage(m_SelBrush.At(0), brush, m_SelColours, m_ClipRect, alpha, 0.0f, scale);
        drawPiece(middle, before, selectedWidth);
    }
    // For 10 units with a 2 and b 5, this draws units 5 to 9, starting at the summed width of the
    // two pieces before.
    if (b < length)
        drawPiece(Piece(e.m_Content, b, length, mask, m_MaskChar), before + selectedWidth,
                  rect.w - before - selectedWidth);
}

uint32_t SLayout::GetUnitAtPoint(int32_t px, int32_t py)
{
    // No origin is added to the rectangles, so the point must be relative to the layout. A point
    // in no placed element gives the total number of units, one past the last.
    uint64_t sum = 0;
    for (const SLayoutSeg& seg : m_Box.m_Segs)
    {
        for (const SLayoutElement& e : seg.m_Elems)
        {
            const uint32_t length = e.GetLength();
            const SLORect& r = e.m_Rect;
            const int64_t dx = static_cast<int64_t>(px) - r.x;
            const int64_t dy = static_cast<int64_t>(py) - r.y;
            // The right edge counts as inside but the bottom edge does not, so where two rows
            // touch the lower one is hit.
            if (!e.m_Placed || dx < 0 || dx > r.w || dy < 0 || dy >= r.h)
            {
                sum += length;
                continue;
            }
            // Such an element is one block with two halves: at width 20, a dx of 9 gives the
            // position before it and 10 the one after.
            if (e.m_ElemType == SLOET_IMAGE || e.HasFlag(SLOElemHeader::ShowDes))
                return static_cast<uint32_t>(sum + (r.w / 2 <= dx ? 1 : 0));
            if (length <= 1)
                return static_cast<uint32_t>(sum);
            return static_cast<uint32_t>(sum + UnitInText(e, dx));
        }
    }
    return static_cast<uint32_t>(sum);
}

uint32_t SLayout::UnitInText(const SLayoutElement& e, int64_t dx)
{
    // Adds up glyph widths until they pass dx: with widths of 10, a dx of 14 lies in unit 1, and a
    // dx past them all stays on the last unit. The text must not be empty, or length - 1 would
    // wrap; GetUnitAtPoint returns earlier for lengths of 0 and 1.
    const uint32_t length = e.m_Content.Length();
    int64_t advance = 0;
    for (uint32_t i = 0; i < length; ++i)
    {
        advance +=
            m_Render->GetGlyphRect(*e.m_Content.At(i), e.m_FontName, e.m_FontSize, e.m_GlyphType).w;
        if (advance > dx)
            return i;
    }
    return length - 1;
}

bool SLayout::GetElemInfoAt(int32_t px, int32_t py, SLOElemInfo& info)
{
    for (const SLayoutSeg& seg : m_Box.m_Segs)
    {
        for (const SLayoutElement& e : seg.m_Elems)
        {
            const SLORect& r = e.m_Rect;
            const int64_t dx = static_cast<int64_t>(px) - r.x;
            const int64_t dy = static_cast<int64_t>(py) - r.y;
            // All four edges are excluded, unlike in GetUnitAtPoint, so a rectangle of width or
            // height 1 is never hit.
            if (e.m_Placed && dx > 0 && dx < r.w && dy > 0 && dy < r.h)
            {
                info.FromElement(e);
                return true;
            }
        }
    }
    return false;
}
