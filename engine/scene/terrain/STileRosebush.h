#pragma once

#include <cstdint>
#include <vector>

#include "engine/sceneapi/SRoseBill.h"

class SArchive;

/// The bushes of one rosebush layer on one terrain tile: the 160-byte blade records that the
/// vegetation batch reads in place (their address and byte length). The file holds 18 values of
/// each (72 bytes) after a count. Render thread only.
class STileRosebush
{
public:
    /// Bytes of one stored record.
    static constexpr uint32_t RECORD_BYTES = 72;

    /// Writes the count and every record (the prepare flag as it is now), or reads them: the
    /// count is checked against the bytes left, every record starts from its defaults and its
    /// prepare flag stays 1 whatever the file holds. A failed read leaves the list empty.
    void Serialize(SArchive& archive);
    /// Writes the count and every record.
    void Write(SArchive& archive) const;
    /// The records' bytes as the vegetation batch counts them.
    uint32_t GetByteLength() const
    {
        return static_cast<uint32_t>(Blades.size() * sizeof(STerrainBlade));
    }
    /// The list's bytes in memory (its capacity).
    uint32_t GetMemorySize() const
    {
        return static_cast<uint32_t>(Blades.capacity() * sizeof(STerrainBlade));
    }

    std::vector<STerrainBlade> Blades;
};

/// Reads one bush list (see STileRosebush::Serialize); returns the archive.
SArchive& operator>>(SArchive& archive, STileRosebush& list);
/// Writes one bush list; returns the archive.
SArchive& operator<<(SArchive& archive, const STileRosebush& list);
