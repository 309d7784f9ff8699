#include "ui/gameui/layout/SLORectList.h"

#include <cstdint>

namespace
{
bool HasArea(const SLORect& r)
{
    // A negative size (a layout width set below zero) would make every
    // intersection empty, and a layout waiting for the free area to run out
    // would never finish: it counts as no area at all.
    return r.w > 0 && r.h > 0;
}

int64_t RightEdge(const SLORect& r)
{
    return static_cast<int64_t>(r.x) + r.w;
}

int64_t BottomEdge(const SLORect& r)
{
    return static_cast<int64_t>(r.y) + r.h;
}

int32_t Span(int64_t from, int64_t to)
{
    return static_cast<int32_t>(to - from);
}

// The pieces of one split live here as long as the program, so that a
// subtraction allocates only the list nodes of its pieces.
std::vector<SLORect>& ColumnScratch()
{
    static std::vector<SLORect> scratch = []
    {
        std::vector<SLORect> v;
        v.reserve(100);
        return v;
    }();
    return scratch;
}

std::vector<SLORect>& RowScratch()
{
    static std::vector<SLORect> scratch = []
    {
        std::vector<SLORect> v;
        v.reserve(50);
        return v;
    }();
    return scratch;
}
} // namespace

void SLORectList::Reset(const SLORect& box)
{
    if (!HasArea(box))
        return;
    m_Columns.assign(1, box);
    m_Rows.assign(1, box);
}

void SLORectList::Subtract(const SLORect& cut)
{
    if (!HasArea(cut))
        return;
    SubtractFrom(m_Columns, cut, &SLORectList::SplitColumns, ColumnScratch());
    SubtractFrom(m_Rows, cut, &SLORectList::SplitRows, RowScratch());
}

void SLORectList::SubtractFrom(std::list<SLORect>& rects, const SLORect& cut, Splitter split,
                               std::vector<SLORect>& scratch)
{
    for (auto it = rects.begin(); it != rects.end();)
    {
        const auto next = std::next(it);
        const SLORect overlap = SLORect::Intersect(*it, cut);
        if (overlap.w != 0 || overlap.h != 0)
        {
            scratch.clear();
            split(*it, overlap, scratch);
            rects.erase(it);
            // At the front, behind the walk: new pieces are not split again.
            for (const SLORect& piece : scratch)
                rects.push_front(piece);
        }
        it = next;
    }
}

void SLORectList::SplitColumns(const SLORect& free, const SLORect& overlap,
                               std::vector<SLORect>& pieces)
{
    const int64_t freeRight = RightEdge(free);
    const int64_t freeBottom = BottomEdge(free);
    const int64_t cutRight = RightEdge(overlap);
    const int64_t cutBottom = BottomEdge(overlap);
    SLORect piece;
    if (overlap.y > free.y)
        pieces.push_back(piece.Set(overlap.x, free.y, overlap.w, Span(free.y, overlap.y)));
    if (overlap.x > free.x)
        pieces.push_back(piece.Set(free.x, free.y, Span(free.x, overlap.x), free.h));
    if (cutRight < freeRight)
        pieces.push_back(
            piece.Set(static_cast<int32_t>(cutRight), free.y, Span(cutRight, freeRight), free.h));
    if (cutBottom < freeBottom)
        pieces.push_back(piece.Set(overlap.x, static_cast<int32_t>(cutBottom), overlap.w,
                                   Span(cutBottom, freeBottom)));
}

void SLORectList::SplitRows(const SLORect& free, const SLORect& overlap,
                            std::vector<SLORect>& pieces)
{
    const int64_t freeRight = RightEdge(free);
    const int64_t freeBottom = BottomEdge(free);
    const int64_t cutRight = RightEdge(overlap);
    const int64_t cutBottom = BottomEdge(overlap);
    SLORect piece;
    if (overlap.y > free.y)
        pieces.push_back(piece.Set(free.x, free.y, free.w, Span(free.y, overlap.y)));
    if (overlap.x > free.x)
        pieces.push_back(piece.Set(free.x, overlap.y, Span(free.x, overlap.x), overlap.h));
    if (cutRight < freeRight)
        pieces.push_back(piece.Set(static_cast<int32_t>(cutRight), overlap.y,
                                   Span(cutRight, freeRight), overlap.h));
    if (cutBottom < freeBottom)
        pieces.push_back(piece.Set(free.x, static_cast<int32_t>(cutBottom), free.w,
                                   Span(cutBottom, freeBottom)));
}

const SLORect& SLORectList::FirstColumn()
{
    static const SLORect noColumn;
    if (m_Columns.empty())
        return noColumn;
    m_Columns.sort();
    return m_Columns.front();
}

const SLORect& SLORectList::FirstRow()
{
    static const SLORect noRow;
    if (m_Rows.empty())
        return noRow;
    m_Rows.sort();
    return m_Rows.front();
}
