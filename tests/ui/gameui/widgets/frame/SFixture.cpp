/*
 * A small window and its renderer that put the frame drawing to work. The window keeps an imageset
 * name, colours and an alpha factor, settable directly or as properties, and each setter
 * invalidates the content. On render the renderer checks for a look and a buffer, then has the
 * window turn the imageset name into part images and passes them on with the colours and alpha.
 */
#include "tests/ui/gameui/widgets/frame/SFixture.h"

#include "ui/gameui/widgets/frame/FindRendererLook.h"
#include "ui/gameui/widgets/frame/RenderFrameImagery.h"
#include "ui/third/cegui/image/Imageset.h"
#include "ui/third/cegui/image/ImagesetManager.h"

namespace CEGUI
{
namespace
{
FixtureProperties::SFrameImageset s_FrameImageset;
FixtureProperties::SFrameColours s_FrameColours;
FixtureProperties::SFrameAlpha s_FrameAlpha;

/// The image names of the frame's parts, by FrameImageComponent.
const char* const PART_NAMES[FIC_FRAME_IMAGE_COUNT] = {
    "Background", "TopLeftCorner", "TopRightCorner", "BottomLeftCorner", "BottomRightCorner",
    "LeftEdge",   "RightEdge",     "TopEdge",        "BottomEdge"};
} // namespace

// Holds the addresses of the property objects above; within one file they are constructed first,
// so they must stay defined before this line.
PropertyInitializer SFixture::d_propertyInitializer{&s_FrameImageset, &s_FrameColours,
                                                    &s_FrameAlpha};

const char* const SFixture::WidgetTypeName = "CEGUI/Fixture";

// These defaults repeat the default strings of the FrameColours and FrameAlpha properties below;
// change both together.
SFixture::SFixture(const String& type, const String& name)
    : PropertyChain(type, name), m_FrameColours(colour(0xFFFFFFFFu)), m_FrameAlpha(1.0f)
{
}

size_t SFixture::GetUsedBytes() const
{
    return Window::GetUsedBytes() + sizeof(m_FrameColours) + sizeof(m_FrameAlpha) +
           sizeof(m_FrameImageset) + m_FrameImageset.size();
}

void SFixture::SetFrameImageset(const String& imageset)
{
    m_FrameImageset = imageset;
    invalidateWithFlags(RR_CONTENT);
}

void SFixture::SetFrameColours(const ColourRect& colours)
{
    m_FrameColours = colours;
    invalidateWithFlags(RR_CONTENT);
}

void SFixture::SetFrameAlpha(float alpha)
{
    m_FrameAlpha = alpha;
    invalidateWithFlags(RR_CONTENT);
}

FrameImageSet SFixture::GetFrameImages() const
{
    FrameImageSet images;
    const ImagesetManager* imagesets = ImagesetManager::getSingletonPtr();
    // An undefined imageset is no error: the set goes back without any image filled in.
    if (imagesets == nullptr || !imagesets->isDefined(m_FrameImageset))
        return images;
    const Imageset& set = imagesets->get(m_FrameImageset);
    // The part number indexes both arrays, so PART_NAMES must keep the order of
    // FrameImageComponent.
    for (uint32 part = 0; part < FIC_FRAME_IMAGE_COUNT; ++part)
        images.images[part] = set.getImage(String(PART_NAMES[part]));
    return images;
}

bool SFixture::testClassName_impl(const String& className) const
{
    return className == "Fixture" || Window::testClassName_impl(className);
}

namespace FixtureProperties
{
SFrameImageset::SFrameImageset()
    : SAccessorProperty("FrameImageset", "Property to get/set the imageset of the frame images.",
                        "string", "")
{
}

SFrameColours::SFrameColours()
    : SAccessorProperty("FrameColours", "Property to get/set the colours of the frame.",
                        "colorrect", "tl:FFFFFFFF tr:FFFFFFFF bl:FFFFFFFF br:FFFFFFFF")
{
}

SFrameAlpha::SFrameAlpha()
    : SAccessorProperty("FrameAlpha", "Property to get/set the alpha factor of the frame.", "float",
                        "1")
{
}
} // namespace FixtureProperties

const char* const SFalFixture::TypeName = "Falagard/Fixture";

// The class name given here is the one SFixture::testClassName_impl answers to.
SFalFixture::SFalFixture(const String& type) : WindowRenderer(type, String("Fixture"))
{
}

void SFalFixture::render()
{
    Window* window = getWindow();
    // The null test has to come first, since the lookup takes the window by reference. A missing
    // look is logged there, while a missing window or buffer ends the call silently.
    if (window == nullptr || FindRendererLook(*window, "SFalFixture", "render") == nullptr)
        return;
    GeometryBuffer* buffer = window->getGeometryBuffer();
    if (buffer == nullptr)
        return;
    // The cast is unchecked, so this renderer may only be attached to an SFixture.
    const SFixture& fixture = *static_cast<const SFixture*>(window);
    const Size& size = window->getPixelSize();
    // The area starts at 0, 0 because it is relative to the window, and the scale is passed
    // separately. Without a clipper, tiling still ends at the area: 8 x 8 tiles in a 40 x 30
    // window give 20 quads.
    RenderFrameImagery(*buffer, Rect(0.0f, 0.0f, size.d_width, size.d_height),
                       fixture.GetFrameImages(), fixture.GetFrameColours(), nullptr, HF_TILED,
                       VF_TILED, IRM_NORMAL, fixture.GetFrameAlpha(), window->getEffectiveScale());
}
} // namespace CEGUI
