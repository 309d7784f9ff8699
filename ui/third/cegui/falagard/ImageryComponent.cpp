#include "ui/third/cegui/falagard/ImageryComponent.h"

namespace CEGUI
{
void ImageryComponent::setImage(const String& imageset, const String& image)
{
    if (imageset.empty() || image.empty())
        return;
    d_image = findImage(imageset, image);
}
} // namespace CEGUI
