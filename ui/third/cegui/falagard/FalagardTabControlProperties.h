#pragma once

#include "ui/third/cegui/property/Property.h"

namespace CEGUI
{
/// The properties of TabControl windows.
namespace FalagardTabControlProperties
{
class TabButtonType : public Property
{
public:
    TabButtonType();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};

} // namespace FalagardTabControlProperties
} // namespace CEGUI
