#pragma once

#include "ui/third/cegui/base/String.h"

#include <map>

namespace CEGUI
{
/// The attributes of one XML element: a map name -> value in the names' String order (hash,
/// then code points), with typed readers. A missing attribute yields the caller's default silently;
/// a value that does not convert is logged and yields the default.
class XMLAttributes
{
public:
    /// Sets `name` to `value` (replaces an existing value).
    void add(const String& name, const String& value);
    void remove(const String& name);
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
    struct NameOrder
    {
        bool operator()(const String& a, const String& b) const { return a.compare(b) < 0; }
    };
    using AttributeMap = std::map<String, String, NameOrder>;

    AttributeMap::const_iterator at(size_t index) const;
    static void logFailure(const char* reader, const String& name, const String& value,
                           const char* type);

    AttributeMap d_attrs;
};
} // namespace CEGUI
