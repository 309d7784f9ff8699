#pragma once

#include "ui/third/cegui/window/WindowRenderer.h"

namespace CEGUI
{
/// Draws a path window: its point image at its own size with the top-left corner at each point,
/// at the window's own alpha and effective scale.
class SFalPathWindow : public WindowRenderer
{
public:
    static const char* const TypeName;

    explicit SFalPathWindow(const String& type);

    void render() override;
};
} // namespace CEGUI
