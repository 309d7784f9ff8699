#pragma once

#include <cstddef>
#include <cstdint>

/// Plain files by descriptor (-1: no file). The static operations work on any
/// descriptor; an SFile object holds one and closes it when destroyed. Any
/// thread may call the static operations.
class SFile
{
public:
    /// Mode bit of Open: read and write (else read only).
    static constexpr int32_t MODE_WRITE = 2;
    /// Mode bit of Create: permissions 0775 (else 0664).
    static constexpr int32_t MODE_EXEC = 4;
    /// Mode bit of Create (truncate an existing file, else fail on it) and of Open with MODE_WRITE
    /// (truncate).
    static constexpr int32_t MODE_TRUNCATE = 8;

    SFile() = default;
    /// Closes the held descriptor.
    ~SFile();
    SFile(const SFile&) = delete;
    SFile& operator=(const SFile&) = delete;

    /// The held descriptor, -1 when none.
    int32_t GetDescriptor() const { return m_file; }
    /// Holds `file` from now on; a descriptor held before is not closed.
    void SetDescriptor(int32_t file) { m_file = file; }

    /// Creates the file for reading and writing; the descriptor, or -1 (null path, exists without
    /// MODE_TRUNCATE).
    static int32_t Create(const char* path, int32_t mode);
    /// Opens an existing file, read only unless MODE_WRITE; the descriptor, or -1.
    static int32_t Open(const char* path, int32_t mode);
    /// Reads up to `size` bytes; 1 with `count` set when bytes came, 0 with count 0 at the end or
    /// on failure, 0 with count untouched for -1 or a null buffer.
    static int32_t Read(int32_t file, void* buffer, uint32_t size, uint32_t& count);
    /// Writes up to `size` bytes with the result rules of Read.
    static int32_t Write(int32_t file, const void* buffer, uint32_t size, uint32_t& count);
    /// Moves the position (origin 0 start, 1 current, 2 end); the new position, or -1.
    static int64_t Seek(int32_t file, int32_t origin, int64_t offset);
    /// The current position, or -1.
    static int64_t GetPosition(int32_t file);
    /// The file's size in bytes, or -1.
    static int64_t GetFileLength(int32_t file);
    /// 1 when the position is at or past the size (also for -1 or when that cannot be told), else
    /// 0.
    static int32_t IsEOF(int32_t file);
    /// Closes the descriptor; nothing for -1.
    static void Close(int32_t file);
    /// Writes all `size` bytes, in as many writes as it takes; 1, or 0 on a failed or empty write.
    static int32_t WriteAll(int32_t file, const void* bytes, size_t size);
    /// Flushes the file at `path` to the disk (before it is renamed into place); nothing when it
    /// cannot be opened.
    static void Sync(const char* path);

private:
    int32_t m_file = -1;
};

/// The size in bytes of the file at `path`, -1 when it is missing (or the path is null).
int64_t SFileGetFileLength(const char* path);
