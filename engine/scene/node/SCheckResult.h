#pragma once

#include "engine/base/math/SVector3.h"

class SGraphicObject;

/// One hit of a line check: the node that was hit (borrowed) and the point where the segment
/// met it.
struct SCheckResult
{
    SGraphicObject* node = nullptr;
    SVector3 point = SVector3::ZERO;
};
