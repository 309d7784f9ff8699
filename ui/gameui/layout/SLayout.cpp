#include "ui/gameui/layout/SLayout.h"

#include "ui/gameui/layout/SLayoutParser.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <limits>
#include <vector>

namespace
{
// Bytes of the layout record itself as `GetMemSize` reports it.
constexpr uint32_t LayoutRecordBytes = 328;
// Width of the rectangle that clears the free space above a new band of lines.
constexpr int32_t BandClearWidth = 10000;
// Width of the rectangle that closes a line ending with a newline.
constexpr int32_t LineCloseWidth = 100000;
constexpr uint16_t NewlineUnit = 10;
// Texts up to `ProbeAbove` units are measured whole; longer ones first by prefixes of
// `FirstProbe` units, doubled until a prefix is too wide or the whole text is reached, so that
// wrapping a long text costs the width of its lines and not its whole length per line.
constexpr uint32_t ProbeAbove = 64;
constexpr uint32_t FirstProbe = 8;

// Markup values reach the full int32 range, so geometry is summed in 64 bits and clamped back.
int32_t ClampToInt32(int64_t value)
{
    constexpr int64_t lo = std::numeric_limits<int32_t>::min();
    constexpr int64_t hi = std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(std::min(std::max(value, lo), hi));
}

int32_t AddClamped(int32_t a, int32_t b)
{
    return ClampToInt32(static_cast<int64_t>(a) + b);
}

int32_t SubClamped(int32_t a, int32_t b)
{
    return ClampToInt32(static_cast<int64_t>(a) - b);
}

bool IsSolid(const SLORect& r)
{
    return r.w > 0 && r.h > 0;
}

// Subtracts `cut` from `free`; false when that removes nothing, so the caller can tell a
// pass that made no progress.
bool Cut(SLORectList& free, const SLORect& cut)
{
    if (!IsSolid(cut))
        return false;
    bool overlaps = false;
    for (const SLORect& row : free.GetRows())
    {
        if (IsSolid(SLORect::Intersect(row, cut)))
        {
            overlaps = true;
            break;
        }
    }
    if (overlaps)
        free.Subtract(cut);
    return overlaps;
}

// Whether a text is empty or ends with a newline: such a text ends its line.
bool EndsLine(const SLOString& text)
{
    const uint32_t length = text.Length();
    return length == 0 || *text.At(length - 1) == NewlineUnit;
}
} // namespace

ILayout* SLayout::Create(ILayoutRender* render)
{
    return new SLayout(render);
}

SLayout::SLayout(ILayoutRender* render) : m_Render(render)
{
}

uint32_t SLayout::AddRef()
{
    return 0;
}

uint32_t SLayout::Release()
{
    m_Box.Reset();
    return 0;
}

uint32_t SLayout::GetRefCount()
{
    return 0;
}

void SLayout::SetMarkup(const char* markup)
{
    m_Box.Reset();
    SLayoutParser::Instance().Parse(markup, m_Box);
    m_Box.ApplyDefaults();
    m_Dirty = true;
}

SLORect SLayout::GetExtent(bool measured)
{
    SLORect r;
    r.w = ClampToInt32(static_cast<int64_t>(m_Box.m_MarginLeft) + m_Box.m_MarginRight +
                       m_Box.GetContentWidth(measured));
    r.h = ClampToInt32(static_cast<int64_t>(m_Box.m_MarginTop) + m_Box.m_MarginBottom +
                       m_Box.GetContentHeight());
    return r;
}

SLORect SLayout::GetBoxExtent()
{
    SLORect r = GetExtent(false);
    r.w = ClampToInt32(static_cast<int64_t>(m_Box.m_Width) + m_Box.m_MarginLeft +
                       m_Box.m_MarginRight);
    return r;
}

void SLayout::SetClipRect(const SLORect& clip)
{
    m_ClipRect = clip;
}

void SLayout::GetSelection(uint32_t& anchor, uint32_t& caret)
{
    anchor = m_Anchor;
    caret = m_Caret;
}

void SLayout::Clear()
{
    m_Box.Reset();
    m_Dirty = false;
    m_ShowCaret = false;
    m_Anchor = 0;
    m_Caret = 0;
    m_FreeArea.Reset(SLORect{0, 0, m_Box.m_Width, m_Box.m_Height});
    m_CaretPosX = 0;
    m_CaretPosY = 0;
}

