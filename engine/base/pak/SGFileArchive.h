#pragma once

#include <cstdint>

#include "engine/base/io/SArchive.h"
#include "engine/base/pak/SPakfile.h"

/// An archive over a game file: written as a plain file, or read wherever the
/// package file system finds it (piece, package entry or plain file). One
/// thread at a time.
class SGFileArchive : public SArchive
{
public:
    /// `saving` 1 writes, 0 reads; `version` is what GetVersion reports.
    SGFileArchive(uint32_t saving, uint32_t version);
    /// Closes the file.
    ~SGFileArchive() override;

    /// Saving: creates the plain file (missing folders too, an existing one emptied); reading:
    /// opens the game file. 1 when open, 0 when not (the caller logs).
    int32_t Open(const char* path);

    /// Writes the bytes to the file; the count written (a short write marks the archive failed).
    uint32_t Write(const void* bytes, uint32_t count) override;
    /// The saving flag.
    uint32_t IsSaving() override;
    /// The file size (0xFFFFFFFF when not open).
    uint32_t GetSize() override;
    /// The file position (0xFFFFFFFF when not open).
    uint32_t Tell() override;
    /// Moves `count` bytes forward; the new position (0xFFFFFFFF on failure).
    uint32_t Skip(uint32_t count) override;
    /// Moves to `position` from the start; the new position (0xFFFFFFFF on failure).
    uint32_t Seek(uint32_t position) override;
    /// 1 at or past the end, or when not open.
    int32_t IsEOF() override;
    /// Closes the file.
    void Close() override;
    /// Reads from the file; the count read (0 at the end, on failure or once failed).
    uint32_t Read(void* buffer, uint32_t count) override;
    /// As Write.
    uint32_t WriteData(const void* bytes, uint32_t count) override;

private:
    SPakfile m_file;
    uint32_t m_saving;
};
