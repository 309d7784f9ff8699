/*
 * Declares the string properties through which a ScrolledContainer's sizing mode and rectangles
 * are read and, except for the extents, written.
 */
#pragma once

#include "ui/third/cegui/property/Property.h"

namespace CEGUI
{
/// The properties of ScrolledContainer windows.
namespace ScrolledContainerProperties
{
// Writing "True" after "False" also measures the children again at once.
class ContentPaneAutoSized : public Property
{
public:
    ContentPaneAutoSized();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};

// Written values are kept only while auto-sizing is off.
class ContentArea : public Property
{
public:
    ContentArea();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};

// Derived from the children, so its set ignores the value.
class ChildExtentsArea : public Property
{
public:
    ChildExtentsArea();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};

} // namespace ScrolledContainerProperties
} // namespace CEGUI
