/*
 * Keeps an element's attributes in a vector sorted by name, each name once, and turns raw text
 * into a String only when a value is read. Writers go through set, which keeps the order; readers
 * go through find and valueOf. Text given to addUtf8 is not copied, so it must outlive its use
 * here. The typed readers return the caller's default for a missing attribute, and also, after
 * logging, for one that does not convert.
 */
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
    // Leaves `out` untouched on failure. A number too large for the type fails too, such as
    // 99999999999 for a 32-bit int.
    if (stream.fail())
        return false;
    out = value;
    return true;
}
} // namespace xml_attributes

XMLAttributes::AttributeList::const_iterator XMLAttributes::lowerBound(const String& name) const
{
    // Gives the position of the name or, if absent, the place where inserting it keeps the order.
    return std::lower_bound(d_attrs.begin(), d_attrs.end(), name,
                            [](const Attribute& attr, const String& key)
                            { return attr.name.compare(key) < 0; });
}

const XMLAttributes::Attribute* XMLAttributes::find(const String& name) const
{
    // An element has a few attributes: their cached hashes are checked one by one.
    const uint32 hash = name.hash();
    for (const Attribute& attr : d_attrs)
    {
        // Different names can share a hash, so a match is confirmed by comparing the text.
        if (attr.name.hash() == hash && attr.name.compare(name) == 0)
            return &attr;
    }
    return nullptr;
}

XMLAttributes::XMLAttributes(const XMLAttributes& other) : d_attrs(other.d_attrs)
{
    for (size_t i = 0; i < d_attrs.size(); ++i)
    {
        // The copy gets finished Strings and no raw pointers, so it can outlive the parsed text;
        // findUtf8 finds nothing in it.
        d_attrs[i].value = valueOf(other.d_attrs[i]);
        d_attrs[i].utf8 = nullptr;
        d_attrs[i].utf8Size = 0;
        d_attrs[i].made = true;
    }
}

XMLAttributes& XMLAttributes::operator=(const XMLAttributes& other)
{
    if (this != &other)
    {
        // Copying into a temporary first leaves this set unchanged if the copy throws.
        XMLAttributes copy(other);
        d_attrs.swap(copy.d_attrs);
    }
    return *this;
}

const String& XMLAttributes::valueOf(const Attribute& attr)
{
    // Changes the cached value even through a const set, so concurrent readers need outside
    // locking.
    if (!attr.made)
    {
        attr.value = String(reinterpret_cast<const utf8*>(attr.utf8), attr.utf8Size);
        attr.made = true;
    }
    return attr.value;
}

XMLAttributes::Attribute& XMLAttributes::set(const String& name, const String& value)
{
    const auto pos = d_attrs.begin() + (lowerBound(name) - d_attrs.cbegin());
    // An existing name is overwritten, so the last value wins. A new one goes in at the found
    // place: "b" lands between "a" and "c".
    if (pos != d_attrs.end() && pos->name.compare(name) == 0)
    {
        pos->value = value;
        // Stale raw text would otherwise still be returned by findUtf8.
        pos->utf8 = nullptr;
        pos->utf8Size = 0;
        pos->made = true;
        return *pos;
    }
    return *d_attrs.emplace(pos, name, value);
}

void XMLAttributes::add(const String& name, const String& value)
{
    set(name, value);
}

void XMLAttributes::addUtf8(const String& name, const char* text, size_t size)
{
    Attribute& attr = set(name, String());
    attr.utf8 = text;
    attr.utf8Size = size;
    // Set last, because set() marks the empty placeholder as finished.
    attr.made = false;
}

const char* XMLAttributes::findUtf8(const String& name, size_t& size) const
{
    const Attribute* attr = find(name);
    // Values added as Strings have no raw text and also give null; `size` is then left unwritten.
    if (!attr || !attr->utf8)
        return nullptr;
    size = attr->utf8Size;
    return attr->utf8;
}

void XMLAttributes::remove(const String& name)
{
    // find returns a pointer into the vector, so subtracting data() gives the index. A missing
    // name is ignored.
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
    // Indices follow name order, not the order of adding, and shift when attributes are added or
    // removed.
    return d_attrs[index];
}

const String& XMLAttributes::getName(size_t index) const
{
    return at(index).name;
}

const String& XMLAttributes::getValue(size_t index) const
{
    return valueOf(at(index));
}

const String& XMLAttributes::getValue(const String& name) const
{
    if (const Attribute* attr = find(name))
        return valueOf(*attr);
    logThroughRoute("XMLAttributes::getValue - no value exists for an attribute named '" + name +
                    "'.");
    // Static because the caller receives a reference that must outlive this call.
    static const String empty;
    return empty;
}

const String& XMLAttributes::getValueAsString(const String& name, const String& def) const
{
    const Attribute* attr = find(name);
    // `def` comes back by reference, so a temporary passed for it must not be used after the
    // calling expression.
    return attr ? valueOf(*attr) : def;
}

bool XMLAttributes::getValueAsBool(const String& name, bool def) const
{
    const Attribute* attr = find(name);
    if (!attr)
        return def;
    const String& value = valueOf(*attr);
    // Only these exact spellings count: "TRUE" is logged and gives the default.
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
    // Reading stops at the first character that does not fit, so "3.7" gives 3 without a log
    // entry.
    if (!xml_attributes::extractNumber(valueOf(*attr), value))
    {
        logFailure("XMLAttributes::getValueAsInteger", name, valueOf(*attr), "integer");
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
    // The decimal mark is a point in every process locale; "1,5" reads as 1.
    if (!xml_attributes::extractNumber(valueOf(*attr), value))
    {
        logFailure("XMLAttributes::getValueAsFloat", name, valueOf(*attr), "float");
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
