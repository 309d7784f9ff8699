#pragma once

#include <cstdint>

#include "engine/scene/material/SMaterial.h"

/// A point-sprite draw of a particle material, built per draw from a sprite
/// emitter's seven point-sprite settings (in the emitter's order). Its fields are run-time values:
/// the file body is the material body alone. Render thread only.
class SPointSpriteMaterial : public SMaterial
{
    S_DECLARE_CLASS(SPointSpriteMaterial)

public:
    SPointSpriteMaterial();

    uint32_t PointSpriteSwitch = 0;
    float PointSpriteValues[6] = {1.0f, 0.0f, 100.0f, 1.0f, 1.0f, 1.0f}; ///< values 1 to 6
    SMaterial* Material = nullptr; ///< the particle material the sprites are drawn with (borrowed)

protected:
    ~SPointSpriteMaterial() override;
};
