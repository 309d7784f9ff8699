/*
 * Converts between the image held by a FalagardStaticImage and its text form, on behalf of the
 * window the renderer is attached to. Writing goes through setImage, so the new image also reaches
 * the look and the window is redrawn.
 */
#include "ui/third/cegui/falagard/FalagardStaticImageProperties.h"

#include "ui/third/cegui/base/PropertyHelper.h"
#include "ui/third/cegui/falagard/FalagardStaticImage.h"
#include "ui/third/cegui/window/Window.h"

namespace CEGUI
{
namespace
{
// The receiver must be a Window or null, as the static_cast does not check it. A renderer of
// another kind gives null.
FalagardStaticImage* staticImageRendererOf(const PropertyReceiver* receiver)
{
    const auto* window = static_cast<const Window*>(receiver);
    return window ? dynamic_cast<FalagardStaticImage*>(window->getWindowRenderer()) : nullptr;
}
} // namespace

namespace FalagardStaticImageProperties
{
Image::Image()
    : Property("Image",
               "Property to get/set the image for the FalagardStaticImage widget.  Value should "
               "be \"set:[imageset name] image:[image name]\".",
               "image", "")
{
}

String Image::get(const PropertyReceiver* receiver) const
{
    const FalagardStaticImage* renderer = staticImageRendererOf(receiver);
    return renderer ? PropertyHelper::imageToString(renderer->getImage()) : String();
}

void Image::set(PropertyReceiver* receiver, const String& value)
{
    if (FalagardStaticImage* renderer = staticImageRendererOf(receiver))
        renderer->setImage(PropertyHelper::stringToImage(value));
}
} // namespace FalagardStaticImageProperties
} // namespace CEGUI
