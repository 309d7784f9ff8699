#pragma once

#include "engine/base/io/SArchive.h"
#include "engine/base/math/SVector3.h"

/// A vector as the skeletal files store it: x, y, z as 32-bit floats.
inline void SReadSkelVector(SArchive& archive, SVector3& value)
{
    archive.ReadFloat(value.x);
    archive.ReadFloat(value.y);
    archive.ReadFloat(value.z);
}

inline void SWriteSkelVector(SArchive& archive, const SVector3& value)
{
    archive.WriteFloat(value.x);
    archive.WriteFloat(value.y);
    archive.WriteFloat(value.z);
}
