/*
 * Pairs frame numbers with image names and turns a number into an image only when asked, through
 * the imageset manager, so drawing follows whatever the imageset holds at that moment.
 */
#include "ui/third/cegui/image/Animate.h"

#include "ui/third/cegui/image/ImagesetManager.h"

namespace CEGUI
{
Animate::Animate(const String& name, const String& imagesetName)
    : d_name(name), d_imagesetName(imagesetName)
{
}

void Animate::defineFrame(uint index, const String& imageName)
{
    d_frames[index] = imageName;
}

const Image* Animate::getFrame(uint index) const
{
    const auto frame = d_frames.find(index);
    const ImagesetManager* manager = ImagesetManager::getSingletonPtr();
    // The imageset is looked up by name on each call, so one destroyed since gives null here and
    // draw skips the frame.
    if (frame == d_frames.end() || manager == nullptr || !manager->isDefined(d_imagesetName))
        return nullptr;
    return manager->get(d_imagesetName).getImage(frame->second);
}

uint Animate::getFrameDuration(uint /*index*/) const
{
    return 0;
}

void Animate::draw(uint index, GeometryBuffer& buffer, const Rect& dest, const Rect* clip,
                   const ColourRect& colours, QuadSplitMode quadSplit, float scale) const
{
    if (const Image* image = getFrame(index))
        image->draw(buffer, dest, clip, colours, quadSplit, false, scale);
}
} // namespace CEGUI
