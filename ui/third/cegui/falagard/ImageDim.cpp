/*
 * Reads one measure of a loaded image for use as a layout length. The image is looked up by its
 * two names at each evaluation, so the result follows what is loaded at that moment, and the
 * window plays no part in it.
 */
#include "ui/third/cegui/falagard/ImageDim.h"

#include "ui/third/cegui/base/LogRoute.h"
#include "ui/third/cegui/image/Image.h"
#include "ui/third/cegui/image/Imageset.h"
#include "ui/third/cegui/image/ImagesetManager.h"

namespace CEGUI
{
size_t ImageDim::GetUsedBytes() const
{
    return 28 + d_imageset.GetUsedBytes() + d_image.GetUsedBytes() + operandUsedBytes();
}

float ImageDim::getValue_impl(const Window&) const
{
    const ImagesetManager* imagesets = ImagesetManager::getSingletonPtr();
    // An image that is not loaded has no measures.
    if (!imagesets || !imagesets->isDefined(d_imageset))
        return 0.0f;
    // Reached only once the imageset is known to be defined; the image name may still be missing
    // from it, hence the second test.
    const Image* img = imagesets->get(d_imageset).getImage(d_image);
    if (!img)
        return 0.0f;
    switch (d_what)
    {
    // Edges and positions are coordinates in the source texture, not on screen: an area from 64 to
    // 96 gives 64 for the left edge and 96 for the right.
    case DT_LEFT_EDGE:
    case DT_X_POSITION:
        return img->getSourceTextureArea().d_left;
    case DT_TOP_EDGE:
    case DT_Y_POSITION:
        return img->getSourceTextureArea().d_top;
    case DT_RIGHT_EDGE:
        return img->getSourceTextureArea().d_right;
    case DT_BOTTOM_EDGE:
        return img->getSourceTextureArea().d_bottom;
    case DT_WIDTH:
        return img->getWidth();
    case DT_HEIGHT:
        return img->getHeight();
    case DT_X_OFFSET:
        return img->getOffsetX();
    case DT_Y_OFFSET:
        return img->getOffsetY();
    default:
        logThroughRoute("ImageDim::getValue - unknown or unsupported DimensionType encountered.");
        return 0.0f;
    }
}

float ImageDim::getValue_impl(const Window& wnd, const Rect&) const
{
    return getValue(wnd);
}
} // namespace CEGUI
