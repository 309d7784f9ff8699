/*
 * Draws the lines of a string one below the other and adds up their sizes for the layout classes
 * built on it. A layout passes a list of line offsets, a list of extra blank widths, or neither,
 * and the draw loops look up each line's entry. Without a string the line count is 0, so the loops
 * never reach the null pointer.
 */
#include "ui/third/cegui/text/FormattedRenderedString.h"

#include "ui/third/cegui/text/RenderedString.h"

namespace CEGUI
{
namespace
{
float entryOrZero(const std::vector<float>* values, size_t index)
{
    // A line beyond the end of the list gets 0, so lines the string gained after the last `format`
    // are still drawn, without adjustment.
    return values && index < values->size() ? (*values)[index] : 0.0f;
}
} // namespace

size_t FormattedRenderedString::GetUsedBytes() const
{
    return 16 + (d_renderedString ? d_renderedString->GetUsedBytes() : 0);
}
} // namespace CEGUI

namespace CEGUI
{
void FormattedRenderedString::drawLines(GeometryBuffer& buffer, const Vector2& position,
                                        const ColourRect* modColours, const Rect* clip,
                                        uint decorations, float drawScale,
                                        const std::vector<float>* offsets,
                                        const std::vector<float>* spaceExtras) const
{
    Vector2 pen(position);
    for (size_t i = 0; i < stringLineCount(); ++i)
    {
        // Starts again from the position for each line, so offsets do not build up: position 10
        // with offsets 5 and 8 gives 15 and 18.
        pen.d_x = position.d_x + entryOrZero(offsets, i);
        d_renderedString->draw(i, buffer, pen, modColours, clip, entryOrZero(spaceExtras, i),
                               decorations, drawScale);
        // The step is unscaled; `drawScale` is only handed on to the string.
        pen.d_y += d_renderedString->getPixelHeight(i);
    }
}

void FormattedRenderedString::drawLinesPolychrome(GeometryBuffer& buffer, const Vector2& position,
                                                  const colour& top, const colour& centre,
                                                  const colour& bottom, const Rect* clip,
                                                  uint decorations, float drawScale,
                                                  const std::vector<float>* offsets,
                                                  const std::vector<float>* spaceExtras) const
{
    // The same walk as in `drawLines`, so a change to the placement belongs in both.
    Vector2 pen(position);
    for (size_t i = 0; i < stringLineCount(); ++i)
    {
        pen.d_x = position.d_x + entryOrZero(offsets, i);
        d_renderedString->drawPolychrome(i, buffer, pen, top, centre, bottom, clip,
                                         entryOrZero(spaceExtras, i), decorations, drawScale);
        pen.d_y += d_renderedString->getPixelHeight(i);
    }
}

size_t FormattedRenderedString::stringLineCount() const
{
    return d_renderedString ? d_renderedString->getLineCount() : 0;
}

float FormattedRenderedString::widestLine() const
{
    float widest = 0.0f;
    for (size_t i = 0; i < stringLineCount(); ++i)
    {
        const float width = d_renderedString->getPixelSize(i).d_width;
        if (width > widest)
            widest = width;
    }
    return widest;
}

float FormattedRenderedString::summedLineHeights() const
{
    float height = 0.0f;
    // These are the heights `drawLines` steps by, so the sum is where a further line would begin.
    for (size_t i = 0; i < stringLineCount(); ++i)
        height += d_renderedString->getPixelHeight(i);
    return height;
}
} // namespace CEGUI
