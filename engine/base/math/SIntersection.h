#pragma once

#include <cstdint>

#include "engine/base/math/SBox.h"
#include "engine/base/math/SPlane.h"
#include "engine/base/math/SRay.h"
#include "engine/base/math/SSphere.h"

// Intersection tests of rays and segments with planes, spheres and boxes,
// for picking, line checks and culling. Pure functions of their arguments.

/// t = -(n . origin + d) / (n . direction) is stored in distance and the
/// result is 1 when t > 0; a direction parallel to the plane gives 0 and
/// distance 0.
int32_t SRayIntersectPlane(const SRay& ray, const SPlane& plane, float* distance);
/// 1 with the distance to the sphere's surface along the ray (the far hit
/// when the near one lies behind the origin); with insideCounts set, an
/// origin within the radius gives 1 and distance 0. 0 and distance 0 when
/// the line misses the sphere.
int32_t SLineCheckSphere(const SRay& ray, const SSphere& sphere, float* distance,
                         int32_t insideCounts);
/// 1 when the segment (unit direction, given length) enters the sphere
/// between its start and its end.
int32_t SSegmentTouchesSphere(const SRay& segment, const SSphere& sphere, float length);
/// 1 with the distance of the first face hit; 1 and distance 0 for an
/// infinite box or an origin strictly inside; else 0 and distance 0.
int32_t SRayIntersectBox(const SRay& ray, const SBox& box, float* distance);
/// Slab clipping of [0, +infinity) along the ray; 1 with the entry and exit
/// parameters when the interval stays non-empty, else 0. Either out may be null.
int32_t SSegmentIntersectBox(const SRay& ray, const SBox& box, float* entry, float* exit);
