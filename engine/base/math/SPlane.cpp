/*
 * Tells on which side of a plane a point or box lies, by signed distance.
 */
#include "engine/base/math/SPlane.h"

#include <cmath>

float SPlane::DistanceToPoint(const SVector3& point) const
{
    return normal.x * point.x + normal.y * point.y + normal.z * point.z + d;
}

int32_t SPlane::BoxSide(const SVector3& centre, const SVector3& halfExtents) const
{
    // The box's half extent along the normal, scaled like the distance, so the normal need not be
    // unit. Touching counts as straddling.
    float reach = std::fabs(normal.x * halfExtents.x) + std::fabs(normal.y * halfExtents.y) +
                  std::fabs(normal.z * halfExtents.z);
    float distance = DistanceToPoint(centre);
    if (distance < -reach)
        return BEHIND;
    if (distance > reach)
        return FRONT;
    return STRADDLING;
}
