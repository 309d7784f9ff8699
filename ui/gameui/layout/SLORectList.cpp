#include "ui/gameui/layout/SLORectList.h"

#include <algorithm>
#include <cstddef>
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

// The pieces of one subtraction live here as long as the program, so that a
// subtraction allocates nothing once the scratch and the lists have grown.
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

void SLORectList::SubtractFrom(Rects& rects, const SLORect& cut, Splitter split, Rects& scratch)
{
    // The pieces of every overlapped rectangle, in the order they are made, while the
    // untouched rectangles close up in place.
    scratch.clear();
    size_t kept = 0;
    for (size_t i = 0; i < rects.size(); ++i)
    {
        const SLORect overlap = SLORect::Intersect(rects[i], cut);
        if (overlap.w != 0 || overlap.h != 0)
            split(rects[i], overlap, scratch);
        else
            rects[kept++] = rects[i];
    }
    if (kept == rects.size())
        return;
    // Every new piece goes in front of the untouched ones, the last made first; the list takes
    // the scratch's storage and leaves its own for the next subtraction.
    std::reverse(scratch.begin(), scratch.end());
    scratch.insert(scratch.end(), rects.begin(), rects.begin() + static_cast<std::ptrdiff_t>(kept));
    rects.swap(scratch);
}

void SLORectList::Sort(Rects& rects)
{
    // The lists hold a handful of rectangles, mostly in order already: an insertion sort is
    // stable and needs no buffer; a long list takes the library's stable sort.
    constexpr size_t INSERTION_LIMIT = 64;
    if (rects.size() > INSERTION_LIMIT)
    {
        std::stable_sort(rects.begin(), rects.end());
        return;
    }
    for (size_t i = 1; i < rects.size(); ++i)
    {
        const SLORect r = rects[i];
        size_t j = i;
        for (; j > 0 && r < rects[j - 1]; --j)
            rects[j] = rects[j - 1];
        rects[j] = r;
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
    Sort(m_Columns);
    return m_Columns.front();
}

const SLORect& SLORectList::FirstRow()
{
    static const SLORect noRow;
    if (m_Rows.empty())
        return noRow;
    Sort(m_Rows);
    return m_Rows.front();
}
