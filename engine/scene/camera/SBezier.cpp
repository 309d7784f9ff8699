/*
 * Turns one cubic curve into a run of points at even parameter steps, added behind whatever the
 * caller's list already holds.
 */
#include "engine/scene/camera/SBezier.h"

float SBezier::Calc(const SVector3& p0, const SVector3& p1, const SVector3& p2, const SVector3& p3,
                    uint32_t count, std::vector<SVector3>& points)
{
    points.push_back(p0);
    if (count < 2)
        return 0.0f;
    points.reserve(points.size() + count - 1);
    // B(t) = A t^3 + B t^2 + C t + p0, stepped by forward differences: three additions a point.
    const SVector3 a = p3 - 3.0f * p2 + 3.0f * p1 - p0;
    const SVector3 b = 3.0f * (p0 - 2.0f * p1 + p2);
    const SVector3 c = 3.0f * (p1 - p0);
    // The points bound count - 1 equal steps, so 4 points give h = 1/3; a count below 2 has
    // already returned, which keeps the divisor above zero.
    const float h = 1.0f / static_cast<float>(count - 1);
    const float h2 = h * h;
    const float h3 = h2 * h;
    SVector3 d1 = c * h + b * h2 + a * h3;
    SVector3 d2 = 2.0f * b * h2 + 6.0f * a * h3;
    const SVector3 d3 = 6.0f * a * h3;
    SVector3 point = p0;
    float length = 0.0f;
    for (uint32_t i = 1; i < count; ++i)
    {
        point += d1;
        points.push_back(point);
        length += d1.Length();
        d1 += d2;
        d2 += d3;
    }
    return length;
}
