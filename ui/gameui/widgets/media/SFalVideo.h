#pragma once

#include "ui/third/cegui/window/WindowRenderer.h"

namespace CEGUI
{
/// Draws a video window: its look's "Main" imagery, then the video quad.
class SFalVideo : public WindowRenderer
{
public:
    static const char* const TypeName;

    explicit SFalVideo(const String& type);

    void render() override;
};
} // namespace CEGUI
