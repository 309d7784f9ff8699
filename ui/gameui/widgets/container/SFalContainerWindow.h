#pragma once

#include "ui/gameui/widgets/window/SFalCommonWindow.h"

namespace CEGUI
{
/// Draws a container window exactly as a common window is drawn: one state of its look, "WF" or
/// "NF" with "D" appended while disabled.
class SFalContainerWindow : public SFalCommonWindow
{
public:
    static const char* const TypeName;

    explicit SFalContainerWindow(const String& type);
};
} // namespace CEGUI
