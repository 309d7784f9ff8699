#pragma once

#include "ui/third/cegui/property/Property.h"

namespace CEGUI
{
/// The properties of the drag container's class table, in its order. Each reads and writes the
/// `DragContainer` it is given; any other receiver reads "" and ignores writes.
namespace DragContainerProperties
{
/// "ContainerDraggingEnabled".
class DraggingEnabled : public Property
{
public:
    DraggingEnabled();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};

/// "DragAlpha".
class DragAlpha : public Property
{
public:
    DragAlpha();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};

/// "DragThreshold".
class DragThreshold : public Property
{
public:
    DragThreshold();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};

/// "DragCursorImage".
class DragCursorImage : public Property
{
public:
    DragCursorImage();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};

/// "StickyMode".
class StickyMode : public Property
{
public:
    StickyMode();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};

/// "FixedDragOffset".
class FixedDragOffset : public Property
{
public:
    FixedDragOffset();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};

/// "UseFixedDragOffset".
class UseFixedDragOffset : public Property
{
public:
    UseFixedDragOffset();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};
} // namespace DragContainerProperties
} // namespace CEGUI
