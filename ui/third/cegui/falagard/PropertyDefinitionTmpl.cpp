/*
 * Implements the look's typed properties once as a template, with a small traits struct for each
 * value type supplying parsing, text, equality and the window's store. A write parses the text,
 * keeps or erases the window's entry, and then runs the base class's layout and redraw. Reads go
 * through getTypedValue, which falls back to the typed default, and turn into text only in get.
 * The definition itself holds no window's value: the stores belong to the windows and are keyed by
 * the definition.
 */
#include "ui/third/cegui/falagard/PropertyDefinitionTmpl.h"

#include "ui/third/cegui/xml/XMLSerializer.h"

namespace CEGUI
{
// The default is parsed here and not again, so later comparisons and fallbacks work on the typed
// value and not on the text.
template <typename Traits>
TypedPropertyDefinition<Traits>::TypedPropertyDefinition(const String& name,
                                                         const String& initialValue,
                                                         const String& propertyType,
                                                         bool redrawOnWrite, bool layoutOnWrite,
                                                         bool scaleOnLoad)
    : PropertyDefinitionBase(name, initialValue, propertyType, redrawOnWrite, layoutOnWrite,
                             scaleOnLoad),
      d_typedDefault(Traits::parse(initialValue))
{
}

// A null receiver gives the default's text. The text is rebuilt from the typed value, so it need
// not match what was written, letter for letter.
template <typename Traits>
String TypedPropertyDefinition<Traits>::get(const PropertyReceiver* receiver) const
{
    Value value;
    getTypedValue(static_cast<const Window*>(receiver), value);
    return Traits::toText(value);
}

// The store changes before the base class call, because the child layout started there may read
// this property. Layout and redraw follow even when the value written equals the one already held.
template <typename Traits>
void TypedPropertyDefinition<Traits>::set(PropertyReceiver* receiver, const String& value)
{
    Window* window = static_cast<Window*>(receiver);
    if (!window)
        return;
    // With a default of opaque white, writing red adds an entry, and writing white again removes
    // it rather than storing white.
    const Value converted = Traits::parse(value);
    // A window keeps an entry only while it differs from the default.
    if (Traits::equal(converted, d_typedDefault))
        clearValue(window);
    else
        (*Traits::store(*window, true))[this] = converted;
    PropertyDefinitionBase::set(receiver, value);
}

// The second comparison covers an entry that equals the default, though set does not leave such
// entries behind.
template <typename Traits>
bool TypedPropertyDefinition<Traits>::isDefault(const PropertyReceiver* receiver) const
{
    Value value;
    if (!getTypedValue(static_cast<const Window*>(receiver), value))
        return true;
    return Traits::equal(value, d_typedDefault);
}

template <typename Traits>
String TypedPropertyDefinition<Traits>::getDefault(const PropertyReceiver*) const
{
    return Traits::toText(d_typedDefault);
}

// Runs no layout or redraw of its own; set adds those after calling it.
template <typename Traits> void TypedPropertyDefinition<Traits>::clearValue(Window* window) const
{
    if (!window)
        return;
    // Asks for the store without creating it, so clearing a window that never held such a value
    // allocates nothing.
    if (auto* values = Traits::store(*window, false))
        values->erase(this);
}

// Writes `out` in both cases, so a caller that needs only the value can ignore the result.
template <typename Traits>
bool TypedPropertyDefinition<Traits>::getTypedValue(const Window* window, Value& out) const
{
    if (window)
        if (const auto* values = Traits::store(*window))
        {
            // The key is this definition object and not its name, so two definitions of the same
            // name keep separate values.
            const auto pos = values->find(this);
            if (pos != values->end())
            {
                out = pos->second;
                return true;
            }
        }
    out = d_typedDefault;
    return false;
}

template <typename Traits>
void TypedPropertyDefinition<Traits>::writeXMLElementType(XMLSerializer& xml_stream) const
{
    xml_stream.openTag("PropertyDefinition");
}

// The header declares these instantiations extern, so other files rely on the ones made here. A
// new value type needs its traits, the extern line and a line here, or its users fail to link.
template class TypedPropertyDefinition<StringValueTraits>;
template class TypedPropertyDefinition<ImageValueTraits>;
template class TypedPropertyDefinition<ColourValueTraits>;
template class TypedPropertyDefinition<ColourRectValueTraits>;
template class TypedPropertyDefinition<URectValueTraits>;
template class TypedPropertyDefinition<UVector2ValueTraits>;

// ---- String ---------------------------------------------------------------------------------

String StringValueTraits::parse(const String& text)
{
    return text;
}

String StringValueTraits::toText(const Value& value)
{
    return value;
}

// Compares the text itself, so two spellings of the same number count as different values.
bool StringValueTraits::equal(const Value& a, const Value& b)
{
    return a == b;
}

// With `create` true the result has to be non-null, since set dereferences it unchecked; with
// false, null means that there is no store.
Window::ValueStore<String>* StringValueTraits::store(Window& window, bool create)
{
    return window.getStringValues(create);
}

// Used for reads, which must not add a store to the window; null makes getTypedValue fall back to
// the default.
const Window::ValueStore<String>* StringValueTraits::store(const Window& window)
{
    return window.getStringValues();
}

// ---- Image reference ------------------------------------------------------------------------

PropertyHelper::ImageHashId ImageValueTraits::parse(const String& text)
{
    // Only the hashes are kept, so turning the value back into names depends on finding the image
    // again.
    return PropertyHelper::stringToImageHashId(text);
}

String ImageValueTraits::toText(const Value& value)
{
    return PropertyHelper::imageHashIdToImageName(value);
}

// Both hashes must match: images of the same name in two imagesets are different values.
bool ImageValueTraits::equal(const Value& a, const Value& b)
{
    return a.first == b.first && a.second == b.second;
}

Window::ValueStore<PropertyHelper::ImageHashId>* ImageValueTraits::store(Window& window,
                                                                         bool create)
{
    return window.getImageValues(create);
}

const Window::ValueStore<PropertyHelper::ImageHashId>* ImageValueTraits::store(const Window& window)
{
    return window.getImageValues();
}

// ---- Colour ---------------------------------------------------------------------------------

colour ColourValueTraits::parse(const String& text)
{
    return PropertyHelper::stringToColour(text);
}

String ColourValueTraits::toText(const Value& value)
{
    return PropertyHelper::colourToString(value);
}

// Alpha is part of the packed value, so 0xFFFF0000 and 0x80FF0000 differ.
bool ColourValueTraits::equal(const Value& a, const Value& b)
{
    return a.getARGB() == b.getARGB();
}

Window::ValueStore<colour>* ColourValueTraits::store(Window& window, bool create)
{
    return window.getColourValues(create);
}

const Window::ValueStore<colour>* ColourValueTraits::store(const Window& window)
{
    return window.getColourValues();
}

// ---- ColourRect -----------------------------------------------------------------------------

ColourRect ColourRectValueTraits::parse(const String& text)
{
    return PropertyHelper::stringToColourRect(text);
}

String ColourRectValueTraits::toText(const Value& value)
{
    return PropertyHelper::colourRectToString(value);
}

// One differing corner is enough for the window to keep its own entry.
bool ColourRectValueTraits::equal(const Value& a, const Value& b)
{
    return a.d_top_left.getARGB() == b.d_top_left.getARGB() &&
           a.d_top_right.getARGB() == b.d_top_right.getARGB() &&
           a.d_bottom_left.getARGB() == b.d_bottom_left.getARGB() &&
           a.d_bottom_right.getARGB() == b.d_bottom_right.getARGB();
}

Window::ValueStore<ColourRect>* ColourRectValueTraits::store(Window& window, bool create)
{
    return window.getColourRectValues(create);
}

const Window::ValueStore<ColourRect>* ColourRectValueTraits::store(const Window& window)
{
    return window.getColourRectValues();
}

// ---- URect ----------------------------------------------------------------------------------

URect URectValueTraits::parse(const String& text)
{
    return PropertyHelper::stringToURect(text);
}

String URectValueTraits::toText(const Value& value)
{
    return PropertyHelper::urectToString(value);
}

// Compares scales and offsets, not pixels: an edge at scale 0.5 and one at offset 50 differ, even
// though both fall at 50 in a parent 100 wide.
bool URectValueTraits::equal(const Value& a, const Value& b)
{
    return a.d_min == b.d_min && a.d_max == b.d_max;
}

Window::ValueStore<URect>* URectValueTraits::store(Window& window, bool create)
{
    return window.getURectValues(create);
}

const Window::ValueStore<URect>* URectValueTraits::store(const Window& window)
{
    return window.getURectValues();
}

// ---- UVector2 -------------------------------------------------------------------------------

UVector2 UVector2ValueTraits::parse(const String& text)
{
    return PropertyHelper::stringToUVector2(text);
}

String UVector2ValueTraits::toText(const Value& value)
{
    return PropertyHelper::uvector2ToString(value);
}

// No window size is known here, so points that land on the same pixel can still be unequal.
bool UVector2ValueTraits::equal(const Value& a, const Value& b)
{
    return a == b;
}

Window::ValueStore<UVector2>* UVector2ValueTraits::store(Window& window, bool create)
{
    return window.getUVector2Values(create);
}

const Window::ValueStore<UVector2>* UVector2ValueTraits::store(const Window& window)
{
    return window.getUVector2Values();
}
} // namespace CEGUI
