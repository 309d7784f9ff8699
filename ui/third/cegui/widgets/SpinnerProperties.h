/*
 * Declares one stateless text adapter for each setting of a spinner that layouts and scripts can
 * reach by name. Spinner.cpp creates a single static object of each class and lists it in
 * Spinner's class table, so one object serves every spinner and takes the window to act on as the
 * receiver.
 */
#pragma once

#include "ui/third/cegui/property/Property.h"

namespace CEGUI
{
/// The properties of Spinner windows.
namespace SpinnerProperties
{
class CurrentValue : public Property
{
public:
    CurrentValue();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};

class StepSize : public Property
{
public:
    StepSize();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};

class MaximumValue : public Property
{
public:
    MaximumValue();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};

class MinimumValue : public Property
{
public:
    MinimumValue();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};

// Shares its name with the enum Spinner::TextInputMode, so code in this namespace must qualify the
// enum.
class TextInputMode : public Property
{
public:
    TextInputMode();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};

} // namespace SpinnerProperties
} // namespace CEGUI
