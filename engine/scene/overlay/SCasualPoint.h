#pragma once

#include "engine/base/math/SVector3.h"

class SMaterial;

/// One placeholder billboard of the frame: the character's placeholder material (borrowed), the
/// bottom centre of the billboard in world coordinates and its squared distance from the camera.
struct SCasualPoint
{
    SMaterial* material = nullptr;
    SVector3 position;
    float distanceSquared = 0.0f;
};

static_assert(sizeof(SCasualPoint) == 24, "a placeholder point is 24 bytes");
