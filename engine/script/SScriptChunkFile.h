#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

/// The bytes of one script chunk, read whole through the package file system
/// (pieces, update and base packages, plain files). Used by the script
/// environment on its own thread.
class SScriptChunkFile
{
public:
    SScriptChunkFile();
    ~SScriptChunkFile();

    SScriptChunkFile(const SScriptChunkFile&) = delete;
    SScriptChunkFile& operator=(const SScriptChunkFile&) = delete;

    /// Reads the chunk `name`; a non-empty `scriptPak` limits the choice among
    /// the base packages to that one. 0 when the file cannot be opened, its
    /// size does not fit in memory or the buffer cannot be allocated.
    int32_t Read(const char* name, const char* scriptPak);
    /// The bytes read; null when none.
    const char* GetData() const { return m_data.get(); }
    /// The number of bytes read.
    size_t GetSize() const { return m_size; }
    /// Frees the bytes.
    void Free();

    /// The buffer size for a chunk of `size` bytes: rounded up to a multiple
    /// of 4096 in 64 bits; 0 when the result does not fit in memory.
    static int32_t RoundedSize(uint64_t size, uint64_t* rounded);

private:
    std::unique_ptr<char[]> m_data;
    size_t m_size;
};
