/*
 * Finds properties by the hash of their name and forwards reads and writes to the shared property
 * object, passing this set as the receiver. Access by name goes through the virtual
 * `findProperty`, so a chain class that overrides it extends these operations to its class tables,
 * while removal touches the instance map alone. Failures are logged and answered with an empty or
 * false result instead of an error. Iteration keeps its position in a member cursor, which the
 * functions that shrink the instance map must keep valid.
 */
#include "ui/third/cegui/property/PropertySet.h"

#include "ui/third/cegui/base/LogRoute.h"
#include "ui/third/cegui/base/String.h"
#include "ui/third/cegui/property/Property.h"

#include <string>

namespace CEGUI
{
namespace
{
const char* const MSG_INVALID_PROPERTY = "The given Property object pointer is invalid.";

void logMissing(const String& name, const char* where)
{
    logThroughRoute(String("There is no Property named '") + name + "' available in the " + where +
                    ".");
}

String hashText(uint32 hash)
{
    return String(std::to_string(hash));
}

// A hash hit on a property of another name: logged once per lookup, never
// taken for the property asked for.
void logMismatch(const Property& found, const String& name, uint32 hash)
{
    const uint32 foundHash = found.getName().hash();
    const String detail = found.getName() + " hash val: " + hashText(foundHash) +
                          " In pro: " + name + " hash val: " + hashText(hash);
    // The lookup hash is also the key of the entry, so a difference here means that the property
    // is filed under a key that is not its own name's hash.
    if (foundHash != hash)
        logThroughRoute(String("Wrong hash val of pro key: ") + detail);
    if (found.getName() != name)
        logThroughRoute(String("Wrong name of pro: ") + detail);
}
} // namespace

// The cursor is initialised from the map, so `d_instanceMap` has to stay declared before
// `d_instanceCursor`.
PropertySet::PropertySet() : d_instanceCursor(d_instanceMap.end()), d_propertyReference(nullptr)
{
}

PropertySet::~PropertySet() = default;

size_t PropertySet::GetUsedBytes() const
{
    // Five instance properties give 72 + 12 * 5 = 132. The property objects and the reference
    // table belong to others and are not counted.
    return 72 + 12 * d_instanceMap.size();
}

Property* PropertySet::findProperty(const String& name) const
{
    const uint32 hash = name.hash();
    // The instance map comes first, so an object's own property hides one of the same name in the
    // reference table.
    for (const PropertyMap* table : {&d_instanceMap, d_propertyReference})
    {
        if (table == nullptr)
            continue;
        auto it = table->find(hash);
        if (it == table->end() || it->second == nullptr)
            continue;
        if (it->second->getName().hash() != hash || it->second->getName() != name)
        {
            logMismatch(*it->second, name, hash);
            // Another name rules out only this table's entry, and the search goes on to the next
            // table. If the names match, the entry is returned even though a hash mismatch was
            // logged.
            if (it->second->getName() != name)
                continue;
        }
        return it->second;
    }
    return nullptr;
}

void PropertySet::beginPropertyIteration()
{
    resetInstanceIteration();
}

Property* PropertySet::nextProperty()
{
    return nextInstanceProperty();
}

Property* PropertySet::nextInstanceProperty()
{
    if (d_instanceCursor == d_instanceMap.end())
        return nullptr;
    // The cursor has moved on before the property is returned, so the caller may remove that
    // property from the set and continue the walk.
    return (d_instanceCursor++)->second;
}

Property* PropertySet::findInTable(const PropertyMap& table, const String& name)
{
    auto it = table.find(name.hash());
    if (it == table.end() || it->second == nullptr || it->second->getName() != name)
        return nullptr;
    return it->second;
}

Property* PropertySet::findInstanceOrReference(const String& name) const
{
    if (Property* property = findInTable(d_instanceMap, name))
        return property;
    if (d_propertyReference != nullptr)
        return findInTable(*d_propertyReference, name);
    return nullptr;
}

void PropertySet::registerStaticProperty(Property* property, PropertyMap& table)
{
    if (property == nullptr)
    {
        logThroughRoute(MSG_INVALID_PROPERTY);
        return;
    }
    const uint32 hash = property->getName().hash();
    // `emplace` leaves an existing entry untouched, so `first` points either to the new entry or
    // to the one that was there before.
    auto inserted = table.emplace(hash, property);
    const Property* existing = inserted.first->second;
    // Registering the same name again is dropped without a message; only two different names under
    // one hash are reported.
    if (!inserted.second && existing != nullptr && existing->getName() != property->getName())
    {
        logThroughRoute(String("The Property named '") + property->getName() +
                        "' shares its name hash " + hashText(hash) + " with '" +
                        existing->getName() + "' and is not registered.");
    }
}

void PropertySet::addProperty(Property* property)
{
    if (property == nullptr)
    {
        logThroughRoute(MSG_INVALID_PROPERTY);
        return;
    }
    const String& name = property->getName();
    // In a chain class this lookup covers the class tables and the reference table as well, so a
    // property cannot be added under a name that any of them already provides.
    if (findProperty(name) != nullptr)
    {
        logThroughRoute(String("A Property named '") + name +
                        "' already exists in the PropertySet.");
        return;
    }
    auto inserted = d_instanceMap.emplace(name.hash(), property);
    // The lookup above found no property of this name, so a failed insert means that the key is
    // held by a different name with the same hash.
    if (!inserted.second)
    {
        logThroughRoute(String("The Property named '") + name + "' shares its name hash " +
                        hashText(name.hash()) + " with '" + inserted.first->second->getName() +
                        "' and is not registered.");
    }
}

void PropertySet::removeProperty(const String& name)
{
    auto it = d_instanceMap.find(name.hash());
    if (it != d_instanceMap.end() && it->second != nullptr && it->second->getName() == name)
    {
        // Erasing invalidates iterators to the erased entry only, so the cursor steps off it
        // first. With keys 3, 7 and 9 and the cursor at 7, removing the property under 7 leaves
        // the cursor at 9, and the iteration goes on from there.
        if (d_instanceCursor == it)
            ++d_instanceCursor;
        d_instanceMap.erase(it);
    }
}

void PropertySet::clearProperties()
{
    d_instanceMap.clear();
    // The cursor may have pointed at an erased entry; at the end, `nextInstanceProperty` returns
    // null until the iteration is restarted.
    d_instanceCursor = d_instanceMap.end();
}

bool PropertySet::isPropertyPresent(const String& name) const
{
    return findProperty(name) != nullptr;
}

String PropertySet::getPropertyHelp(const String& name) const
{
    if (const Property* property = findProperty(name))
        return property->getHelp();
    logMissing(name, "set");
    return String();
}

String PropertySet::getProperty(const String& name) const
{
    if (const Property* property = findProperty(name))
        return property->get(this);
    logMissing(name, "get");
    return String();
}

void PropertySet::setProperty(const String& name, const String& value)
{
    if (Property* property = findProperty(name))
    {
        property->set(this, value);
        return;
    }
    logMissing(name, "set");
}

bool PropertySet::isPropertyDefault(const String& name) const
{
    if (const Property* property = findProperty(name))
        return property->isDefault(this);
    logMissing(name, "set");
    return false;
}

String PropertySet::getPropertyDefault(const String& name) const
{
    if (const Property* property = findProperty(name))
        return property->getDefault(this);
    logMissing(name, "set");
    return String();
}

void PropertySet::setPropertyReference(const PropertyMap* table)
{
    if (d_propertyReference != nullptr)
    {
        logThroughRoute("Dumplicate property reference!.");
        return;
    }
    // Only the pointer is kept, so the table must outlive its use here or be detached with
    // `clearPropertyReference` first.
    d_propertyReference = table;
}

void PropertySet::copyPropertiesFrom(const PropertySet& source)
{
    // Walks this set's properties and reads each one from `source` through the same property
    // object, so a property that only `source` has is not copied. A setter called in the loop must
    // not start an iteration on a set that shares these cursors, as that would move this loop's
    // position.
    beginPropertyIteration();
    while (Property* property = nextProperty())
    {
        // A base class's property hidden by a derived one of the same name is
        // iterated too; setting it by name would overwrite the copied value
        // with the hidden one's.
        if (property->doesWriteXML() && findProperty(property->getName()) == property)
            setProperty(property->getName(), property->get(&source));
    }
}
} // namespace CEGUI
