#pragma once

#include "ui/third/cegui/property/Property.h"

namespace CEGUI
{
/// The property of the title bar's class table. It reads and writes the `Titlebar` it is given
/// as "True"/"False"; any other receiver reads "" and ignores writes.
namespace TitlebarProperties
{
/// "TitlebarDraggingEnabled".
class DraggingEnabled : public Property
{
public:
    DraggingEnabled();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};
} // namespace TitlebarProperties
} // namespace CEGUI
