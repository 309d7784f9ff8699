/*
 * Declares one `Property` subclass for each frame window setting that can be reached by name and
 * text. The classes add no fields, so an object describes a setting and holds no value of it; one
 * object can therefore serve many windows, each passed in as the receiver. `get` takes a const
 * receiver and `set` a mutable one, and both are reached through the virtual interface of
 * `Property`.
 */
#pragma once

#include "ui/third/cegui/property/Property.h"

namespace CEGUI
{
/// The properties of the frame window's class table, in its order. Each reads and writes the
/// `FrameWindow` it is given (flags as "True"/"False", the border as a float, cursors as image
/// texts); any other receiver reads "" and ignores writes.
namespace FrameWindowProperties
{
/// "SizingEnabled".
class SizingEnabled : public Property
{
public:
    // Passes the name, help text, type and default text to the base; the object needs no further
    // setup.
    SizingEnabled();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};

/// "FraFrameEnabled".
class FrameEnabled : public Property
{
public:
    FrameEnabled();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};

/// "TitlebarEnabled".
class TitlebarEnabled : public Property
{
public:
    TitlebarEnabled();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};

/// "CloseButtonEnabled".
class CloseButtonEnabled : public Property
{
public:
    CloseButtonEnabled();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};

/// "RollUpEnabled".
class RollUpEnabled : public Property
{
public:
    // Describes the permission to roll up; the current state is the separate `RollUpState`.
    RollUpEnabled();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};

/// "RollUpState".
class RollUpState : public Property
{
public:
    RollUpState();
    String get(const PropertyReceiver* receiver) const override;
    // Toggles the frame only when the wanted state differs from the current one, so repeating a
    // write changes nothing.
    void set(PropertyReceiver* receiver, const String& value) override;
};

/// "DragMovingEnabled".
class DragMovingEnabled : public Property
{
public:
    DragMovingEnabled();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};

/// "SizingBorderThickness".
class SizingBorderThickness : public Property
{
public:
    SizingBorderThickness();
    String get(const PropertyReceiver* receiver) const override;
    // Parses a float and passes it on without limiting it.
    void set(PropertyReceiver* receiver, const String& value) override;
};

/// "NSSizingCursorImage".
class NSSizingCursorImage : public Property
{
public:
    NSSizingCursorImage();
    // Formats the frame's current image as text, rather than returning the text last written.
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};

/// "EWSizingCursorImage".
class EWSizingCursorImage : public Property
{
public:
    EWSizingCursorImage();
    String get(const PropertyReceiver* receiver) const override;
    // Resolves the image text during the call, then gives the image to the frame.
    void set(PropertyReceiver* receiver, const String& value) override;
};

/// "NWSESizingCursorImage".
class NWSESizingCursorImage : public Property
{
public:
    NWSESizingCursorImage();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};

/// "NESWSizingCursorImage".
class NESWSizingCursorImage : public Property
{
public:
    NESWSizingCursorImage();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};
} // namespace FrameWindowProperties
} // namespace CEGUI
