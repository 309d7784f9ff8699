#pragma once

#include "engine/base/io/SArchive.h"
#include "engine/base/io/SVectorIO.h"
#include "engine/base/math/SVector3.h"

/// A vector as the skeletal files store it: x, y, z as 32-bit floats.
inline void SReadSkelVector(SArchive& archive, SVector3& value)
{
    SReadVector3(archive, value);
}

inline void SWriteSkelVector(SArchive& archive, const SVector3& value)
{
    SWriteVector3(archive, value);
}