void SLayout::ShowCaret(bool show)
{
    m_ShowCaret = show;
}

void SLayout::SetCaretAlpha(float alpha)
{
    m_CaretAlpha = std::min(std::max(alpha, 0.0f), 1.0f);
}

void SLayout::SetCaretFontSize(uint8_t size)
{
    m_CaretFontSize = size;
}

bool SLayout::HasContent()
{
    return !m_Box.m_Segs.empty() && !m_Box.m_Segs.front().m_Elems.empty();
}

void SLayout::SetTextColours(const SLOColourRect& colours)
{
    for (SLayoutSeg& seg : m_Box.m_Segs)
    {
        for (SLayoutElement& e : seg.m_Elems)
        {
            if (e.m_ElemType == SLOET_TEXT && !e.HasFlag(SLOElemHeader::ShowDes) &&
                e.m_GameObjType == SLOGOT_NOTHING)
                e.m_Colours = colours;
        }
    }
    m_TextColours = colours;
}

void SLayout::Relayout()
{
    DoRelayout();
    // The units were counted on the relayout's way: a long text's elements are not walked
    // again for them.
    SetSelectionWithin(m_Anchor, m_Caret, m_RelaidUnits);
}

uint32_t SLayout::GetElemInfos(std::vector<SLOElemInfo>& infos)
{
    infos.reserve(infos.size() + 100 * m_Box.m_Segs.size());
    for (const SLayoutSeg& seg : m_Box.m_Segs)
    {
        for (const SLayoutElement& e : seg.m_Elems)
        {
            infos.emplace_back();
            infos.back().FromElement(e);
        }
    }
    return static_cast<uint32_t>(infos.size());
}

uint32_t SLayout::GetUnitCount()
{
    uint32_t count = 0;
    for (const SLayoutSeg& seg : m_Box.m_Segs)
        count += static_cast<uint32_t>(seg.GetLength());
    return count;
}

void SLayout::UnescapeNewlines(char* text)
{
    if (text == nullptr)
        return;
    char* out = text;
    for (const char* in = text; *in != 0; ++in)
    {
        if (in[0] == '\\' && in[1] == 'n')
        {
            *out++ = '\n';
            ++in;
        }
        else
        {
            *out++ = *in;
        }
    }
    *out = 0;
}

void SLayout::SetTextDrawParam(int32_t param)
{
    m_TextDrawParam = param;
}

void SLayout::SetMaskChar(uint16_t maskChar)
{
    m_MaskChar = maskChar;
}

void SLayout::SetMaskMode(int32_t mode)
{
    m_MaskMode = mode;
}

void SLayout::SetRevealIndex(int32_t index)
{
    m_RevealIndex = index;
}

void SLayout::SetWidth(int32_t width)
{
    m_Box.m_Width = width;
}

void SLayout::GetCaretPos(int32_t& x, int32_t& y)
{
    x = m_CaretPosX;
    y = m_CaretPosY;
}

void SLayout::SetSelectionBrush(const SLOString& brush)
{
    m_SelBrush.Assign(brush);
}

const SLOString& SLayout::GetSelectionBrush()
{
    return m_SelBrush;
}

void SLayout::SetSelectionColours(const SLOColourRect& colours)
{
    m_SelColours = colours;
}

const SLOColourRect& SLayout::GetSelectionColours()
{
    return m_SelColours;
}

void SLayout::SetDrawLimit(uint32_t limit)
{
    m_DrawLimit = limit;
}

uint32_t SLayout::GetDrawLimit()
{
    return m_DrawLimit;
}

void SLayout::ResetDrawLimit()
{
    m_DrawLimit = 0xFFFFFFFF;
}

void SLayout::SetEditMode(bool editMode)
{
    m_EditMode = editMode;
}

uint32_t SLayout::GetMemSize()
{
    return LayoutRecordBytes + m_Box.GetMemSize();
}

uint8_t SLayout::GetCaretFontSize()
{
    return m_CaretFontSize;
}

const char* SLayout::GetCaretFontName()
{
    return m_CaretFontName;
}

int32_t SLayout::GetCaretGlyphType()
{
    return m_CaretGlyphType;
}

