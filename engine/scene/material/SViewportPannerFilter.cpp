/*
 * Turns run-time parameters into a texture shift, rebuilt on each update. Each axis divides a
 * vector difference by its value and keeps only the signed fraction, scaled by the speed.
 */
#include "engine/scene/material/SViewportPannerFilter.h"

#include <cmath>

#include "engine/base/io/SArchive.h"

S_IMPLEMENT_CLASS(SViewportPannerFilter, STexCoordFilter);

namespace
{
// sign(x) x speed x (|x| minus its integer part); 0 for x = 0 or a disabled axis.
float ViewportPan(uint32_t enabled, float difference, float value, float speed)
{
    if (enabled == 0)
        return 0.0f;
    const float x = difference / value;
    if (x == 0.0f)
        return 0.0f;
    // Splitting the magnitude keeps the shift symmetric about zero: a difference of -5 over 2 at
    // speed 0.5 gives x = -2.5, fraction 0.5 and a shift of -0.25. Whole values of x give no
    // shift.
    const float magnitude = std::fabs(x);
    const float fraction = magnitude - std::trunc(magnitude);
    return (x < 0.0f ? -1.0f : 1.0f) * speed * fraction;
}
} // namespace

void SViewportPannerFilter::Serialize(SArchive& archive)
{
    STexCoordFilter::Serialize(archive);
    if (archive.IsSaving())
    {
        archive.WriteUInt32(PanEnableU);
        archive.WriteUInt32(PanEnableV);
        archive.WriteFloat(PanSpeedU);
        archive.WriteFloat(PanSpeedV);
        return;
    }
    archive.ReadUInt32(PanEnableU);
    archive.ReadUInt32(PanEnableV);
    archive.ReadFloat(PanSpeedU);
    archive.ReadFloat(PanSpeedV);
}

const SMatrix4* SViewportPannerFilter::UpdateFilter()
{
    // Only the two translation entries are filled; OffsetU and OffsetV play no part here.
    TexMatrix = SMatrix4::IDENTITY;
    TexMatrix.m[8] =
        ViewportPan(PanEnableU, ParamVectorA[0] - ParamVectorB[0], ParamValueA, PanSpeedU);
    TexMatrix.m[9] =
        ViewportPan(PanEnableV, ParamVectorA[1] - ParamVectorB[1], ParamValueB, PanSpeedV);
    return &TexMatrix;
}
