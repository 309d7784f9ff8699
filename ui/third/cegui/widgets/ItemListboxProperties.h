#pragma once

#include "ui/third/cegui/property/Property.h"

namespace CEGUI
{
/// The properties of ItemListbox windows.
namespace ItemListboxProperties
{
class MultiSelect : public Property
{
public:
    MultiSelect();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};

} // namespace ItemListboxProperties
} // namespace CEGUI
