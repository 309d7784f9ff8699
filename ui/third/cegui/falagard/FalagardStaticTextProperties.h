/*
 * Twelve properties that share one shape: a constructor without arguments, a get that gives the
 * current value as text and a set that takes a new value as text. No class here declares a field,
 * so an object keeps nothing about the windows it works on. The receiver passed to each call says
 * which window is meant, and one object can therefore serve many windows.
 */
#pragma once

#include "ui/third/cegui/property/Property.h"

namespace CEGUI
{
/// The properties "Falagard/StaticText" adds to its window besides the static's, in the order it
/// adds them. Each reads and writes the window's renderer; a window without a static-text renderer
/// reads "" and ignores writes.
namespace FalagardStaticTextProperties
{
class TextColours : public Property
{
public:
    TextColours();
    // The receiver is const: reading asks the window for its value and has no field here to cache
    // it in.
    String get(const PropertyReceiver* receiver) const override;
    // Takes the receiver non-const, since the new value has to be kept on the window's side.
    void set(PropertyReceiver* receiver, const String& value) override;
};

class VertFormatting : public Property
{
public:
    VertFormatting();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};

class HorzFormatting : public Property
{
public:
    HorzFormatting();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};

class VertScrollbar : public Property
{
public:
    VertScrollbar();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};

class HorzScrollbar : public Property
{
public:
    HorzScrollbar();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};

// The horizontal extent comes before the vertical one, the reverse of the formatting and scrollbar
// pairs above.
class HorzExtent : public Property
{
public:
    HorzExtent();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};

class VertExtent : public Property
{
public:
    VertExtent();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};

// The three Polychrome colours are separate properties, so giving all of them takes three set
// calls.
class PolychromeTopColour : public Property
{
public:
    PolychromeTopColour();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};

class PolychromeCentreColour : public Property
{
public:
    PolychromeCentreColour();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};

class PolychromeBottomColour : public Property
{
public:
    PolychromeBottomColour();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};

class UsePolychromeText : public Property
{
public:
    UsePolychromeText();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};

class UseTextShadow : public Property
{
public:
    UseTextShadow();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};
} // namespace FalagardStaticTextProperties
} // namespace CEGUI
