/*
 * Holds the drawing steps that look components share. A public render call turns the area into a
 * pixel rectangle and hands it to the virtual render_impl, where a derived component draws. For
 * that it has helpers that settle colours, formattings, grey mode and image for the window at that
 * moment, with a property definition taking precedence over the component's own value. drawPlaced
 * then lays an image out along both axes with the same layoutAxis code and draws the resulting
 * grid of one or more tiles.
 */
#include "ui/third/cegui/falagard/FalagardComponentBase.h"

#include "ui/third/cegui/base/LogRoute.h"
#include "ui/third/cegui/base/PropertyHelper.h"
#include "ui/third/cegui/falagard/FalagardXMLHelper.h"
#include "ui/third/cegui/falagard/PropertyDefinitionTmpl.h"
#include "ui/third/cegui/image/Image.h"
#include "ui/third/cegui/image/Imageset.h"
#include "ui/third/cegui/image/ImagesetManager.h"
#include "ui/third/cegui/render/GeometryBuffer.h"
#include "ui/third/cegui/window/Window.h"

namespace CEGUI
{
namespace
{
/// Start, extent and count of the images along one axis of `rect`; false for an unknown
/// formatting.
struct Axis
{
    float start;
    float extent;
    int count;
    bool tiled;
};

/// The number of `extent`-sized tiles covering `length`: partial tiles count, none for an empty
/// length or an empty image.
int tileCount(float length, float extent)
{
    if (extent <= 0.0f)
        return 0;
    // Adding extent - 1 before the division rounds up for whole pixel sizes: length 100 with
    // extent 32 gives 131 / 32, cut to 4, while length 96 gives 127 / 32, cut to 3.
    const float tiles = (length + extent - 1.0f) / extent;
    return tiles > 0.0f ? static_cast<int>(tiles) : 0;
}

// Both axes share the numbering of their formattings.
static_assert(uint32(HF_LEFT_ALIGNED) == uint32(VF_TOP_ALIGNED) &&
                  uint32(HF_CENTRE_ALIGNED) == uint32(VF_CENTRE_ALIGNED) &&
                  uint32(HF_RIGHT_ALIGNED) == uint32(VF_BOTTOM_ALIGNED) &&
                  uint32(HF_STRETCHED) == uint32(VF_STRETCHED) &&
                  uint32(HF_TILED) == uint32(VF_TILED),
              "one layout serves both axes");

// The case labels use the horizontal names, but vertical values come through here too, which is
// why the numbering of both enums must stay equal.
bool layoutAxis(uint32 formatting, float low, float high, float extent, Axis& axis)
{
    // The starting layout is one image of its own size at the low edge, so the low-aligned case
    // has nothing to change and the others adjust only what differs.
    axis = Axis{low, extent, 1, false};
    switch (formatting)
    {
    case HF_LEFT_ALIGNED: // VF_TOP_ALIGNED
        return true;
    case HF_CENTRE_ALIGNED: // VF_CENTRE_ALIGNED
        // From 10 to 110 with extent 40 the image starts at 40. An image larger than the space
        // gets a start below `low` and sticks out equally on both sides.
        axis.start = low + (high - low - extent) * 0.5f;
        return true;
    case HF_RIGHT_ALIGNED: // VF_BOTTOM_ALIGNED
        axis.start = high - extent;
        return true;
    case HF_STRETCHED: // VF_STRETCHED
        axis.extent = high - low;
        return true;
    case HF_TILED: // VF_TILED
        // A count of 0 is still a success: the drawing loops then run no times and nothing is
        // logged.
        axis.count = tileCount(high - low, extent);
        axis.tiled = true;
        return true;
    default:
        return false;
    }
}
} // namespace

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

// The parameters are unnamed because the base has nothing to draw; a derived class overrides this
// to take part in both render overloads.
void FalagardComponentBase::render_impl(const Window&, const Rect&, const ColourRect*, const Rect*,
                                        bool, float) const
{
}

const Image* FalagardComponentBase::findImage(const String& imageset, const String& image)
{
    const ImagesetManager* imagesets = ImagesetManager::getSingletonPtr();
    // The set is looked up by name first, so `get` is reached only for a defined imageset.
    if (!imagesets || !imagesets->isDefined(imageset))
        return nullptr;
    return imagesets->get(imageset).getImage(image);
}

ColourRect FalagardComponentBase::getRenderColours(const Window& wnd,
                                                   const ColourRect* modColours) const
{
    ColourRect colours = d_colours;
    // A definition of another type gives that type's default.
    if (d_colourPropertySource && d_colourProperyIsRect)
    {
        // The fixed colours are dropped before the cast, so they are no fallback when the
        // definition has another type.
        colours = ColourRect();
        if (const auto* rect = dynamic_cast<const PropertyColourRectTmpl*>(d_colourPropertySource))
            rect->getTypedValue(&wnd, colours);
    }
    else if (d_colourPropertySource)
    {
        colour single;
        if (const auto* one = dynamic_cast<const PropertycolourTmpl*>(d_colourPropertySource))
            one->getTypedValue(&wnd, single);
        colours = ColourRect(single);
    }
    // The modulation comes last so that it applies to fixed and property colours alike.
    if (modColours)
        colours *= *modColours;
    return colours;
}

VerticalFormatting FalagardComponentBase::resolveVertFormatting(const Window& wnd,
                                                                VerticalFormatting own) const
{
    return d_vertFormatProperty
               ? FalagardXMLHelper::stringToVertFormat(d_vertFormatProperty->get(&wnd))
               : own;
}

HorizontalFormatting FalagardComponentBase::resolveHorzFormatting(const Window& wnd,
                                                                  HorizontalFormatting own) const
{
    return d_horzFormatProperty
               ? FalagardXMLHelper::stringToHorzFormat(d_horzFormatProperty->get(&wnd))
               : own;
}

bool FalagardComponentBase::isGreyRenderMode(const Window& wnd, const String& modeProperty,
                                             ImageryRenderMode mode)
{
    // A named property replaces `mode` altogether: with IRM_GRAY and a property that reads
    // anything but "Gray", the result is not grey.
    if (modeProperty.empty())
        return mode == IRM_GRAY;
    return wnd.getProperty(modeProperty) == "Gray";
}

const Image* FalagardComponentBase::imageFromSource(const Window& wnd,
                                                    const PropertyDefinitionBase* source)
{
    PropertyHelper::ImageHashId id{};
    const auto* images = dynamic_cast<const PropertyImageTmpl*>(source);
    // A null `source` ends here as well, since a dynamic_cast of null yields null.
    if (!images)
        return nullptr;
    images->getTypedValue(&wnd, id);
    return PropertyHelper::imageHashIdToImage(id);
}

void FalagardComponentBase::drawPlaced(const Window& wnd, const Image& img, const Rect& rect,
                                       const ImagePlacement& placement)
{
    // Both axes are laid out before the first draw, so an unknown vertical formatting cannot leave
    // a partly drawn image behind.
    Axis across;
    if (!layoutAxis(placement.horzFormatting, rect.d_left, rect.d_right, img.getWidth(), across))
    {
        logThroughRoute(String(placement.owner) +
                        " - An unknown HorizontalFormatting value was specified.");
        return;
    }
    Axis down;
    if (!layoutAxis(placement.vertFormatting, rect.d_top, rect.d_bottom, img.getHeight(), down))
    {
        logThroughRoute(String(placement.owner) +
                        " - An unknown VerticalFormatting value was specified.");
        return;
    }
    GeometryBuffer* buffer = wnd.getGeometryBuffer();
    if (!buffer)
        return;
    // Used only for the last tiles. Without a caller's clipper the rectangle itself is the limit.
    const Rect lastClip = placement.clipper ? placement.clipper->getIntersection(rect) : rect;
    for (int row = 0; row < down.count; ++row)
    {
        const float y = down.start + row * down.extent;
        const bool lastRow = down.tiled && row == down.count - 1;
        for (int column = 0; column < across.count; ++column)
        {
            const float x = across.start + column * across.extent;
            // Tiles start at the low edge, so only the last one can overrun the far edge: in a
            // width of 100, the fourth 32-pixel tile spans 96 to 128 and is cut at 100. An untiled
            // image keeps the caller's clipper, so an aligned image larger than the rectangle is
            // not cut to it.
            const bool cut = lastRow || (across.tiled && column == across.count - 1);
            img.draw(*buffer, Rect(x, y, x + across.extent, y + down.extent),
                     cut ? &lastClip : placement.clipper, placement.colours, TopLeftToBottomRight,
                     placement.grey, placement.scale);
        }
    }
}
} // namespace CEGUI
