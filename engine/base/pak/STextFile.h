#pragma once

#include <cstddef>
#include <cstdint>

/// Whole-file reads and writes of the text tables (INI and tab files): a
/// file is read at once through the package file system (SPakfile) into a
/// zero-terminated buffer, and written to a plain file with one call. Any
/// thread may call them.
class STextFile
{
public:
    /// Reads the whole file into a new buffer of its size rounded up to the
    /// next multiple of 4,096 bytes, with a zero byte after the text; the
    /// buffer (the caller frees it with SCFree) and its text length, or null
    /// when the file cannot be opened or read completely.
    static char* Load(const char* path, size_t* length);
    /// Load into a block of SMeteredMemory of `*capacity` bytes (the caller frees it with
    /// SMeteredMemory::Free(buffer, *capacity)): inside a script's growth it counts against
    /// the script's state, and a file past its limit throws std::bad_alloc before it is read.
    static char* LoadMetered(const char* path, size_t* length, size_t* capacity);
    /// Writes the bytes in one call to a new file beside the plain file (its
    /// missing parent folders created) and renames it over the file; 1 when
    /// every byte was written, 0 otherwise, the old file then left as it was
    /// (no bytes to write count as a failure but leave an empty file).
    static int32_t Save(const char* path, const char* data, size_t size);
};
