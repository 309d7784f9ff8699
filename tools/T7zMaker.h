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

/// The bytes of a 7z archive of the entries, in order; "" when libarchive fails.
std::string TMake7z(const std::vector<T7zEntry>& entries);
/// Writes the archive of the entries to `path`; 1, or 0 when it cannot be made or written.
int32_t TWrite7z(const std::string& path, const std::vector<T7zEntry>& entries);
