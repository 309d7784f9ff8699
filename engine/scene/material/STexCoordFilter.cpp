/*
 * Stores the shared filter fields and turns texel offsets into a centre for the derived matrices.
 * GetFrameMatrix goes through the virtual UpdateFilter, so a derived filter recomputes its matrix
 * on that path too.
 */
#include "engine/scene/material/STexCoordFilter.h"

#include "engine/base/io/SArchive.h"

S_IMPLEMENT_ABSTRACT_CLASS(STexCoordFilter, SFilter);

void STexCoordFilter::Serialize(SArchive& archive)
{
    SFilter::Serialize(archive);
    if (archive.IsSaving())
    {
        archive.WriteFloat(OffsetU);
        archive.WriteFloat(OffsetV);
        archive.WriteUInt32(CoordInfoWord);
        archive.WriteUInt32(StageWord);
        return;
    }
    archive.ReadFloat(OffsetU);
    archive.ReadFloat(OffsetV);
    archive.ReadUInt32(CoordInfoWord);
    archive.ReadUInt32(StageWord);
}

void STexCoordFilter::AroundCentre(SMatrix4* matrix)
{
    const float width = GetWidth();
    const float height = GetHeight();
    // Without a size the centre is undefined: the division is skipped so that the device never
    // receives a non-finite entry.
    const float ku = width != 0.0f ? OffsetU / width : 0.0f;
    const float kv = height != 0.0f ? OffsetV / height : 0.0f;
    // With row vectors the leftmost matrix acts first. For OffsetU 128, width 256 and a doubling
    // matrix, ku is 0.5 and u = 0.75 goes to 0.25, 0.5, then 1.0.
    SMatrix4 back = SMatrix4::IDENTITY;
    back.m[8] = -ku;
    back.m[9] = -kv;
    SMatrix4 forth = SMatrix4::IDENTITY;
    forth.m[8] = ku;
    forth.m[9] = kv;
    *matrix = back * *matrix * forth;
}

const SMatrix4* STexCoordFilter::GetFrameMatrix(uint32_t /*width*/, uint32_t /*height*/)
{
    return UpdateFilter();
}
