#pragma once

#include "engine/base/math/SVector3.h"

/// A ray or segment: an origin and a direction (for segments, the direction
/// from the start towards the end).
struct SRay
{
    SVector3 origin;
    SVector3 direction;
};
