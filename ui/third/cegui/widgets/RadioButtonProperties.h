#pragma once

#include "ui/third/cegui/property/Property.h"

namespace CEGUI
{
/// The properties of radio buttons (the class table of RadioButton).
namespace RadioButtonProperties
{
/// "RadioGroupID": the group id as an unsigned number; setting it is `setGroupID`.
class GroupID : public Property
{
public:
    GroupID();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};
} // namespace RadioButtonProperties
} // namespace CEGUI
