#pragma once

#include "ui/third/cegui/property/Property.h"

namespace CEGUI
{
/// The properties of the item entry's class table, in its order. Each reads and writes the
/// `ItemEntry` it is given as "True"/"False"; any other receiver reads "" and ignores writes.
namespace ItemEntryProperties
{
/// "Selectable".
class Selectable : public Property
{
public:
    Selectable();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};

/// "ItemEntrySelected".
class Selected : public Property
{
public:
    Selected();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};
} // namespace ItemEntryProperties
} // namespace CEGUI
