#pragma once

#include "ui/third/cegui/base/String.h"
#include "ui/third/cegui/property/PropertyReceiver.h"

#include <cstddef>

namespace CEGUI
{
class XMLSerializer;

/// One named value of a class of receivers, read and written as text. A property object is
/// static and shared by every receiver of its class; `get` and `set` work on the receiver passed.
/// Besides help and default texts it names its data type ("bool", "float", "int", "uint",
/// "string", "image", "color", "colorrect", "udim", "uvector2", "urect", "vector2", "vector3",
/// "soundeffect") and whether a "float" value is scaled while a UI file loads.
class Property
{
public:
    Property(const String& name, const String& help, const String& dataType,
             const String& defaultValue = "", bool writesXML = true, bool scaleOnLoad = false);
    virtual ~Property();

    /// The value of `receiver` as text.
    virtual String get(const PropertyReceiver* receiver) const = 0;
    /// Sets the value of `receiver` from `value`.
    virtual void set(PropertyReceiver* receiver, const String& value) = 0;
    /// True when `get` equals the default text (String equality).
    virtual bool isDefault(const PropertyReceiver* receiver) const;
    /// The default text.
    virtual String getDefault(const PropertyReceiver* receiver) const;
    /// With the write flag, a "Property" element with "Name" and the value: in "Value", or as the
    /// element's text when it holds a line feed.
    virtual void writeXMLToStream(const PropertyReceiver* receiver,
                                  XMLSerializer& xml_stream) const;
    /// Memory estimate: the four texts plus 16.
    virtual size_t GetUsedBytes() const;

    const String& getName() const { return d_name; }
    const String& getHelp() const { return d_help; }
    const String& getDataType() const { return d_dataType; }
    /// True when the property is written to XML and copied between windows.
    bool doesWriteXML() const { return d_writeXML; }
    /// True when a "float" value is scaled while a UI file loads.
    bool isScaleOnLoad() const { return d_scaleOnLoad; }

protected:
    String d_name;
    String d_help;
    String d_default;
    String d_dataType;
    bool d_writeXML;
    bool d_scaleOnLoad;
};

/// The data-type names that the UI file loaders compare a property's data type with.
struct PropertyDataType
{
    static const String& image();
    static const String& colorRect();
    static const String& color();
    static const String& urect();
    static const String& uvector2();
    static const String& floatType();
};
} // namespace CEGUI
