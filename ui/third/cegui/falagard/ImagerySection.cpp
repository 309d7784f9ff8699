/*
 * Draws a look's group of frames, images and texts, and measures the area they cover. Both render
 * overloads first settle one set of colours (the section's own, or the window's value of a colour
 * definition, times the caller's) and hand it to the components through a shared visitor that
 * fixes their order. The bounding rectangles use the same visitor and no colours. The section
 * keeps no result between calls, so a changed window value counts from the next call.
 */
#include "ui/third/cegui/falagard/ImagerySection.h"

#include "ui/third/cegui/falagard/PropertyDefinitionTmpl.h"

#include <algorithm>

namespace CEGUI
{
ImagerySection::ImagerySection() : d_masterColours(colour(0xFFFFFFFF))
{
}

ImagerySection::ImagerySection(const String& name)
    : d_name(name), d_masterColours(colour(0xFFFFFFFF))
{
}

// Each caller's lambda takes the common base by reference, so one body serves the three lists,
// which hold different types by value.
template <typename Draw> void ImagerySection::forEachComponent(Draw draw) const
{
    for (const FrameComponent& frame : d_frames)
        draw(frame);
    for (const ImageryComponent& image : d_images)
        draw(image);
    for (const TextComponent& text : d_texts)
        draw(text);
}

void ImagerySection::render(const Window& srcWindow, const ColourRect* modColours,
                            const Rect* clipper, bool clipToDisplay, float scale) const
{
    // Must outlive the visit below, since the colours passed on may point into it.
    ColourRect storage;
    const ColourRect* colours = finalColours(srcWindow, modColours, storage);
    forEachComponent([&](const FalagardComponentBase& component)
                     { component.render(srcWindow, colours, clipper, clipToDisplay, scale); });
}

void ImagerySection::render(const Window& srcWindow, const Rect& baseRect,
                            const ColourRect* modColours, const Rect* clipper, bool clipToDisplay,
                            float scale) const
{
    ColourRect storage;
    const ColourRect* colours = finalColours(srcWindow, modColours, storage);
    forEachComponent(
        [&](const FalagardComponentBase& component)
        { component.render(srcWindow, baseRect, colours, clipper, clipToDisplay, scale); });
}

Rect ImagerySection::getBoundingRect(const Window& wnd) const
{
    Rect bounds(0.0f, 0.0f, 0.0f, 0.0f);
    forEachComponent(
        [&](const FalagardComponentBase& component)
        {
            const Rect area = component.getComponentArea().getPixelRect(wnd);
            // Grows from zero: an area of (10, 10, 50, 30) gives (0, 0, 50, 30), and a second of
            // (-5, 2, 20, 40) then gives (-5, 0, 50, 40).
            bounds = Rect(std::min(bounds.d_left, area.d_left), std::min(bounds.d_top, area.d_top),
                          std::max(bounds.d_right, area.d_right),
                          std::max(bounds.d_bottom, area.d_bottom));
        });
    return bounds;
}

Rect ImagerySection::getBoundingRect(const Window& wnd, const Rect& rect) const
{
    Rect bounds(0.0f, 0.0f, 0.0f, 0.0f);
    forEachComponent(
        [&](const FalagardComponentBase& component)
        {
            const Rect area = component.getComponentArea().getPixelRect(wnd, rect);
            bounds = Rect(std::min(bounds.d_left, area.d_left), std::min(bounds.d_top, area.d_top),
                          std::max(bounds.d_right, area.d_right),
                          std::max(bounds.d_bottom, area.d_bottom));
        });
    return bounds;
}

void ImagerySection::initMasterColourRect(const Window& wnd, ColourRect& cr) const
{
    if (!d_colourSource)
    {
        cr = d_masterColours;
        return;
    }
    // A definition of another type gives that type's default: opaque black.
    if (d_colourSourceIsRect)
    {
        // The flag chooses the cast, so it has to match the definition's real type. The result of
        // getTypedValue can be ignored, because without a window value it writes the definition's
        // default.
        ColourRect value;
        if (const auto* rect = dynamic_cast<const PropertyColourRectTmpl*>(d_colourSource))
            rect->getTypedValue(&wnd, value);
        cr = value;
        return;
    }
    colour value;
    if (const auto* single = dynamic_cast<const PropertycolourTmpl*>(d_colourSource))
        single->getTypedValue(&wnd, value);
    // One colour fills the four corners, so callers can treat both kinds alike.
    cr = ColourRect(value);
}

const ColourRect* ImagerySection::finalColours(const Window& wnd, const ColourRect* modColours,
                                               ColourRect& storage) const
{
    initMasterColourRect(wnd, storage);
    // The caller's colours go in before the white test, so white master colours with a modulation
    // of 0x80FFFFFF still reach the components.
    if (modColours)
        storage *= *modColours;
    const bool plainWhite = storage.isMonochromatic() && storage.d_top_left.getARGB() == 0xFFFFFFFF;
    return plainWhite ? nullptr : &storage;
}
} // namespace CEGUI