int32_t SLayout::DoRelayout()
{
    const int32_t width = m_Box.m_Width;
    const int32_t height = m_Box.m_Height;
    // A box without area must not inherit the free space of an earlier box.
    m_FreeArea = SLORectList();
    m_FreeArea.Reset(SLORect{0, 0, width, height});
    m_FreeArea.Subtract(SLORect{0, 0, m_Box.m_MarginLeft, height});
    m_FreeArea.Subtract(
        SLORect{SubClamped(width, m_Box.m_MarginRight), 0, m_Box.m_MarginRight, height});
    m_FreeArea.Subtract(SLORect{0, 0, width, m_Box.m_MarginTop});
    m_RelaidUnits = 0;
    for (SLayoutSeg& seg : m_Box.m_Segs)
        m_FreeArea.Subtract(FlowBlock(seg, LayoutSegment(seg)));
    m_Dirty = false;
    return m_Box.GetContentHeight();
}

SLORect SLayout::FlowBlock(const SLayoutSeg& seg, const SLORect& rect) const
{
    SLORect r = rect;
    switch (seg.m_Flow)
    {
    case FlowLeft:
        r.w = m_Box.m_Width;
        break;
    case FlowRight:
        r.w = AddClamped(r.x, r.w);
        r.x = 0;
        break;
    case FlowWrap:
        r.x = 0;
        r.w = m_Box.m_Width;
        break;
    case FlowWidth:
        if (seg.m_SegWidth >= 1)
            r.w = seg.m_SegWidth;
        break;
    default:
        break;
    }
    return r;
}

void SLayout::MergeTexts(SLayoutSeg& seg)
{
    for (auto e = seg.m_Elems.begin(); e != seg.m_Elems.end(); ++e)
    {
        if (e->m_ElemType != SLOET_TEXT || e->HasFlag(SLOElemHeader::ShowDes))
            continue;
        // The texts of the whole run are joined first and appended once: appending them one
        // by one would measure the growing text again for each.
        std::vector<uint16_t> joined;
        bool merged = false;
        auto next = std::next(e);
        while (next != seg.m_Elems.end() && SLayoutElement::CanMerge(*e, *next))
        {
            const SLOString& text = next->m_Content;
            joined.insert(joined.end(), text.At(0), text.At(0) + text.Length());
            next = seg.m_Elems.erase(next);
            merged = true;
        }
        if (!merged)
            continue;
        joined.push_back(0);
        e->m_Content.Append(SLOString(joined.data()));
    }
}

void SLayout::KeepLineEndMarker(SLayoutSeg& seg)
{
    if (!m_EditMode || seg.m_Elems.empty())
        return;
    if (seg.m_Elems.back().m_ElemType == LineEndMarker)
        seg.m_Elems.pop_back();
    if (seg.m_Elems.empty())
        return;
    const SLayoutElement& last = seg.m_Elems.back();
    const uint32_t length = last.m_Content.Length();
    if (last.m_ElemType != SLOET_TEXT || length == 0 ||
        *last.m_Content.At(length - 1) != NewlineUnit)
        return;
    SLayoutElement marker;
    marker.m_ElemType = LineEndMarker;
    marker.SetAnsiContent("\n");
    seg.m_Elems.push_back(marker);
}

int32_t SLayout::PrepareElements(SLayoutSeg& seg)
{
    m_Pieces.Rewind();
    int32_t units = 0;
    for (SLayoutElement& e : seg.m_Elems)
    {
        e.m_Placed = false;
        e.m_WrapSkip = 0;
        e.m_WrapLength = SLayoutElement::UnknownLength;
        e.m_NewlinesCut = e.m_ElemType != SLOET_TEXT;
        if (e.m_ElemType == SLOET_IMAGE)
            m_Render->PrepareImage(e.m_Content.At(0));
        // As SLayoutSeg::GetLength counts the elements the cuts leave: line-end markers take
        // no caret units, each piece of a description one.
        if (e.m_ElemType == LineEndMarker)
            continue;
        if (e.m_ElemType == SLOET_TEXT && e.HasFlag(SLOElemHeader::ShowDes))
            units += CountPieces(e.m_Content);
        else
            units += static_cast<int32_t>(e.GetLength());
    }
    return units;
}

int32_t SLayout::CountPieces(const SLOString& text)
{
    const uint16_t* units = text.At(0);
    const uint32_t length = text.Length();
    int32_t pieces = 1;
    for (uint32_t i = 0; i + 1 < length; ++i)
    {
        if (units[i] == NewlineUnit)
            ++pieces;
    }
    return pieces;
}

