#pragma once

#include <cstdint>

/// The start of the light record the scene's renderers pass to the render
/// interface's SetLight (the scene's own record may go on after it).
struct SRenderLight
{
    /// Light kinds.
    enum LightKind : uint32_t
    {
        KIND_POINT = 0,
        KIND_DIRECTIONAL = 1,
        KIND_OTHER = 2, ///< this and every higher kind is not drawn by the device
    };

    uint32_t Kind = KIND_POINT;
    uint32_t Color = 0;      ///< 0xAARRGGBB
    float Position[3] = {};  ///< world space
    float Direction[3] = {}; ///< world space
    float Range = 0.0f;
};
