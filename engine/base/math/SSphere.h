#pragma once

#include "engine/base/math/SVector3.h"

/// A sphere: radius, then centre.
struct SSphere
{
    float radius;
    SVector3 centre;
};