void SLayout::CutAtNewline(SLayoutSeg& seg, ElemIter e)
{
    if (e->m_NewlinesCut)
        return;
    e->m_NewlinesCut = true;
    uint32_t length = 0;
    const uint16_t* text = WrapText(*e, length);
    uint32_t taken = 0;
    while (taken + 1 < length && text[taken] != NewlineUnit)
        ++taken;
    if (taken + 1 >= length)
    {
        // The last piece of its text: it gets its units of its own, as every piece has them.
        DropTakenUnits(*e);
        return;
    }
    ++taken;
    // The rest shares the text and skips this piece until it is reached in its turn.
    SLayoutElement rest = *e;
    rest.m_NewlinesCut = false;
    rest.m_WrapSkip = e->m_WrapSkip + taken;
    rest.m_WrapLength = length - taken;
    e->m_Content = m_Pieces.Piece(text, taken);
    e->m_WrapSkip = 0;
    e->m_WrapLength = taken;
    seg.m_Elems.insert(std::next(e), rest);
}

void SLayout::PoolElements(SLayoutSeg& seg)
{
    const SLOElemAllocator<SLayoutElement> pooled(m_ElemPool);
    if (seg.m_Elems.get_allocator() == pooled)
        return;
    SLayoutElemList elems(pooled);
    for (const SLayoutElement& e : seg.m_Elems)
        elems.push_back(e);
    seg.m_Elems.swap(elems);
}

SLORect SLayout::LayoutSegment(SLayoutSeg& seg)
{
    PoolElements(seg);
    MergeTexts(seg);
    SLORectList free = m_FreeArea;
    KeepLineEndMarker(seg);
    // Cutting and wrapping a text keeps its caret units (a description is never wrapped):
    // the segment holds as many when its lines are done.
    m_RelaidUnits += static_cast<uint32_t>(PrepareElements(seg));

    int32_t bandTop = 0;
    int32_t bandBottom = 0;
    SegmentBounds bounds;
    ElemIter current = seg.m_Elems.begin();
    while (current != seg.m_Elems.end() && free.HasRows())
    {
        const SLORect row = free.FirstRow();
        const SLORect column = free.FirstColumn();
        if (bandTop < row.y && row.y < bandBottom)
        {
            // Free space that starts inside the band already used cannot take a line.
            SLORect inBand = SLORect::Intersect(row, column);
            inBand.h = SubClamped(bandBottom, inBand.y);
            if (!Cut(free, inBand))
                break;
            continue;
        }
        bool progressed = false;
        if (row.y >= bandBottom)
        {
            progressed = Cut(free, SLORect{0, 0, BandClearWidth, row.y});
            bandTop = bandBottom = row.y;
        }
        LineRecord line;
        SLORect taken = row;
        ElemIter next = LayoutLine(seg, current, row, line);
        if (next == current)
        {
            taken = column;
            next = LayoutLine(seg, current, column, line);
        }
        if (next == current)
        {
            // Without this check a free rectangle no line can use, and whose cut removes
            // nothing, would be tried for ever.
            if (!Cut(free, SLORect::Intersect(row, column)) && !progressed)
                break;
            continue;
        }
        taken.h = line.height;
        bandBottom = std::max(bandBottom, AddClamped(taken.y, line.height));
        AlignLine(seg, current, next, taken, line);
        const SLayoutElement& last = *std::prev(next);
        if (last.m_ElemType == SLOET_TEXT && EndsLine(last.m_Content))
        {
            taken.x = 0;
            taken.w = LineCloseWidth;
        }
        free.Subtract(taken);
        // The line's elements are final, and still in the caches: their rectangles join the
        // segment's here, so that a long text's list, larger than the caches, is not walked
        // once more at the end.
        for (ElemIter e = current; e != next; ++e)
        {
            DropTakenUnits(*e);
            bounds.Add(e->m_Rect);
        }
        current = next;
    }
    // Elements that found no room keep their stale rectangles and count for nothing; their
    // texts are still cut after every newline.
    for (ElemIter e = current; e != seg.m_Elems.end(); ++e)
    {
        CutAtNewline(seg, e);
        DropTakenUnits(*e);
    }
    seg.m_Rect = bounds.any ? bounds.rect : EmptySegmentRect(seg);
    return seg.m_Rect;
}

