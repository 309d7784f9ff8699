#pragma once

#include "ui/third/cegui/window/WindowRenderer.h"

namespace CEGUI
{
/// Draws a switch button: "Frame", the state background, the knob at the cursor position
/// (grey while off when the switch asks for it) and the state text imagery.
class SFalSwitchButton : public WindowRenderer
{
public:
    static const char* const TypeName;

    explicit SFalSwitchButton(const String& type);

    void render() override;
};
} // namespace CEGUI
