#pragma once

#include "ui/third/cegui/property/Property.h"

namespace CEGUI
{
/// The properties of the multi-line edit box's class table, in its order. Each reads and writes
/// the `MultiLineEditbox` it is given; any other receiver reads "" and ignores writes.
namespace MultiLineEditboxProperties
{
/// "MultiLineReadOnly".
class ReadOnly : public Property
{
public:
    ReadOnly();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};

/// "WordWrap".
class WordWrap : public Property
{
public:
    WordWrap();
    String get(const PropertyReceiver* receiver) const override;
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

/// "SelectionStart".
class SelectionStart : public Property
{
public:
    SelectionStart();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};

/// "SelectionLength".
class SelectionLength : public Property
{
public:
    SelectionLength();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};

/// "MaxTextLength".
class MaxTextLength : public Property
{
public:
    MaxTextLength();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};

/// "SelectionBrushImage".
class SelectionBrushImage : public Property
{
public:
    SelectionBrushImage();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};

/// "ForceVertScrollbar".
class ForceVertScrollbar : public Property
{
public:
    ForceVertScrollbar();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};
} // namespace MultiLineEditboxProperties
} // namespace CEGUI
