#pragma once

#include "engine/base/io/SInput.h"
#include "engine/base/io/SOutput.h"
#include "engine/base/math/SVector3.h"

/// A vector as the files store it: x, y, z as 32-bit floats.
inline void SReadVector3(SInput& input, SVector3& value)
{
    input.ReadFloat(value.x).ReadFloat(value.y).ReadFloat(value.z);
}

inline void SWriteVector3(SOutput& output, const SVector3& value)
{
    output.WriteFloat(value.x).WriteFloat(value.y).WriteFloat(value.z);
}
