#pragma once

#include "ui/third/cegui/window/WindowRenderer.h"

namespace CEGUI
{
/// "Falagard/TabButton": a tab button draws nothing of its look; its children still draw
/// themselves. UI thread only.
class FalagardTabButton : public WindowRenderer
{
public:
    static const char* const TypeName;

    explicit FalagardTabButton(const String& type);

    /// Draws nothing.
    void render() override {}
};
} // namespace CEGUI
