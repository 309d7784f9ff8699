/*
 * Declares the Property classes through which a scroll bar's sizes, position and shading flag are
 * read and written as text. They hold no data of their own, so an instance works on whichever bar
 * is passed to get or set.
 */
#pragma once

#include "ui/third/cegui/property/Property.h"

namespace CEGUI
{
/// The properties of scroll bars (the class table of Scrollbar).
namespace ScrollbarProperties
{
class DocumentSize : public Property
{
public:
    DocumentSize();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};

class PageSize : public Property
{
public:
    PageSize();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};

// Found by the name given in its constructor, which is longer than the class name.
class StepSize : public Property
{
public:
    StepSize();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};

class OverlapSize : public Property
{
public:
    OverlapSize();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};

// The value read back can differ from the one written, since the bar clamps it to its range.
class ScrollPosition : public Property
{
public:
    ScrollPosition();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};

class ScrollShadeAlpha : public Property
{
public:
    ScrollShadeAlpha();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};
} // namespace ScrollbarProperties
} // namespace CEGUI
