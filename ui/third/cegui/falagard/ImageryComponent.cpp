/*
 * Draws a single image into a destination rectangle. The image, formattings, colours and grey mode
 * are resolved for the window at each draw, gathered into one placement and handed to the shared
 * drawing routine.
 */
#include "ui/third/cegui/falagard/ImageryComponent.h"

namespace CEGUI
{
void ImageryComponent::setImage(const String& imageset, const String& image)
{
    // Either name being empty keeps the current image, so an image cannot be cleared this way.
    if (imageset.empty() || image.empty())
        return;
    d_image = findImage(imageset, image);
}

void ImageryComponent::render_impl(const Window& srcWindow, const Rect& destRect,
                                   const ColourRect* modColours, const Rect* clipper, bool,
                                   float scale) const
{
    // A property source replaces the fixed image altogether: if it yields none, nothing is drawn.
    const Image* img =
        d_imagePropertySource ? imageFromSource(srcWindow, d_imagePropertySource) : d_image.get();
    if (!img)
        return;
    const ImagePlacement placement{resolveVertFormatting(srcWindow, d_vertFormatting),
                                   resolveHorzFormatting(srcWindow, d_horzFormatting),
                                   getRenderColours(srcWindow, modColours),
                                   clipper,
                                   isGreyRenderMode(srcWindow, d_renderModeProperty, d_renderMode),
                                   scale,
                                   "ImageryComponent::render"};
    drawPlaced(srcWindow, *img, destRect, placement);
}
} // namespace CEGUI
