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
    /// Sets `name` to `value` (replaces an existing value).
    void add(const String& name, const String& value);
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
    using Attribute = std::pair<String, String>;
    using AttributeList = std::vector<Attribute>;

    /// Where `name` is, or where it would go.
    AttributeList::const_iterator lowerBound(const String& name) const;
    /// The attribute `name`, or null.
    const Attribute* find(const String& name) const;
    const Attribute& at(size_t index) const;
    static void logFailure(const char* reader, const String& name, const String& value,
                           const char* type);

    AttributeList d_attrs;
};
} // namespace CEGUI
