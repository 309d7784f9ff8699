#pragma once

#include <cstdint>

#include "engine/base/math/SQuaternion.h"

/// A node's client rotation blend: from the start to the target rotation over the duration.
struct SClientRotBlend
{
    SQuaternion target = SQuaternion::IDENTITY;
    SQuaternion start = SQuaternion::IDENTITY;
    float duration = 0.0f;
    float elapsed = 0.0f;
    uint32_t done = 1;
};
