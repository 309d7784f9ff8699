#pragma once

namespace CEGUI
{
/// A width and a height in pixels; equality is exact.
class Size
{
public:
    Size() = default;
    Size(float width, float height) : d_width(width), d_height(height) {}

    bool operator==(const Size& other) const
    {
        return d_width == other.d_width && d_height == other.d_height;
    }
    bool operator!=(const Size& other) const { return !(*this == other); }

    float d_width = 0.0f;
    float d_height = 0.0f;
};
} // namespace CEGUI
