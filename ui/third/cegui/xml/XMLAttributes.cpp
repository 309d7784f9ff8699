#include "ui/third/cegui/xml/XMLAttributes.h"

#include "ui/third/cegui/base/Exceptions.h"
#include "ui/third/cegui/base/LogRoute.h"

#include <algorithm>
#include <locale>
#include <sstream>

namespace CEGUI
{
namespace xml_attributes
{
// Stream extraction in the classic locale, whatever the process locale: "12px" reads 12.
template <typename Number> bool extractNumber(const String& text, Number& out)
{
    std::istringstream stream(text.c_str());
    stream.imbue(std::locale::classic());
    Number value{};
    stream >> value;
    if (stream.fail())
        return false;
    out = value;
    return true;
}
} // namespace xml_attributes

XMLAttributes::AttributeList::const_iterator XMLAttributes::lowerBound(const String& name) const
{
    return std::lower_bound(d_attrs.begin(), d_attrs.end(), name,
                            [](const Attribute& attr, const String& key)
                            { return attr.first.compare(key) < 0; });
}

const XMLAttributes::Attribute* XMLAttributes::find(const String& name) const
{
    // An element has a few attributes: their cached hashes are checked one by one.
    const uint32 hash = name.hash();
    for (const Attribute& attr : d_attrs)
    {
        if (attr.first.hash() == hash && attr.first.compare(name) == 0)
            return &attr;
    }
    return nullptr;
}

void XMLAttributes::add(const String& name, const String& value)
{
    const auto pos = d_attrs.begin() + (lowerBound(name) - d_attrs.cbegin());
    if (pos != d_attrs.end() && pos->first.compare(name) == 0)
        pos->second = value;
    else
        d_attrs.emplace(pos, name, value);
}

void XMLAttributes::remove(const String& name)
{
    if (const Attribute* attr = find(name))
        d_attrs.erase(d_attrs.begin() + (attr - d_attrs.data()));
}

bool XMLAttributes::exists(const String& name) const
{
    return find(name) != nullptr;
}

const XMLAttributes::Attribute& XMLAttributes::at(size_t index) const
{
    if (index >= d_attrs.size())
        throw InvalidRequestException(
            "XMLAttributes::getName - The specified index is out of range for this XMLAttributes "
            "block.");
    return d_attrs[index];
}

const String& XMLAttributes::getName(size_t index) const
{
    return at(index).first;
}

const String& XMLAttributes::getValue(size_t index) const
{
    return at(index).second;
}

const String& XMLAttributes::getValue(const String& name) const
{
    if (const Attribute* attr = find(name))
        return attr->second;
    logThroughRoute("XMLAttributes::getValue - no value exists for an attribute named '" + name +
                    "'.");
    static const String empty;
    return empty;
}

const String& XMLAttributes::getValueAsString(const String& name, const String& def) const
{
    const Attribute* attr = find(name);
    return attr ? attr->second : def;
}

bool XMLAttributes::getValueAsBool(const String& name, bool def) const
{
    const Attribute* attr = find(name);
    if (!attr)
        return def;
    const String& value = attr->second;
    if (value == "true" || value == "1" || value == "True")
        return true;
    if (value == "false" || value == "0" || value == "False")
        return false;
    // The bool reader has always reported under the integer reader's name.
    logFailure("XMLAttributes::getValueAsInteger", name, value, "bool");
    return def;
}

int XMLAttributes::getValueAsInteger(const String& name, int def) const
{
    const Attribute* attr = find(name);
    if (!attr)
        return def;
    int value = def;
    if (!xml_attributes::extractNumber(attr->second, value))
    {
        logFailure("XMLAttributes::getValueAsInteger", name, attr->second, "integer");
        return def;
    }
    return value;
}

float XMLAttributes::getValueAsFloat(const String& name, float def) const
{
    const Attribute* attr = find(name);
    if (!attr)
        return def;
    float value = def;
    if (!xml_attributes::extractNumber(attr->second, value))
    {
        logFailure("XMLAttributes::getValueAsFloat", name, attr->second, "float");
        return def;
    }
    return value;
}

void XMLAttributes::logFailure(const char* reader, const String& name, const String& value,
                               const char* type)
{
    logThroughRoute(String(reader) + " - failed to convert attribute '" + name + "' with value '" +
                    value + "' to " + type + ".");
}
} // namespace CEGUI
