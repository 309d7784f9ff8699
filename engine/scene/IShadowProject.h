#pragma once

#include <cstdint>

/// What the graphics facade uses of its shadow projector (`SShadowProject`,
/// made by class name). Render thread only.
class IShadowProject
{
public:
    /// The side of the square shadow map in pixels; 0 when the projector has none.
    virtual uint32_t GetShadowMapSize() = 0;
    /// Takes the side of the current quality row's shadow map.
    virtual void SetShadowMapSize(int32_t size) = 0;
    /// A map switch: forgets what belonged to the old map.
    virtual void ResetForMap() = 0;

protected:
    ~IShadowProject() = default;
};
