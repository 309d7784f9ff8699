#pragma once

#include "ui/third/cegui/base/Size.h"
#include "ui/third/cegui/base/Vector.h"

namespace CEGUI
{
/// An axis-aligned rectangle in pixels: width = right - left, height = bottom - top (nothing
/// keeps the edges ordered). Equality is exact. The members are declared top, bottom, left,
/// right: the engine's copy of a rectangle relies on that order.
class Rect
{
public:
    Rect() = default;
    Rect(float left, float top, float right, float bottom)
        : d_top(top), d_bottom(bottom), d_left(left), d_right(right)
    {
    }
    Rect(const Point& pos, const Size& size)
        : d_top(pos.d_y), d_bottom(pos.d_y + size.d_height), d_left(pos.d_x),
          d_right(pos.d_x + size.d_width)
    {
    }

    /// (left, top).
    Point getPosition() const { return Point(d_left, d_top); }
    float getWidth() const { return d_right - d_left; }
    float getHeight() const { return d_bottom - d_top; }
    Size getSize() const { return Size(getWidth(), getHeight()); }

    /// Moves (left, top) to `pt`, keeping the size.
    void setPosition(const Point& pt);
    /// right = left + width.
    void setWidth(float width) { d_right = d_left + width; }
    /// bottom = top + height.
    void setHeight(float height) { d_bottom = d_top + height; }
    void setSize(const Size& size)
    {
        setWidth(size.d_width);
        setHeight(size.d_height);
    }

    /// The common part when both overlap with a positive area, else the zero rectangle
    /// (touching edges do not overlap).
    Rect getIntersection(const Rect& rect) const;
    /// Moves every edge by `pt`.
    Rect& offset(const Point& pt)
    {
        d_left += pt.d_x;
        d_right += pt.d_x;
        d_top += pt.d_y;
        d_bottom += pt.d_y;
        return *this;
    }
    /// left <= x < right and top <= y < bottom.
    bool isPointInRect(const Point& pt) const;
    /// Cuts a width or height above `size` down to it.
    Rect& constrainSizeMax(const Size& size);
    /// Raises a width or height below `size` to it.
    Rect& constrainSizeMin(const Size& size);
    /// Per axis: above the maximum to the maximum, otherwise below the minimum to the minimum.
    Rect& constrainSize(const Size& maxSize, const Size& minSize);

    Rect operator*(float scalar) const
    {
        return Rect(d_left * scalar, d_top * scalar, d_right * scalar, d_bottom * scalar);
    }
    Rect& operator*=(float scalar)
    {
        d_left *= scalar;
        d_top *= scalar;
        d_right *= scalar;
        d_bottom *= scalar;
        return *this;
    }
    bool operator==(const Rect& rect) const
    {
        return d_left == rect.d_left && d_right == rect.d_right && d_top == rect.d_top &&
               d_bottom == rect.d_bottom;
    }
    bool operator!=(const Rect& rect) const { return !(*this == rect); }

    float d_top = 0.0f;
    float d_bottom = 0.0f;
    float d_left = 0.0f;
    float d_right = 0.0f;
};
} // namespace CEGUI
