/*
 * Computes the CRC-32 of a byte sequence, at once or piece by piece. The caller holds the running
 * state: it must be set to all ones first, then goes through the pieces in order, and its
 * inversion at the end is the checksum. Where the pieces are cut does not change the result. The
 * lookup tables are built at compile time, so nothing is set up at run time.
 */
#include "engine/base/SCrc32.h"

#include <array>
#include <cstring>

namespace
{
constexpr uint32_t POLYNOMIAL = 0xEDB88320u;
constexpr int SLICES = 8;

using CrcTables = std::array<std::array<uint32_t, 256>, SLICES>;

// Table 0 is the standard byte table of the polynomial. Table k gives the
// effect of a byte followed by k zero bytes, so eight bytes are folded in per
// step with the same result as eight steps of the byte table.
constexpr CrcTables MakeTables()
{
    CrcTables tables{};
    for (uint32_t i = 0; i < 256; ++i)
    {
        uint32_t crc = i;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? (crc >> 1) ^ POLYNOMIAL : crc >> 1;
        tables[0][i] = crc;
    }
    for (int k = 1; k < SLICES; ++k)
    {
        for (uint32_t i = 0; i < 256; ++i)
        {
            // The entry already covers k - 1 zero bytes; one more is a plain byte-table step with
            // nothing mixed in.
            uint32_t previous = tables[k - 1][i];
            tables[k][i] = (previous >> 8) ^ tables[0][previous & 0xFF];
        }
    }
    return tables;
}

constexpr CrcTables TABLES = MakeTables();

static_assert(TABLES[0][1] == 0x77073096u, "standard CRC-32 table");
static_assert(TABLES[0][255] == 0x2D02EF8Du, "standard CRC-32 table");

#if !defined(__BYTE_ORDER__) || __BYTE_ORDER__ != __ORDER_LITTLE_ENDIAN__
#error "the sliced CRC-32 loop reads words in little-endian order"
#endif

uint32_t LoadWord(const uint8_t* p)
{
    uint32_t word;
    std::memcpy(&word, p, 4);
    return word;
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
    while (left >= 8)
    {
        // The running CRC overlaps only the first four bytes. The lowest byte has seven more
        // behind it in the block, hence table 7; the last has none, hence table 0.
        uint32_t low = LoadWord(p) ^ crc;
        uint32_t high = LoadWord(p + 4);
        crc = TABLES[7][low & 0xFF] ^ TABLES[6][(low >> 8) & 0xFF] ^
              TABLES[5][(low >> 16) & 0xFF] ^ TABLES[4][low >> 24] ^ TABLES[3][high & 0xFF] ^
              TABLES[2][(high >> 8) & 0xFF] ^ TABLES[1][(high >> 16) & 0xFF] ^
              TABLES[0][high >> 24];
        p += 8;
        left -= 8;
    }
    // A length of 13 makes one block above and five rounds here.
    while (left-- > 0)
        crc = TABLES[0][(crc ^ *p++) & 0xFF] ^ (crc >> 8);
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
