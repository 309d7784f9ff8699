#pragma once

#include "ui/third/cegui/property/Property.h"

namespace CEGUI
{
/// The properties of the list box's class table, in its order (a drop list has them too). Each
/// reads and writes the `Listbox` it is given as "True"/"False"; any other receiver reads "" and
/// ignores writes.
namespace ListboxProperties
{
/// "ListboxSort".
class Sort : public Property
{
public:
    Sort();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};

/// "ListBoxMultiSelect".
class MultiSelect : public Property
{
public:
    MultiSelect();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};

/// "ListForceHorzScrollbar".
class ForceHorzScrollbar : public Property
{
public:
    ForceHorzScrollbar();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};

/// "ListForceVertScrollbar".
class ForceVertScrollbar : public Property
{
public:
    ForceVertScrollbar();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};

/// "ListboxItemTooltips".
class ItemTooltips : public Property
{
public:
    ItemTooltips();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};
} // namespace ListboxProperties
} // namespace CEGUI
