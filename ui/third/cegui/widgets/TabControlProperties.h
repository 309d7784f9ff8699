/*
 * Declares one Property class per text-settable value of a tab control, with get turning the value
 * into text and set doing the reverse. The receiver passed to either must be a TabControl, because
 * the implementations cast it without checking.
 */
#pragma once

#include "ui/third/cegui/property/Property.h"

namespace CEGUI
{
/// The properties of TabControl windows.
namespace TabControlProperties
{
class TabHeight : public Property
{
public:
    TabHeight();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};

class TabTextPadding : public Property
{
public:
    TabTextPadding();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};

class TabPanePosition : public Property
{
public:
    TabPanePosition();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};

} // namespace TabControlProperties
} // namespace CEGUI
