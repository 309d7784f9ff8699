/*
 * Holds the images of a nine-part frame and draws them into a destination rectangle. Drawing is
 * one pass over a FrameLayout that starts with full-length sides and a full-size background: each
 * corner present shortens the two sides it touches, and each edge present pulls in one side of the
 * background. The order of the steps therefore matters, since later parts read what earlier ones
 * left. Images and formattings are resolved for the window at each draw.
 */
#include "ui/third/cegui/falagard/FrameComponent.h"

#include "ui/third/cegui/image/Image.h"
#include "ui/third/cegui/render/GeometryBuffer.h"
#include "ui/third/cegui/window/Window.h"

namespace CEGUI
{
// The definition pointers are raw and have no initialiser, so they must be nulled here: partImage
// treats a non-null one as a source to read.
FrameComponent::FrameComponent()
{
    for (uint32 part = 0; part < FIC_FRAME_IMAGE_COUNT; ++part)
    {
        d_frameImages[part] = nullptr;
        d_frameImageProperties[part] = nullptr;
    }
}

const Image* FrameComponent::getImage(FrameImageComponent part) const
{
    return part < FIC_FRAME_IMAGE_COUNT ? d_frameImages[part].get() : nullptr;
}

void FrameComponent::setImage(FrameImageComponent part, const String& imageset, const String& image)
{
    if (part >= FIC_FRAME_IMAGE_COUNT || imageset.empty() || image.empty())
        return;
    // The lookup result replaces the previous image even when it is null, unlike an empty name,
    // which returns above and keeps it.
    d_frameImages[part] = findImage(imageset, image);
}

PropertyDefinitionBase* FrameComponent::getImagePropertySource(FrameImageComponent part) const
{
    return part < FIC_FRAME_IMAGE_COUNT ? d_frameImageProperties[part] : nullptr;
}

void FrameComponent::setImageProperty(FrameImageComponent part, PropertyDefinitionBase* definition)
{
    if (part < FIC_FRAME_IMAGE_COUNT)
        d_frameImageProperties[part] = definition;
}

// A definition wins over the fixed image, and when it yields no image the fixed one is not used
// instead. The part is not range-checked here, so callers must pass a valid one.
const Image* FrameComponent::partImage(const Window& wnd, FrameImageComponent part) const
{
    const PropertyDefinitionBase* source = d_frameImageProperties[part];
    return source ? imageFromSource(wnd, source) : d_frameImages[part].get();
}

namespace
{
/// Draws the frame's parts into `dest`, keeping the running offsets and sizes between them.
class FrameLayout
{
public:
    FrameLayout(const Rect& dest, const ColourRect& colours)
        : d_dest(dest), d_colours(colours), d_background(dest), d_topWidth(dest.getWidth()),
          d_bottomWidth(dest.getWidth()), d_leftHeight(dest.getHeight()),
          d_rightHeight(dest.getHeight())
    {
    }

    /// The colours of a part drawn into `part` with `img`: the component's colours when they are
    /// one colour, else their share under the part.
    ColourRect partColours(const Rect& part, const Image& img) const
    {
        const float width = d_dest.getWidth();
        const float height = d_dest.getHeight();
        // The size test also keeps the divisions below from a zero width or height.
        if (d_colours.isMonochromatic() || width <= 0.0f || height <= 0.0f)
            return d_colours;
        const float left = (part.d_left + img.getOffsetX()) / width;
        const float top = (part.d_top + img.getOffsetY()) / height;
        return d_colours.getSubRectangle(left, left + part.getWidth() / width, top,
                                         top + part.getHeight() / height);
    }
    // Cuts a part to the destination, so a 20 wide corner in a 12 wide frame gets a 12 wide
    // rectangle.
    Rect clipped(float left, float top, float right, float bottom) const
    {
        return Rect(left, top, right, bottom).getIntersection(d_dest);
    }

