#pragma once

#include "ui/third/cegui/base/Base.h"
#include "ui/third/cegui/property/PropertyReceiver.h"

#include <cstddef>
#include <map>

namespace CEGUI
{
class Property;
class String;

/// A receiver whose properties are found by name hash. Its own store is a small instance map
/// (properties added to this one object, not owned) and an optional reference table owned
/// elsewhere (a look's definitions). Classes that declare properties add class tables in front
/// through `PropertyChain`/`PropertyChainRoot`. A hash hit counts only when the name matches too:
/// two names that share a hash are different properties. UI thread only; the iteration cursors
/// are shared class-wide, so one object of a class chain is iterated at a time.
class PropertySet : public PropertyReceiver
{
public:
    /// Properties by 32-bit name hash, in ascending hash order.
    using PropertyMap = std::map<uint32, Property*>;

    PropertySet();
    ~PropertySet() override;

    /// Memory estimate: 72 + 12 per instance property.
    virtual size_t GetUsedBytes() const;
    /// The instance map, then the reference table; logs an entry whose key and name disagree.
    virtual Property* findProperty(const String& name) const;
    /// Starts an iteration over the instance map.
    virtual void beginPropertyIteration();
    /// The next property of the iteration, or null at the end.
    virtual Property* nextProperty();

    /// Adds `property` to this object unless a property of its name exists anywhere in the chain
    /// (logged); a null property is logged.
    void addProperty(Property* property);
    /// Removes the instance property of `name`, if any.
    void removeProperty(const String& name);
    /// Removes every instance property.
    void clearProperties();
    /// True when `findProperty` finds `name`; logs nothing.
    bool isPropertyPresent(const String& name) const;
    /// The property's help text; "" (logged) when missing.
    String getPropertyHelp(const String& name) const;
    /// The property's value; "" (logged) when missing.
    String getProperty(const String& name) const;
    /// Sets the property's value; logged and nothing set when missing.
    void setProperty(const String& name, const String& value);
    /// True when the property holds its default; false (logged) when missing.
    bool isPropertyDefault(const String& name) const;
    /// The property's default; "" (logged) when missing.
    String getPropertyDefault(const String& name) const;
    /// Sets the reference table once; a second call is logged and keeps the first.
    void setPropertyReference(const PropertyMap* table);
    /// The reference table, or null.
    const PropertyMap* getPropertyReference() const { return d_propertyReference; }
    /// Forgets the reference table, so that another may be set.
    void clearPropertyReference() { d_propertyReference = nullptr; }
    /// Sets each of this set's properties that are written to XML to its value in `source` (an
    /// object of the same class); properties hidden by a derived one of the same name are skipped.
    void copyPropertiesFrom(const PropertySet& source);

    /// Enters `property` in `table` under its name hash unless the hash is taken (the first one
    /// stays; a different name under the same hash is logged). A null property is logged.
    static void registerStaticProperty(Property* property, PropertyMap& table);
    /// The property of `name` in `table`: a hash hit whose name matches, else null.
    static Property* findInTable(const PropertyMap& table, const String& name);

protected:
    /// The instance map, then the reference table, silently.
    Property* findInstanceOrReference(const String& name) const;
    /// Moves the instance cursor to the start of the instance map.
    void resetInstanceIteration() { d_instanceCursor = d_instanceMap.begin(); }
    /// The next instance property, or null.
    Property* nextInstanceProperty();

    PropertyMap d_instanceMap;
    PropertyMap::const_iterator d_instanceCursor;
    const PropertyMap* d_propertyReference;
};
} // namespace CEGUI
