#pragma once

#include <cstdint>

/// A downloaded piece file (.ssk): the content of one game file followed by a
/// 32-byte trailer (magic "KPTV" at 0, content length at 20, CRC-32 of the
/// content at 28, little-endian). Read only. A piece is used by one thread at
/// a time; each has its own descriptor.
class SPieceFile
{
public:
    /// Bytes of the trailer.
    static constexpr uint32_t TRAILER_SIZE = 32;
    /// The trailer's magic "KPTV" as a little-endian number.
    static constexpr uint32_t MAGIC = 0x5654504B;

    /// The open piece at its first content byte (the caller closes it), or
    /// null when the file is missing, shorter than the trailer, 4 GiB or
    /// more, or its trailer's magic or length is wrong.
    static SPieceFile* Open(const char* path);
    /// 1 when the piece opens, its CRC field is not 0 and the content's
    /// CRC-32 and length match the trailer, else 0.
    static int32_t Verify(const char* path);
    /// Closes the descriptor and frees the piece; nothing for null.
    static void Close(SPieceFile* piece);
    /// The content length; 0 for null.
    static uint32_t GetSize(const SPieceFile* piece);
    /// The trailer's CRC-32 field; 0 for null.
    static uint32_t GetCrc(const SPieceFile* piece);
    /// Reads up to `size` content bytes (never trailer bytes); 1 with
    /// `*count` set (when not null) when bytes were read, 0 with count 0 at
    /// the end of the content, on failure or for null.
    static int32_t Read(SPieceFile* piece, void* buffer, uint32_t size, uint32_t* count);
    /// Moves to `offset` from the start (origin 0), the position (1) or the
    /// end of the content (2); the new position, -1 on failure, 0 for null.
    static int64_t Seek(SPieceFile* piece, uint32_t offset, int32_t origin);
    /// The position from the first content byte; 0 for null.
    static int64_t Tell(const SPieceFile* piece);

private:
    SPieceFile() = default;
    ~SPieceFile() = default;

    int32_t m_file = -1;
    uint8_t m_trailer[TRAILER_SIZE] = {};
};
