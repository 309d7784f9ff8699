/*
 * Turns a named rectangle of an imageset's texture into draws, quads and hit tests by handing its
 * source area to the owning imageset. The draw overloads narrow down to the one taking a
 * destination rectangle, which, like both quad makers, first moves that rectangle by the scaled
 * offset. Scaled size and offset are cached by setScaling, so a change of area, raw offset or
 * factors has to pass through it. The owner is a weak reference and is tested before use.
 */
#include "ui/third/cegui/image/Image.h"

#include "ui/third/cegui/base/PropertyHelper.h"
#include "ui/third/cegui/image/Imageset.h"
#include "ui/third/cegui/render/GlyphQuad.h"
#include "ui/third/cegui/xml/XMLSerializer.h"

namespace CEGUI
{
Image::Image(const Imageset* owner, const String& name, const Rect& area, const Point& offset,
             float horzScaling, float vertScaling)
    : d_owner(owner), d_name(name), d_area(area), d_offset(offset)
{
    setScaling(horzScaling, vertScaling);
}

Image::Image(const Image& other) = default;
Image& Image::operator=(const Image& other) = default;
Image::~Image() = default;

const String& Image::getImagesetName() const
{
    // The function returns a reference, so the empty name needs storage that outlives the call.
    static const String none;
    return d_owner ? d_owner->getName() : none;
}

void Image::setScaling(float horzScaling, float vertScaling)
{
    d_horzScaling = horzScaling;
    d_vertScaling = vertScaling;
    // Computed from the unscaled area, so new factors replace the old ones instead of piling up: a
    // width of 32 at 1.5 gives 48, and a later call with 2 gives 64.
    d_scaledWidth = d_area.getWidth() * horzScaling;
    d_scaledHeight = d_area.getHeight() * vertScaling;
    d_scaledOffset = Point(d_offset.d_x * horzScaling, d_offset.d_y * vertScaling);
    d_revision.bump();
}

void Image::draw(GeometryBuffer& buffer, const Vector2& position, const Rect* clip,
                 const ColourRect& colours, QuadSplitMode quadSplit, bool grey, float scale) const
{
    // getSize is already scaled, so the imageset's factors reach the screen through the
    // destination rectangle, while the source area stays as it is.
    draw(buffer, position, getSize(), clip, colours, quadSplit, grey, scale);
}

void Image::draw(GeometryBuffer& buffer, const Vector2& position, const Size& size,
                 const Rect* clip, const ColourRect& colours, QuadSplitMode quadSplit, bool grey,
                 float scale) const
{
    draw(
        buffer,
        Rect(position.d_x, position.d_y, position.d_x + size.d_width, position.d_y + size.d_height),
        clip, colours, quadSplit, grey, scale);
}

void Image::draw(GeometryBuffer& buffer, const Rect& dest, const Rect* clip,
                 const ColourRect& colours, QuadSplitMode quadSplit, bool grey, float scale) const
{
    if (!d_owner)
        return;
    Rect moved(dest);
    moved.offset(d_scaledOffset);
    d_owner->draw(buffer, d_area, moved, clip, colours, quadSplit, grey, scale, d_textureSize);
}

bool Image::makeQuad(Vertex* vertices, const Rect& dest, const Rect* clip,
                     const ColourRect& colours, float scale) const
{
    if (!d_owner)
        return false;
    Rect moved(dest);
    moved.offset(d_scaledOffset);
    return d_owner->makeQuad(vertices, d_area, moved, clip, colours, TopLeftToBottomRight, scale,
                             d_textureSize);
}

bool Image::makeGlyphQuad(GlyphQuad& quad, const Rect& dest, const Rect* clip, float scale) const
{
    if (!d_owner)
        return false;
    // The same move as in makeQuad, so both yield the same rectangle for the same destination.
    Rect moved(dest);
    moved.offset(d_scaledOffset);
    return d_owner->makeGlyphQuad(quad, d_area, moved, clip, scale, d_textureSize);
}

bool Image::getUnclippedTextureArea(Rect& area) const
{
    // The largest area side taken: a drawn width of at least 1e-30 then keeps the texture
    // step per pixel finite, so that an unclipped draw's zero shift stays zero.
    constexpr float MAX_SIDE = 1.0e6f;
    Vector2 texel;
    if (!d_owner || !d_owner->getTexture() || !d_owner->getFixedTexelScaling(d_textureSize, texel))
        return false;
    const float width = d_area.getWidth();
    const float height = d_area.getHeight();
    // Written as a negated range test so that a NaN side, for which every comparison is false, is
    // refused too.
    if (!(width >= 0.0f && width <= MAX_SIDE && height >= 0.0f && height <= MAX_SIDE))
        return false;
    // An unclipped draw adds the clipped part (0) to each edge: -0 becomes +0 on the way.
    area = Rect((d_area.d_left + 0.0f) * texel.d_x, (d_area.d_top + 0.0f) * texel.d_y,
                (d_area.d_right + 0.0f) * texel.d_x, (d_area.d_bottom + 0.0f) * texel.d_y);
    return true;
}

Texture* Image::getTexture() const
{
    return d_owner ? d_owner->getTexture() : nullptr;
}

void Image::setSourceArea(const Rect& area, const Point& offset)
{
    d_area = area;
    d_offset = offset;
    // Passing the stored factors back in refreshes the cached size and offset and moves the
    // revision.
    setScaling(d_horzScaling, d_vertScaling);
}

void Image::setGlyph(uint32 codepoint, int glyphType, uchar fontSize)
{
    d_glyphCodepoint = codepoint;
    d_glyphType = glyphType;
    d_glyphSize = fontSize;
    d_revision.bump();
}

bool Image::testTransparent(float x, float y) const
{
    // x and y count unscaled texture pixels: in an area whose left edge is 64, an x of 10 tests
    // column 74.
    const Point point(d_area.d_left + x, d_area.d_top + y);
    if (!d_area.isPointInRect(point) || !d_owner)
        return true;
    return d_owner->testTransparent(point.d_x, point.d_y);
}

void Image::writeXMLToStream(XMLSerializer& xml_stream) const
{
    xml_stream.openTag("Image").attribute("Name", d_name);
    // The casts drop fractions, so a left edge of 10.75 is written as 10. An offset of 0.5 passes
    // the test against 0 below and is written as 0.
    xml_stream.attribute("XPos", PropertyHelper::intToString(static_cast<int>(d_area.d_left)));
    xml_stream.attribute("YPos", PropertyHelper::intToString(static_cast<int>(d_area.d_top)));
    xml_stream.attribute("Width", PropertyHelper::intToString(static_cast<int>(d_area.getWidth())));
    xml_stream.attribute("Height",
                         PropertyHelper::intToString(static_cast<int>(d_area.getHeight())));
    if (d_offset.d_x != 0.0f)
        xml_stream.attribute("XOffset",
                             PropertyHelper::intToString(static_cast<int>(d_offset.d_x)));
    if (d_offset.d_y != 0.0f)
        xml_stream.attribute("YOffset",
                             PropertyHelper::intToString(static_cast<int>(d_offset.d_y)));
    xml_stream.closeTag();
}
} // namespace CEGUI
