#pragma once

#include "ui/third/cegui/base/Rect.h"
#include "ui/third/cegui/base/Size.h"
#include "ui/third/cegui/base/Vector.h"

// Unified dimensions: a fraction of a base length plus an offset in pixels.
// Nothing is rounded to whole pixels.
namespace CEGUI
{
/// One unified dimension, worth base x scale + offset pixels. Equal when both members are
/// within 0.0001.
class UDim
{
public:
    UDim() = default;
    UDim(float scale, float offset) : d_scale(scale), d_offset(offset) {}

    /// base x scale + offset.
    float asAbsolute(float base) const { return base * d_scale + d_offset; }
    /// offset / base + scale; 0 when base is 0.
    float asRelative(float base) const { return base != 0.0f ? d_offset / base + d_scale : 0.0f; }

    UDim operator+(const UDim& other) const
    {
        return UDim(d_scale + other.d_scale, d_offset + other.d_offset);
    }
    UDim operator-(const UDim& other) const
    {
        return UDim(d_scale - other.d_scale, d_offset - other.d_offset);
    }
    UDim operator*(const UDim& other) const
    {
        return UDim(d_scale * other.d_scale, d_offset * other.d_offset);
    }
    /// Member-wise; a member whose divisor is 0 gives 0.
    UDim operator/(const UDim& other) const
    {
        return UDim(other.d_scale == 0.0f ? 0.0f : d_scale / other.d_scale,
                    other.d_offset == 0.0f ? 0.0f : d_offset / other.d_offset);
    }
    const UDim& operator+=(const UDim& other) { return *this = *this + other; }
    const UDim& operator-=(const UDim& other) { return *this = *this - other; }
    const UDim& operator*=(const UDim& other) { return *this = *this * other; }
    const UDim& operator/=(const UDim& other) { return *this = *this / other; }
    bool operator==(const UDim& other) const
    {
        return nearlyEqual(d_scale, other.d_scale) && nearlyEqual(d_offset, other.d_offset);
    }
    bool operator!=(const UDim& other) const { return !(*this == other); }

    /// Writes this dimension into `target`.
    void copySelf(UDim& target) const { target = *this; }

    float d_scale = 0.0f;
    float d_offset = 0.0f;
};

/// A unified point: x against a width, y against a height.
class UVector2
{
public:
    UVector2() = default;
    UVector2(const UDim& x, const UDim& y) : d_x(x), d_y(y) {}

    Vector2 asAbsolute(const Size& base) const
    {
        return Vector2(d_x.asAbsolute(base.d_width), d_y.asAbsolute(base.d_height));
    }
    Vector2 asRelative(const Size& base) const
    {
        return Vector2(d_x.asRelative(base.d_width), d_y.asRelative(base.d_height));
    }

    UVector2 operator+(const UVector2& other) const
    {
        return UVector2(d_x + other.d_x, d_y + other.d_y);
    }
    UVector2 operator-(const UVector2& other) const
    {
        return UVector2(d_x - other.d_x, d_y - other.d_y);
    }
    UVector2 operator*(const UVector2& other) const
    {
        return UVector2(d_x * other.d_x, d_y * other.d_y);
    }
    UVector2 operator/(const UVector2& other) const
    {
        return UVector2(d_x / other.d_x, d_y / other.d_y);
    }
    /// `dim` applied to both axes.
    UVector2 operator+(const UDim& dim) const { return UVector2(d_x + dim, d_y + dim); }
    UVector2 operator-(const UDim& dim) const { return UVector2(d_x - dim, d_y - dim); }
    UVector2 operator*(const UDim& dim) const { return UVector2(d_x * dim, d_y * dim); }
    UVector2 operator/(const UDim& dim) const { return UVector2(d_x / dim, d_y / dim); }
    const UVector2& operator+=(const UVector2& other) { return *this = *this + other; }
    const UVector2& operator-=(const UVector2& other) { return *this = *this - other; }
    const UVector2& operator*=(const UVector2& other) { return *this = *this * other; }
    const UVector2& operator/=(const UVector2& other) { return *this = *this / other; }
    /// All four floats within 0.0001.
    bool operator==(const UVector2& other) const { return d_x == other.d_x && d_y == other.d_y; }
    bool operator!=(const UVector2& other) const { return !(*this == other); }

