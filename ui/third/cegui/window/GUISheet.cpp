#include "ui/third/cegui/window/GUISheet.h"

namespace CEGUI
{
const char* const GUISheet::WidgetTypeName = "DefaultWindow";

GUISheet::GUISheet(const String& type, const String& name) : Window(type, name)
{
    setSize(UVector2(UDim(1.0f, 0.0f), UDim(1.0f, 0.0f)));
}
} // namespace CEGUI
