#pragma once

#include "ui/third/cegui/window/Window.h"

namespace CEGUI
{
/// The plain window that sheets and layouts are built on ("DefaultWindow"): it covers its
/// parent (the display at the root). UI thread only.
class GUISheet : public Window
{
public:
    static const char* const WidgetTypeName;

    GUISheet(const String& type, const String& name);
};
} // namespace CEGUI
