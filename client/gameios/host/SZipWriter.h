#pragma once

#include <cstdint>

/// A ZIP archive being written with minizip: create it, add files under entry
/// names, close it. An archive that is dropped without Close is closed as it
/// stands (the entries added so far), so a failed report leaves a partial
/// archive and no open file behind. One thread uses an object at a time.
class SZipWriter
{
public:
    SZipWriter() = default;
    ~SZipWriter();
    SZipWriter(const SZipWriter&) = delete;
    SZipWriter& operator=(const SZipWriter&) = delete;

    /// Creates (or empties) the archive at `path`; 1, else 0 (also when one is open already).
    uint32_t Create(const char* path);
    /// Adds the file at `filePath`, deflated, under `entryName`; 1, else 0 (no archive, the
    /// file cannot be opened or read, or the archive cannot be written).
    uint32_t AddFile(const char* filePath, const char* entryName);
    /// Writes the archive's directory and closes it; 1, else 0 (also without an archive).
    uint32_t Close();

private:
    void* m_zip = nullptr;
};
