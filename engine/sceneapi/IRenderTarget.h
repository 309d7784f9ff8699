#pragma once

#include <cstdint>

/// What the post chain writes of a render target it makes by class name
/// (`SRenderTargetTexture`): its size, pixel format and depth buffer. The
/// device makes the GPU object from them at the next bind. Render thread only.
class IRenderTarget
{
public:
    /// Sets `width` x `height` pixels of the engine pixel format `format`, with a depth buffer
    /// when `hasDepth` is nonzero; a change moves the revision on, so that a GPU object kept
    /// for the old settings is made anew.
    virtual void SetTarget(uint32_t width, uint32_t height, uint32_t format, uint32_t hasDepth) = 0;

protected:
    ~IRenderTarget() = default;
};
