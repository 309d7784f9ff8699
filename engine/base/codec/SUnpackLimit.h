#pragma once

#include <cstdint>
#include <string>

// The most bytes an archive from outside may unpack to, where nothing but the
// archive itself states how large its files are. An archive chooses its
// stated sizes, so the bound comes from what it cannot choose: its packed
// size and the room on the disk.

/// Unpacked bytes allowed per packed byte. Real game data stays far below: text, tables, scripts
/// and layouts pack 3 to 15 times, pictures 1 to 4 times, and a mostly empty 1024 x 1024 RGBA
/// picture about 270 times; packed zeros reach about 7,000.
constexpr uint64_t SUNPACK_RATIO = 1024;
/// Any archive may unpack to this much, whatever its ratio: a small file may be all zeros.
constexpr uint64_t SUNPACK_FLOOR = 16ull << 20;

/// The bound for an archive of `packedBytes` unpacked onto a disk with `freeBytes` free: the
/// larger of SUNPACK_FLOOR and SUNPACK_RATIO times the packed size, no more than the free bytes
/// (what would not fit is refused, what fits is not) and no more than `ceiling`.
uint64_t SUnpackLimitOf(uint64_t packedBytes, uint64_t freeBytes, uint64_t ceiling);

/// The bytes free for an unprivileged writer on the file system that holds the existing file or
/// folder `path` ("" is the working folder); UINT64_MAX when it cannot be asked.
uint64_t SFreeBytesIn(const char* path);

/// SUnpackLimitOf for the archive file at `archivePath` unpacked onto the file system that holds
/// `destPath` (the destination folder, or the archive itself when the files go beside it), with
/// the ceiling of the 7z extraction (SEXTRACT7Z_OUTPUT_LIMIT); 0 when the archive is no regular
/// file.
uint64_t SUnpackLimit(const char* archivePath, const char* destPath);

/// Why an archive whose file passes `limit` (SUnpackLimit with the same `destPath`) was refused,
/// in words for a log line: "The file does not fit: the disk holding <destPath> is full: N bytes
/// free" when the room on that disk is what bounds it, else "The file would unpack past N
/// bytes".
std::string SUnpackRefusal(uint64_t limit, const char* destPath);
