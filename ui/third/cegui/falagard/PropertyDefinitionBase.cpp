/*
 * Carries what the look's property definitions share: the effects of a write on the window, and
 * the XML form. The value itself is not handled here; a derived class stores it first and then
 * calls this set, so that the layout and redraw work with the new value.
 */
#include "ui/third/cegui/falagard/PropertyDefinitionBase.h"

#include "ui/third/cegui/window/Window.h"
#include "ui/third/cegui/xml/XMLSerializer.h"

namespace CEGUI
{
const char* const PropertyDefinitionBase::DefinitionHelp =
    "Falagard custom property definition - gets/sets a named user string.";

PropertyDefinitionBase::PropertyDefinitionBase(const String& name, const String& initialValue,
                                               const String& propertyType, bool redrawOnWrite,
                                               bool layoutOnWrite, bool scaleOnLoad,
                                               const String& help)
    : Property(name, help, propertyType, initialValue, true, scaleOnLoad),
      d_writeCausesRedraw(redrawOnWrite), d_writeCausesLayout(layoutOnWrite)
{
}

PropertyDefinitionBase::~PropertyDefinitionBase() = default;

// The text is ignored. The receiver is cast without a check, so it must be a Window or null.
void PropertyDefinitionBase::set(PropertyReceiver* receiver, const String&)
{
    Window* window = static_cast<Window*>(receiver);
    if (!window)
        return;
    // Children are placed first, so the redraw sees the new layout.
    if (d_writeCausesLayout)
        window->performChildWindowLayout();
    if (d_writeCausesRedraw)
        window->invalidateWithFlags(Window::RR_CONTENT);
}

void PropertyDefinitionBase::writeXMLToStream(XMLSerializer& xml_stream) const
{
    // The order matters: the derived class opens the element, and attributes can only be added
    // until the tag is closed.
    writeXMLElementType(xml_stream);
    writeXMLAttributes(xml_stream);
    xml_stream.closeTag();
}

void PropertyDefinitionBase::clearValue(Window*) const
{
}

void PropertyDefinitionBase::writeXMLAttributes(XMLSerializer& xml_stream) const
{
    xml_stream.attribute("name", d_name);
    // An empty default is left out, as are flags that are off.
    if (!d_default.empty())
        xml_stream.attribute("initialValue", d_default);
    if (d_writeCausesRedraw)
        xml_stream.attribute("redrawOnWrite", "true");
    if (d_writeCausesLayout)
        xml_stream.attribute("layoutOnWrite", "true");
}
} // namespace CEGUI
