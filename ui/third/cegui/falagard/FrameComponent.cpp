#include "ui/third/cegui/falagard/FrameComponent.h"

namespace CEGUI
{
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
    return part < FIC_FRAME_IMAGE_COUNT ? d_frameImages[part] : nullptr;
}

void FrameComponent::setImage(FrameImageComponent part, const String& imageset, const String& image)
{
    if (part >= FIC_FRAME_IMAGE_COUNT || imageset.empty() || image.empty())
        return;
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
} // namespace CEGUI
