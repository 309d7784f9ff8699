#pragma once

#include <cstdint>

#include "engine/base/math/SVector3.h"

/// The collision shape a static-mesh instance carries, as the map hands it to the navigation:
/// its kind, three values and two more (the cylinder's centre x, base y, centre z, then radius
/// and height), the box as centre x, base y, centre z with its sizes, and the sphere.
struct SMeshCollisionShape
{
    uint32_t kind = 0;
    float values[3] = {0.0f, 0.0f, 0.0f};
    float extra[2] = {0.0f, 0.0f};
    float boxCentreX = 0.0f;
    float boxBaseY = 0.0f;
    float boxCentreZ = 0.0f;
    float boxSizeX = 0.0f;
    float boxHeight = 0.0f;
    float boxSizeZ = 0.0f;
    SVector3 sphereCentre = SVector3::ZERO;
    float sphereRadius = 0.0f;
};
