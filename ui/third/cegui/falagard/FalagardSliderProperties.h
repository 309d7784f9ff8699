/*
 * Declares two text properties that read and write a slider renderer through the window they are
 * given. Neither class has fields of its own, so the setting itself stays with the renderer.
 */
#pragma once

#include "ui/third/cegui/property/Property.h"

namespace CEGUI
{
/// The properties of Slider windows.
namespace FalagardSliderProperties
{
class VerticalSlider : public Property
{
public:
    VerticalSlider();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};

class ReversedDirection : public Property
{
public:
    ReversedDirection();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};

} // namespace FalagardSliderProperties
} // namespace CEGUI
