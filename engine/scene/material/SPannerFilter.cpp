/*
 * Slides the texture coordinates at a steady rate by writing two translations into an otherwise
 * identity matrix. UpdateFilter derives them afresh from the clock on each call, so no scroll
 * position is kept.
 */
#include "engine/scene/material/SPannerFilter.h"

#include <cmath>

#include "engine/base/io/SArchive.h"
#include "engine/scene/material/SMaterialServices.h"

S_IMPLEMENT_CLASS(SPannerFilter, STexCoordFilter);

namespace
{
float PannerFraction(float x)
{
    // Rounding down keeps the result non-negative for negative input too: 1.25 gives 0.25 and
    // -0.25 gives 0.75.
    return x - std::floor(x);
}
} // namespace

void SPannerFilter::Serialize(SArchive& archive)
{
    STexCoordFilter::Serialize(archive);
    if (archive.IsSaving())
    {
        archive.WriteFloat(PanRate);
        archive.WriteUInt32(PanDirU);
        archive.WriteUInt32(PanDirV);
        return;
    }
    archive.ReadFloat(PanRate);
    archive.ReadUInt32(PanDirU);
    archive.ReadUInt32(PanDirV);
}

const SMatrix4* SPannerFilter::UpdateFilter()
{
    const float s = SMaterialWrappedTime() * PanRate;
    TexMatrix = SMatrix4::IDENTITY;
    // A direction word multiplies the speed, so 0 holds its axis still and 2 pans it twice as fast
    // as 1.
    TexMatrix.m[8] = PannerFraction(s * static_cast<float>(PanDirU));
    TexMatrix.m[9] = PannerFraction(s * static_cast<float>(PanDirV));
    return &TexMatrix;
}
