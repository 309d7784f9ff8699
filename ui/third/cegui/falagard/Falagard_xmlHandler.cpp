/*
 * Turns a stream of XML element events into widget looks and hands a finished look to the manager.
 * Two tables map tag names to member functions: a start handler creates an object or sets a value
 * on one already open, and an end handler passes the finished object to its parent. Apart from
 * dimensions, objects being built sit in one member per kind, so the current nesting is read from
 * which members are set. One stack remembers whether an element opened anything; another builds
 * nested dimension expressions. Events must arrive in document order, with property definitions
 * ahead of the elements that look them up.
 */
#include "ui/third/cegui/falagard/Falagard_xmlHandler.h"

#include "ui/third/cegui/base/LogRoute.h"
#include "ui/third/cegui/base/PropertyHelper.h"
#include "ui/third/cegui/falagard/AbsoluteDim.h"
#include "ui/third/cegui/falagard/ComponentArea.h"
#include "ui/third/cegui/falagard/FalagardXMLHelper.h"
#include "ui/third/cegui/falagard/FontDim.h"
#include "ui/third/cegui/falagard/FrameComponent.h"
#include "ui/third/cegui/falagard/ImageDim.h"
#include "ui/third/cegui/falagard/ImageryComponent.h"
#include "ui/third/cegui/falagard/ImageryLayer.h"
#include "ui/third/cegui/falagard/ImagerySection.h"
#include "ui/third/cegui/falagard/NamedArea.h"
#include "ui/third/cegui/falagard/PropertyDefinitionTmpl.h"
#include "ui/third/cegui/falagard/PropertyDim.h"
#include "ui/third/cegui/falagard/PropertyInitialiser.h"
#include "ui/third/cegui/falagard/PropertyLinkDefinition.h"
#include "ui/third/cegui/falagard/SectionReference.h"
#include "ui/third/cegui/falagard/StateImagery.h"
#include "ui/third/cegui/falagard/TextComponent.h"
#include "ui/third/cegui/falagard/UnifiedDim.h"
#include "ui/third/cegui/falagard/WidgetComponent.h"
#include "ui/third/cegui/falagard/WidgetDim.h"
#include "ui/third/cegui/falagard/WidgetLookFeel.h"
#include "ui/third/cegui/falagard/WidgetLookManager.h"
#include "ui/third/cegui/property/Property.h"
#include "ui/third/cegui/xml/XMLAttributes.h"