void SLayout::DropTakenUnits(SLayoutElement& e)
{
    if (e.m_WrapSkip == 0)
        return;
    const SLOString& content = e.m_Content;
    const uint32_t length = content.Length();
    const uint32_t left = length > e.m_WrapSkip ? length - e.m_WrapSkip : 0;
    e.m_Content = m_Pieces.Piece(content.At(e.m_WrapSkip), std::min(e.m_WrapLength, left));
    e.m_WrapSkip = 0;
}

void SLayout::SegmentBounds::Add(const SLORect& r)
{
    if (any)
        rect.Union(r);
    else
        rect = r;
    any = true;
}

SLORect SLayout::EmptySegmentRect(const SLayoutSeg& seg)
{
    SLORect r;
    r.Clear();
    if (seg.m_HorzAlign == AlignCenter)
        r.x = m_FreeArea.FirstRow().w / 2;
    else if (seg.m_HorzAlign == AlignRight)
        r.x = m_FreeArea.FirstRow().w;
    return r;
}

void SLayout::AlignLine(const SLayoutSeg& seg, ElemIter first, ElemIter end, const SLORect& taken,
                        const LineRecord& line)
{
    int64_t width = taken.w;
    if (seg.m_SegWidth > 0 && seg.m_SegWidth < taken.w)
        width = seg.m_SegWidth;
    int64_t offset = 0;
    if (seg.m_HorzAlign == AlignCenter)
        offset = (width - line.width) / 2;
    else if (seg.m_HorzAlign == AlignRight)
        offset = width - line.width;
    for (ElemIter e = first; e != end; ++e)
    {
        int64_t down = 0;
        const int64_t spare = static_cast<int64_t>(line.height) - e->m_Rect.h;
        if (e->m_VertAlign == AlignMiddle)
            down = spare / 2;
        else if (e->m_VertAlign == AlignBottom)
            down = spare;
        e->m_Rect.x = ClampToInt32(e->m_Rect.x + offset);
        e->m_Rect.y = ClampToInt32(e->m_Rect.y + down);
        e->m_LineRect.Set(line.x, line.y, line.width, line.height);
    }
}

SLayout::ElemIter SLayout::LayoutLine(SLayoutSeg& seg, ElemIter current, const SLORect& free,
                                      LineRecord& line)
{
    line = LineRecord{free.x, free.y, 0, 0};
    for (ElemIter e = current; e != seg.m_Elems.end();)
    {
        int32_t w = 0;
        int32_t h = 0;
        CutAtNewline(seg, e);
        if (!MeasureElement(seg, e, free, line, w, h))
            return e;
        e->m_Rect.Set(AddClamped(line.x, line.width), line.y, w, h);
        e->m_Placed = true;
        line.width = AddClamped(line.width, w);
        line.height = std::max(line.height, h);
        const bool endsLine = (e->m_ElemType == SLOET_TEXT || e->m_ElemType == LineEndMarker) &&
                              !e->HasFlag(SLOElemHeader::ShowDes) && EndsLine(e->m_Content);
        ++e;
        if (endsLine)
            return e;
    }
    return seg.m_Elems.end();
}

bool SLayout::MeasureElement(SLayoutSeg& seg, ElemIter e, const SLORect& free,
                             const LineRecord& line, int32_t& w, int32_t& h)
{
    if (e->HasFlag(SLOElemHeader::ShowDes))
    {
        const SLOString& shown = e->HasDescription() ? e->m_Description : e->m_Content;
        h = AddClamped(m_Render->GetFontHeight(e->m_FontName, e->m_FontSize, e->m_GlyphType),
                       e->m_LineExtra);
        w = m_Render->GetTextWidth(shown.At(0), e->m_FontName, e->m_FontSize, e->m_GlyphType);
        return h <= free.h && static_cast<int64_t>(line.width) + w <= free.w;
    }
    if (e->m_ElemType == SLOET_TEXT || e->m_ElemType == LineEndMarker)
        return MeasureText(seg, e, free, line, w, h);
    if (e->m_ElemType == SLOET_IMAGE)
        return MeasurePicture(*e, free, line, w, h);
    w = 0;
    h = 0;
    return true;
}

