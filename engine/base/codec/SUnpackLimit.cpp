/*
 * Works out how many bytes an archive may unpack to, from its packed size and the free disk space,
 * and words the refusal when that is exceeded.
 */
#include "engine/base/codec/SUnpackLimit.h"

#include <sys/stat.h>
#include <sys/statvfs.h>

#include <algorithm>
#include <limits>

#include "engine/base/codec/SExtract7z.h"

uint64_t SUnpackLimitOf(uint64_t packedBytes, uint64_t freeBytes, uint64_t ceiling)
{
    // Dividing first detects a product that would wrap to a small bound; it saturates instead.
    const uint64_t byRatio = packedBytes > std::numeric_limits<uint64_t>::max() / SUNPACK_RATIO
                                 ? std::numeric_limits<uint64_t>::max()
                                 : packedBytes * SUNPACK_RATIO;
    // With ample disk and ceiling, 1 KiB packed gets the 16 MiB floor and 1 MiB packed gets 1 GiB.
    return std::min({std::max(SUNPACK_FLOOR, byRatio), freeBytes, ceiling});
}

uint64_t SFreeBytesIn(const char* path)
{
    struct statvfs disk = {};
    // The maximum stands for unknown, so the minimum in SUnpackLimitOf then ignores the disk.
    if (path == nullptr || statvfs(path[0] != '\0' ? path : ".", &disk) != 0)
        return std::numeric_limits<uint64_t>::max();
    const uint64_t blocks = disk.f_bavail;
    const uint64_t blockSize = disk.f_frsize != 0 ? disk.f_frsize : disk.f_bsize;
    return blockSize != 0 && blocks > std::numeric_limits<uint64_t>::max() / blockSize
               ? std::numeric_limits<uint64_t>::max()
               : blocks * blockSize;
}

std::string SUnpackRefusal(uint64_t limit, const char* destPath)
{
    // Free space is measured again here, so the wording reflects the disk at this moment, not when
    // the limit was computed.
    const uint64_t free = SFreeBytesIn(destPath);
    if (free <= limit)
        return std::string("The file does not fit: the disk holding ") +
               (destPath != nullptr ? destPath : "") + " is full: " + std::to_string(free) +
               " bytes free";
    return "The file would unpack past " + std::to_string(limit) + " bytes";
}

uint64_t SUnpackLimit(const char* archivePath, const char* destPath)
{
    struct stat info = {};
    if (archivePath == nullptr || stat(archivePath, &info) != 0 || !S_ISREG(info.st_mode) ||
        info.st_size < 0)
        return 0;
    return SUnpackLimitOf(static_cast<uint64_t>(info.st_size), SFreeBytesIn(destPath),
                          SEXTRACT7Z_OUTPUT_LIMIT);
}
