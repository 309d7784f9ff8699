/*
 * Draws each line at the plain position by passing the shared line drawing neither offsets nor
 * blank extras.
 */
#include "ui/third/cegui/text/LeftAlignedRenderedString.h"

#include "ui/third/cegui/text/RenderedString.h"

namespace CEGUI
{
// The area size has no effect on this layout, so the draws give the same result whether or not
// this was called.
void LeftAlignedRenderedString::format(const Size&)
{
}

void LeftAlignedRenderedString::draw(GeometryBuffer& buffer, const Vector2& position,
                                     const ColourRect* modColours, const Rect* clip,
                                     uint decorations, float drawScale) const
{
    // Both null lists read as 0 for every line.
    drawLines(buffer, position, modColours, clip, decorations, drawScale, nullptr, nullptr);
}

void LeftAlignedRenderedString::drawPolychrome(GeometryBuffer& buffer, const Vector2& position,
                                               const colour& top, const colour& centre,
                                               const colour& bottom, const Rect* clip,
                                               uint decorations, float drawScale) const
{
    drawLinesPolychrome(buffer, position, top, centre, bottom, clip, decorations, drawScale,
                        nullptr, nullptr);
}
} // namespace CEGUI
