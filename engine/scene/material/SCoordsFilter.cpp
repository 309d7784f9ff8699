/*
 * Stores and loads the choice of generated texture coordinates behind the base body, the switch
 * before the source.
 */
#include "engine/scene/material/SCoordsFilter.h"

#include "engine/base/io/SArchive.h"

S_IMPLEMENT_CLASS(SCoordsFilter, STexCoordFilter);

SCoordsFilter::SCoordsFilter()
{
    // An inherited field, so it is set in the body, not in the initialiser list.
    CoordInfoWord = 1;
}

void SCoordsFilter::Serialize(SArchive& archive)
{
    STexCoordFilter::Serialize(archive);
    if (archive.IsSaving())
    {
        archive.WriteUInt32(UseCoordSource);
        archive.WriteUInt32(CoordSource);
        return;
    }
    archive.ReadUInt32(UseCoordSource);
    archive.ReadUInt32(CoordSource);
}
