/*
 * Reads a piece file as plain content while keeping its trailer out of the caller's reach. Open
 * loads the trailer into memory, checks it against the file's size and rewinds; GetSize, GetCrc
 * and the bounds in Read and Seek then work from that copy. Content starts at file byte 0, so file
 * positions and content positions are the same number. Reading, seeking and telling share the
 * descriptor's one position, so each call affects the next.
 */
#include "engine/base/pak/SPieceFile.h"

#include "engine/base/codec/SCrc32.h"
#include "engine/base/io/SByteReader.h"
#include "engine/base/system/SFile.h"

namespace
{
constexpr int64_t MAX_FILE_SIZE = 0xFFFFFFFFll;
constexpr uint32_t VERIFY_BLOCK = 8191;

// The 32-bit field at `offset` of a piece's trailer.
uint32_t Get32(const uint8_t* trailer, size_t offset)
{
    uint32_t value = 0;
    SByteReader(trailer, SPieceFile::TRAILER_SIZE).ReadAt(offset, &value);
    return value;
}
} // namespace

SPieceFile* SPieceFile::Open(const char* path)
{
    int32_t file = SFile::Open(path, 0);
    if (file == -1)
        return nullptr;
    auto* piece = new SPieceFile;
    piece->m_file = file;
    int64_t size = SFile::GetFileLength(file);
    // The lower bound keeps size - TRAILER_SIZE from going negative; the upper one keeps the
    // content length within the trailer's 32-bit field.
    bool valid = size >= TRAILER_SIZE && size < MAX_FILE_SIZE &&
                 SFile::Seek(file, 0, size - TRAILER_SIZE) == size - TRAILER_SIZE;
    uint32_t got = 0;
    // A read may deliver fewer bytes than asked, so the trailer is gathered piecemeal until all 32
    // bytes are in.
    while (valid && got < TRAILER_SIZE)
    {
        uint32_t count = 0;
        if (!SFile::Read(file, piece->m_trailer + got, TRAILER_SIZE - got, count))
            valid = false;
        got += count;
    }
    // A 132-byte file must record a length of 100. The final seek undoes the move to the trailer,
    // so the first Read starts at the content.
    valid = valid && Get32(piece->m_trailer, 0) == MAGIC &&
            Get32(piece->m_trailer, 20) == static_cast<uint64_t>(size - TRAILER_SIZE) &&
            SFile::Seek(file, 0, 0) == 0;
    if (!valid)
    {
        Close(piece);
        return nullptr;
    }
    return piece;
}

int32_t SPieceFile::Verify(const char* path)
{
    SPieceFile* piece = Open(path);
    if (piece == nullptr)
        return 0;
    const uint32_t expected = GetCrc(piece);
    int32_t result = 0;
    // A CRC field of 0 never verifies, whatever the content.
    if (expected != 0)
    {
        uint32_t state;
        SCrc32Init(&state);
        uint8_t block[8192];
        uint64_t total = 0;
        uint32_t count = 0;
        // The loop also ends on a failed read, which is why the byte total is compared below.
        while (Read(piece, block, VERIFY_BLOCK, &count))
        {
            SCrc32Update(&state, block, static_cast<int32_t>(count));
            total += count;
        }
        // The file may have changed since it was opened.
        const uint32_t length = GetSize(piece);
        const int64_t size = SFile::GetFileLength(piece->m_file);
        bool complete = length == 0 || (size >= TRAILER_SIZE &&
                                        total == static_cast<uint64_t>(size - TRAILER_SIZE));
        uint32_t crc = 0;
        SCrc32Final(state, &crc);
        result = complete && crc == expected ? 1 : 0;
    }
    Close(piece);
    return result;
}

void SPieceFile::Close(SPieceFile* piece)
{
    if (piece == nullptr)
        return;
    SFile::Close(piece->m_file);
    delete piece;
}

uint32_t SPieceFile::GetSize(const SPieceFile* piece)
{
    return piece != nullptr ? Get32(piece->m_trailer, 20) : 0;
}

uint32_t SPieceFile::GetCrc(const SPieceFile* piece)
{
    return piece != nullptr ? Get32(piece->m_trailer, 28) : 0;
}

int32_t SPieceFile::Read(SPieceFile* piece, void* buffer, uint32_t size, uint32_t* count)
{
    if (count != nullptr)
        *count = 0;
    if (piece == nullptr)
        return 0;
    const int64_t position = SFile::GetPosition(piece->m_file);
    const int64_t length = GetSize(piece);
    // Seek can move past the content, so this also stops reads that would start inside the
    // trailer.
    if (position < 0 || position >= length)
        return 0;
    // The trailer lies beyond the content and never comes back.
    if (size > length - position)
        size = static_cast<uint32_t>(length - position);
    uint32_t done = 0;
    int32_t result = SFile::Read(piece->m_file, buffer, size, done);
    if (count != nullptr)
        *count = done;
    return result;
}

int64_t SPieceFile::Seek(SPieceFile* piece, uint32_t offset, int32_t origin)
{
    if (piece == nullptr)
        return 0;
    switch (origin)
    {
    case 0:
    case 1:
        return SFile::Seek(piece->m_file, origin, offset);
    case 2:
        // Counted from the content's end, since the file's own end lies 32 bytes further on.
        return SFile::Seek(piece->m_file, 0, static_cast<int64_t>(GetSize(piece)) + offset);
    default:
        return -1;
    }
}

int64_t SPieceFile::Tell(const SPieceFile* piece)
{
    return piece != nullptr ? SFile::GetPosition(piece->m_file) : 0;
}
