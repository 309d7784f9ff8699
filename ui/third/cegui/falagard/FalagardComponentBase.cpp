#include "ui/third/cegui/falagard/FalagardComponentBase.h"

#include "ui/third/cegui/image/Imageset.h"
#include "ui/third/cegui/image/ImagesetManager.h"

namespace CEGUI
{
FalagardComponentBase::FalagardComponentBase() : d_colours(colour(0xFFFFFFFF))
{
}

FalagardComponentBase::~FalagardComponentBase() = default;

void FalagardComponentBase::render(const Window& srcWindow, const ColourRect* modColours,
                                   const Rect* clipper, bool clipToDisplay, float scale) const
{
    render_impl(srcWindow, d_area.getPixelRect(srcWindow), modColours, clipper, clipToDisplay,
                scale);
}

void FalagardComponentBase::render(const Window& srcWindow, const Rect& baseRect,
                                   const ColourRect* modColours, const Rect* clipper,
                                   bool clipToDisplay, float scale) const
{
    render_impl(srcWindow, d_area.getPixelRect(srcWindow, baseRect), modColours, clipper,
                clipToDisplay, scale);
}

void FalagardComponentBase::render_impl(const Window&, const Rect&, const ColourRect*, const Rect*,
                                        bool, float) const
{
}

const Image* FalagardComponentBase::findImage(const String& imageset, const String& image)
{
    const ImagesetManager* imagesets = ImagesetManager::getSingletonPtr();
    if (!imagesets || !imagesets->isDefined(imageset))
        return nullptr;
    return imagesets->get(imageset).getImage(image);
}
} // namespace CEGUI
