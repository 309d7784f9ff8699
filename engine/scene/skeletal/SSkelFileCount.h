#pragma once

#include <cstdint>

#include "engine/base/io/SArchive.h"

/// Reads a stored element count and checks it before anything is sized by it: `count` records
/// of at least `minRecordBytes` bytes each must fit in what the archive has left. 1, or 0 with
/// `count` 0 and the archive marked failed (a damaged or hostile file would otherwise ask for
/// gigabytes or read past its end).
inline int32_t SReadCheckedCount(SArchive& archive, uint32_t& count, uint32_t minRecordBytes)
{
    count = 0;
    uint32_t stored = 0;
    archive.ReadUInt32(stored);
    if (archive.HasFailed())
        return 0;
    const uint64_t size = archive.GetSize();
    const uint64_t position = archive.Tell();
    const uint64_t left = size > position ? size - position : 0;
    const uint64_t needed =
        static_cast<uint64_t>(stored) * (minRecordBytes > 0 ? minRecordBytes : 1);
    if (needed > left)
    {
        archive.SetFailed();
        return 0;
    }
    count = stored;
    return 1;
}
