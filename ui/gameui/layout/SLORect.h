#pragma once

#include <cstdint>

/// One rectangle in layout pixels (y grows downwards); the zero rectangle stands for "nothing".
/// A plain value: copied and compared field by field. UI thread only.
struct SLORect
{
    int32_t x = 0;
    int32_t y = 0;
    int32_t w = 0;
    int32_t h = 0;

    /// Sets all four fields to 0; returns this rectangle.
    SLORect& Clear();
    /// Sets the four fields; returns this rectangle.
    SLORect& Set(int32_t newX, int32_t newY, int32_t newW, int32_t newH);
    /// The overlap of `r` and `s`, or the zero rectangle; rectangles that only touch do not
    /// overlap.
    static SLORect Intersect(const SLORect& r, const SLORect& s);
    /// Grows this rectangle to the smallest one covering it and `s`.
    void Union(const SLORect& s);
    /// Top edge first, then left edge; width and height play no part.
    bool operator<(const SLORect& other) const;
};