    const Rect d_dest;
    const ColourRect d_colours;
    // What is left for the background; only edges shrink it, corners do not.
    Rect d_background;
    // Each offset runs along its side: top and bottom are distances from the left end, left and
    // right are distances from the top end.
    float d_topOffset = 0.0f;
    float d_bottomOffset = 0.0f;
    float d_leftOffset = 0.0f;
    float d_rightOffset = 0.0f;
    // Lengths left for the edges between their corners; without corners an edge spans the whole
    // side.
    float d_topWidth;
    float d_bottomWidth;
    float d_leftHeight;
    float d_rightHeight;
};
} // namespace

void FrameComponent::render_impl(const Window& srcWindow, const Rect& destRect,
                                 const ColourRect* modColours, const Rect* clipper, bool,
                                 float scale) const
{
    GeometryBuffer* buffer = srcWindow.getGeometryBuffer();
    if (!buffer)
        return;
    // Resolved once, so that all nine parts share the same mode.
    const bool grey = isGreyRenderMode(srcWindow, d_renderModeProperty, d_renderMode);
    FrameLayout f(destRect, getRenderColours(srcWindow, modColours));
    const Rect& d = f.d_dest;
    const float wd = d.getWidth();
    const float hd = d.getHeight();
    // Corners: never clipped.
    auto corner = [&](const Image& img, const Rect& part) {
        img.draw(*buffer, part, nullptr, f.partColours(part, img), TopLeftToBottomRight, grey,
                 scale);
    };
    if (const Image* img = partImage(srcWindow, FIC_TOP_LEFT_CORNER))
    {
        corner(*img, f.clipped(d.d_left, d.d_top, d.d_left + img->getWidth(),
                               d.d_top + img->getHeight()));
        // In a frame 100 wide, a corner 16 wide with offset 0 starts the top edge at 16 and leaves
        // it 84.
        f.d_topOffset = img->getWidth() + img->getOffsetX();
        f.d_leftOffset = img->getHeight() + img->getOffsetY();
        // Assigned from the full size, as is the left height, so this corner has to come before
        // the top right and bottom left ones, which subtract from these values.
        f.d_topWidth = wd - f.d_topOffset;
        f.d_leftHeight = hd - f.d_leftOffset;
    }
    if (const Image* img = partImage(srcWindow, FIC_TOP_RIGHT_CORNER))
    {
        corner(*img, f.clipped(d.d_right - img->getWidth(), d.d_top, d.d_right,
                               d.d_top + img->getHeight()));
        f.d_rightOffset = img->getHeight() + img->getOffsetY();
        // Subtracted, because the top left corner may already have taken its share: 84 less 16
        // leaves 68. The x offset counts the other way on this side, so an offset of -2 takes 18.
        f.d_topWidth -= img->getWidth() - img->getOffsetX();
        f.d_rightHeight = hd - f.d_rightOffset;
    }
    if (const Image* img = partImage(srcWindow, FIC_BOTTOM_LEFT_CORNER))
    {
        corner(*img, f.clipped(d.d_left, d.d_bottom - img->getHeight(), d.d_left + img->getWidth(),
                               d.d_bottom));
        f.d_bottomOffset = img->getWidth() + img->getOffsetX();
        // Assigned here and reduced by the bottom right corner, so these two must keep their order
        // too.
        f.d_bottomWidth = wd - f.d_bottomOffset;
        f.d_leftHeight -= img->getHeight() - img->getOffsetY();
    }
    if (const Image* img = partImage(srcWindow, FIC_BOTTOM_RIGHT_CORNER))
    {
        corner(*img, f.clipped(d.d_right - img->getWidth(), d.d_bottom - img->getHeight(),
                               d.d_right, d.d_bottom));
        f.d_bottomWidth -= img->getWidth() - img->getOffsetX();
        // Relies on the top right corner having set the right height already; if that corner is
        // absent, the full height is reduced.
        f.d_rightHeight -= img->getHeight() - img->getOffsetY();
    }
    // Edges: laid out like the background, clipped to the clipper.
    auto edge = [&](const Image& img, const Rect& part)
    { doBackgroundRender(srcWindow, img, part, f.partColours(part, img), clipper, grey, scale); };
    if (const Image* img = partImage(srcWindow, FIC_TOP_EDGE))
    {
        // With the destination's left at 10 and both corners 16 wide in a width of 100, the edge
        // runs from 26 to 94, where the right corner begins.
        const float left = d.d_left + f.d_topOffset;
        edge(*img, f.clipped(left, d.d_top, left + f.d_topWidth, d.d_top + img->getHeight()));
        // The background starts below the edge, its y offset included; without a top edge it keeps
        // the destination's top.
        f.d_background.d_top += img->getHeight() + img->getOffsetY();
    }
    if (const Image* img = partImage(srcWindow, FIC_BOTTOM_EDGE))
    {
        // The bottom edge has its own offset and width, so the bottom corners may differ in size
        // from the top ones.
        const float left = d.d_left + f.d_bottomOffset;
        edge(*img,
             f.clipped(left, d.d_bottom - img->getHeight(), left + f.d_bottomWidth, d.d_bottom));
        f.d_background.d_bottom -= img->getHeight() - img->getOffsetY();
    }
    if (const Image* img = partImage(srcWindow, FIC_LEFT_EDGE))
    {
        // The side edges run between the corners' heights and not the top and bottom edges'
        // heights, so they do not depend on those edges being present.
        const float top = d.d_top + f.d_leftOffset;
        edge(*img, f.clipped(d.d_left, top, d.d_left + img->getWidth(), top + f.d_leftHeight));
        f.d_background.d_left += img->getWidth() + img->getOffsetX();
    }
    if (const Image* img = partImage(srcWindow, FIC_RIGHT_EDGE))
    {
        const float top = d.d_top + f.d_rightOffset;
        edge(*img, f.clipped(d.d_right - img->getWidth(), top, d.d_right, top + f.d_rightHeight));
        f.d_background.d_right -= img->getWidth() - img->getOffsetX();
    }
    // Goes last because all four edges must have moved its rectangle first. In a frame with
    // corners but no edges it covers the whole destination and is drawn after the corners.
    if (const Image* img = partImage(srcWindow, FIC_BACKGROUND))
        edge(*img, f.d_background);
}

void FrameComponent::doBackgroundRender(const Window& srcWindow, const Image& image,
                                        const Rect& rect, const ColourRect& colours,
                                        const Rect* clipper, bool grey, float scale) const
{
    // Runs for each edge as well as the background, so both formattings apply to the edges too.
    const ImagePlacement placement{resolveVertFormatting(srcWindow, d_vertFormatting),
                                   resolveHorzFormatting(srcWindow, d_horzFormatting),
                                   colours,
                                   clipper,
                                   grey,
                                   scale,
                                   "FrameComponent::doBackgroundRender"};
    drawPlaced(srcWindow, image, rect, placement);
}
} // namespace CEGUI
