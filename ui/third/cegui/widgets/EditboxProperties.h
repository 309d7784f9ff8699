#pragma once

#include "ui/third/cegui/property/Property.h"

namespace CEGUI
{
/// The properties of the edit box's class table, in its order. Each reads and writes the
/// `Editbox` it is given; any other receiver reads "" and ignores writes.
namespace EditboxProperties
{
/// "EditReadOnly".
class ReadOnly : public Property
{
public:
    ReadOnly();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};

/// "MaskText": "normal", "allmark", or "submark" for any other stored type. Only the exact
/// words "normal" and "allmark" set those types; every other text sets submark.
class MaskText : public Property
{
public:
    MaskText();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};

class MaskCodepoint : public Property
{
public:
    MaskCodepoint();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};

/// Reads ".*" always; a write only logs that there are no regular expressions.
class ValidationString : public Property
{
public:
    ValidationString();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};

class CaratIndex : public Property
{
public:
    CaratIndex();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};

/// Moves the selection to start at the value, keeping its length.
class SelectionStart : public Property
{
public:
    SelectionStart();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};

/// Selects the value's number of characters from the selection's start.
class SelectionLength : public Property
{
public:
    SelectionLength();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};

/// A 32-bit value: a larger maximum reads as 4294967295.
class MaxTextLength : public Property
{
public:
    MaxTextLength();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};
} // namespace EditboxProperties
} // namespace CEGUI
