#pragma once

#include "engine/graphic/device/SRenderLight.h"

/// What a light hands to the renderers that light meshes and terrain: the device's light
/// record (a spot light reports the point kind there), then its cones and falloff values.
struct SLightDescription : SRenderLight
{
    float OuterCone = 0.0f; ///< full angle, radians
    float InnerCone = 0.0f; ///< full angle, radians
    float Falloff1 = 0.0f;
    float Falloff2 = 0.0f; ///< already divided by the range
    float Falloff3 = 0.0f;
};
