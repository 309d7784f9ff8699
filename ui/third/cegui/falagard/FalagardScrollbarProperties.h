#pragma once

#include "ui/third/cegui/property/Property.h"

namespace CEGUI
{
/// The properties the scroll-bar renderer adds to its window.
namespace FalagardScrollbarProperties
{
class VerticalScrollbar : public Property
{
public:
    VerticalScrollbar();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};
} // namespace FalagardScrollbarProperties
} // namespace CEGUI