    /// Writes this vector into `target`.
    void copySelf(UVector2& target) const { target = *this; }

    UDim d_x;
    UDim d_y;
};

/// A unified rectangle: the min (top-left) and max (bottom-right) corners.
class URect
{
public:
    URect() = default;
    URect(const UVector2& min, const UVector2& max) : d_min(min), d_max(max) {}
    URect(const UDim& left, const UDim& top, const UDim& right, const UDim& bottom)
        : d_min(left, top), d_max(right, bottom)
    {
    }

    /// Each edge made absolute against its axis of `base`.
    Rect asAbsolute(const Size& base) const
    {
        return Rect(d_min.d_x.asAbsolute(base.d_width), d_min.d_y.asAbsolute(base.d_height),
                    d_max.d_x.asAbsolute(base.d_width), d_max.d_y.asAbsolute(base.d_height));
    }
    Rect asRelative(const Size& base) const
    {
        return Rect(d_min.d_x.asRelative(base.d_width), d_min.d_y.asRelative(base.d_height),
                    d_max.d_x.asRelative(base.d_width), d_max.d_y.asRelative(base.d_height));
    }

    const UVector2& getPosition() const { return d_min; }
    UVector2 getSize() const { return d_max - d_min; }
    UDim getWidth() const { return d_max.d_x - d_min.d_x; }
    UDim getHeight() const { return d_max.d_y - d_min.d_y; }

    /// Moves min to `pos`, keeping max - min.
    void setPosition(const UVector2& pos)
    {
        const UVector2 size(getSize());
        d_min = pos;
        d_max = d_min + size;
    }
    void setPosition(float xScale, float xOffset, float yScale, float yOffset)
    {
        setPosition(UVector2(UDim(xScale, xOffset), UDim(yScale, yOffset)));
    }
    /// max = min + size.
    void setSize(const UVector2& size) { d_max = d_min + size; }
    void setSize(float xScale, float xOffset, float yScale, float yOffset)
    {
        setSize(UVector2(UDim(xScale, xOffset), UDim(yScale, yOffset)));
    }
    void setWidth(const UDim& width) { d_max.d_x = d_min.d_x + width; }
    void setWidth(float scale, float offset) { setWidth(UDim(scale, offset)); }
    void setHeight(const UDim& height) { d_max.d_y = d_min.d_y + height; }
    void setHeight(float scale, float offset) { setHeight(UDim(scale, offset)); }
    /// Adds `sz` to both corners.
    void offset(const UVector2& sz)
    {
        d_min += sz;
        d_max += sz;
    }

    /// Changes neither rectangle: unlike the copySelf of UDim and UVector2 it does not write
    /// this rectangle into `target`, and scripts may rely on neither outcome.
    void copySelf(URect& target) const { (void)target; }

    UVector2 d_min;
    UVector2 d_max;
};

/// Four unified margins.
class UBox
{
public:
    UBox() = default;
    explicit UBox(const UDim& margin)
        : d_top(margin), d_left(margin), d_bottom(margin), d_right(margin)
    {
    }
    UBox(const UDim& top, const UDim& left, const UDim& bottom, const UDim& right)
        : d_top(top), d_left(left), d_bottom(bottom), d_right(right)
    {
    }

    bool operator==(const UBox& rhs) const
    {
        return d_top == rhs.d_top && d_left == rhs.d_left && d_bottom == rhs.d_bottom &&
               d_right == rhs.d_right;
    }
    bool operator!=(const UBox& rhs) const { return !(*this == rhs); }

    UDim d_top;
    UDim d_left;
    UDim d_bottom;
    UDim d_right;
};
} // namespace CEGUI
