/*
 * Holds one colour per corner and derives everything else from those four. Setters and products
 * work on the corners separately, while sampling blends them, first across and then down. A
 * sub-area is four such samples, so it comes out as a rectangle of the same kind.
 */
#include "ui/third/cegui/base/ColourRect.h"

namespace CEGUI
{
ColourRect::ColourRect(const colour& col)
    : d_top_left(col), d_top_right(col), d_bottom_left(col), d_bottom_right(col)
{
}

ColourRect::ColourRect(const colour& top_left, const colour& top_right, const colour& bottom_left,
                       const colour& bottom_right)
    : d_top_left(top_left), d_top_right(top_right), d_bottom_left(bottom_left),
      d_bottom_right(bottom_right)
{
}

void ColourRect::setAlpha(float alpha)
{
    d_top_left.setAlpha(alpha);
    d_top_right.setAlpha(alpha);
    d_bottom_left.setAlpha(alpha);
    d_bottom_right.setAlpha(alpha);
}

void ColourRect::setTopAlpha(float alpha)
{
    d_top_left.setAlpha(alpha);
    d_top_right.setAlpha(alpha);
}

void ColourRect::setBottomAlpha(float alpha)
{
    d_bottom_left.setAlpha(alpha);
    d_bottom_right.setAlpha(alpha);
}

// The side setters share corners with the top and bottom ones: after setTopAlpha and then
// setLeftAlpha, the top-left corner has the left value.
void ColourRect::setLeftAlpha(float alpha)
{
    d_top_left.setAlpha(alpha);
    d_bottom_left.setAlpha(alpha);
}

void ColourRect::setRightAlpha(float alpha)
{
    d_top_right.setAlpha(alpha);
    d_bottom_right.setAlpha(alpha);
}

bool ColourRect::isMonochromatic() const
{
    // Comparing three corners with the top-left one is enough, as equality carries over to the
    // other pairs.
    return d_top_left == d_top_right && d_top_left == d_bottom_left && d_top_left == d_bottom_right;
}

ColourRect ColourRect::getSubRectangle(float left, float right, float top, float bottom) const
{
    // The arguments run left, right, top, bottom, but the corners are built row by row. For the
    // right half (0.5, 1, 0, 1) the new top-left is the middle of the top edge.
    return ColourRect(getColourAtPoint(left, top), getColourAtPoint(right, top),
                      getColourAtPoint(left, bottom), getColourAtPoint(right, bottom));
}

colour ColourRect::getColourAtPoint(float x, float y) const
{
    // For a channel with 0 and 1 on top and 1 and 1 below, x = 0.25 gives 0.25 and 1, and y = 0.5
    // then gives 0.625. A falling channel has a negative difference, so the blend relies on colour
    // arithmetic that keeps the sign.
    const colour upper = d_top_left + (d_top_right - d_top_left) * x;
    const colour lower = d_bottom_left + (d_bottom_right - d_bottom_left) * x;
    return upper + (lower - upper) * y;
}

void ColourRect::setColours(const colour& col)
{
    d_top_left = d_top_right = d_bottom_left = d_bottom_right = col;
}

void ColourRect::modulateAlpha(float alpha)
{
    // Scales instead of setting, so corners keep their proportions and repeated calls add up: 0.5
    // applied twice leaves a quarter.
    d_top_left.setAlpha(d_top_left.getAlpha() * alpha);
    d_top_right.setAlpha(d_top_right.getAlpha() * alpha);
    d_bottom_left.setAlpha(d_bottom_left.getAlpha() * alpha);
    d_bottom_right.setAlpha(d_bottom_right.getAlpha() * alpha);
}

ColourRect& ColourRect::operator*=(const ColourRect& other)
{
    d_top_left *= other.d_top_left;
    d_top_right *= other.d_top_right;
    d_bottom_left *= other.d_bottom_left;
    d_bottom_right *= other.d_bottom_right;
    return *this;
}

ColourRect ColourRect::operator*(const ColourRect& other) const
{
    ColourRect result(*this);
    result *= other;
    return result;
}

ColourRect ColourRect::operator*(float val) const
{
    return ColourRect(d_top_left * val, d_top_right * val, d_bottom_left * val,
                      d_bottom_right * val);
}

ColourRect ColourRect::operator+(const ColourRect& val) const
{
    return ColourRect(d_top_left + val.d_top_left, d_top_right + val.d_top_right,
                      d_bottom_left + val.d_bottom_left, d_bottom_right + val.d_bottom_right);
}
} // namespace CEGUI
