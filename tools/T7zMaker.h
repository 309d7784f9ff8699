#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The one 7z maker of the tests: archives written by libarchive's 7z writer,
// an implementation independent of the reader under test.

/// One member of a test archive.
struct T7zEntry
{
    /// Stored name, UTF-8.
    std::string Name;
    /// The file's bytes (nothing for a folder or a link).
    std::string Data;
    /// Nonzero: a folder entry.
    int32_t Folder = 0;
    /// Not empty: a symbolic link to this target.
    std::string Link = {};
};

/// The bytes of a 7z archive of the entries, in order, packed by the writer's `compression`
/// ("lzma1", "lzma2", "ppmd", "bzip2", "deflate", "store"; null for its default, LZMA); ""
/// when libarchive fails.
std::string TMake7z(const std::vector<T7zEntry>& entries, const char* compression = nullptr);
/// Writes the archive of the entries to `path`; 1, or 0 when it cannot be made or written.
int32_t TWrite7z(const std::string& path, const std::vector<T7zEntry>& entries,
                 const char* compression = nullptr);

/// The number of a 7z header: the leading one bits of the first byte count the bytes after it.
std::string T7zNumber(uint64_t value);
/// A 7z archive as no archiver writes it: the start header, then `packed` (the packed streams),
/// then `header` (the header as stored: a plain one, or the streams of a packed one), with the
/// header's place and both CRC-32s filled in.
std::string TMake7zRaw(const std::string& packed, const std::string& header);
