/*
 * Tests rays and segments against planes, spheres and boxes, returning 1 for a hit and 0 for a
 * miss. The distances stored are the t of origin + direction * t, so they are true lengths only
 * for a direction of length 1. Results go out through Store, which lets a caller pass null for
 * those it does not need. The box tests look at the state first, because the corners count only in
 * a finite box.
 */
#include "engine/base/math/SIntersection.h"

#include <cfloat>
#include <cmath>

#include "engine/base/math/SMath.h"

namespace
{
float Dot(const SVector3& a, const SVector3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

SVector3 Sub(const SVector3& a, const SVector3& b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

void Store(float* out, float value)
{
    if (out)
        *out = value;
}

float Axis(const SVector3& v, int axis)
{
    return axis == 0 ? v.x : (axis == 1 ? v.y : v.z);
}
} // namespace

int32_t SRayIntersectPlane(const SRay& ray, const SPlane& plane, float* distance)
{
    float q = Dot(plane.normal, ray.direction);
    // A ray almost parallel to the plane would divide by nearly 0 below, so it counts as a miss.
    if (std::fabs(q) < FLT_EPSILON)
    {
        Store(distance, 0.0f);
        return 0;
    }
    // Solves normal . (origin + direction * t) + d = 0 for t. With normal (0, 1, 0), d = -2, an
    // origin at y = 5 and direction (0, -1, 0), t = -(5 - 2) / -1 = 3.
    float t = -(Dot(plane.normal, ray.origin) + plane.d) / q;
    Store(distance, t);
    // A plane behind the origin gives 0 but still stores its negative t; an origin on the plane is
    // no hit either.
    return t > 0.0f ? 1 : 0;
}

int32_t SLineCheckSphere(const SRay& ray, const SSphere& sphere, float* distance,
                         int32_t insideCounts)
{
    SVector3 w = Sub(ray.origin, sphere.centre);
    float c = Dot(w, w) - sphere.radius * sphere.radius;
    // c is at most 0 when the origin lies in the sphere or on its surface.
    if (insideCounts && c <= 0.0f)
    {
        Store(distance, 0.0f);
        return 1;
    }
    float a = Dot(ray.direction, ray.direction);
    float b = 2.0f * Dot(w, ray.direction);
    // The points on the sphere solve a * t * t + b * t + c = 0; a negative discriminant means the
    // line passes it by.
    float discriminant = b * b - 4.0f * a * c;
    if (discriminant < 0.0f)
    {
        Store(distance, 0.0f);
        return 0;
    }
    float root = std::sqrt(discriminant);
    // The smaller root is the entry. From 5 units away, straight at a sphere of radius 2 with a
    // unit direction, c = 21 and b = -10, so the root is 4 and t = (10 - 4) / 2 = 3.
    float t = (-b - root) / (2.0f * a);
    if (t < 0.0f)
        t = (root - b) / (2.0f * a);
    Store(distance, t);
    return 1;
}

int32_t SSegmentTouchesSphere(const SRay& segment, const SSphere& sphere, float length)
{
    SVector3 w = Sub(segment.origin, sphere.centre);
    float b = Dot(w, segment.direction);
    float ww = Dot(w, w);
    float r2 = sphere.radius * sphere.radius;
    // Needs a direction of length 1: only then is ww - b * b the squared distance from the centre
    // to the line.
    if (r2 - (ww - b * b) < 0.0f)
        return 0;
    // Dividing by the length makes the entry a fraction of the segment, so 0 to 1 means it lies
    // between the ends.
    float t = (-b - std::sqrt(r2 - ww + b * b)) / length;
    return t >= 0.0f && t <= 1.0f ? 1 : 0;
}

int32_t SRayIntersectBox(const SRay& ray, const SBox& box, float* distance)
{
    // Stored up front, so a miss and an origin inside the box both leave a distance of 0.
    Store(distance, 0.0f);
    if (box.state == SBox::EMPTY)
        return 0;
    const SVector3& o = ray.origin;
    const SVector3& lo = box.minimum;
    const SVector3& hi = box.maximum;
    if (box.state == SBox::INFINITE ||
        (o.x > lo.x && o.x < hi.x && o.y > lo.y && o.y < hi.y && o.z > lo.z && o.z < hi.z))
        return 1;
    int32_t hit = 0;
    float nearest = 0.0f;
    for (int axis = 0; axis < 3; ++axis)
    {
        float origin = Axis(o, axis);
        float direction = Axis(ray.direction, axis);
        float face;
        // Only faces that look towards the origin can be entered.
        if (origin < Axis(lo, axis) && direction > 0.0f)
            face = Axis(lo, axis);
        else if (origin > Axis(hi, axis) && direction < 0.0f)
            face = Axis(hi, axis);
        else
            continue;
        float t = (face - origin) / direction;
        if (!(t > 0.0f))
            continue;
        bool inside = true;
        for (int other = 0; other < 3 && inside; ++other)
        {
            // The entered axis is skipped because its coordinate lies on the face by construction,
            // and rounding could put it just outside.
            if (other == axis)
                continue;
            float p = Axis(o, other) + Axis(ray.direction, other) * t;
            inside = p >= Axis(lo, other) && p <= Axis(hi, other);
        }
        if (inside && (!hit || t < nearest))
        {
            hit = 1;
            nearest = t;
        }
    }
    if (hit)
        Store(distance, nearest);
    return hit;
}

// Narrows the range of t axis by axis to the part inside the box. On a miss entry and exit keep
// the caller's values, unlike the distance of SRayIntersectBox.
int32_t SSegmentIntersectBox(const SRay& ray, const SBox& box, float* entry, float* exit)
{
    if (box.state == SBox::EMPTY)
        return 0;
    if (box.state == SBox::INFINITE)
    {
        Store(entry, 0.0f);
        Store(exit, SMATH_POS_INFINITY);
        return 1;
    }
    // The axis with the largest direction component goes first.
    int order[3] = {0, 1, 2};
    for (int i = 0; i < 3; ++i)
    {
        for (int j = i + 1; j < 3; ++j)
        {
            if (std::fabs(Axis(ray.direction, order[j])) > std::fabs(Axis(ray.direction, order[i])))
            {
                int swap = order[i];
                order[i] = order[j];
                order[j] = swap;
            }
        }
    }
    // Starting at 0 cuts off what lies behind the origin, so an origin inside the box gives an
    // entry of 0. No far end is set for the segment.
    float low = 0.0f;
    float high = SMATH_POS_INFINITY;
    for (int axis : order)
    {
        float origin = Axis(ray.origin, axis);
        float direction = Axis(ray.direction, axis);
        float lo = Axis(box.minimum, axis);
        float hi = Axis(box.maximum, axis);
        // Along such an axis the ray hardly moves, so only the origin's place between the two
        // faces decides, and a division by nearly 0 is avoided.
        if (std::fabs(direction) < 1e-4f)
        {
            if (origin < lo || origin > hi)
                return 0;
            continue;
        }
        float t1 = (lo - origin) / direction;
        float t2 = (hi - origin) / direction;
        // A negative direction meets the upper face first: for faces at 2 and 4, origin 10 and
        // direction -2, t1 = 4 and t2 = 3 are swapped.
        if (t1 > t2)
        {
            float swap = t1;
            t1 = t2;
            t2 = swap;
        }
        if (t1 > low)
            low = t1;
        if (t2 < high)
            high = t2;
        // The ranges of two axes do not overlap, so the ray leaves one pair of faces before it
        // enters another.
        if (low > high)
            return 0;
    }
    Store(entry, low);
    Store(exit, high);
    return 1;
}
