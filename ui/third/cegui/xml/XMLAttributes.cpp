#include "ui/third/cegui/xml/XMLAttributes.h"

#include "ui/third/cegui/base/Exceptions.h"
#include "ui/third/cegui/base/LogRoute.h"

#include <iterator>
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

void XMLAttributes::add(const String& name, const String& value)
{
    d_attrs[name] = value;
}

void XMLAttributes::remove(const String& name)
{
    d_attrs.erase(name);
}

bool XMLAttributes::exists(const String& name) const
{
    return d_attrs.find(name) != d_attrs.end();
}

XMLAttributes::AttributeMap::const_iterator XMLAttributes::at(size_t index) const
{
    if (index >= d_attrs.size())
        throw InvalidRequestException(
            "XMLAttributes::getName - The specified index is out of range for this XMLAttributes "
            "block.");
    auto pos = d_attrs.begin();
    std::advance(pos, static_cast<std::ptrdiff_t>(index));
    return pos;
}

const String& XMLAttributes::getName(size_t index) const
{
    return at(index)->first;
}

const String& XMLAttributes::getValue(size_t index) const
{
    return at(index)->second;
}

const String& XMLAttributes::getValue(const String& name) const
{
    const auto pos = d_attrs.find(name);
    if (pos != d_attrs.end())
        return pos->second;
    logThroughRoute("XMLAttributes::getValue - no value exists for an attribute named '" + name +
                    "'.");
    static const String empty;
    return empty;
}

const String& XMLAttributes::getValueAsString(const String& name, const String& def) const
{
    const auto pos = d_attrs.find(name);
    return pos != d_attrs.end() ? pos->second : def;
}

bool XMLAttributes::getValueAsBool(const String& name, bool def) const
{
    const auto pos = d_attrs.find(name);
    if (pos == d_attrs.end())
        return def;
    const String& value = pos->second;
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
    const auto pos = d_attrs.find(name);
    if (pos == d_attrs.end())
        return def;
    int value = def;
    if (!xml_attributes::extractNumber(pos->second, value))
    {
        logFailure("XMLAttributes::getValueAsInteger", name, pos->second, "integer");
        return def;
    }
    return value;
}

float XMLAttributes::getValueAsFloat(const String& name, float def) const
{
    const auto pos = d_attrs.find(name);
    if (pos == d_attrs.end())
        return def;
    float value = def;
    if (!xml_attributes::extractNumber(pos->second, value))
    {
        logFailure("XMLAttributes::getValueAsFloat", name, pos->second, "float");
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
