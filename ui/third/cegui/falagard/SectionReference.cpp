/*
 * Draws one imagery section of a look for a window, in colours worked out at draw time. A draw
 * resolves the owner look by name, then the section inside it, then the colours, and hands all of
 * it to the section. Only the look pointer is kept between draws; section, colours and control
 * property are read afresh, so changes to them show in the next draw. Both render forms share this
 * path and differ in the control property test and the base rectangle.
 */
#include "ui/third/cegui/falagard/SectionReference.h"

#include "ui/third/cegui/base/LogRoute.h"
#include "ui/third/cegui/falagard/ImagerySection.h"
#include "ui/third/cegui/falagard/PropertyDefinitionTmpl.h"
#include "ui/third/cegui/falagard/WidgetLookFeel.h"
#include "ui/third/cegui/falagard/WidgetLookManager.h"
#include "ui/third/cegui/window/Window.h"

#include <string>

namespace CEGUI
{
// Nothing is looked up here, so a reference can be built before its look is loaded. The hashes are
// kept beside the names, but the searches below go by name.
SectionReference::SectionReference(const String& owner, const String& sectionName,
                                   const String& controlPropertyName)
    : d_ownerName(owner), d_sectionName(sectionName), d_ownerHash(owner.hash()),
      d_sectionHash(sectionName.hash()), d_renderControlProperty(controlPropertyName)
{
}

void SectionReference::render(const Window& srcWindow, const ColourRect* modColours,
                              const Rect* clipper, bool clipToDisplay, float scale) const
{
    if (!d_renderControlProperty.empty())
    {
        const String value = srcWindow.getProperty(d_renderControlProperty);
        // Any other spelling hides the section: "TRUE", "1" and an empty value all return here.
        if (value != "True" && value != "true")
            return;
    }
    if (const ImagerySection* section = sectionToRender())
    {
        // This local lives only until the end of the block, so the pointer passed on is valid just
        // for the call.
        const ColourRect colours = getFinalColours(srcWindow, modColours);
        section->render(srcWindow, &colours, clipper, clipToDisplay, scale);
    }
}

void SectionReference::render(const Window& srcWindow, const Rect& baseRect,
                              const ColourRect* modColours, const Rect* clipper, bool clipToDisplay,
                              float scale) const
{
    if (const ImagerySection* section = sectionToRender())
    {
        const ColourRect colours = getFinalColours(srcWindow, modColours);
        section->render(srcWindow, baseRect, &colours, clipper, clipToDisplay, scale);
    }
}

const ImagerySection* SectionReference::sectionToRender() const
{
    // Each level of the lookup logs its own failure, so one draw writes three lines when the look
    // is missing and two when only the section is.
    const ImagerySection* section = getImagerySection();
    if (!section)
        logThroughRoute("SectionSpecification::render: section is null. ");
    return section;
}

const WidgetLookFeel* SectionReference::getWidgetLookFeel() const
{
    if (d_owner)
        return d_owner;
    WidgetLookManager* looks = WidgetLookManager::getSingletonPtr();
    // Only a found look ends the searching. A failure leaves d_owner null, so the next call tries
    // again and picks up a look loaded in the meantime.
    d_owner = looks ? looks->getWidgetLook(d_ownerName) : nullptr;
    if (!d_owner)
        logThroughRoute("SectionSpecification::getWidgetLookFeel: d_owner is null. ");
    return d_owner;
}

// The section is looked up in the owner each time rather than kept: reloading the owner look
// replaces its sections in place, which would leave a kept pointer dangling.
const ImagerySection* SectionReference::getImagerySection() const
{
    const WidgetLookFeel* owner = getWidgetLookFeel();
    if (!owner)
    {
        logThroughRoute("SectionSpecification::getImagerySection: owner is null. ");
        return nullptr;
    }
    const ImagerySection* section = owner->getImagerySection(d_sectionName);
    if (!section)
        logThroughRoute(String("SectionSpecification::getImagerySection: d_section is null. "
                               "The name of imagery section is: ") +
                        String(std::to_string(d_sectionHash)));
    return section;
}

void SectionReference::initColourRectForOverride(const Window& wnd, ColourRect& cr) const
{
    if (!d_usingColourOverride)
    {
        cr = ColourRect(colour(0xFFFFFFFF));
        return;
    }
    if (!d_colourSource)
    {
        cr = d_coloursOverride;
        return;
    }
    // A definition of another type gives that type's default.
    if (d_colourSourceIsRect)
    {
        // The flag only selects which definition type to try. The cast checks the real type, and
        // on a mismatch the value is left as constructed.
        ColourRect value;
        if (const auto* rect = dynamic_cast<const PropertyColourRectTmpl*>(d_colourSource))
            rect->getTypedValue(&wnd, value);
        cr = value;
        return;
    }
    colour value;
    if (const auto* single = dynamic_cast<const PropertycolourTmpl*>(d_colourSource))
        single->getTypedValue(&wnd, value);
    cr = ColourRect(value);
}

// The factors multiply: an override alpha of 0.8, a window alpha of 0.5 and a modulating alpha of
// 0.5 give 0.2. Without an override the base is opaque white, so the result is just the window
// alpha and the modulation.
ColourRect SectionReference::getFinalColours(const Window& wnd, const ColourRect* modColours) const
{
    ColourRect colours;
    initColourRectForOverride(wnd, colours);
    colours.modulateAlpha(wnd.getEffectiveAlpha());
    if (modColours)
        colours *= *modColours;
    return colours;
}
} // namespace CEGUI
