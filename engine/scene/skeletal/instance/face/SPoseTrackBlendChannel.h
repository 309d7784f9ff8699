#pragma once

#include <cstdint>
#include <string>

/// One face action playing on a skeletal instance: a facial vertex track of the mesh
/// configuration named by `name`, whose time the animation step advances. Render thread only.
struct SPoseTrackBlendChannel
{
    /// Advances an active track by rate x `seconds`: 1 while it goes on, 0 when it is over (an
    /// inactive track, or one without loop past its length). A looping track wraps, at most 999
    /// lengths per step; still beyond its length after that it starts again at 0.
    int32_t Advance(float seconds);

    std::string name;
    float length = 0.0f; ///< the vertex track's duration, seconds
    float rate = 0.0f;   ///< seconds of track time per second
    float time = 0.0f;   ///< seconds
    int32_t loop = 0;
    int32_t reserved = 0;
    int32_t active = 0; ///< 1 while the track plays
};
