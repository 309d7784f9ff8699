#pragma once

#include <cstdint>

/// What the post processor writes of its bloom material (`SBloomMaterial`, made by class
/// name): the size it renders at and whether it serves the depth-of-field composite. Render
/// thread only.
class IBloomMaterial
{
public:
    /// Sizes the material's two targets for an off-screen size of `width` x `height` (half of
    /// it in each direction).
    virtual void Setup(uint32_t width, uint32_t height) = 0;
    /// Nonzero: the next render copies the scene unfiltered and blurs it by the map's
    /// depth-of-field spread; 0: a bright pass blurred by the bloom spread.
    virtual void SetDepthOfFieldMode(uint32_t mode) = 0;

protected:
    ~IBloomMaterial() = default;
};
