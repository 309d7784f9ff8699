/*
 * Gives the terrain classes two-way field access, where the archive's mode decides between reading
 * and writing, and element counts that are checked against the bytes left.
 */
#include "engine/scene/terrain/STerrainArchive.h"

#include "engine/base/io/SArchive.h"

namespace STerrainArchive
{
void Field(SArchive& archive, uint32_t& value)
{
    if (archive.IsSaving() != 0)
        archive.WriteUInt32(value);
    else
        archive.ReadUInt32(value);
}

void Field(SArchive& archive, uint16_t& value)
{
    if (archive.IsSaving() != 0)
        archive.WriteUInt16(value);
    else
        archive.ReadUInt16(value);
}

void Field(SArchive& archive, float& value)
{
    if (archive.IsSaving() != 0)
        archive.WriteFloat(value);
    else
        archive.ReadFloat(value);
}

uint32_t BytesLeft(SArchive& archive)
{
    const uint32_t size = archive.GetSize();
    const uint32_t position = archive.Tell();
    // A position at or past the end gives 0 instead of wrapping to a huge remainder.
    return position < size ? size - position : 0;
}

int32_t ReadCount(SArchive& archive, uint32_t itemBytes, uint32_t& count)
{
    count = 0;
    archive.ReadUInt32(count);
    if (archive.HasFailed() != 0)
        return 0;
    // In 32 bits, a count of 2^30 with 4-byte items would wrap to 0 and pass.
    const uint64_t needed = static_cast<uint64_t>(count) * itemBytes;
    if (needed > BytesLeft(archive))
    {
        count = 0;
        archive.SetFailed();
        return 0;
    }
    return 1;
}
} // namespace STerrainArchive
