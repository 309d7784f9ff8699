#pragma once

#include "ui/third/cegui/base/ColourRect.h"
#include "ui/third/cegui/base/String.h"
#include "ui/third/cegui/falagard/BaseDim.h"
#include "ui/third/cegui/falagard/Dimension.h"
#include "ui/third/cegui/xml/XMLHandler.h"

#include <map>
#include <memory>
#include <vector>

namespace CEGUI
{
class ComponentArea;
class FrameComponent;
class ImageryComponent;
class ImagerySection;
class ImageryLayer;
class NamedArea;
class PropertyDefinitionBase;
class SectionReference;
class StateImagery;
class TextComponent;
class WidgetComponent;
class WidgetLookFeel;
class WidgetLookManager;
class XMLAttributes;

/// Reads a look'n'feel file into widget looks and hands each finished one to the manager.
/// Elements it does not know are skipped silently (their children are still read); an element
/// whose target is not open does nothing. Every name that refers to a property definition is
/// resolved while reading, among the definitions already read for the look being built. When
/// the file ends with objects still open, they are discarded; nothing half-built reaches the
/// manager. UI thread only.
class Falagard_xmlHandler : public XMLHandler
{
public:
    /// Looks finished by the file go to `manager`.
    explicit Falagard_xmlHandler(WidgetLookManager& manager);
    ~Falagard_xmlHandler() override;

    void elementStart(const String& element, const XMLAttributes& attributes) override;
    void elementEnd(const String& element) override;

private:
    using StartHandler = void (Falagard_xmlHandler::*)(const XMLAttributes&);
    using EndHandler = void (Falagard_xmlHandler::*)();

    /// One element being read, and whether its start opened a working object (only then does
    /// its end close one).
    struct OpenElement
    {
        String name;
        bool opened;
    };

    void registerElementStartHandlers();
    void registerElementEndHandlers();

    /// The definition of the look being built named by the "name" attribute, or null.
    PropertyDefinitionBase* findDefinition(const XMLAttributes& attributes) const;
    /// Builds the typed definition that "propertyType" selects.
    static std::unique_ptr<PropertyDefinitionBase>
    createDefinition(const XMLAttributes& attributes);
    void setColoursOnTarget(const ColourRect& colours);
    void setColourSourceOnTarget(PropertyDefinitionBase* definition, bool isColourRect);
    void pushDimension(const BaseDim& dim);
    void assignAreaDimension(const Dimension& dim);

