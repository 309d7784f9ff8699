#pragma once

#include "ui/third/cegui/window/WindowRenderer.h"

namespace CEGUI
{
/// "Falagard/Titlebar": a title bar draws nothing of its look; the frame window's own imagery
/// is what shows around it. UI thread only.
class FalagardTitlebar : public WindowRenderer
{
public:
    static const char* const TypeName;

    explicit FalagardTitlebar(const String& type);

    /// Draws nothing.
    void render() override {}
};
} // namespace CEGUI
