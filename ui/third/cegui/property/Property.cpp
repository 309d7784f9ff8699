/*
 * Implements what a property does on top of the pure virtual `get`: the default test and the XML
 * output both obtain the receiver's value as text through it, so a derived class only supplies the
 * access. The data-type names at the end are function-local statics, built on the first call, so
 * static property objects in other source files can use them during their own construction,
 * whatever the initialisation order.
 */
#include "ui/third/cegui/property/Property.h"

#include "ui/third/cegui/xml/XMLSerializer.h"

namespace CEGUI
{
Property::Property(const String& name, const String& help, const String& dataType,
                   const String& defaultValue, bool writesXML, bool scaleOnLoad)
    : d_name(name), d_help(help), d_default(defaultValue), d_dataType(dataType),
      d_writeXML(writesXML), d_scaleOnLoad(scaleOnLoad)
{
}

Property::~Property() = default;

bool Property::isDefault(const PropertyReceiver* receiver) const
{
    // Compares texts, not values: "1.0" against a default of "1" counts as not default.
    return get(receiver) == d_default;
}

String Property::getDefault(const PropertyReceiver*) const
{
    return d_default;
}

void Property::writeXMLToStream(const PropertyReceiver* receiver, XMLSerializer& xml_stream) const
{
    if (!d_writeXML)
        return;
    xml_stream.openTag("Property").attribute("Name", d_name);
    const String value = get(receiver);
    // A line feed would not survive an attribute: such values go in as text.
    if (value.find(static_cast<utf32>('\n')) != String::npos)
        xml_stream.text(value);
    else
        xml_stream.attribute("Value", value);
    xml_stream.closeTag();
}

size_t Property::GetUsedBytes() const
{
    // Asks each text for its own size, so the estimate grows with long help texts.
    return d_name.GetUsedBytes() + d_help.GetUsedBytes() + d_default.GetUsedBytes() +
           d_dataType.GetUsedBytes() + 16;
}

const String& PropertyDataType::image()
{
    static const String name("image");
    return name;
}

const String& PropertyDataType::colorRect()
{
    static const String name("colorrect");
    return name;
}

const String& PropertyDataType::color()
{
    static const String name("color");
    return name;
}

const String& PropertyDataType::urect()
{
    static const String name("urect");
    return name;
}

const String& PropertyDataType::uvector2()
{
    static const String name("uvector2");
    return name;
}

const String& PropertyDataType::floatType()
{
    static const String name("float");
    return name;
}
} // namespace CEGUI
