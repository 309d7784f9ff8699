/*
 * Turns a scheme file into a Scheme object that records what to load; no listed resource is loaded
 * here. The whole parse happens inside the constructor: the parser calls back into elementStart,
 * which creates the Scheme at "GUIScheme" and appends later elements to its lists in file order.
 * Once construction has finished, releaseObject hands the result to the caller.
 */
#include "ui/third/cegui/scheme/Scheme_xmlHandler.h"

#include "ui/third/cegui/base/Exceptions.h"
#include "ui/third/cegui/base/LoadScaleScope.h"
#include "ui/third/cegui/resource/DefaultResourceGroups.h"
#include "ui/third/cegui/scheme/Scheme.h"
#include "ui/third/cegui/system/System.h"
#include "ui/third/cegui/xml/XMLAttributes.h"
#include "ui/third/cegui/xml/XMLParser.h"

namespace CEGUI
{
namespace
{
// The values fill LoadableUIElement in its declared order: name, filename, resourceGroup.
// Reordering those fields would mix them up without a compile error.
Scheme::LoadableUIElement loadable(const XMLAttributes& attributes)
{
    return {attributes.getValueAsString("Name"), attributes.getValueAsString("Filename"),
            attributes.getValueAsString("ResourceGroup")};
}
} // namespace

Scheme_xmlHandler::Scheme_xmlHandler(const String& filename, const String& resourceGroup)
{
    System* system = System::getSingletonPtr();
    // Both the parser and the scale come from the System, so this check has to precede their use.
    if (!system || !system->getXMLParser())
        throw InvalidRequestException("Scheme_xmlHandler: a scheme needs the UI system.");
    // Cleared again however the parse ends.
    const LoadScaleScope scale(&system->getSystemScaleValue());
    // The handler passes itself on while still under construction. That works because d_scheme is
    // already initialised and virtual calls reach this class's elementStart; an override in a
    // derived class would not be called.
    system->getXMLParser()->parseXMLFile(
        *this, filename, "GUIScheme.xsd",
        DefaultResourceGroups::resolve(DefaultResourceGroups::Scheme, resourceGroup));
}

// Defined here because the header only forward-declares Scheme, and unique_ptr needs the complete
// type to delete it.
Scheme_xmlHandler::~Scheme_xmlHandler() = default;

void Scheme_xmlHandler::elementStart(const String& element, const XMLAttributes& attributes)
{
    // This test comes first because it creates the scheme. Branches that use d_scheme must stay
    // below the null test that follows. A name matching no branch is ignored.
    if (element == "GUIScheme")
        elementGUISchemeStart(attributes);
    // Everything else belongs to a scheme; before "GUIScheme" there is none to hold it.
    else if (!d_scheme)
        return;
    else if (element == "Imageset")
        d_scheme->d_imagesets.push_back(loadable(attributes));
    else if (element == "ImagesetFromImage")
        d_scheme->d_imagesetsFromImages.push_back(loadable(attributes));
    else if (element == "Font")
        d_scheme->d_fonts.push_back(loadable(attributes));
    else if (element == "LookNFeel")
        d_scheme->d_looknfeels.push_back(loadable(attributes));
    else if (element == "SoundEffects")
        d_scheme->d_soundEffects.push_back(loadable(attributes));
    else if (element == "WindowSet")
        elementWindowSetStart(attributes);
    else if (element == "WindowFactory")
        elementWindowFactoryStart(attributes);
    else if (element == "WindowRendererSet")
        elementWindowRendererSetStart(attributes);
    else if (element == "WindowRendererFactory")
        elementWindowRendererFactoryStart(attributes);
    else if (element == "WindowAlias")
        elementWindowAliasStart(attributes);
    else if (element == "FalagardMapping")
        elementFalagardMappingStart(attributes);
}

void Scheme_xmlHandler::elementGUISchemeStart(const XMLAttributes& attributes)
{
    // A second "GUIScheme" replaces the scheme read so far, together with its lists.
    d_scheme = std::make_unique<Scheme>(attributes.getValueAsString("Name"));
}

void Scheme_xmlHandler::elementWindowSetStart(const XMLAttributes& attributes)
{
    d_scheme->d_widgetModules.push_back({attributes.getValueAsString("Filename"), {}});
}

void Scheme_xmlHandler::elementWindowFactoryStart(const XMLAttributes& attributes)
{
    // A factory name outside a set has no set to join.
    if (!d_scheme->d_widgetModules.empty())
        d_scheme->d_widgetModules.back().factories.push_back(attributes.getValueAsString("Name"));
}

void Scheme_xmlHandler::elementWindowRendererSetStart(const XMLAttributes& attributes)
{
    // The set starts with no factories. If none follow, the empty list later makes Scheme register
    // all factories of the module.
    d_scheme->d_windowRendererModules.push_back({attributes.getValueAsString("Filename"), {}});
}

void Scheme_xmlHandler::elementWindowRendererFactoryStart(const XMLAttributes& attributes)
{
    // The name joins the latest set. Set "A", factories "X" and "Y", then set "B" gives A {X, Y}
    // and B {}.
    if (!d_scheme->d_windowRendererModules.empty())
        d_scheme->d_windowRendererModules.back().factories.push_back(
            attributes.getValueAsString("Name"));
}

void Scheme_xmlHandler::elementWindowAliasStart(const XMLAttributes& attributes)
{
    d_scheme->d_aliasMappings.push_back(
        {attributes.getValueAsString("Alias"), attributes.getValueAsString("Target")});
}

void Scheme_xmlHandler::elementFalagardMappingStart(const XMLAttributes& attributes)
{
    // The order follows the fields of FalagardMapping: windowName, targetName, rendererName,
    // lookName, lookNameAfter.
    d_scheme->d_falagardMappings.push_back(
        {attributes.getValueAsString("WindowType"), attributes.getValueAsString("TargetType"),
         attributes.getValueAsString("Renderer"), attributes.getValueAsString("LookNFeel"),
         attributes.getValueAsString("LookNFeelAfter")});
}
} // namespace CEGUI
