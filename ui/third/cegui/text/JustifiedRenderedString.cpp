/*
 * Spreads the width a line lacks evenly over its blanks. `format` works out one extra per line,
 * and both draws hand that list to the shared line drawing without offsets, so a changed string or
 * area needs a new `format` first.
 */
#include "ui/third/cegui/text/JustifiedRenderedString.h"

#include "ui/third/cegui/text/RenderedString.h"

namespace CEGUI
{
void JustifiedRenderedString::format(const Size& areaSize)
{
    d_spaceExtras.clear();
    for (size_t i = 0; i < stringLineCount(); ++i)
    {
        const size_t spaces = d_renderedString->getSpaceCount(i);
        const float width = d_renderedString->getPixelSize(i).d_width;
        d_spaceExtras.push_back(spaces == 0 || width >= areaSize.d_width
                                    ? 0.0f
                                    : (areaSize.d_width - width) / static_cast<float>(spaces));
    }
}

void JustifiedRenderedString::draw(GeometryBuffer& buffer, const Vector2& position,
                                   const ColourRect* modColours, const Rect* clip, uint decorations,
                                   float drawScale) const
{
    drawLines(buffer, position, modColours, clip, decorations, drawScale, nullptr, &d_spaceExtras);
}

void JustifiedRenderedString::drawPolychrome(GeometryBuffer& buffer, const Vector2& position,
                                             const colour& top, const colour& centre,
                                             const colour& bottom, const Rect* clip,
                                             uint decorations, float drawScale) const
{
    drawLinesPolychrome(buffer, position, top, centre, bottom, clip, decorations, drawScale,
                        nullptr, &d_spaceExtras);
}
} // namespace CEGUI
