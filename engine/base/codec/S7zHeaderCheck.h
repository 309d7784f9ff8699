#pragma once

#include <cstdint>

/// Results of S7zHeaderCheck::Check.
enum S7zHeaderCheckResult : int32_t
{
    /// The headers are whole and declare nothing past the bounds.
    S7ZHEADER_OK = 1,
    /// No 7z archive (the signature at its start), or its headers are cut, fail their CRC-32 or
    /// the format, or its header is packed by another coder than Copy, LZMA or LZMA2.
    S7ZHEADER_DAMAGED = 0,
    /// The headers declare more than the bounds of S7zHeaderCheck.
    S7ZHEADER_TOO_LARGE = -1,
};

/// Reads the headers of a 7z archive before the 7z reader is handed it. The reader allocates what
/// the headers declare (an entry for every file counted, coder properties of the stated size,
/// buffers of the stated sizes between coders, the dictionaries and models of the coders) before
/// it sees whether the data is there, so a few hundred bytes could make it ask for gigabytes.
/// The header is unpacked here where it is packed, and every count it holds must be backed by
/// its bytes. No state; any thread.
class S7zHeaderCheck
{
public:
    /// The most bytes the header may take, unpacked: tens of thousands of files.
    static constexpr uint64_t HEADER_LIMIT = 4ull << 20;
    /// The most working memory a coder may declare (the LZMA and LZMA2 dictionary, the PPMd
    /// model), above what archivers choose at any of their levels.
    static constexpr uint64_t CODER_MEMORY_LIMIT = 256ull << 20;

    /// Checks the archive open as `file` (read with pread; its offset is left alone): one of
    /// S7zHeaderCheckResult. Streams between two coders of a folder may unpack to at most
    /// `outputLimit` bytes each.
    static int32_t Check(int file, uint64_t outputLimit);
};
