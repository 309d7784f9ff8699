/*
 * Stores and loads the one colour word, which follows the base's body in both directions.
 */
#include "engine/scene/material/SConstColor.h"

#include "engine/base/io/SArchive.h"

S_IMPLEMENT_CLASS(SConstColor, SColorArgument);

void SConstColor::Serialize(SArchive& archive)
{
    SColorArgument::Serialize(archive);
    if (archive.IsSaving())
        archive.WriteUInt32(Color);
    else
        archive.ReadUInt32(Color);
}
