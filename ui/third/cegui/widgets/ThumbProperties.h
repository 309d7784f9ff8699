/*
 * Declares one Property class per thumb setting, each converting between text and the matching
 * Thumb accessor. The classes declare no fields of their own, so the values live in the thumb
 * passed as receiver, which must really be a Thumb.
 */
#pragma once

#include "ui/third/cegui/property/Property.h"

namespace CEGUI
{
/// The properties of thumbs (the class table of Thumb). A range reads as "min:%f max:%f".
namespace ThumbProperties
{
class HotTracked : public Property
{
public:
    HotTracked();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};

class VertFree : public Property
{
public:
    VertFree();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};

class HorzFree : public Property
{
public:
    HorzFree();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};

// Writing a range can also move the thumb, since its position is clamped into the new bounds at
// once.
class VertRange : public Property
{
public:
    VertRange();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};

class HorzRange : public Property
{
public:
    HorzRange();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};
} // namespace ThumbProperties
} // namespace CEGUI
