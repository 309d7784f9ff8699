/*
 * Draws the lines of a string as columns from right to left and measures the block they make.
 * Nothing is stored between calls: drawing and measuring ask the string for its line sizes afresh,
 * so no `format` call has to come first. Only `drawPolychrome` works with horizontal line sizes.
 */
#include "ui/third/cegui/text/VerticalRenderedString.h"

#include "ui/third/cegui/text/RenderedString.h"

#include <algorithm>

namespace CEGUI
{
void VerticalRenderedString::format(const Size&)
{
}

void VerticalRenderedString::draw(GeometryBuffer& buffer, const Vector2& position,
                                  const ColourRect* modColours, const Rect* clip, uint,
                                  float drawScale) const
{
    float penX = position.d_x;
    for (size_t i = 0; i < stringLineCount(); ++i)
    {
        // The pen moves before the draw because it marks a column's left edge: from x = 100,
        // columns 20 and 30 wide are drawn at 80 and 50.
        penX -= d_renderedString->getVerticalPixelSize(i).d_width;
        d_renderedString->drawVertical(i, buffer, Vector2(penX, position.d_y), modColours, clip,
                                       0.0f, drawScale);
    }
}

void VerticalRenderedString::drawPolychrome(GeometryBuffer& buffer, const Vector2& position,
                                            const colour& top, const colour& centre,
                                            const colour& bottom, const Rect* clip, uint,
                                            float drawScale) const
{
    Vector2 pen(position);
    for (size_t i = 0; i < stringLineCount(); ++i)
    {
        d_renderedString->drawPolychrome(i, buffer, pen, top, centre, bottom, clip, 0.0f, 0,
                                         drawScale);
        // Moved after the draw, unlike the column pen, so the first line starts at `position`
        // itself.
        pen.d_y += d_renderedString->getPixelSize(i).d_height;
    }
}

float VerticalRenderedString::getHorizontalExtent() const
{
    float width = 0.0f;
    for (size_t i = 0; i < stringLineCount(); ++i)
        width += d_renderedString->getVerticalPixelSize(i).d_width;
    return width;
}

float VerticalRenderedString::getVerticalExtent() const
{
    // Starting from 0 gives a string without lines a height of 0.
    float height = 0.0f;
    for (size_t i = 0; i < stringLineCount(); ++i)
        height = std::max(height, d_renderedString->getVerticalPixelSize(i).d_height);
    return height;
}
} // namespace CEGUI
