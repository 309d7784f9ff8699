#pragma once

#include "ui/third/cegui/property/PropertySet.h"

#include <initializer_list>
#include <vector>

namespace CEGUI
{
/// A class's table of its static properties by name hash, with the class-wide iteration cursor.
/// Each class that declares properties defines one static object of it, built from its property
/// objects at program start (the first registration of a hash stays).
class PropertyInitializer
{
public:
    /// Registers `properties` in order.
    explicit PropertyInitializer(std::initializer_list<Property*> properties);
    PropertyInitializer(const PropertyInitializer&) = delete;
    PropertyInitializer& operator=(const PropertyInitializer&) = delete;

    /// The class's property of `name`, or null.
    Property* find(const String& name) const { return PropertySet::findInTable(d_table, name); }
    /// Moves the cursor to the first property.
    void begin() { d_cursor = d_table.begin(); }
    /// The property at the cursor, advancing it; null at the end.
    Property* next();
    /// True when the cursor is past the last property.
    bool atEnd() const { return d_cursor == d_table.end(); }
    /// The table.
    const PropertySet::PropertyMap& getTable() const { return d_table; }
    /// The properties in the order they were registered (the table itself is in hash order).
    const std::vector<Property*>& getRegistrationOrder() const { return d_registered; }

private:
    PropertySet::PropertyMap d_table;
    std::vector<Property*> d_registered;
    PropertySet::PropertyMap::const_iterator d_cursor;
};

/// Gives class `Derived` with direct base `Base` (a chain class) its property lookup and
/// iteration: `Derived`'s table first, then `Base`'s chain. `Derived` declares
/// `static PropertyInitializer d_propertyInitializer;` visible to this template.
template <typename Derived, typename Base> class PropertyChain : public Base
{
public:
    using Base::Base;

    /// `Derived`'s table, then the base chain.
    Property* findProperty(const String& name) const override
    {
        if (Property* property = Derived::d_propertyInitializer.find(name))
            return property;
        return Base::findProperty(name);
    }
    /// The base chain's start, then `Derived`'s cursor to its first property.
    void beginPropertyIteration() override
    {
        Base::beginPropertyIteration();
        Derived::d_propertyInitializer.begin();
    }
    /// `Derived`'s properties, then the base chain's.
    Property* nextProperty() override
    {
        if (Property* property = Derived::d_propertyInitializer.next())
            return property;
        return Base::nextProperty();
    }
};

/// The root of a chain (a window or a font class): lookup runs through the instance map, the
/// reference table and then `Derived`'s own table; iteration yields `Derived`'s table, then the
/// instance map (never the reference table). `Derived` declares
/// `static PropertyInitializer d_propertyInitializer;` visible to this template.
template <typename Derived> class PropertyChainRoot : public PropertySet
{
public:
    Property* findProperty(const String& name) const override
    {
        if (Property* property = findInstanceOrReference(name))
            return property;
        return Derived::d_propertyInitializer.find(name);
    }
    void beginPropertyIteration() override
    {
        Derived::d_propertyInitializer.begin();
        // Also here, so that a class with an empty table still walks its
        // instance properties from the start.
        resetInstanceIteration();
    }
    Property* nextProperty() override
    {
        PropertyInitializer& table = Derived::d_propertyInitializer;
        if (Property* property = table.next())
        {
            if (table.atEnd())
                resetInstanceIteration();
            return property;
        }
        return nextInstanceProperty();
    }
};
} // namespace CEGUI
