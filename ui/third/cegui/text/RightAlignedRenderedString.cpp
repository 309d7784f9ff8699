/*
 * Right-aligns the lines of a rendered string by shifting each one by the width it leaves free.
 * `format` works out the offsets and both draw methods only pass them on, so `format` must run
 * before a draw and again once the area or the string changes.
 */
#include "ui/third/cegui/text/RightAlignedRenderedString.h"

#include "ui/third/cegui/text/RenderedString.h"

namespace CEGUI
{
void RightAlignedRenderedString::format(const Size& areaSize)
{
    d_offsets.clear();
    for (size_t i = 0; i < stringLineCount(); ++i)
        d_offsets.push_back(areaSize.d_width - d_renderedString->getPixelSize(i).d_width);
}

void RightAlignedRenderedString::draw(GeometryBuffer& buffer, const Vector2& position,
                                      const ColourRect* modColours, const Rect* clip,
                                      uint decorations, float drawScale) const
{
    drawLines(buffer, position, modColours, clip, decorations, drawScale, &d_offsets, nullptr);
}

void RightAlignedRenderedString::drawPolychrome(GeometryBuffer& buffer, const Vector2& position,
                                                const colour& top, const colour& centre,
                                                const colour& bottom, const Rect* clip,
                                                uint decorations, float drawScale) const
{
    drawLinesPolychrome(buffer, position, top, centre, bottom, clip, decorations, drawScale,
                        &d_offsets, nullptr);
}
} // namespace CEGUI
