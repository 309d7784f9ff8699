#pragma once

#include "ui/third/cegui/window/WindowRenderer.h"

namespace CEGUI
{
/// Draws a blend window: the window's own layers only, no look imagery.
class SFalBlendWindow : public WindowRenderer
{
public:
    static const char* const TypeName;

    explicit SFalBlendWindow(const String& type);

    void render() override;
};
} // namespace CEGUI
