/*
 * Scales and shifts texture coordinates with a matrix rebuilt from the filter's current values on
 * each update.
 */
#include "engine/scene/material/SScalerFilter.h"

#include "engine/base/io/SArchive.h"

S_IMPLEMENT_CLASS(SScalerFilter, STexCoordFilter);

void SScalerFilter::Serialize(SArchive& archive)
{
    STexCoordFilter::Serialize(archive);
    if (archive.IsSaving())
    {
        archive.WriteFloat(ScaleU);
        archive.WriteFloat(ScaleV);
        return;
    }
    archive.ReadFloat(ScaleU);
    archive.ReadFloat(ScaleV);
}

const SMatrix4* SScalerFilter::UpdateFilter()
{
    // Divisions by zero are skipped: the device must never receive a non-finite entry.
    const float width = GetWidth();
    const float height = GetHeight();
    TexMatrix = SMatrix4{};
    // The entry is the inverse of the scale: ScaleU 2 gives 0.5, so the coordinates cover half the
    // range and the image looks twice as large.
    TexMatrix.m[0] = ScaleU != 0.0f ? 1.0f / ScaleU : 1.0f;
    TexMatrix.m[5] = ScaleV != 0.0f ? 1.0f / ScaleV : 1.0f;
    // Dividing by the size turns the offset into a fraction of the texture: 32 over a width of 128
    // gives 0.25.
    TexMatrix.m[8] = width != 0.0f ? OffsetU / width : 0.0f;
    TexMatrix.m[9] = height != 0.0f ? OffsetV / height : 0.0f;
    TexMatrix.m[10] = 1.0f;
    TexMatrix.m[15] = 1.0f;
    return &TexMatrix;
}
