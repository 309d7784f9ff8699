#pragma once

#include "ui/third/cegui/property/Property.h"

namespace CEGUI
{
/// The properties of the menu base's class table, in its order. Each reads and writes the
/// `MenuBase` it is given; any other receiver reads "" and ignores writes.
namespace MenuBaseProperties
{
/// "ItemSpacing": pixels between items, as a float.
class ItemSpacing : public Property
{
public:
    ItemSpacing();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};

/// "AllowMultiplePopups" ("True"/"False").
class AllowMultiplePopups : public Property
{
public:
    AllowMultiplePopups();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};
} // namespace MenuBaseProperties
} // namespace CEGUI
