#pragma once

#include "ui/third/cegui/property/Property.h"

namespace CEGUI
{
/// The properties of the item list's class table, in its order. Each reads and writes the
/// `ItemListBase` it is given; any other receiver reads "" and ignores writes.
namespace ItemListBaseProperties
{
/// "AutoResizeEnabled" ("True"/"False").
class AutoResizeEnabled : public Property
{
public:
    AutoResizeEnabled();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};

/// "SortEnabled" ("True"/"False").
class SortEnabled : public Property
{
public:
    SortEnabled();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};

/// "SortMode": "Ascending", "Descending" or "UserSort"; another text sets "Ascending".
class SortMode : public Property
{
public:
    SortMode();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};
} // namespace ItemListBaseProperties
} // namespace CEGUI
