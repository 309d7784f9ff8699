#pragma once

class IRenderInterface;
class SGraphicObject;
class SViewport;

/// A piece of world geometry that draws a projector's texture over itself (a terrain tile):
/// the shadow projector lists it while the frame's buckets are drawn and calls it once after
/// the terrain bucket. Render thread only.
class IShadowReceiver
{
public:
    /// Draws the receiver with the projector's matrix rows and texture (`projector` implements
    /// IShadowProject); nothing when a stream or the material cannot be set.
    virtual void RenderProjected(IRenderInterface* renderInterface, SViewport* view,
                                 SGraphicObject* projector) = 0;

protected:
    ~IShadowReceiver() = default;
};
