#pragma once

#include "engine/base/math/SMatrix4.h"
#include "engine/base/math/SQuaternion.h"

/// The rotation matrix of a quaternion (rows for row vectors, no translation). The quaternion is
/// used as given, not normalised: emitter kinds build their drawing transforms with it and a
/// quaternion of another length scales what it turns.
struct SQuatMatrix : SMatrix4
{
    explicit SQuatMatrix(const SQuaternion& rotation);
};
