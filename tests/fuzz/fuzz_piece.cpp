/*
 * Runs each input through the piece reader twice: as a whole file, which Open may refuse, and as
 * the content of a file whose trailer is built here, which must open. ReadAll drains a freshly
 * opened piece, and both passes compare what it returns with the input bytes. The first pass also
 * holds Verify to Open's result and to a checksum computed here.
 */
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/codec/SCrc32.h"
#include "engine/base/pak/SPieceFile.h"
#include "tests/fuzz/TFuzzTarget.h"

// Downloaded pieces (.ssk) from outside: opened, read in chunks into
// exact-size buffers, sought in and verified as the product does; and the
// input wrapped in a sound trailer must verify and read back unchanged.
namespace fuzz_piece
{
std::vector<uint8_t> ReadAll(SPieceFile* piece)
{
    std::vector<uint8_t> content;
    const uint32_t chunks[] = {1, 13, 4096};
    // Only a read that gives nothing ends the loop, so a short read is followed by another: 20
    // bytes come as 1, 13 and 6, then the fourth read fails.
    for (int round = 0;; ++round)
    {
        const uint32_t chunk = chunks[round % 3];
        std::unique_ptr<uint8_t[]> buffer(new uint8_t[chunk]);
        // Preset to a nonzero value, so the zero check below shows that a failed Read writes the
        // count itself.
        uint32_t count = 0xFFFFFFFFu;
        if (SPieceFile::Read(piece, buffer.get(), chunk, &count) != 1)
        {
            TFUZZ_CHECK(count == 0);
            break;
        }
        TFUZZ_CHECK(count > 0 && count <= chunk);
        content.insert(content.end(), buffer.get(), buffer.get() + count);
        TFUZZ_CHECK(SPieceFile::Tell(piece) == static_cast<int64_t>(content.size()));
        TFUZZ_CHECK(content.size() <= SPieceFile::GetSize(piece));
    }
    return content;
}

void Put32(uint8_t* bytes, uint32_t value)
{
    // Lowest byte first, whatever the host's byte order: 0x11223344 is stored as 44 33 22 11.
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<uint8_t>(value >> (8 * i));
}
} // namespace fuzz_piece

TFUZZ_TARGET(piece)
{
    if (size > 1u << 18)
        return;
    const std::string path = TFuzzWriteFile("input.ssk", data, size);
    SPieceFile* piece = SPieceFile::Open(path.c_str());
    const int32_t verified = SPieceFile::Verify(path.c_str());
    if (piece == nullptr)
    {
        TFUZZ_CHECK(verified == 0);
    }
    else
    {
        const uint32_t length = SPieceFile::GetSize(piece);
        // Added in 64 bits, since a length near the 32-bit limit would wrap and pass.
        TFUZZ_CHECK(static_cast<uint64_t>(length) + SPieceFile::TRAILER_SIZE <= size);
        std::vector<uint8_t> content = fuzz_piece::ReadAll(piece);
        TFUZZ_CHECK(content.size() == length);
        TFUZZ_CHECK(length == 0 || std::memcmp(content.data(), data, length) == 0);
        TFUZZ_CHECK(SPieceFile::Seek(piece, 0, 2) == length);
        TFUZZ_CHECK(SPieceFile::Seek(piece, length / 2, 0) == length / 2);
        // Past the content the position moves, but nothing is read there.
        TFUZZ_CHECK(SPieceFile::Seek(piece, length + 1u, 0) == int64_t(length) + 1);
        uint8_t byte = 0;
        uint32_t count = 1;
        TFUZZ_CHECK(SPieceFile::Read(piece, &byte, 1, &count) == 0 && count == 0);
        // A stored checksum of 0 never counts as verified, even when the content's checksum is
        // also 0.
        const bool sound =
            SPieceFile::GetCrc(piece) != 0 &&
            SToCrc32(data, static_cast<int32_t>(length)) == SPieceFile::GetCrc(piece);
        TFUZZ_CHECK(verified == (sound ? 1 : 0));
        SPieceFile::Close(piece);
    }

    // The input as the content of a sound piece.
    std::vector<uint8_t> wrapped(data, data + size);
    // Trailer bytes not set below stay zero.
    wrapped.resize(size + SPieceFile::TRAILER_SIZE, 0);
    uint8_t* trailer = wrapped.data() + size;
    fuzz_piece::Put32(trailer, SPieceFile::MAGIC);
    fuzz_piece::Put32(trailer + 20, static_cast<uint32_t>(size));
    const uint32_t crc = SToCrc32(data, static_cast<int32_t>(size));
    fuzz_piece::Put32(trailer + 28, crc);
    const std::string soundPath = TFuzzWriteFile("sound.ssk", wrapped.data(), wrapped.size());
    TFUZZ_CHECK(SPieceFile::Verify(soundPath.c_str()) == (crc != 0 ? 1 : 0));
    SPieceFile* sound = SPieceFile::Open(soundPath.c_str());
    TFUZZ_CHECK(sound != nullptr);
    if (sound == nullptr)
        return;
    std::vector<uint8_t> content = fuzz_piece::ReadAll(sound);
    TFUZZ_CHECK(content.size() == size);
    TFUZZ_CHECK(size == 0 || std::memcmp(content.data(), data, size) == 0);
    SPieceFile::Close(sound);
}
