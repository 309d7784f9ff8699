/*
 * Stores and loads the colour and its scale mode behind the filter body. Both branches must keep
 * the same order, as nothing written here tells the two words apart.
 */
#include "engine/scene/material/SColorFilter.h"

#include "engine/base/io/SArchive.h"

S_IMPLEMENT_CLASS(SColorFilter, SFilter);

void SColorFilter::Serialize(SArchive& archive)
{
    SFilter::Serialize(archive);
    if (archive.IsSaving())
    {
        archive.WriteUInt32(Color);
        archive.WriteUInt32(ColorScaleMode);
        return;
    }
    archive.ReadUInt32(Color);
    archive.ReadUInt32(ColorScaleMode);
}