bool SLayout::MeasureText(SLayoutSeg& seg, ElemIter e, const SLORect& free, const LineRecord& line,
                          int32_t& w, int32_t& h)
{
    const char* font = e->m_FontName;
    h = AddClamped(m_Render->GetFontHeight(font, e->m_FontSize, e->m_GlyphType), e->m_LineExtra);
    if (h > free.h)
        return false;
    const int32_t available =
        (seg.m_SegWidth > 0 && seg.m_SegWidth < free.w) ? seg.m_SegWidth : free.w;
    for (;;)
    {
        uint32_t length = 0;
        const uint16_t* text = WrapText(*e, length);
        if (TextFits(*e, text, length, static_cast<int64_t>(available) - line.width, w))
            return true;
        const uint32_t n = CharAtPixel(*e, text, length, SubClamped(available, line.width));
        int64_t k = n >= length ? static_cast<int64_t>(n) - 1 : n;
        // A renderer answering past the end must not make the split keep the whole text.
        k = std::min<int64_t>(k, static_cast<int64_t>(length) - 1);
        if (k <= 0)
            return false;
        // The rest shares the text and skips what this line takes; it gets a text of its
        // own only when the relayout ends, so a long text is not copied once per line.
        SLayoutElement rest = *e;
        rest.m_WrapSkip = e->m_WrapSkip + static_cast<uint32_t>(k);
        rest.m_WrapLength = length - static_cast<uint32_t>(k);
        e->m_Content = m_Pieces.Piece(text, static_cast<uint32_t>(k));
        e->m_WrapSkip = 0;
        e->m_WrapLength = static_cast<uint32_t>(k);
        seg.m_Elems.insert(std::next(e), rest);
    }
}

const uint16_t* SLayout::WrapText(SLayoutElement& e, uint32_t& length)
{
    const SLOString& content = e.m_Content;
    if (e.m_WrapLength == SLayoutElement::UnknownLength)
        e.m_WrapLength = content.Length() - std::min(content.Length(), e.m_WrapSkip);
    length = e.m_WrapLength;
    return content.At(e.m_WrapSkip);
}

const uint16_t* SLayout::Prefix(const uint16_t* text, uint32_t count)
{
    m_Probe.assign(text, text + count);
    m_Probe.push_back(0);
    return m_Probe.data();
}

bool SLayout::TextFits(const SLayoutElement& e, const uint16_t* text, uint32_t length, int64_t room,
                       int32_t& w)
{
    // A text is never narrower than its prefixes: once one is too wide, so is the text.
    for (uint64_t count = FirstProbe; length > ProbeAbove && count < length; count *= 2)
    {
        if (m_Render->GetTextWidth(Prefix(text, static_cast<uint32_t>(count)), e.m_FontName,
                                   e.m_FontSize, e.m_GlyphType) > room)
            return false;
    }
    w = m_Render->GetTextWidth(text, e.m_FontName, e.m_FontSize, e.m_GlyphType);
    return w <= room;
}

uint32_t SLayout::CharAtPixel(const SLayoutElement& e, const uint16_t* text, uint32_t length,
                              int32_t pixel)
{
    // The character at a pixel depends on the characters up to it only: a prefix that ends
    // beyond the answer gives the same answer.
    for (uint64_t count = FirstProbe; length > ProbeAbove && count < length; count *= 2)
    {
        const uint32_t n =
            m_Render->GetCharAtPixel(Prefix(text, static_cast<uint32_t>(count)), 0, pixel,
                                     e.m_FontName, e.m_FontSize, e.m_GlyphType);
        if (n < count)
            return n;
    }
    return m_Render->GetCharAtPixel(text, 0, pixel, e.m_FontName, e.m_FontSize, e.m_GlyphType);
}

bool SLayout::MeasurePicture(SLayoutElement& e, const SLORect& free, const LineRecord& line,
                             int32_t& w, int32_t& h)
{
    const SLORect size = m_Render->GetImageSize(e.m_Content.At(0));
    w = e.m_PicWidth > 0 ? e.m_PicWidth : size.w;
    h = e.m_PicHeight > 0 ? e.m_PicHeight : size.h;
    if (h <= free.h && static_cast<int64_t>(line.width) + w <= free.w)
        return true;
    if (line.width > 0)
        return false;
    // First in its line: squeezed to a line that spans the whole box.
    if (free.w != m_Box.m_Width || h > free.h)
        return false;
    w = free.w;
    return true;
}
