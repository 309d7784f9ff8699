/*
 * Declares one Property class for each ScrollablePane setting that can be reached by name as text.
 * The classes add no data of their own: the constructor hands the fixed description to Property,
 * and get and set receive the pane as an argument on each call. One instance can therefore serve
 * many panes.
 */
#pragma once

#include "ui/third/cegui/property/Property.h"

namespace CEGUI
{
/// The properties of ScrollablePane windows.
namespace ScrollablePaneProperties
{
// Its registered name is not the class name; use the string from the constructor when looking it
// up.
class ForceHorzScrollbar : public Property
{
public:
    ForceHorzScrollbar();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};

class ForceVertScrollbar : public Property
{
public:
    ForceVertScrollbar();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};

class ContentPaneAutoSized : public Property
{
public:
    ContentPaneAutoSized();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};

// The only property here whose text holds several numbers, the four edges of a rectangle.
class ContentArea : public Property
{
public:
    ContentArea();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};

// Steps and overlaps are fractions of the page, so their effect in pixels changes when the pane is
// resized.
class HorzStepSize : public Property
{
public:
    HorzStepSize();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};

class HorzOverlapSize : public Property
{
public:
    HorzOverlapSize();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};

// The scroll positions are fractions too, but of the document and not of the page.
class HorzScrollPosition : public Property
{
public:
    HorzScrollPosition();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};

class VertStepSize : public Property
{
public:
    VertStepSize();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};

class VertOverlapSize : public Property
{
public:
    VertOverlapSize();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};

// Reads the bar's current state, so its value changes as the user scrolls and not only through
// set.
class VertScrollPosition : public Property
{
public:
    VertScrollPosition();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};

} // namespace ScrollablePaneProperties
} // namespace CEGUI
