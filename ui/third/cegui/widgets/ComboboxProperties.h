/*
 * Declares the adapters through which a combo box's settings are read and written as text. Each
 * class passes its name, help, type and default to the Property base and overrides the same pair
 * of methods. None adds a field, so one object can serve any number of combo boxes: the receiver
 * arrives with each call and holds the value.
 */
#pragma once

#include "ui/third/cegui/property/Property.h"

namespace CEGUI
{
/// The properties of the combo box's class table, in its order. Each reads and writes the
/// `Combobox` it is given (its edit box or list); any other receiver reads "" and ignores
/// writes.
namespace ComboboxProperties
{
/// "SortList".
class SortList : public Property
{
public:
    // Takes no arguments because all that tells one property from another is fixed in its
    // constructor.
    SortList();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};

/// "ComForceHorzScrollbar".
class ForceHorzScrollbar : public Property
{
public:
    ForceHorzScrollbar();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};

/// "ComForceVertScrollbar".
class ForceVertScrollbar : public Property
{
public:
    ForceVertScrollbar();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};

/// "ComboReadOnly".
class ReadOnly : public Property
{
public:
    ReadOnly();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};

/// "ValidationString".
class ValidationString : public Property
{
public:
    // Has text as its value, so reading and writing involve no conversion.
    ValidationString();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};

/// "MaxEditTextLength".
class MaxEditTextLength : public Property
{
public:
    MaxEditTextLength();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};

/// "EditSelectionStart".
class EditSelectionStart : public Property
{
public:
    EditSelectionStart();
    String get(const PropertyReceiver* receiver) const override;
    // Keeps the length of the selection, so its end moves along with its start.
    void set(PropertyReceiver* receiver, const String& value) override;
};

/// "EditSelectionLength".
class EditSelectionLength : public Property
{
public:
    EditSelectionLength();
    String get(const PropertyReceiver* receiver) const override;
    // Keeps the start of the selection, so only its end moves.
    void set(PropertyReceiver* receiver, const String& value) override;
};

/// "CaratIndex".
class CaratIndex : public Property
{
public:
    CaratIndex();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};

/// "SingleClickMode".
class SingleClickMode : public Property
{
public:
    // The one property here whose getter reads the combo box's own field instead of asking a part.
    SingleClickMode();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};
} // namespace ComboboxProperties
} // namespace CEGUI
