/*
 * Declares property objects that expose a tip's timing as text. They hold no tip's values
 * themselves: `get` and `set` work on the receiver passed in, so one object of each class can
 * serve every tip.
 */
#pragma once

#include "ui/third/cegui/property/Property.h"

namespace CEGUI
{
/// The properties of Tooltip windows.
namespace TooltipProperties
{
class HoverTime : public Property
{
public:
    HoverTime();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};

class DisplayTime : public Property
{
public:
    DisplayTime();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};

class FadeTime : public Property
{
public:
    FadeTime();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};

} // namespace TooltipProperties
} // namespace CEGUI
