#pragma once

#include "ui/third/cegui/property/Property.h"

namespace CEGUI
{
/// The properties of the popup menu's class table, in its order: seconds as floats. Each reads
/// and writes the `PopupMenu` it is given; any other receiver reads "" and ignores writes.
namespace PopupMenuProperties
{
/// "FadeInTime".
class FadeInTime : public Property
{
public:
    FadeInTime();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};

/// "FadeOutTime".
class FadeOutTime : public Property
{
public:
    FadeOutTime();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};
} // namespace PopupMenuProperties
} // namespace CEGUI