namespace CEGUI
{
namespace
{
// Element names.
const char* const FalagardElement = "Falagard";
// These strings must equal the tags in the XML exactly, because handlers are found by this key.
// Both handler tables share the constants, so a changed tag stays paired at its start and its end.
const char* const WidgetLookElement = "WidgetLook";
const char* const ChildElement = "Child";
const char* const ImagerySectionElement = "ImagerySection";
const char* const StateImageryElement = "StateImagery";
const char* const LayerElement = "Layer";
const char* const SectionElement = "Section";
const char* const ImageryComponentElement = "ImageryComponent";
const char* const TextComponentElement = "TextComponent";
const char* const FrameComponentElement = "FrameComponent";
const char* const AreaElement = "Area";
const char* const ImageElement = "Image";
const char* const ColoursElement = "Colours";
const char* const VertFormatElement = "VertFormat";
const char* const HorzFormatElement = "HorzFormat";
const char* const VertAlignmentElement = "VertAlignment";
const char* const HorzAlignmentElement = "HorzAlignment";
const char* const PropertyElement = "Property";
const char* const DimElement = "Dim";
const char* const UnifiedDimElement = "UnifiedDim";
const char* const AbsoluteDimElement = "AbsoluteDim";
const char* const ImageDimElement = "ImageDim";
const char* const WidgetDimElement = "WidgetDim";
const char* const FontDimElement = "FontDim";
const char* const PropertyDimElement = "PropertyDim";
const char* const TextElement = "Text";
const char* const ColourPropertyElement = "ColourProperty";
const char* const ColourRectPropertyElement = "ColourRectProperty";
const char* const NamedAreaElement = "NamedArea";
const char* const PropertyDefinitionElement = "PropertyDefinition";
const char* const PropertyLinkDefinitionElement = "PropertyLinkDefinition";
const char* const DimOperatorElement = "DimOperator";
const char* const VertFormatPropertyElement = "VertFormatProperty";
const char* const HorzFormatPropertyElement = "HorzFormatProperty";
const char* const AreaPropertyElement = "AreaProperty";
const char* const ImagePropertyElement = "ImageProperty";
const char* const TextPropertyElement = "TextProperty";
const char* const FontPropertyElement = "FontProperty";
const char* const ColourElement = "Colour";
const char* const ImageryRenderModeElement = "ImageryRenderMode";
const char* const ImageryRenderModePropertyElement = "ImageryRenderModeProperty";
const char* const TopColourElement = "TopColour";
const char* const TopColourPropertyElement = "TopColourProperty";
const char* const CentreColourElement = "CentreColour";
const char* const CentreColourPropertyElement = "CentreColourProperty";
const char* const BottomColourElement = "BottomColour";
const char* const BottomColourPropertyElement = "BottomColourProperty";
const char* const UsePolychromeTextElement = "UsePolychromeText";
const char* const UsePolychromeTextPropertyElement = "UsePolychromeTextProperty";
const char* const UseTextShadowElement = "UseTextShadow";
const char* const UseTextShadowPropertyElement = "UseTextShadowProperty";

// Attribute names.
const char* const TopLeftAttribute = "topLeft";
const char* const TopRightAttribute = "topRight";
const char* const BottomLeftAttribute = "bottomLeft";
const char* const BottomRightAttribute = "bottomRight";
const char* const ImagesetAttribute = "imageset";
const char* const ImageAttribute = "image";
const char* const TypeAttribute = "type";
const char* const NameAttribute = "name";
const char* const ModeAttribute = "mode";
const char* const PropertyTypeAttribute = "propertyType";
const char* const PriorityAttribute = "priority";
const char* const SectionNameAttribute = "section";
const char* const NameSuffixAttribute = "nameSuffix";
const char* const RendererAttribute = "renderer";
const char* const LookAttribute = "look";
const char* const ScaleAttribute = "scale";
const char* const OffsetAttribute = "offset";
const char* const ValueAttribute = "value";
const char* const DimensionAttribute = "dimension";
const char* const WidgetAttribute = "widget";
const char* const StringAttribute = "string";
const char* const FontAttribute = "font";
const char* const InitialValueAttribute = "initialValue";
// Starts with a capital, unlike the other attribute names here. XML names are case-sensitive, so
// selfDefault would be a different attribute.
const char* const SelfDefaultAttribute = "SelfDefault";
const char* const ClippedAttribute = "clipped";
const char* const OperatorAttribute = "op";
const char* const PaddingAttribute = "padding";
const char* const LayoutOnWriteAttribute = "layoutOnWrite";
const char* const RedrawOnWriteAttribute = "redrawOnWrite";
const char* const TargetPropertyAttribute = "targetProperty";
const char* const ControlPropertyAttribute = "controlProperty";
const char* const ColourAttribute = "colour";
const char* const CanScaleAttribute = "canScale";

// Supplies no default of its own for a missing attribute. Callers that need a fallback test the
// result with empty(), as elementSectionStart and elementPropertyDimStart do.
String stringAttribute(const XMLAttributes& attributes, const char* name)
{
    return attributes.getValueAsString(name);
}

// Colour attributes are eight hexadecimal digits, alpha first.
colour hexAttribute(const XMLAttributes& attributes, const char* name)
{
    // For example, FF00FF00 reads as alpha FF, red 00, green FF, blue 00, which is opaque green.
    return PropertyHelper::stringToColour(attributes.getValueAsString(name));
}
} // namespace

// The tables have to be filled before the first event, because elementStart skips names it cannot
// find. With empty tables a whole document would be read without an error and produce nothing.
Falagard_xmlHandler::Falagard_xmlHandler(WidgetLookManager& manager) : d_manager(manager)
{
    registerElementStartHandlers();
    registerElementEndHandlers();
}

// Defined in this file, where the component headers are included, so that the smart pointer
// members are destroyed with complete types. Anything half built when parsing stops is released
// here.
Falagard_xmlHandler::~Falagard_xmlHandler() = default;

// Tags listed here but absent from the end table do all their work at the start, mostly by writing
// into an object that is already open. A new tag that creates an object needs an entry in both
// tables.
void Falagard_xmlHandler::registerElementStartHandlers()
{
    auto& map = d_startHandlersMap;
    map[FalagardElement] = &Falagard_xmlHandler::elementFalagardStart;
    map[WidgetLookElement] = &Falagard_xmlHandler::elementWidgetLookStart;
    map[ChildElement] = &Falagard_xmlHandler::elementChildStart;
    map[ImagerySectionElement] = &Falagard_xmlHandler::elementImagerySectionStart;
    map[StateImageryElement] = &Falagard_xmlHandler::elementStateImageryStart;
    map[LayerElement] = &Falagard_xmlHandler::elementLayerStart;
    map[SectionElement] = &Falagard_xmlHandler::elementSectionStart;
    map[ImageryComponentElement] = &Falagard_xmlHandler::elementImageryComponentStart;
    map[TextComponentElement] = &Falagard_xmlHandler::elementTextComponentStart;
    map[FrameComponentElement] = &Falagard_xmlHandler::elementFrameComponentStart;
    map[AreaElement] = &Falagard_xmlHandler::elementAreaStart;
    map[ImageElement] = &Falagard_xmlHandler::elementImageStart;
    map[ColoursElement] = &Falagard_xmlHandler::elementColoursStart;
    map[VertFormatElement] = &Falagard_xmlHandler::elementVertFormatStart;
    map[HorzFormatElement] = &Falagard_xmlHandler::elementHorzFormatStart;
    map[VertAlignmentElement] = &Falagard_xmlHandler::elementVertAlignmentStart;
    map[HorzAlignmentElement] = &Falagard_xmlHandler::elementHorzAlignmentStart;
    map[PropertyElement] = &Falagard_xmlHandler::elementPropertyStart;
    map[DimElement] = &Falagard_xmlHandler::elementDimStart;
    map[UnifiedDimElement] = &Falagard_xmlHandler::elementUnifiedDimStart;
    map[AbsoluteDimElement] = &Falagard_xmlHandler::elementAbsoluteDimStart;
    map[ImageDimElement] = &Falagard_xmlHandler::elementImageDimStart;
    map[WidgetDimElement] = &Falagard_xmlHandler::elementWidgetDimStart;
    map[FontDimElement] = &Falagard_xmlHandler::elementFontDimStart;
    map[PropertyDimElement] = &Falagard_xmlHandler::elementPropertyDimStart;
    map[TextElement] = &Falagard_xmlHandler::elementTextStart;
    map[ColourPropertyElement] = &Falagard_xmlHandler::elementColourPropertyStart;
    map[ColourRectPropertyElement] = &Falagard_xmlHandler::elementColourRectPropertyStart;
    map[NamedAreaElement] = &Falagard_xmlHandler::elementNamedAreaStart;
    map[PropertyDefinitionElement] = &Falagard_xmlHandler::elementPropertyDefinitionStart;
    map[PropertyLinkDefinitionElement] = &Falagard_xmlHandler::elementPropertyLinkDefinitionStart;
    map[DimOperatorElement] = &Falagard_xmlHandler::elementDimOperatorStart;
    map[VertFormatPropertyElement] = &Falagard_xmlHandler::elementVertFormatPropertyStart;
    map[HorzFormatPropertyElement] = &Falagard_xmlHandler::elementHorzFormatPropertyStart;
    map[AreaPropertyElement] = &Falagard_xmlHandler::elementAreaPropertyStart;
    map[ImagePropertyElement] = &Falagard_xmlHandler::elementImagePropertyStart;
    map[TextPropertyElement] = &Falagard_xmlHandler::elementTextPropertyStart;
    map[FontPropertyElement] = &Falagard_xmlHandler::elementFontPropertyStart;
    map[ColourElement] = &Falagard_xmlHandler::elementColourStart;
    map[ImageryRenderModeElement] = &Falagard_xmlHandler::elementImageryRenderModeStart;
    map[ImageryRenderModePropertyElement] =
        &Falagard_xmlHandler::elementImageryRenderModePropertyStart;
    map[TopColourElement] = &Falagard_xmlHandler::elementTopColourStart;
    map[TopColourPropertyElement] = &Falagard_xmlHandler::elementTopColourPropertyStart;
    map[CentreColourElement] = &Falagard_xmlHandler::elementCentreColourStart;
    map[CentreColourPropertyElement] = &Falagard_xmlHandler::elementCentreColourPropertyStart;
    map[BottomColourElement] = &Falagard_xmlHandler::elementBottomColourStart;
    map[BottomColourPropertyElement] = &Falagard_xmlHandler::elementBottomColourPropertyStart;
    map[UsePolychromeTextElement] = &Falagard_xmlHandler::elementUsePolychromeTextStart;
    map[UsePolychromeTextPropertyElement] =
        &Falagard_xmlHandler::elementUsePolychromeTextPropertyStart;
    map[UseTextShadowElement] = &Falagard_xmlHandler::elementUseTextShadowStart;
    map[UseTextShadowPropertyElement] = &Falagard_xmlHandler::elementUseTextShadowPropertyStart;
}

// An entry here is not enough for a handler to run: elementEnd also requires that the matching
// start handler set d_elementOpened. The Falagard start handler leaves the flag false, so its end
// handler is not reached through elementEnd.
void Falagard_xmlHandler::registerElementEndHandlers()
{
    auto& map = d_endHandlersMap;
    map[FalagardElement] = &Falagard_xmlHandler::elementFalagardEnd;
    map[WidgetLookElement] = &Falagard_xmlHandler::elementWidgetLookEnd;
    map[ChildElement] = &Falagard_xmlHandler::elementChildEnd;
    map[ImagerySectionElement] = &Falagard_xmlHandler::elementImagerySectionEnd;
    map[StateImageryElement] = &Falagard_xmlHandler::elementStateImageryEnd;
    map[LayerElement] = &Falagard_xmlHandler::elementLayerEnd;
    map[SectionElement] = &Falagard_xmlHandler::elementSectionEnd;
    map[ImageryComponentElement] = &Falagard_xmlHandler::elementImageryComponentEnd;
    map[TextComponentElement] = &Falagard_xmlHandler::elementTextComponentEnd;
    map[FrameComponentElement] = &Falagard_xmlHandler::elementFrameComponentEnd;
    map[AreaElement] = &Falagard_xmlHandler::elementAreaEnd;
    map[NamedAreaElement] = &Falagard_xmlHandler::elementNamedAreaEnd;
    // The six dimension tags share one end handler, since closing a dimension depends on its place
    // in the stack and not on its kind. Dim has no entry because the result is stored when the
    // outermost dimension inside it closes.
    map[UnifiedDimElement] = &Falagard_xmlHandler::elementAnyDimEnd;
    map[AbsoluteDimElement] = &Falagard_xmlHandler::elementAnyDimEnd;
    map[ImageDimElement] = &Falagard_xmlHandler::elementAnyDimEnd;
    map[WidgetDimElement] = &Falagard_xmlHandler::elementAnyDimEnd;
    map[FontDimElement] = &Falagard_xmlHandler::elementAnyDimEnd;
    map[PropertyDimElement] = &Falagard_xmlHandler::elementAnyDimEnd;
}

// Runs the start handler for the tag, if there is one, and records the outcome for elementEnd.
// Refusing an element does not skip its children: they are dispatched as usual, against whatever
// objects are still open.
void Falagard_xmlHandler::elementStart(const String& element, const XMLAttributes& attributes)
{
    // Handlers set this flag to true but do not clear it. Without the reset, an unknown or refused
    // element would inherit true from the element before it, and its end would close an object it
    // did not create.
    d_elementOpened = false;
    const auto pos = d_startHandlersMap.find(element);
    if (pos != d_startHandlersMap.end())
        (this->*pos->second)(attributes);
    // Pushed after the handler has run, so that the flag holds its answer. Unknown tags are pushed
    // too, with false, which keeps the stack level with the document depth when their ends arrive.
    d_openElements.push_back(OpenElement{element, d_elementOpened});
}

void Falagard_xmlHandler::elementEnd(const String& element)
{
    // The parser pairs every end with its start; the name kept at the start decides, so an
    // element that opened nothing closes nothing.
    (void)element;
    // An end with no recorded start is ignored, since back() and pop_back() on an empty container
    // are undefined.
    if (d_openElements.empty())
        return;
    // Taken by value because pop_back destroys the stacked entry, while the name and flag are
    // still needed below.
    const OpenElement open = d_openElements.back();
    d_openElements.pop_back();
    // Protects the outer object when a nested one was refused. With a Layer inside a Layer, the
    // inner start creates nothing and records false, so the inner end stops here and the outer
    // d_layer stays open for its remaining sections.
    if (!open.opened)
        return;
    const auto pos = d_endHandlersMap.find(open.name);
    if (pos != d_endHandlersMap.end())
        (this->*pos->second)();
}

// ---- Helpers --------------------------------------------------------------------------------

PropertyDefinitionBase* Falagard_xmlHandler::findDefinition(const XMLAttributes& attributes) const
{
    // Returns null outside a look, so callers that do not test d_widgetlook themselves can still
    // call this.
    if (!d_widgetlook)
        return nullptr;
    // The search happens while the referring element is being read. A PropertyDefinition that
    // comes later in the same look has not been added yet at this point.
    return d_widgetlook->findPropertyDefinition(stringAttribute(attributes, NameAttribute));
}

// Picks the concrete template by comparing the propertyType attribute with the known type names.
// The three flags default to false when absent, and the type string is passed on unchanged in
// every case.
std::unique_ptr<PropertyDefinitionBase>
Falagard_xmlHandler::createDefinition(const XMLAttributes& attributes)
{
    const String name = stringAttribute(attributes, NameAttribute);
    const String initial = stringAttribute(attributes, InitialValueAttribute);
    const String type = stringAttribute(attributes, PropertyTypeAttribute);
    const bool redraw = attributes.getValueAsBool(RedrawOnWriteAttribute, false);
    const bool layout = attributes.getValueAsBool(LayoutOnWriteAttribute, false);
    const bool scale = attributes.getValueAsBool(CanScaleAttribute, false);
    if (type == PropertyDataType::image())
        return std::make_unique<PropertyImageTmpl>(name, initial, type, redraw, layout, scale);
    if (type == PropertyDataType::colorRect())
        return std::make_unique<PropertyColourRectTmpl>(name, initial, type, redraw, layout, scale);
    if (type == PropertyDataType::color())
        return std::make_unique<PropertycolourTmpl>(name, initial, type, redraw, layout, scale);
    if (type == PropertyDataType::urect())
        return std::make_unique<PropertyURectTmpl>(name, initial, type, redraw, layout, scale);
    if (type == PropertyDataType::uvector2())
        return std::make_unique<PropertyUVector2Tmpl>(name, initial, type, redraw, layout, scale);
    // The fallback: a type that matches none of the five above is stored as a string property
    // instead of being rejected.
    return std::make_unique<PropertyStringTmpl>(name, initial, type, redraw, layout, scale);
}

// Applies fixed colours to the innermost open object that can take them. With nothing suitable
// open, the colours are dropped without a message.
void Falagard_xmlHandler::setColoursOnTarget(const ColourRect& colours)
{
    // Components are tested before the imagery section because they live inside it, so both
    // members are set at once. Colours within an ImageryComponent reach that component, while
    // Colours placed directly in the ImagerySection set its master colours. Testing the section
    // first would send both to the section.
    if (d_framecomponent)
        d_framecomponent->setColours(colours);
    else if (d_imagerycomponent)
        d_imagerycomponent->setColours(colours);
    else if (d_textcomponent)
        d_textcomponent->setColours(colours);
    else if (d_imagerysection)
        d_imagerysection->setMasterColours(colours);
    else if (d_section)
    {
        // The colours and the flag that turns them on are separate settings on a section
        // reference, so both are set here.
        d_section->setOverrideColours(colours);
        d_section->setUsingOverrideColours(true);
    }
}

// The property-driven counterpart of setColoursOnTarget, with the same order of targets. It stores
// a raw pointer to the definition plus a flag: isColourRect is false for ColourProperty and true
// for ColourRectProperty.
void Falagard_xmlHandler::setColourSourceOnTarget(PropertyDefinitionBase* definition,
                                                  bool isColourRect)
{
    // The three component kinds share this base class, so the two setters are written once below
    // instead of once per kind.
    FalagardComponentBase* component = nullptr;
    if (d_framecomponent)
        component = d_framecomponent.get();
    else if (d_imagerycomponent)
        component = d_imagerycomponent.get();
    else if (d_textcomponent)
        component = d_textcomponent.get();
    if (component)
    {
        component->setColoursPropertySource(definition);
        component->setColoursPropertyIsColourRect(isColourRect);
    }
    else if (d_imagerysection)
    {
        d_imagerysection->setMasterColoursPropertySource(definition);
        d_imagerysection->setMasterColoursPropertyIsColourRect(isColourRect);
    }
    else if (d_section)
    {
        d_section->setOverrideColoursPropertySource(definition);
        d_section->setOverrideColoursPropertyIsColourRect(isColourRect);
        // Naming a colour source also switches the override on, just as fixed colours do in
        // setColoursOnTarget.
        d_section->setUsingOverrideColours(true);
    }
}

// Called by the start handlers of the six dimension tags. The matching end is handled by
// elementAnyDimEnd, which pops what is pushed here.
void Falagard_xmlHandler::pushDimension(const BaseDim& dim)
{
    // Callers pass a temporary that is gone once the call returns, so the stack keeps its own heap
    // copy. Cloning through the base class also preserves the concrete dimension type.
    d_dimStack.push_back(dim.clone());
    // Set without any condition, so that each push is matched by a pop at the end tag, even when
    // no Area is open to receive the result.
    d_elementOpened = true;
}

// Stores a finished dimension in one of the four slots of the open area. Outside an Area the
// dimension is discarded.
void Falagard_xmlHandler::assignAreaDimension(const Dimension& dim)
{
    if (!d_area)
        return;
    // Two types share a slot, and a later Dim for the same slot replaces an earlier one. For
    // example, DT_RIGHT_EDGE followed by DT_WIDTH leaves the width in d_right_or_width. The whole
    // Dimension is assigned, so its type goes along and tells the two meanings apart.
    switch (dim.getDimensionType())
    {
    case DT_LEFT_EDGE:
    case DT_X_POSITION:
        d_area->d_left = dim;
        break;
    case DT_TOP_EDGE:
    case DT_Y_POSITION:
        d_area->d_top = dim;
        break;
    case DT_RIGHT_EDGE:
    case DT_WIDTH:
        d_area->d_right_or_width = dim;
        break;
    case DT_BOTTOM_EDGE:
    case DT_HEIGHT:
        d_area->d_bottom_or_height = dim;
        break;
    default:
        // Reached for types that name no edge, position or size of an area, DT_INVALID among them.
        // The area keeps the values it already had.
        logThroughRoute("Falagard::xmlHandler::assignAreaDimension - Invalid DimensionType "
                        "specified for area component.");
        break;
    }
}

// ---- Start handlers -------------------------------------------------------------------------

void Falagard_xmlHandler::elementFalagardStart(const XMLAttributes&)
{
}

// Looks do not nest: while one is open, another start is refused, and the flag stays false so that
// its end does not close the outer look.
void Falagard_xmlHandler::elementWidgetLookStart(const XMLAttributes& attributes)
{
    if (d_widgetlook)
        return;
    d_widgetlook = std::make_unique<WidgetLookFeel>(stringAttribute(attributes, NameAttribute));
    d_elementOpened = true;
}

// Needs an open look to attach to, and refuses a child within a child. While d_childcomponent is
// set, Property, Area and the alignment tags apply to it.
void Falagard_xmlHandler::elementChildStart(const XMLAttributes& attributes)
{
    if (!d_widgetlook || d_childcomponent)
        return;
    d_childcomponent = std::make_unique<WidgetComponent>(
        stringAttribute(attributes, TypeAttribute), stringAttribute(attributes, LookAttribute),
        stringAttribute(attributes, NameSuffixAttribute),
        stringAttribute(attributes, RendererAttribute));
    d_elementOpened = true;
}

// Creates the section that image, text and frame components attach to. They test d_imagerysection,
// so a component outside a section is ignored.
void Falagard_xmlHandler::elementImagerySectionStart(const XMLAttributes& attributes)
{
    if (!d_widgetlook || d_imagerysection)
        return;
    d_imagerysection = std::make_unique<ImagerySection>(stringAttribute(attributes, NameAttribute));
    d_elementOpened = true;
}

// Opens a state that collects layers. It is given to the look in elementStateImageryEnd, once
// those layers have been added.
void Falagard_xmlHandler::elementStateImageryStart(const XMLAttributes& attributes)
{
    if (!d_widgetlook || d_stateimagery)
        return;
    d_stateimagery = std::make_unique<StateImagery>(stringAttribute(attributes, NameAttribute));
    // The attribute has the opposite sense of the setter. If clipped is absent it counts as true,
    // which passes false; clipped set to false passes true.
    d_stateimagery->setClippedToDisplay(!attributes.getValueAsBool(ClippedAttribute, true));
    d_elementOpened = true;
}

// A layer belongs to a state, so it is refused outside StateImagery. The priority is 0 when the
// attribute is absent.
void Falagard_xmlHandler::elementLayerStart(const XMLAttributes& attributes)
{
    if (!d_stateimagery || d_layer)
        return;
    d_layer = std::make_unique<ImageryLayer>(
        static_cast<uint>(attributes.getValueAsInteger(PriorityAttribute, 0)));
    d_elementOpened = true;
}

// Opens a reference to an imagery section by name. The name is stored as text and not looked up
// here, so the section may be defined later in the document.
void Falagard_xmlHandler::elementSectionStart(const XMLAttributes& attributes)
{
    if (!d_widgetlook || !d_layer || d_section)
        return;
    String owner = stringAttribute(attributes, LookAttribute);
    // With no look named, the reference points into the look being built. Inside a look called A,
    // section="frame" refers to the section frame of A, while look="B" with the same section name
    // refers to that of B.
    if (owner.empty())
        owner = d_widgetlook->getName();
    d_section =
        std::make_unique<SectionReference>(owner, stringAttribute(attributes, SectionNameAttribute),
                                           stringAttribute(attributes, ControlPropertyAttribute));
    d_elementOpened = true;
}

// The guard tests for an open component of the same kind, not for other kinds. Where handlers
// could find more than one kind open, the order of their tests decides which one is set.
void Falagard_xmlHandler::elementImageryComponentStart(const XMLAttributes&)
{
    if (!d_imagerysection || d_imagerycomponent)
        return;
    d_imagerycomponent = std::make_unique<ImageryComponent>();
    d_elementOpened = true;
}

void Falagard_xmlHandler::elementTextComponentStart(const XMLAttributes&)
{
    if (!d_imagerysection || d_textcomponent)
        return;
    d_textcomponent = std::make_unique<TextComponent>();
    d_elementOpened = true;
}

void Falagard_xmlHandler::elementFrameComponentStart(const XMLAttributes&)
{
    if (!d_imagerysection || d_framecomponent)
        return;
    d_framecomponent = std::make_unique<FrameComponent>();
    d_elementOpened = true;
}

void Falagard_xmlHandler::elementAreaStart(const XMLAttributes&)
{
    // These are the same five targets that elementAreaEnd can assign to. An area with no owner is
    // refused at once, so the dimensions inside it find no d_area and are dropped.
    const bool hasTarget = d_childcomponent || d_framecomponent || d_imagerycomponent ||
                           d_textcomponent || d_namedArea;
    if (!hasTarget || d_area)
        return;
    d_area = std::make_unique<ComponentArea>();
    d_elementOpened = true;
}

// An imagery component has a single image, so the type attribute is ignored there. A frame has
// several parts, and type says which of them the image is for.
void Falagard_xmlHandler::elementImageStart(const XMLAttributes& attributes)
{
    const String imageset = stringAttribute(attributes, ImagesetAttribute);
    const String image = stringAttribute(attributes, ImageAttribute);
    if (d_imagerycomponent)
        d_imagerycomponent->setImage(imageset, image);
    else if (d_framecomponent)
        d_framecomponent->setImage(FalagardXMLHelper::stringToFrameImageComponent(
                                       stringAttribute(attributes, TypeAttribute)),
                                   imageset, image);
}

void Falagard_xmlHandler::elementColoursStart(const XMLAttributes& attributes)
{
    // The corners are passed by position: top left, top right, bottom left, bottom right. They all
    // have the same type, so a swapped pair would still compile and just paint the wrong corner.
    setColoursOnTarget(ColourRect(hexAttribute(attributes, TopLeftAttribute),
                                  hexAttribute(attributes, TopRightAttribute),
                                  hexAttribute(attributes, BottomLeftAttribute),
                                  hexAttribute(attributes, BottomRightAttribute)));
}

// A single colour for the whole rectangle, sent through the same choice of target as Colours.
void Falagard_xmlHandler::elementColourStart(const XMLAttributes& attributes)
{
    setColoursOnTarget(ColourRect(hexAttribute(attributes, ColourAttribute)));
}

// The same type attribute is parsed by different converters depending on the target: text has its
// own set of formats, while images and frame backgrounds share one. The target therefore has to be
// known before the string is converted.
void Falagard_xmlHandler::elementVertFormatStart(const XMLAttributes& attributes)
{
    const String type = stringAttribute(attributes, TypeAttribute);
    if (d_framecomponent)
        d_framecomponent->setBackgroundVerticalFormatting(
            FalagardXMLHelper::stringToVertFormat(type));
    else if (d_imagerycomponent)
        d_imagerycomponent->setVerticalFormatting(FalagardXMLHelper::stringToVertFormat(type));
    else if (d_textcomponent)
        d_textcomponent->setVerticalFormatting(FalagardXMLHelper::stringToVertTextFormat(type));
}

void Falagard_xmlHandler::elementHorzFormatStart(const XMLAttributes& attributes)
{
    const String type = stringAttribute(attributes, TypeAttribute);
    if (d_framecomponent)
        d_framecomponent->setBackgroundHorizontalFormatting(
            FalagardXMLHelper::stringToHorzFormat(type));
    else if (d_imagerycomponent)
        d_imagerycomponent->setHorizontalFormatting(FalagardXMLHelper::stringToHorzFormat(type));
    else if (d_textcomponent)
        d_textcomponent->setHorizontalFormatting(FalagardXMLHelper::stringToHorzTextFormat(type));
}

// Applies to a child widget and has no effect elsewhere. Formatting within imagery is set through
// VertFormat instead.
void Falagard_xmlHandler::elementVertAlignmentStart(const XMLAttributes& attributes)
{
    if (d_childcomponent)
        d_childcomponent->setVerticalWidgetAlignment(
            FalagardXMLHelper::stringToVertAlignment(stringAttribute(attributes, TypeAttribute)));
}

void Falagard_xmlHandler::elementHorzAlignmentStart(const XMLAttributes& attributes)
{
    if (d_childcomponent)
        d_childcomponent->setHorizontalWidgetAlignment(
            FalagardXMLHelper::stringToHorzAlignment(stringAttribute(attributes, TypeAttribute)));
}

// Records an initial property value. A missing SelfDefault attribute counts as false.
void Falagard_xmlHandler::elementPropertyStart(const XMLAttributes& attributes)
{
    if (!d_widgetlook)
        return;
    const PropertyInitialiser initialiser(stringAttribute(attributes, NameAttribute),
                                          stringAttribute(attributes, ValueAttribute),
                                          stringAttribute(attributes, PropertyTypeAttribute),
                                          attributes.getValueAsBool(SelfDefaultAttribute, false));
    // While a Child is open, both pointers are set, so the child has to be tested first. Otherwise
    // a value meant for the child would be given to the look that contains it.
    if (d_childcomponent)
        d_childcomponent->addPropertyInitialiser(initialiser);
    else
        d_widgetlook->addPropertyInitialiser(initialiser);
}

// Stores just the type, which says which slot of the area is meant. The value follows from the
// dimension nested inside, and elementAnyDimEnd joins the two. The type stays in d_dimension until
// another Dim replaces it.
void Falagard_xmlHandler::elementDimStart(const XMLAttributes& attributes)
{
    d_dimension.setDimensionType(
        FalagardXMLHelper::stringToDimensionType(stringAttribute(attributes, TypeAttribute)));
}

void Falagard_xmlHandler::elementUnifiedDimStart(const XMLAttributes& attributes)
{
    // A UDim is a fraction of a base size plus a pixel offset: scale 0.5 and offset -10 against a
    // base of 200 give 0.5 * 200 - 10 = 90. The type here belongs to this value and is separate
    // from the type held by the enclosing Dim.
    pushDimension(UnifiedDim(
        UDim(attributes.getValueAsFloat(ScaleAttribute, 0.0f),
             attributes.getValueAsFloat(OffsetAttribute, 0.0f)),
        FalagardXMLHelper::stringToDimensionType(stringAttribute(attributes, TypeAttribute))));
}

void Falagard_xmlHandler::elementAbsoluteDimStart(const XMLAttributes& attributes)
{
    pushDimension(AbsoluteDim(attributes.getValueAsFloat(ValueAttribute, 0.0f)));
}

void Falagard_xmlHandler::elementImageDimStart(const XMLAttributes& attributes)
{
    pushDimension(ImageDim(
        stringAttribute(attributes, ImagesetAttribute), stringAttribute(attributes, ImageAttribute),
        FalagardXMLHelper::stringToDimensionType(stringAttribute(attributes, DimensionAttribute))));
}

// The dimension attribute says which measure of the named widget to use. As with ImageDim, it is
// separate from the slot chosen by the enclosing Dim.
void Falagard_xmlHandler::elementWidgetDimStart(const XMLAttributes& attributes)
{
    pushDimension(WidgetDim(
        stringAttribute(attributes, WidgetAttribute),
        FalagardXMLHelper::stringToDimensionType(stringAttribute(attributes, DimensionAttribute))));
}

// Here type selects a font metric and not a DimensionType, so it goes through a different
// converter from the one used by UnifiedDim. Padding is 0 when absent.
void Falagard_xmlHandler::elementFontDimStart(const XMLAttributes& attributes)
{
    pushDimension(FontDim(
        stringAttribute(attributes, WidgetAttribute), stringAttribute(attributes, FontAttribute),
        stringAttribute(attributes, StringAttribute),
        FalagardXMLHelper::stringToFontMetricType(stringAttribute(attributes, TypeAttribute)),
        attributes.getValueAsFloat(PaddingAttribute, 0.0f)));
}

void Falagard_xmlHandler::elementPropertyDimStart(const XMLAttributes& attributes)
{
    const String type = stringAttribute(attributes, TypeAttribute);
    // The type is optional here, so an empty string becomes DT_INVALID directly instead of being
    // sent to the converter.
    const DimensionType dim =
        type.empty() ? DT_INVALID : FalagardXMLHelper::stringToDimensionType(type);
    // Two attributes with similar names have different jobs: type gives the DimensionType, while
    // propertyType says what kind of property is being read. The definition is looked up now, so
    // it must come earlier in the look.
    pushDimension(PropertyDim(stringAttribute(attributes, WidgetAttribute),
                              findDefinition(attributes), dim,
                              FalagardXMLHelper::stringToPropertyDimType(
                                  stringAttribute(attributes, PropertyTypeAttribute))));
}

// Sets the operator on the innermost dimension still open, which is the left-hand side. The
// dimension nested next to it becomes the operand when it closes. Outside any dimension the tag is
// ignored.
void Falagard_xmlHandler::elementDimOperatorStart(const XMLAttributes& attributes)
{
    if (!d_dimStack.empty())
        d_dimStack.back()->setDimensionOperator(FalagardXMLHelper::stringToDimensionOperator(
            stringAttribute(attributes, OperatorAttribute)));
}

// Sets both text and font on every call, so a Text tag that leaves out one attribute still writes
// that setting.
void Falagard_xmlHandler::elementTextStart(const XMLAttributes& attributes)
{
    if (!d_textcomponent)
        return;
    d_textcomponent->setText(stringAttribute(attributes, StringAttribute));
    d_textcomponent->setFont(stringAttribute(attributes, FontAttribute));
}

// Passes the property name as text, unlike the colour and format properties, which resolve to a
// definition. No lookup is made here, so the order of definitions in the look does not matter for
// this tag.
void Falagard_xmlHandler::elementTextPropertyStart(const XMLAttributes& attributes)
{
    if (d_textcomponent)
        d_textcomponent->setTextPropertySource(stringAttribute(attributes, NameAttribute));
}

void Falagard_xmlHandler::elementFontPropertyStart(const XMLAttributes& attributes)
{
    if (d_textcomponent)
        d_textcomponent->setFontPropertySource(stringAttribute(attributes, NameAttribute));
}

// Marks the source as a single colour. Its sibling below differs only in passing true, which marks
// a rectangle with separate corner colours.
void Falagard_xmlHandler::elementColourPropertyStart(const XMLAttributes& attributes)
{
    if (d_widgetlook)
        setColourSourceOnTarget(findDefinition(attributes), false);
}

void Falagard_xmlHandler::elementColourRectPropertyStart(const XMLAttributes& attributes)
{
    if (d_widgetlook)
        setColourSourceOnTarget(findDefinition(attributes), true);
}

// Resolves the definition once, then gives it to the first open component in the order frame,
// imagery, text, matching elementVertFormatStart.
void Falagard_xmlHandler::elementVertFormatPropertyStart(const XMLAttributes& attributes)
{
    if (!d_widgetlook)
        return;
    PropertyDefinitionBase* definition = findDefinition(attributes);
    if (d_framecomponent)
        d_framecomponent->setVertFormattingPropertySource(definition);
    else if (d_imagerycomponent)
        d_imagerycomponent->setVertFormattingPropertySource(definition);
    else if (d_textcomponent)
        d_textcomponent->setVertFormattingPropertySource(definition);
}

void Falagard_xmlHandler::elementHorzFormatPropertyStart(const XMLAttributes& attributes)
{
    if (!d_widgetlook)
        return;
    PropertyDefinitionBase* definition = findDefinition(attributes);
    if (d_framecomponent)
        d_framecomponent->setHorzFormattingPropertySource(definition);
    else if (d_imagerycomponent)
        d_imagerycomponent->setHorzFormattingPropertySource(definition);
    else if (d_textcomponent)
        d_textcomponent->setHorzFormattingPropertySource(definition);
}

// Has to appear between the start and end of an Area, because elementAreaEnd passes the area on
// and then clears d_area.
void Falagard_xmlHandler::elementAreaPropertyStart(const XMLAttributes& attributes)
{
    if (d_area)
        d_area->setAreaPropertySource(findDefinition(attributes));
}

// Mirrors elementImageStart: the type attribute is read just for a frame, to choose the part whose
// image comes from the property.
void Falagard_xmlHandler::elementImagePropertyStart(const XMLAttributes& attributes)
{
    if (d_imagerycomponent)
        d_imagerycomponent->setImagePropertySource(findDefinition(attributes));
    else if (d_framecomponent)
        d_framecomponent->setImageProperty(FalagardXMLHelper::stringToFrameImageComponent(
                                               stringAttribute(attributes, TypeAttribute)),
                                           findDefinition(attributes));
}

// A named area gets its contents from an Area nested inside it. elementAreaEnd fills it, and
// elementNamedAreaEnd then adds it to the look.
void Falagard_xmlHandler::elementNamedAreaStart(const XMLAttributes& attributes)
{
    if (!d_widgetlook || d_namedArea)
        return;
    d_namedArea = std::make_unique<NamedArea>(stringAttribute(attributes, NameAttribute));
    d_elementOpened = true;
}

// Adds the definition at the start tag, not at the end, so that the elements that follow in the
// look can find it by name.
void Falagard_xmlHandler::elementPropertyDefinitionStart(const XMLAttributes& attributes)
{
    if (!d_widgetlook)
        return;
    std::unique_ptr<PropertyDefinitionBase> definition = createDefinition(attributes);
    // The look receives a raw pointer, so something else has to own the object for as long as the
    // pointer is in use.
    d_widgetlook->addPropertyDefinition(definition.get());
    // This list is the owner while the look is being read. The move transfers the pointer without
    // relocating the object, so the address given to the look stays valid until
    // elementWidgetLookEnd passes ownership on.
    d_lookDefinitions.push_back(std::move(definition));
}

// Handed over as a temporary value and not kept in d_lookDefinitions. The three flags default to
// false, as they do in createDefinition.
void Falagard_xmlHandler::elementPropertyLinkDefinitionStart(const XMLAttributes& attributes)
{
    if (!d_widgetlook)
        return;
    d_widgetlook->addPropertyLinkDefinition(PropertyLinkDefinition(
        stringAttribute(attributes, NameAttribute), stringAttribute(attributes, WidgetAttribute),
        stringAttribute(attributes, TargetPropertyAttribute),
        stringAttribute(attributes, InitialValueAttribute),
        stringAttribute(attributes, PropertyTypeAttribute),
        attributes.getValueAsBool(RedrawOnWriteAttribute, false),
        attributes.getValueAsBool(LayoutOnWriteAttribute, false),
        attributes.getValueAsBool(CanScaleAttribute, false)));
}

void Falagard_xmlHandler::elementImageryRenderModeStart(const XMLAttributes& attributes)
{
    const ImageryRenderMode mode =
        FalagardXMLHelper::stringToImageryRenderMode(stringAttribute(attributes, ModeAttribute));
    // Two separate tests, not an else chain, so if both kinds of component are open, both receive
    // the mode. Text components are not affected.
    if (d_imagerycomponent)
        d_imagerycomponent->setRenderMode(mode);
    if (d_framecomponent)
        d_framecomponent->setRenderMode(mode);
}

// Passes the name as text without looking up a definition, and uses the same two separate tests as
// elementImageryRenderModeStart.
void Falagard_xmlHandler::elementImageryRenderModePropertyStart(const XMLAttributes& attributes)
{
    const String name = stringAttribute(attributes, NameAttribute);
    if (d_imagerycomponent)
        d_imagerycomponent->setRenderModePropertySource(name);
    if (d_framecomponent)
        d_framecomponent->setRenderModePropertySource(name);
}

// The top, centre and bottom colours exist just for text, so these tags do nothing unless a
// TextComponent is open. Each has a fixed form, parsed from hexadecimal, and a property form,
// resolved through findDefinition.
void Falagard_xmlHandler::elementTopColourStart(const XMLAttributes& attributes)
{
    if (d_textcomponent)
        d_textcomponent->setTopColour(hexAttribute(attributes, ColourAttribute));
}

void Falagard_xmlHandler::elementTopColourPropertyStart(const XMLAttributes& attributes)
{
    if (d_textcomponent)
        d_textcomponent->setTopColourPropertySource(findDefinition(attributes));
}

void Falagard_xmlHandler::elementCentreColourStart(const XMLAttributes& attributes)
{
    if (d_textcomponent)
        d_textcomponent->setCentreColour(hexAttribute(attributes, ColourAttribute));
}

void Falagard_xmlHandler::elementCentreColourPropertyStart(const XMLAttributes& attributes)
{
    if (d_textcomponent)
        d_textcomponent->setCentreColourPropertySource(findDefinition(attributes));
}

void Falagard_xmlHandler::elementBottomColourStart(const XMLAttributes& attributes)
{
    if (d_textcomponent)
        d_textcomponent->setBottomColour(hexAttribute(attributes, ColourAttribute));
}

void Falagard_xmlHandler::elementBottomColourPropertyStart(const XMLAttributes& attributes)
{
    if (d_textcomponent)
        d_textcomponent->setBottomColourPropertySource(findDefinition(attributes));
}

// The value is parsed as a string through PropertyHelper, so no default is given here for a
// missing attribute. elementUseTextShadowStart works the same way.
void Falagard_xmlHandler::elementUsePolychromeTextStart(const XMLAttributes& attributes)
{
    if (d_textcomponent)
        d_textcomponent->setUsePolychromeText(
            PropertyHelper::stringToBool(stringAttribute(attributes, ValueAttribute)));
}

// Stores the property name as text, unlike the three colour properties above, which store a
// definition pointer.
void Falagard_xmlHandler::elementUsePolychromeTextPropertyStart(const XMLAttributes& attributes)
{
    if (d_textcomponent)
        d_textcomponent->setUsePolychromeTextPropertySource(
            stringAttribute(attributes, NameAttribute));
}

void Falagard_xmlHandler::elementUseTextShadowStart(const XMLAttributes& attributes)
{
    if (d_textcomponent)
        d_textcomponent->setUseTextShadow(
            PropertyHelper::stringToBool(stringAttribute(attributes, ValueAttribute)));
}

void Falagard_xmlHandler::elementUseTextShadowPropertyStart(const XMLAttributes& attributes)
{
    if (d_textcomponent)
        d_textcomponent->setUseTextShadowPropertySource(stringAttribute(attributes, NameAttribute));
}

// ---- End handlers ---------------------------------------------------------------------------

void Falagard_xmlHandler::elementFalagardEnd()
{
}

// Publishes the finished look. By now its sections, states, children and areas have been added,
// because their end tags come before this one.
void Falagard_xmlHandler::elementWidgetLookEnd()
{
    if (!d_widgetlook)
        return;
    d_manager.addWidgetLook(*d_widgetlook);
    // The look was given raw pointers to these definitions, so they must outlive this handler's
    // list. Moving them to the manager hands over ownership; clearing the list without this step
    // would destroy them and leave those pointers dangling.
    for (auto& definition : d_lookDefinitions)
        d_manager.adoptPropertyDefinition(std::move(definition));
    d_lookDefinitions.clear();
    // Clearing the pointer lets the next WidgetLook start pass its guard. The list is emptied just
    // before, so definitions of one look are not handed over again with the next.
    d_widgetlook.reset();
}

// Adds the child after its properties, area and alignments have been set, then clears the member.
// Without the reset, the next Child in the look would be refused as nested, and its properties
// would go to this one.
void Falagard_xmlHandler::elementChildEnd()
{
    if (d_widgetlook && d_childcomponent)
        d_widgetlook->addWidgetComponent(*d_childcomponent);
    d_childcomponent.reset();
}

// The section is passed on complete, because its components were added at their own end tags. The
// local object is destroyed straight afterwards, so no later tag can change it through
// d_imagerysection.
void Falagard_xmlHandler::elementImagerySectionEnd()
{
    if (d_widgetlook && d_imagerysection)
        d_widgetlook->addImagerySection(*d_imagerysection);
    d_imagerysection.reset();
}

void Falagard_xmlHandler::elementStateImageryEnd()
{
    if (d_widgetlook && d_stateimagery)
        d_widgetlook->addStateSpecification(*d_stateimagery);
    d_stateimagery.reset();
}

// Layers go to the state in the order in which their end tags arrive, independent of their
// priority value.
void Falagard_xmlHandler::elementLayerEnd()
{
    if (d_stateimagery && d_layer)
        d_stateimagery->addLayer(*d_layer);
    d_layer.reset();
}

// Adds the reference after any colour overrides nested in it have been applied.
void Falagard_xmlHandler::elementSectionEnd()
{
    if (d_layer && d_section)
        d_layer->addSectionReference(*d_section);
    d_section.reset();
}

// The text and frame versions below follow the same steps: attach to the open section, then clear
// the member so that the next component of that kind can start.
void Falagard_xmlHandler::elementImageryComponentEnd()
{
    if (d_imagerysection && d_imagerycomponent)
        d_imagerysection->addImageryComponent(*d_imagerycomponent);
    d_imagerycomponent.reset();
}

void Falagard_xmlHandler::elementTextComponentEnd()
{
    if (d_imagerysection && d_textcomponent)
        d_imagerysection->addTextComponent(*d_textcomponent);
    d_textcomponent.reset();
}

void Falagard_xmlHandler::elementFrameComponentEnd()
{
    if (d_imagerysection && d_framecomponent)
        d_imagerysection->addFrameComponent(*d_framecomponent);
    d_framecomponent.reset();
}

void Falagard_xmlHandler::elementAreaEnd()
{
    if (!d_area)
        return;
    // The owner is chosen in a fixed order, and the first open one takes the area. It is still
    // open here, because end tags arrive in reverse order of their starts and the owner started
    // before the area.
    if (d_childcomponent)
        d_childcomponent->setComponentArea(*d_area);
    else if (d_framecomponent)
        d_framecomponent->setComponentArea(*d_area);
    else if (d_imagerycomponent)
        d_imagerycomponent->setComponentArea(*d_area);
    else if (d_textcomponent)
        d_textcomponent->setComponentArea(*d_area);
    else if (d_namedArea)
        d_namedArea->setArea(*d_area);
    // Cleared so that the next component can open an area of its own. Left set, it would make
    // elementAreaStart refuse every later Area.
    d_area.reset();
}

void Falagard_xmlHandler::elementNamedAreaEnd()
{
    if (d_widgetlook && d_namedArea)
        d_widgetlook->addNamedArea(*d_namedArea);
    d_namedArea.reset();
}

// Closes the innermost dimension and either attaches it to the one around it or, at the outermost
// level, stores it in the area. Take dimension A holding an operator and dimension B: A and B are
// pushed, B closes and becomes the operand of A, then A closes with the stack empty and is stored
// as the base dimension.
void Falagard_xmlHandler::elementAnyDimEnd()
{
    if (d_dimStack.empty())
        return;
    // Moved out before the pop, which would otherwise destroy the object. The local then keeps it
    // alive until the function returns, covering both uses below.
    const std::unique_ptr<BaseDim> popped = std::move(d_dimStack.back());
    d_dimStack.pop_back();
    if (!d_dimStack.empty())
    {
        // Another dimension is still open, so this one is part of its expression and is not a
        // result for the area by itself.
        d_dimStack.back()->setOperand(*popped);
        return;
    }
    // The type was set earlier by elementDimStart. With the value added, d_dimension is complete
    // and can be assigned, so this line has to come before the assignment.
    d_dimension.setBaseDimension(*popped);
    assignAreaDimension(d_dimension);
}
} // namespace CEGUI
