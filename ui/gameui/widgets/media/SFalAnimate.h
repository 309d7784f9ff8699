#pragma once

#include "ui/third/cegui/window/WindowRenderer.h"

namespace CEGUI
{
/// Draws an animate window: its current frame.
class SFalAnimate : public WindowRenderer
{
public:
    static const char* const TypeName;

    explicit SFalAnimate(const String& type);

    void render() override;
};
} // namespace CEGUI