    // Element start handlers.
    void elementFalagardStart(const XMLAttributes& attributes);
    void elementWidgetLookStart(const XMLAttributes& attributes);
    void elementChildStart(const XMLAttributes& attributes);
    void elementImagerySectionStart(const XMLAttributes& attributes);
    void elementStateImageryStart(const XMLAttributes& attributes);
    void elementLayerStart(const XMLAttributes& attributes);
    void elementSectionStart(const XMLAttributes& attributes);
    void elementImageryComponentStart(const XMLAttributes& attributes);
    void elementTextComponentStart(const XMLAttributes& attributes);
    void elementFrameComponentStart(const XMLAttributes& attributes);
    void elementAreaStart(const XMLAttributes& attributes);
    void elementImageStart(const XMLAttributes& attributes);
    void elementColoursStart(const XMLAttributes& attributes);
    void elementColourStart(const XMLAttributes& attributes);
    void elementVertFormatStart(const XMLAttributes& attributes);
    void elementHorzFormatStart(const XMLAttributes& attributes);
    void elementVertAlignmentStart(const XMLAttributes& attributes);
    void elementHorzAlignmentStart(const XMLAttributes& attributes);
    void elementPropertyStart(const XMLAttributes& attributes);
    void elementDimStart(const XMLAttributes& attributes);
    void elementUnifiedDimStart(const XMLAttributes& attributes);
    void elementAbsoluteDimStart(const XMLAttributes& attributes);
    void elementImageDimStart(const XMLAttributes& attributes);
    void elementWidgetDimStart(const XMLAttributes& attributes);
    void elementFontDimStart(const XMLAttributes& attributes);
    void elementPropertyDimStart(const XMLAttributes& attributes);
    void elementDimOperatorStart(const XMLAttributes& attributes);
    void elementTextStart(const XMLAttributes& attributes);
    void elementTextPropertyStart(const XMLAttributes& attributes);
    void elementFontPropertyStart(const XMLAttributes& attributes);
    void elementColourPropertyStart(const XMLAttributes& attributes);
    void elementColourRectPropertyStart(const XMLAttributes& attributes);
    void elementVertFormatPropertyStart(const XMLAttributes& attributes);
    void elementHorzFormatPropertyStart(const XMLAttributes& attributes);
    void elementAreaPropertyStart(const XMLAttributes& attributes);
    void elementImagePropertyStart(const XMLAttributes& attributes);
    void elementNamedAreaStart(const XMLAttributes& attributes);
    void elementPropertyDefinitionStart(const XMLAttributes& attributes);
    void elementPropertyLinkDefinitionStart(const XMLAttributes& attributes);
    void elementImageryRenderModeStart(const XMLAttributes& attributes);
    void elementImageryRenderModePropertyStart(const XMLAttributes& attributes);
    void elementTopColourStart(const XMLAttributes& attributes);
    void elementTopColourPropertyStart(const XMLAttributes& attributes);
    void elementCentreColourStart(const XMLAttributes& attributes);
    void elementCentreColourPropertyStart(const XMLAttributes& attributes);
    void elementBottomColourStart(const XMLAttributes& attributes);
    void elementBottomColourPropertyStart(const XMLAttributes& attributes);
    void elementUsePolychromeTextStart(const XMLAttributes& attributes);
    void elementUsePolychromeTextPropertyStart(const XMLAttributes& attributes);
    void elementUseTextShadowStart(const XMLAttributes& attributes);
    void elementUseTextShadowPropertyStart(const XMLAttributes& attributes);

    // Element end handlers.
    void elementFalagardEnd();
    void elementWidgetLookEnd();
    void elementChildEnd();
    void elementImagerySectionEnd();
    void elementStateImageryEnd();
    void elementLayerEnd();
    void elementSectionEnd();
    void elementImageryComponentEnd();
    void elementTextComponentEnd();
    void elementFrameComponentEnd();
    void elementAreaEnd();
    void elementNamedAreaEnd();
    void elementAnyDimEnd();

    WidgetLookManager& d_manager;
    std::map<String, StartHandler> d_startHandlersMap;
    std::map<String, EndHandler> d_endHandlersMap;
    std::vector<OpenElement> d_openElements;
    /// Set by a start handler that opened a working object.
    bool d_elementOpened = false;

    std::unique_ptr<WidgetLookFeel> d_widgetlook;
    std::unique_ptr<WidgetComponent> d_childcomponent;
    std::unique_ptr<ImagerySection> d_imagerysection;
    std::unique_ptr<StateImagery> d_stateimagery;
    std::unique_ptr<ImageryLayer> d_layer;
    std::unique_ptr<SectionReference> d_section;
    std::unique_ptr<ImageryComponent> d_imagerycomponent;
    std::unique_ptr<ComponentArea> d_area;
    std::unique_ptr<TextComponent> d_textcomponent;
    std::unique_ptr<NamedArea> d_namedArea;
    std::unique_ptr<FrameComponent> d_framecomponent;
    Dimension d_dimension;
    std::vector<std::unique_ptr<BaseDim>> d_dimStack;
    /// The definitions read for the look being built, kept until the look is finished (then
    /// the manager's) or discarded with it.
    std::vector<std::unique_ptr<PropertyDefinitionBase>> d_lookDefinitions;
};
} // namespace CEGUI
