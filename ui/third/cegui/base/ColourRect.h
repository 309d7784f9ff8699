#pragma once

#include "ui/third/cegui/base/colour.h"

namespace CEGUI
{
/// Four corner colours of an area, blended bilinearly across it.
class ColourRect
{
public:
    /// Four opaque black corners.
    ColourRect() = default;
    /// `col` in every corner.
    ColourRect(const colour& col);
    ColourRect(const colour& top_left, const colour& top_right, const colour& bottom_left,
               const colour& bottom_right);

    /// Alpha of every corner.
    void setAlpha(float alpha);
    void setTopAlpha(float alpha);
    void setBottomAlpha(float alpha);
    void setLeftAlpha(float alpha);
    void setRightAlpha(float alpha);
    /// True when the four corners have equal packed values.
    bool isMonochromatic() const;
    /// The colours at the corners of a sub-area given as fractions (0 to 1) of this area.
    ColourRect getSubRectangle(float left, float right, float top, float bottom) const;
    /// The bilinear blend at the fractions `x` across and `y` down.
    colour getColourAtPoint(float x, float y) const;
    /// Every corner becomes `col`.
    void setColours(const colour& col);
    /// Multiplies the alpha of every corner by `alpha`.
    void modulateAlpha(float alpha);

    /// Corner-by-corner product.
    ColourRect& operator*=(const ColourRect& other);
    ColourRect operator*(const ColourRect& other) const;
    /// Every corner's channels times `val`.
    ColourRect operator*(float val) const;
    /// Corner-by-corner sum.
    ColourRect operator+(const ColourRect& val) const;

    colour d_top_left;
    colour d_top_right;
    colour d_bottom_left;
    colour d_bottom_right;
};
} // namespace CEGUI
