/*
 * Adds one image to the static's drawing. The image is kept in two places: d_image decides whether
 * an image state is drawn at all, and its text form goes into the look's "Image" definition on the
 * window. handImageToLook does the second step, both when the image changes and when a look is
 * assigned, since a new look may bring its own definition.
 */
#include "ui/third/cegui/falagard/FalagardStaticImage.h"

#include "ui/third/cegui/base/LogRoute.h"
#include "ui/third/cegui/base/PropertyHelper.h"
#include "ui/third/cegui/falagard/FalagardStaticImageProperties.h"
#include "ui/third/cegui/falagard/PropertyDefinitionTmpl.h"
#include "ui/third/cegui/falagard/WidgetLookFeel.h"
#include "ui/third/cegui/window/Window.h"

namespace CEGUI
{
namespace
{
FalagardStaticImageProperties::Image s_staticImage;
} // namespace

const char* const FalagardStaticImage::TypeName = "Falagard/StaticImage";

FalagardStaticImage::FalagardStaticImage(const String& type) : FalagardStatic(type)
{
    registerProperty(&s_staticImage);
}

void FalagardStaticImage::render()
{
    const WidgetLookFeel* look = getLookNFeel();
    if (!look)
    {
        logThroughRoute("FalagardStaticImage::render: wlf is null. ");
        return;
    }
    renderStatic(*look);
    if (!d_image)
        return;
    // Only a switched-off frame can select "NoFrameImage"; a look without that state falls back to
    // "WithFrameImage".
    const String state = !d_frameEnabled && look->isStateImageryPresent("NoFrameImage")
                             ? String("NoFrameImage")
                             : String("WithFrameImage");
    look->getStateImagery(state).render(*d_window, nullptr, nullptr, d_window->getEffectiveScale());
}

void FalagardStaticImage::setImage(const Image* image)
{
    // Stored first, because handImageToLook reads d_image.
    d_image = image;
    handImageToLook();
    invalidateWindow();
}

void FalagardStaticImage::onLookNFeelAssigned()
{
    FalagardStatic::onLookNFeelAssigned();
    handImageToLook();
}

void FalagardStaticImage::handImageToLook() const
{
    const PropertySet::PropertyMap* definitions =
        d_window ? d_window->getPropertyReference() : nullptr;
    if (!definitions)
        return;
    // A property of another type under this name, such as s_staticImage, fails the cast. Calling
    // its set here would lead back into setImage without end.
    auto* definition =
        dynamic_cast<PropertyImageTmpl*>(PropertySet::findInTable(*definitions, "Image"));
    if (definition)
        definition->set(d_window, PropertyHelper::imageToString(d_image));
}
} // namespace CEGUI
