#pragma once

#include "ui/third/cegui/base/ColourRect.h"
#include "ui/third/cegui/base/PropertyHelper.h"
#include "ui/third/cegui/base/String.h"
#include "ui/third/cegui/base/UDim.h"
#include "ui/third/cegui/base/colour.h"
#include "ui/third/cegui/falagard/PropertyDefinitionBase.h"
#include "ui/third/cegui/window/Window.h"

namespace CEGUI
{
/// A look definition with a typed default, converted once from the initial text when it is
/// built (so under the load scale of the file being read). Each window's value lives in the
/// window's store of the type, and only while it differs from the default. `Traits` gives the
/// value type, its text forms, its equality and the window's store. UI thread only.
template <typename Traits> class TypedPropertyDefinition : public PropertyDefinitionBase
{
public:
    using Value = typename Traits::Value;

    TypedPropertyDefinition(const String& name, const String& initialValue,
                            const String& propertyType, bool redrawOnWrite, bool layoutOnWrite,
                            bool scaleOnLoad);

    /// The window's value, else the default, as text.
    String get(const PropertyReceiver* receiver) const override;
    /// Stores the converted value (erased when it equals the default), then the write side
    /// effects. A null window does nothing.
    void set(PropertyReceiver* receiver, const String& value) override;
    /// True when the window holds no value or one equal to the default.
    bool isDefault(const PropertyReceiver* receiver) const override;
    /// The typed default as text.
    String getDefault(const PropertyReceiver* receiver) const override;
    void clearValue(Window* window) const override;

    /// The window's value and true; else the default and false (also for a null window).
    bool getTypedValue(const Window* window, Value& out) const;
    const Value& getTypedDefault() const { return d_typedDefault; }

protected:
    /// A "PropertyDefinition" element.
    void writeXMLElementType(XMLSerializer& xml_stream) const override;

private:
    Value d_typedDefault;
};

/// A text, kept as written.
struct StringValueTraits
{
    using Value = String;
    static Value parse(const String& text);
    static String toText(const Value& value);
    static bool equal(const Value& a, const Value& b);
    static Window::ValueStore<Value>* store(Window& window, bool create);
    static const Window::ValueStore<Value>* store(const Window& window);
};

/// An image by the hashes of its imageset and image names; written as the names of the image
/// found, "" when none is.
struct ImageValueTraits
{
    using Value = PropertyHelper::ImageHashId;
    static Value parse(const String& text);
    static String toText(const Value& value);
    static bool equal(const Value& a, const Value& b);
    static Window::ValueStore<Value>* store(Window& window, bool create);
    static const Window::ValueStore<Value>* store(const Window& window);
};

/// One ARGB colour, compared by its packed value.
struct ColourValueTraits
{
    using Value = colour;
    static Value parse(const String& text);
    static String toText(const Value& value);
    static bool equal(const Value& a, const Value& b);
    static Window::ValueStore<Value>* store(Window& window, bool create);
    static const Window::ValueStore<Value>* store(const Window& window);
};

/// Four corner colours, compared corner by corner by their packed values.
struct ColourRectValueTraits
{
    using Value = ColourRect;
    static Value parse(const String& text);
    static String toText(const Value& value);
    static bool equal(const Value& a, const Value& b);
    static Window::ValueStore<Value>* store(Window& window, bool create);
    static const Window::ValueStore<Value>* store(const Window& window);
};

/// A unified rectangle, compared edge by edge (scale and offset).
struct URectValueTraits
{
    using Value = URect;
    static Value parse(const String& text);
    static String toText(const Value& value);
    static bool equal(const Value& a, const Value& b);
    static Window::ValueStore<Value>* store(Window& window, bool create);
    static const Window::ValueStore<Value>* store(const Window& window);
};

/// A unified point, compared by both dimensions.
struct UVector2ValueTraits
{
    using Value = UVector2;
    static Value parse(const String& text);
    static String toText(const Value& value);
    static bool equal(const Value& a, const Value& b);
    static Window::ValueStore<Value>* store(Window& window, bool create);
    static const Window::ValueStore<Value>* store(const Window& window);
};

/// The definition of any "propertyType" other than the five typed ones.
class PropertyStringTmpl final : public TypedPropertyDefinition<StringValueTraits>
{
public:
    using TypedPropertyDefinition::TypedPropertyDefinition;
};

/// "image".
class PropertyImageTmpl final : public TypedPropertyDefinition<ImageValueTraits>
{
public:
    using TypedPropertyDefinition::TypedPropertyDefinition;
};

/// "color".
class PropertycolourTmpl final : public TypedPropertyDefinition<ColourValueTraits>
{
public:
    using TypedPropertyDefinition::TypedPropertyDefinition;
};

/// "colorrect".
class PropertyColourRectTmpl final : public TypedPropertyDefinition<ColourRectValueTraits>
{
public:
    using TypedPropertyDefinition::TypedPropertyDefinition;
};

/// "urect".
class PropertyURectTmpl final : public TypedPropertyDefinition<URectValueTraits>
{
public:
    using TypedPropertyDefinition::TypedPropertyDefinition;
};

/// "uvector2".
class PropertyUVector2Tmpl final : public TypedPropertyDefinition<UVector2ValueTraits>
{
public:
    using TypedPropertyDefinition::TypedPropertyDefinition;
};

extern template class TypedPropertyDefinition<StringValueTraits>;
extern template class TypedPropertyDefinition<ImageValueTraits>;
extern template class TypedPropertyDefinition<ColourValueTraits>;
extern template class TypedPropertyDefinition<ColourRectValueTraits>;
extern template class TypedPropertyDefinition<URectValueTraits>;
extern template class TypedPropertyDefinition<UVector2ValueTraits>;
} // namespace CEGUI
