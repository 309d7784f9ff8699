#pragma once

#include <cstdint>

#include "engine/base/math/SBox.h"

class SGraphicObject;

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

    /// The projector's world box this frame (empty: no caster passes).
    virtual SBox GetCasterBox() { return SBox{SVector3::ZERO, SVector3::ZERO, SBox::EMPTY}; }
    /// The projector's own test of a caster with `worldBox`; 1 when it takes it.
    virtual int32_t TestCaster(SGraphicObject* /*caster*/, const SBox& /*worldBox*/) { return 0; }
    /// Appends a caster to this frame's list.
    virtual void AddCaster(SGraphicObject* /*caster*/) {}

protected:
    ~IShadowProject() = default;
};
