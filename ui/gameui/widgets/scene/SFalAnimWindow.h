#pragma once

#include "ui/third/cegui/window/WindowRenderer.h"

namespace CEGUI
{
/// Draws a model window: only the window's own quad, no look imagery.
class SFalAnimWindow : public WindowRenderer
{
public:
    static const char* const TypeName;

    explicit SFalAnimWindow(const String& type);

    void render() override;
};
} // namespace CEGUI
