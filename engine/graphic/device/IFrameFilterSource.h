#pragma once

#include <cstdint>

struct SMatrix4;

/// What the device reads of a particle's frame-animation filter: the
/// coordinate matrix of the current frame of a texture of the given size.
/// Render thread only.
class IFrameFilterSource
{
public:
    /// The matrix (owned by the filter, row-major for row vectors) for a texture of `width` x
    /// `height` texels, or null when the filter has none.
    virtual const SMatrix4* GetFrameMatrix(uint32_t width, uint32_t height) = 0;

protected:
    ~IFrameFilterSource() = default;
};
