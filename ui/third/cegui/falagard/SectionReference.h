#pragma once

#include "ui/third/cegui/base/ColourRect.h"
#include "ui/third/cegui/base/String.h"

namespace CEGUI
{
class ImagerySection;
class PropertyDefinitionBase;
class WidgetLookFeel;

/// One entry of a state layer: an imagery section of a look, named by the hashes of the look
/// and section names, drawn when its control property (if any) is true, with optional override
/// colours, fixed or from a colour definition of the look (not owned).
class SectionReference
{
public:
    /// Keeps the hashes of `owner` and `sectionName` only.
    SectionReference(const String& owner, const String& sectionName,
                     const String& controlPropertyName);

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
    // Found on first use and kept.
    mutable const WidgetLookFeel* d_owner = nullptr;
    mutable const ImagerySection* d_section = nullptr;
    uint32 d_ownerHash;
    uint32 d_sectionHash;
    ColourRect d_coloursOverride;
    bool d_usingColourOverride = false;
    PropertyDefinitionBase* d_colourSource = nullptr;
    bool d_colourSourceIsRect = false;
    String d_renderControlProperty;
};
} // namespace CEGUI
