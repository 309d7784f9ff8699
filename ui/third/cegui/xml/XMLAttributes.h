#pragma once

#include "ui/third/cegui/base/String.h"

#include <utility>
#include <vector>

namespace CEGUI
{
/// The attributes of one XML element: name -> value pairs kept in the names' String order (hash,
/// then code points), with typed readers. A missing attribute yields the caller's default silently;
/// a value that does not convert is logged and yields the default.
class XMLAttributes
{
public:
    XMLAttributes() = default;
    /// A copy holds every value as a string of its own (no bytes of the original's parse).
    XMLAttributes(const XMLAttributes& other);
    XMLAttributes& operator=(const XMLAttributes& other);

    /// Sets `name` to `value` (replaces an existing value).
    void add(const String& name, const String& value);
    /// Sets `name` to the `size` bytes of UTF-8 at `text`, made into the value string when it
    /// is first read: the bytes must stay while these attributes are read (a parser's own
    /// buffer during the element's start).
    void addUtf8(const String& name, const char* text, size_t size);
    /// The UTF-8 bytes `addUtf8` gave `name` and their count, without making its string (the
    /// value reads the same); null when there is no such attribute or its value was given as a
    /// string.
    const char* findUtf8(const String& name, size_t& size) const;
    void remove(const String& name);
    /// Removes every attribute; the room stays for the next element's.
    void clear() { d_attrs.clear(); }
    bool exists(const String& name) const;

    size_t getCount() const { return d_attrs.size(); }
    /// The name at `index` in name order; throws InvalidRequestException out of range.
    const String& getName(size_t index) const;
    /// The value at `index` in name order; throws InvalidRequestException out of range.
    const String& getValue(size_t index) const;

    /// The value of `name`; a missing attribute logs and yields an empty String.
    const String& getValue(const String& name) const;
    const String& getValueAsString(const String& name, const String& def = String()) const;
    /// "true", "1", "True" / "false", "0", "False".
    bool getValueAsBool(const String& name, bool def = false) const;
    /// Stream extraction: leading blanks skipped, trailing text ignored ("12px" reads 12).
    int getValueAsInteger(const String& name, int def = 0) const;
    /// Stream extraction as for integers.
    float getValueAsFloat(const String& name, float def = 0.0f) const;

private:
    // A sorted vector: an element has a few attributes, and a parser that refills one set for
    // each element allocates nothing for them once it has room.
    struct Attribute
    {
        Attribute(const String& attributeName, const String& attributeValue)
            : name(attributeName), value(attributeValue)
        {
        }
        String name;
        /// The value; made from `utf8` on first need when that is not null.
        mutable String value;
        const char* utf8 = nullptr;
        size_t utf8Size = 0;
        mutable bool made = true;
    };
    using AttributeList = std::vector<Attribute>;

    /// Where `name` is, or where it would go.
    AttributeList::const_iterator lowerBound(const String& name) const;
    /// The attribute `name`, or null.
    const Attribute* find(const String& name) const;
    const Attribute& at(size_t index) const;
    /// The attribute's value, made from its bytes on first need.
    static const String& valueOf(const Attribute& attr);
    /// The attribute `name` holding `value` (and no bytes): the one there, replaced, or new.
    Attribute& set(const String& name, const String& value);
    static void logFailure(const char* reader, const String& name, const String& value,
                           const char* type);

    AttributeList d_attrs;
};
} // namespace CEGUI
