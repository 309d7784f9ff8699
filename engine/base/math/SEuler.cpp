/*
 * Turns yaw and pitch into a facing of length 1, up to rounding and table precision. Zero angles
 * face along +z, and a small positive pitch tips the facing towards -y.
 */
#include "engine/base/math/SEuler.h"

#include <cmath>

#include "engine/base/math/SMath.h"

SVector3 SEuler::ToVector(int32_t useTable) const
{
    float sinYaw = 0.0f;
    float cosYaw = 1.0f;
    float sinPitch = 0.0f;
    float cosPitch = 1.0f;
    if (useTable != 0)
    {
        SFastSinCos(yaw, &sinYaw, &cosYaw);
        SFastSinCos(pitch, &sinPitch, &cosPitch);
    }
    else
    {
        sinYaw = std::sin(yaw);
        cosYaw = std::cos(yaw);
        sinPitch = std::sin(pitch);
        cosPitch = std::cos(pitch);
    }
    return SVector3{sinYaw * cosPitch, -sinPitch, cosPitch * cosYaw};
}
