#pragma once

#include "ui/third/cegui/base/ColourRect.h"
#include "ui/third/cegui/base/Rect.h"
#include "ui/third/cegui/base/String.h"

namespace CEGUI
{
class ImagerySection;
class PropertyDefinitionBase;
class WidgetLookFeel;
class Window;

/// One entry of a state layer: an imagery section of a look, named by the look and section
/// names (found by name: another name may share either hash), drawn when its control property (if
/// any) is true, with optional override colours, fixed or from a colour definition of the look (not
/// owned).
class SectionReference
{
public:
    SectionReference(const String& owner, const String& sectionName,
                     const String& controlPropertyName);

    /// Draws the section for `srcWindow` unless the control property is set and its value is
    /// neither "True" nor "true"; a missing look or section is logged and draws nothing.
    void render(const Window& srcWindow, const ColourRect* modColours, const Rect* clipper,
                bool clipToDisplay, float scale) const;
    /// Draws the section against `baseRect`; the control property is not consulted.
    void render(const Window& srcWindow, const Rect& baseRect, const ColourRect* modColours,
                const Rect* clipper, bool clipToDisplay, float scale) const;
    /// The owner look, found by name on first success and kept; null (logged) while missing.
    const WidgetLookFeel* getWidgetLookFeel() const;
    /// The section, found in the owner look; null (logged) while missing.
    const ImagerySection* getImagerySection() const;
    /// The colours before alpha and modulation: white, the fixed override colours, or the
    /// window's value of the colour definition (a "color" on all four corners).
    void initColourRectForOverride(const Window& wnd, ColourRect& cr) const;
    /// The override colours times the window's effective alpha, times `modColours` when given.
    ColourRect getFinalColours(const Window& wnd, const ColourRect* modColours) const;

    uint32 getOwnerWidgetLookHash() const { return d_ownerHash; }
    uint32 getSectionNameHash() const { return d_sectionHash; }
    const String& getRenderControlPropertySource() const { return d_renderControlProperty; }

    const ColourRect& getOverrideColours() const { return d_coloursOverride; }
    void setOverrideColours(const ColourRect& colours) { d_coloursOverride = colours; }
    bool isUsingOverrideColours() const { return d_usingColourOverride; }
    void setUsingOverrideColours(bool setting) { d_usingColourOverride = setting; }
    /// The colour definition of the override, or null.
    PropertyDefinitionBase* getOverrideColoursPropertySource() const { return d_colourSource; }
    void setOverrideColoursPropertySource(PropertyDefinitionBase* definition)
    {
        d_colourSource = definition;
    }
    bool isOverrideColoursPropertyColourRect() const { return d_colourSourceIsRect; }
    void setOverrideColoursPropertyIsColourRect(bool setting) { d_colourSourceIsRect = setting; }

private:
    /// The section to draw, or null with the render message logged.
    const ImagerySection* sectionToRender() const;

    // Found on first use and kept: the manager keeps a look at one address while it lives.
    mutable const WidgetLookFeel* d_owner = nullptr;
    String d_ownerName;
    String d_sectionName;
    uint32 d_ownerHash;
    uint32 d_sectionHash;
    ColourRect d_coloursOverride;
    bool d_usingColourOverride = false;
    PropertyDefinitionBase* d_colourSource = nullptr;
    bool d_colourSourceIsRect = false;
    String d_renderControlProperty;
};
} // namespace CEGUI
