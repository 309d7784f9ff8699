#include "engine/scene/core/SVLinearInterpolation.h"

int32_t SVLinearInterpolation::Interpolation(float seconds)
{
    if (active == 0 || paused != 0)
        return 0;
    elapsed += seconds;
    // A move of no duration (a script's time 0, a paused scene's step of 0) ends on its
    // target instead of dividing by zero.
    if (elapsed > duration || duration <= 0.0)
    {
        elapsed = duration;
        active = 0;
        current = target;
        return 1;
    }
    const float f = static_cast<float>(elapsed / duration);
    current = start * (1.0f - f) + target * f;
    return 1;
}
