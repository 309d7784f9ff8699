/*
 * Rectangle arithmetic for the layout's free-area lists: overlap, covering box and sort order.
 * Right and bottom edges are exclusive and are derived from position and size when needed.
 */
#include "ui/gameui/layout/SLORect.h"

#include <algorithm>

namespace
{
// Edges are computed in 64 bits: layout sizes come from markup, and the sum of
// an edge and a size must not overflow.
int64_t RightOf(const SLORect& r)
{
    return static_cast<int64_t>(r.x) + r.w;
}

int64_t BottomOf(const SLORect& r)
{
    return static_cast<int64_t>(r.y) + r.h;
}
} // namespace

SLORect& SLORect::Clear()
{
    x = y = w = h = 0;
    return *this;
}

SLORect& SLORect::Set(int32_t newX, int32_t newY, int32_t newW, int32_t newH)
{
    x = newX;
    y = newY;
    w = newW;
    h = newH;
    return *this;
}

SLORect SLORect::Intersect(const SLORect& r, const SLORect& s)
{
    SLORect result;
    // With x 0 and width 10, a neighbour starting at x 10 only touches, and the result stays zero.
    if (s.x >= RightOf(r) || r.x >= RightOf(s) || s.y >= BottomOf(r) || r.y >= BottomOf(s))
        return result;
    result.x = std::max(r.x, s.x);
    result.y = std::max(r.y, s.y);
    // Spans 0 to 10 and 6 to 16 give x 6 and width 4.
    result.w = static_cast<int32_t>(std::min(RightOf(r), RightOf(s)) - result.x);
    result.h = static_cast<int32_t>(std::min(BottomOf(r), BottomOf(s)) - result.y);
    return result;
}

void SLORect::Union(const SLORect& s)
{
    // Both far edges are taken before x and y move, because they are computed from them. A zero
    // rectangle still counts as a point at the origin and stretches the result to it.
    const int64_t right = std::max(RightOf(*this), RightOf(s));
    const int64_t bottom = std::max(BottomOf(*this), BottomOf(s));
    x = std::min(x, s.x);
    y = std::min(y, s.y);
    w = static_cast<int32_t>(right - x);
    h = static_cast<int32_t>(bottom - y);
}

bool SLORect::operator<(const SLORect& other) const
{
    // Rectangles with the same corner rank as equal, so a stable sort keeps their order.
    return y < other.y || (y == other.y && x < other.x);
}
