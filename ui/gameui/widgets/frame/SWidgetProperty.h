#pragma once

#include "ui/third/cegui/base/ColourRect.h"
#include "ui/third/cegui/base/PropertyHelper.h"
#include "ui/third/cegui/base/UDim.h"
#include "ui/third/cegui/base/colour.h"
#include "ui/third/cegui/property/Property.h"

namespace CEGUI
{
/// The base of every widget property class: one static object per class, shared by all the
/// windows of its widget (never added to a window). Written to layouts; a "float" value is not
/// scaled while a UI file loads.
class SWidgetProperty : public Property
{
public:
    SWidgetProperty(const char* name, const char* help, const char* dataType,
                    const char* defaultValue)
        : Property(String(name), String(help), String(dataType), String(defaultValue), true, false)
    {
    }
};

/// The text form of a property value of type T, through PropertyHelper's conversions.
template <typename T> struct SPropertyText;

template <> struct SPropertyText<bool>
{
    static String ToText(bool value) { return PropertyHelper::boolToString(value); }
    static bool FromText(const String& text) { return PropertyHelper::stringToBool(text); }
};

template <> struct SPropertyText<float>
{
    static String ToText(float value) { return PropertyHelper::floatToString(value); }
    static float FromText(const String& text) { return PropertyHelper::stringToFloat(text); }
};

template <> struct SPropertyText<int>
{
    static String ToText(int value) { return PropertyHelper::intToString(value); }
    static int FromText(const String& text) { return PropertyHelper::stringToInt(text); }
};

template <> struct SPropertyText<uint>
{
    static String ToText(uint value) { return PropertyHelper::uintToString(value); }
    static uint FromText(const String& text) { return PropertyHelper::stringToUint(text); }
};

template <> struct SPropertyText<String>
{
    static String ToText(const String& value) { return value; }
    static String FromText(const String& text) { return text; }
};

template <> struct SPropertyText<colour>
{
    static String ToText(const colour& value) { return PropertyHelper::colourToString(value); }
    static colour FromText(const String& text) { return PropertyHelper::stringToColour(text); }
};

template <> struct SPropertyText<ColourRect>
{
    static String ToText(const ColourRect& value)
    {
        return PropertyHelper::colourRectToString(value);
    }
    static ColourRect FromText(const String& text)
    {
        return PropertyHelper::stringToColourRect(text);
    }
};

template <> struct SPropertyText<UVector2>
{
    static String ToText(const UVector2& value) { return PropertyHelper::uvector2ToString(value); }
    static UVector2 FromText(const String& text) { return PropertyHelper::stringToUVector2(text); }
};

template <> struct SPropertyText<URect>
{
    static String ToText(const URect& value) { return PropertyHelper::urectToString(value); }
    static URect FromText(const String& text) { return PropertyHelper::stringToURect(text); }
};

/// A widget property read through the getter `Get` and written through the setter `Set` of
/// widget class `W`, its value of type `T` in the text form of SPropertyText<T>. Each property
/// class derives from it and names itself in its constructor. The receiver must be a `W`.
template <typename W, typename T, auto Get, auto Set>
class SAccessorProperty : public SWidgetProperty
{
public:
    using SWidgetProperty::SWidgetProperty;

    String get(const PropertyReceiver* receiver) const override
    {
        return SPropertyText<T>::ToText((static_cast<const W*>(receiver)->*Get)());
    }
    void set(PropertyReceiver* receiver, const String& value) override
    {
        (static_cast<W*>(receiver)->*Set)(SPropertyText<T>::FromText(value));
    }
};
} // namespace CEGUI
