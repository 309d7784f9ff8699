/*
 * Exposes the UI effect records of a window as text properties. Each property object keeps the
 * index of one record and goes through the window on each call: reads look the record up and turn
 * one field into text, writes parse the text and hand it with the index to the window's setter. No
 * pointer to a record is kept between calls, so the window stays free to change its list. A read
 * of a missing record answers with a default, while writes leave the handling of the index to the
 * window.
 */
#include "ui/third/cegui/window/UIEffectProperties.h"

#include "ui/third/cegui/base/PropertyHelper.h"
#include "ui/third/cegui/window/Window.h"

namespace CEGUI
{
namespace
{
// A property exists only while its record does; the fallback answers a record that is gone
// with the property's default rather than reading freed memory.
const Window::UIEffectRecord* effectRecordOf(const PropertyReceiver* receiver, uint index)
{
    // The cast is unchecked: these properties must be given windows as receivers. An index without
    // a record has to come back as null, which the readers test for.
    return static_cast<const Window*>(receiver)->getUIEffectRecord(index);
}

Window* effectWindowOf(PropertyReceiver* receiver)
{
    return static_cast<Window*>(receiver);
}
} // namespace

namespace WindowProperties
{
// The name arrives ready-made, with the effect's number in it; `d_index` is what ties the object
// to its record. The two must be given for the same effect.
UIEffect::UIEffect(const String& name, uint index)
    : Property(name, "Property to get/set the UI effect that used for playing.", "string", "", true,
               false),
      d_index(index)
{
}

String UIEffect::get(const PropertyReceiver* receiver) const
{
    const Window::UIEffectRecord* record = effectRecordOf(receiver, d_index);
    // Empty text is also the default declared in the constructor.
    return record ? record->effectName : String();
}

void UIEffect::set(PropertyReceiver* receiver, const String& value)
{
    // Nothing is looked up here: the window decides what an index or an effect name means to it.
    effectWindowOf(receiver)->setUIEffect(d_index, value);
}

void UIEffect::writeXMLToStream(const PropertyReceiver*, XMLSerializer&) const
{
    // Written nested in "UIEffectNumber" by the window.
}

UIEffectPosition::UIEffectPosition(const String& name, uint index)
    : Property(name, "Property to get/set the UI effect position that used for playing.",
               "uvector2", "", true, false),
      d_index(index)
{
}

String UIEffectPosition::get(const PropertyReceiver* receiver) const
{
    const Window::UIEffectRecord* record = effectRecordOf(receiver, d_index);
    // A missing record reads as empty text, not as a zero position, so the two can be told apart.
    return record ? PropertyHelper::uvector2ToString(record->position) : String();
}

void UIEffectPosition::set(PropertyReceiver* receiver, const String& value)
{
    effectWindowOf(receiver)->setUIEffectPosition(d_index, PropertyHelper::stringToUVector2(value));
}

void UIEffectPosition::writeXMLToStream(const PropertyReceiver*, XMLSerializer&) const
{
    // Written nested in "UIEffectNumber" by the window.
}

// Unlike the effect name, position and scale, this property does not override `writeXMLToStream`,
// so the base class writes it.
PlayUIEffectOnce::PlayUIEffectOnce(const String& name, uint index)
    : Property(name, "Property to get/set whether play UI effects once.", "bool", "False", true,
               false),
      d_index(index)
{
}

String PlayUIEffectOnce::get(const PropertyReceiver* receiver) const
{
    const Window::UIEffectRecord* record = effectRecordOf(receiver, d_index);
    // The record is tested before its field, so a missing record reads as "False", the declared
    // default.
    return PropertyHelper::boolToString(record && record->playOnce);
}

void PlayUIEffectOnce::set(PropertyReceiver* receiver, const String& value)
{
    effectWindowOf(receiver)->setPlayUIEffectOnce(d_index, PropertyHelper::stringToBool(value));
}

UIEffectCanClipped::UIEffectCanClipped(const String& name, uint index)
    : Property(name, "Property to get/set whether UI can be clipped.", "bool", "False", true,
               false),
      d_index(index)
{
}

String UIEffectCanClipped::get(const PropertyReceiver* receiver) const
{
    const Window::UIEffectRecord* record = effectRecordOf(receiver, d_index);
    // A missing record and a record that does not clip both read as "False".
    return PropertyHelper::boolToString(record && record->canClip);
}

void UIEffectCanClipped::set(PropertyReceiver* receiver, const String& value)
{
    effectWindowOf(receiver)->setUIEffectCanClip(d_index, PropertyHelper::stringToBool(value));
}

UIEffectScale::UIEffectScale(const String& name, uint index)
    : Property(name, "Property to get/set the scale factor of the UI effect.", "float", "1", true,
               true),
      d_index(index)
{
}

String UIEffectScale::get(const PropertyReceiver* receiver) const
{
    const Window::UIEffectRecord* record = effectRecordOf(receiver, d_index);
    // The fallback of 1.0 agrees with the default text "1" in the constructor; change one and the
    // other must follow.
    return PropertyHelper::floatToString(record ? record->scale : 1.0f);
}

void UIEffectScale::set(PropertyReceiver* receiver, const String& value)
{
    effectWindowOf(receiver)->setUIEffectScale(d_index, PropertyHelper::stringToFloat(value));
}

void UIEffectScale::writeXMLToStream(const PropertyReceiver*, XMLSerializer&) const
{
    // Written nested in "UIEffectNumber" by the window.
}
} // namespace WindowProperties
} // namespace CEGUI
