#pragma once

#include "ui/third/cegui/property/Property.h"

namespace CEGUI
{
/// The properties of the tree's class table, in its order. Each reads and writes the `Tree` it
/// is given as "True"/"False"; any other receiver reads "" and ignores writes.
namespace TreeProperties
{
/// "TreeSort".
class Sort : public Property
{
public:
    Sort();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};

/// "TreeMultiSelect".
class MultiSelect : public Property
{
public:
    MultiSelect();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};

/// "TreeForceHorzScrollbar".
class ForceHorzScrollbar : public Property
{
public:
    ForceHorzScrollbar();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};

/// "TreeForceVertScrollbar".
class ForceVertScrollbar : public Property
{
public:
    ForceVertScrollbar();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};

/// "TreeItemTooltips".
class ItemTooltips : public Property
{
public:
    ItemTooltips();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};
} // namespace TreeProperties
} // namespace CEGUI
