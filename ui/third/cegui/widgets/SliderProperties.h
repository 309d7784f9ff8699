/*
 * Declares the string properties for a slider's value, click step and maximum.
 */
#pragma once

#include "ui/third/cegui/property/Property.h"

namespace CEGUI
{
/// The properties of Slider windows.
namespace SliderProperties
{
// May read back differently from what was written, because the slider clamps it.
class CurrentValue : public Property
{
public:
    CurrentValue();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};

// Also the amount the value moves per unit of wheel change.
class ClickStepSize : public Property
{
public:
    ClickStepSize();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};

// Write it before the current value when both are set.
class MaximumValue : public Property
{
public:
    MaximumValue();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};

} // namespace SliderProperties
} // namespace CEGUI
