#pragma once

#include <cstdint>

class IRenderInterface;
class SViewport;

/// What the graphics facade uses of its image-unit manager (`SImageUnit`, the screen images
/// drawn before and after the UI): the frame's update and the two passes. The scene module's
/// object implements it; the facade reaches it with a cast. Render thread only.
class IImageUnit
{
public:
    /// Advances every unit by `seconds` of world time.
    virtual void Update(float seconds) = 0;
    /// Draws the units of `pass` (1 before the UI, 0 after it) through the view.
    virtual void Render(IRenderInterface* renderInterface, SViewport* view, int32_t pass) = 0;

protected:
    ~IImageUnit() = default;
};
