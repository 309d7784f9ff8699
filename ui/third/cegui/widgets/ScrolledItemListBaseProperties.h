/*
 * Declares the two string properties that force a list's scroll bars to show.
 */
#pragma once

#include "ui/third/cegui/property/Property.h"

namespace CEGUI
{
/// The properties of ScrolledItemListBase windows.
namespace ScrolledItemListBaseProperties
{
// "False" does not hide the bar; it leaves the choice to whether the items fit in height.
class ForceVertScrollbar : public Property
{
public:
    ForceVertScrollbar();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};

// The same rule for the width of the items.
class ForceHorzScrollbar : public Property
{
public:
    ForceHorzScrollbar();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};

} // namespace ScrolledItemListBaseProperties
} // namespace CEGUI
