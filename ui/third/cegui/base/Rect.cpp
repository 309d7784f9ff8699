/*
 * Moves, intersects, tests and clamps rectangles by working on the four stored edges. Changes of
 * size hold left and top and move right and bottom.
 */
#include "ui/third/cegui/base/Rect.h"

#include <algorithm>

namespace CEGUI
{
void Rect::setPosition(const Point& pt)
{
    // Read before the edges move: getSize subtracts left and top from right and bottom, so a later
    // call would give a changed size.
    const Size size(getSize());
    d_left = pt.d_x;
    d_top = pt.d_y;
    setSize(size);
}

Rect Rect::getIntersection(const Rect& rect) const
{
    // The tests are strict: (0,0,10,10) and (10,0,20,10) share the line x = 10, 10 > 10 fails, and
    // the zero rectangle comes back.
    if (d_right > rect.d_left && d_left < rect.d_right && d_bottom > rect.d_top &&
        d_top < rect.d_bottom)
    {
        return Rect(std::max(d_left, rect.d_left), std::max(d_top, rect.d_top),
                    std::min(d_right, rect.d_right), std::min(d_bottom, rect.d_bottom));
    }
    return Rect(0.0f, 0.0f, 0.0f, 0.0f);
}

bool Rect::isPointInRect(const Point& pt) const
{
    return d_left <= pt.d_x && pt.d_x < d_right && d_top <= pt.d_y && pt.d_y < d_bottom;
}

Rect& Rect::constrainSizeMax(const Size& size)
{
    if (getWidth() > size.d_width)
        setWidth(size.d_width);
    if (getHeight() > size.d_height)
        setHeight(size.d_height);
    return *this;
}

Rect& Rect::constrainSizeMin(const Size& size)
{
    if (getWidth() < size.d_width)
        setWidth(size.d_width);
    if (getHeight() < size.d_height)
        setHeight(size.d_height);
    return *this;
}

Rect& Rect::constrainSize(const Size& maxSize, const Size& minSize)
{
    // One branch runs per axis: with maximum 50 and minimum 80, a width of 60 becomes 50 and one
    // of 40 becomes 80.
    const Size current(getSize());
    if (current.d_width > maxSize.d_width)
        setWidth(maxSize.d_width);
    else if (current.d_width < minSize.d_width)
        setWidth(minSize.d_width);
    if (current.d_height > maxSize.d_height)
        setHeight(maxSize.d_height);
    else if (current.d_height < minSize.d_height)
        setHeight(minSize.d_height);
    return *this;
}
} // namespace CEGUI
