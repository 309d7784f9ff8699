#include "ui/third/cegui/falagard/FalagardComponentBase.h"

#include "ui/third/cegui/image/Imageset.h"
#include "ui/third/cegui/image/ImagesetManager.h"

namespace CEGUI
{
FalagardComponentBase::FalagardComponentBase() : d_colours(colour(0xFFFFFFFF))
{
}

FalagardComponentBase::~FalagardComponentBase() = default;

const Image* FalagardComponentBase::findImage(const String& imageset, const String& image)
{
    const ImagesetManager* imagesets = ImagesetManager::getSingletonPtr();
    if (!imagesets || !imagesets->isDefined(imageset))
        return nullptr;
    return imagesets->get(imageset).getImage(image);
}
} // namespace CEGUI
