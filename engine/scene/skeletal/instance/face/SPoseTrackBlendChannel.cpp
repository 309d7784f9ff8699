#include "engine/scene/skeletal/instance/face/SPoseTrackBlendChannel.h"

namespace
{
// Lengths a looping track may wrap by in one step before it starts again from 0.
constexpr int32_t FACE_TRACK_MAX_WRAPS = 999;
} // namespace

int32_t SPoseTrackBlendChannel::Advance(float seconds)
{
    if (active == 0)
        return 0;
    time += rate * seconds;
    if (time <= length)
        return 1;
    if (loop == 0)
        return 0;
    for (int32_t wraps = 0; wraps < FACE_TRACK_MAX_WRAPS && time > length; ++wraps)
        time -= length;
    if (time > length)
        time = 0.0f;
    return 1;
}
