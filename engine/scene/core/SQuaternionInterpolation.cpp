#include "engine/scene/core/SQuaternionInterpolation.h"

#include <cmath>

#include "engine/base/math/SMath.h"

namespace
{
// Closer than this the arc is too short for the spherical form: the blend is linear.
constexpr float SLERP_LIMIT = 1.0f - 0.001f;
constexpr float SLERP_PI = 3.1415927f;
} // namespace

int32_t SQuaternionInterpolation::Interpolation(float seconds)
{
    if (active == 0 || paused != 0)
        return 0;
    elapsed += seconds;
    // A turn of no duration ends on its target instead of dividing by zero.
    if (elapsed > duration || duration <= 0.0f)
    {
        elapsed = duration;
        active = 0;
        current = target;
        return 1;
    }
    const float f = elapsed / duration;
    float k = start.Dot(target);
    SQuaternion end = target;
    if (k < 0.0f)
    {
        k = -k;
        end = -target;
    }
    if (std::fabs(k) < SLERP_LIMIT)
    {
        const float theta = k <= -1.0f ? SLERP_PI : (k >= 1.0f ? 0.0f : std::acos(k));
        const float s = std::sqrt(1.0f - k * k);
        float sine = 0.0f;
        float cosine = 0.0f;
        SFastSinCos(f * theta, &sine, &cosine);
        current = start * ((s * cosine - k * sine) / s) + end * (sine / s);
        return 1;
    }
    current = (start * (1.0f - f) + end * f).Normalised();
    return 1;
}
