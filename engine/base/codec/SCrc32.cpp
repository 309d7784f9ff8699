#include "engine/base/codec/SCrc32.h"

#include <array>
#include <cstring>
#include <memory>
#include <new>

#include "engine/base/system/SFile.h"

namespace
{
constexpr uint32_t POLYNOMIAL = 0xEDB88320u;
// Data is folded in as LANES interleaved streams of 8-byte words; a word of
// one lane is followed by LANES * 8 - 1 bytes before that lane's next word.
constexpr int LANES = 5;
constexpr int BLOCK = LANES * 8;
// Bytes of one read of SGetFileCrc.
constexpr size_t CRC32_FILE_READ_BLOCK = size_t(1) << 20;

struct CrcTables
{
    // slice[k][b]: the register after byte b and then k zero bytes, from a
    // zero register; slice[0] is the standard byte table of the polynomial.
    uint32_t slice[8][256];
    // lane[k][b]: byte b at offset k of a lane's word, carried to the start
    // of that lane's next word (BLOCK - 1 - k zero bytes later).
    uint32_t lane[8][256];
};

constexpr uint32_t ZeroByte(const uint32_t (&table)[256], uint32_t crc)
{
    return table[crc & 0xFF] ^ (crc >> 8);
}

constexpr CrcTables MakeTables()
{
    CrcTables tables{};
    for (uint32_t i = 0; i < 256; ++i)
    {
        uint32_t crc = i;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? (crc >> 1) ^ POLYNOMIAL : crc >> 1;
        tables.slice[0][i] = crc;
    }
    for (uint32_t i = 0; i < 256; ++i)
    {
        uint32_t crc = tables.slice[0][i];
        for (int zeros = 1; zeros < BLOCK; ++zeros)
        {
            crc = ZeroByte(tables.slice[0], crc);
            if (zeros < 8)
                tables.slice[zeros][i] = crc;
            if (zeros >= BLOCK - 8)
                tables.lane[BLOCK - 1 - zeros][i] = crc;
        }
    }
    return tables;
}

constexpr CrcTables TABLES = MakeTables();

static_assert(TABLES.slice[0][1] == 0x77073096u, "standard CRC-32 table");
static_assert(TABLES.slice[0][255] == 0x2D02EF8Du, "standard CRC-32 table");

#if !defined(__BYTE_ORDER__) || __BYTE_ORDER__ != __ORDER_LITTLE_ENDIAN__
#error "the word-wise CRC-32 loops read words in little-endian order"
#endif

uint64_t LoadWord(const uint8_t* p)
{
    uint64_t word;
    std::memcpy(&word, p, 8);
    return word;
}

// The register after the 8 bytes of word, from a zero register (the current
// register is xored into the word's first 4 bytes by the caller).
uint32_t FoldWord(uint64_t word)
{
    const auto& t = TABLES.slice;
    return t[7][word & 0xFF] ^ t[6][(word >> 8) & 0xFF] ^ t[5][(word >> 16) & 0xFF] ^
           t[4][(word >> 24) & 0xFF] ^ t[3][(word >> 32) & 0xFF] ^ t[2][(word >> 40) & 0xFF] ^
           t[1][(word >> 48) & 0xFF] ^ t[0][word >> 56];
}

// One lane's word carried to the start of the lane's next word.
uint32_t CarryWord(uint64_t word)
{
    const auto& t = TABLES.lane;
    return t[0][word & 0xFF] ^ t[1][(word >> 8) & 0xFF] ^ t[2][(word >> 16) & 0xFF] ^
           t[3][(word >> 24) & 0xFF] ^ t[4][(word >> 32) & 0xFF] ^ t[5][(word >> 40) & 0xFF] ^
           t[6][(word >> 48) & 0xFF] ^ t[7][word >> 56];
}
} // namespace

void SCrc32Init(uint32_t* state)
{
    *state = 0xFFFFFFFFu;
}

void SCrc32Update(uint32_t* state, const void* bytes, int32_t length)
{
    if (length < 1 || !bytes)
        return;
    const uint8_t* p = static_cast<const uint8_t*>(bytes);
    size_t left = size_t(length);
    uint32_t crc = *state;
    // The CRC is linear, so the lanes run independently (their table chains
    // overlap in the processor) and are combined in the last block. Every
    // path gives the value of the byte table alone.
    size_t blocks = left / BLOCK;
    if (blocks >= 2)
    {
        uint32_t lane[LANES] = {crc, 0, 0, 0, 0};
        for (size_t b = 0; b + 1 < blocks; ++b)
        {
            uint64_t words[LANES];
            for (int n = 0; n < LANES; ++n)
                words[n] = LoadWord(p + 8 * n) ^ lane[n];
            for (int n = 0; n < LANES; ++n)
                lane[n] = CarryWord(words[n]);
            p += BLOCK;
        }
        crc = 0;
        for (int n = 0; n < LANES; ++n)
            crc = FoldWord(LoadWord(p + 8 * n) ^ lane[n] ^ crc);
        p += BLOCK;
        left -= blocks * BLOCK;
    }
    while (left >= 8)
    {
        crc = FoldWord(LoadWord(p) ^ crc);
        p += 8;
        left -= 8;
    }
    while (left-- > 0)
        crc = ZeroByte(TABLES.slice[0], crc ^ *p++);
    *state = crc;
}

void SCrc32Final(uint32_t state, uint32_t* result)
{
    *result = ~state;
}

uint32_t SToCrc32(const void* bytes, int32_t length)
{
    if (length < 1 || !bytes)
        return 0;
    uint32_t state;
    SCrc32Init(&state);
    SCrc32Update(&state, bytes, length);
    uint32_t result;
    SCrc32Final(state, &result);
    return result;
}

int32_t SGetFileCrc(const char* path, uint32_t* result)
{
    *result = 0;
    SFile file;
    file.SetDescriptor(SFile::Open(path, 0));
    if (file.GetDescriptor() < 0)
        return 0;
    int64_t length = SFile::GetFileLength(file.GetDescriptor());
    if (length == 0)
        return 1;
    if (length < 0)
        return 0;
    // Large reads keep the system calls few; a small file needs no more
    // than its size (and one byte to see that it did not grow).
    const size_t block =
        length < int64_t(CRC32_FILE_READ_BLOCK) ? size_t(length) + 1 : CRC32_FILE_READ_BLOCK;
    std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[block]);
    if (!buffer)
        return 0;
    uint32_t state;
    SCrc32Init(&state);
    int64_t total = 0;
    uint32_t got = 0;
    while (SFile::Read(file.GetDescriptor(), buffer.get(), uint32_t(block), got) && got != 0)
    {
        SCrc32Update(&state, buffer.get(), int32_t(got));
        total += got;
    }
    // A file that changed size while it was read has no valid checksum.
    if (total != length)
        return 0;
    SCrc32Final(state, result);
    return 1;
}

uint32_t SGetFileCrcExt(const char* path)
{
    uint32_t result = 0;
    SGetFileCrc(path, &result);
    return result;
}
