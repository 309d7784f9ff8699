#include <cstring>
#include <memory>

#include "engine/base/codec/SMLZOCompressor.h"
#include "tests/fuzz/TFuzzTarget.h"

// LZO1X blocks from outside (the compressed containers of server messages):
// the first two bytes give the capacity of the output (an exact-size heap
// buffer), the rest is the block. Whatever decompresses must compress and
// decompress back to itself, and so must the raw input.
namespace fuzz_lzo
{
SMLZOCompressor& Compressor()
{
    static SMLZOCompressor compressor;
    return compressor;
}

void CheckRoundTrip(const uint8_t* bytes, uint32_t length)
{
    std::unique_ptr<uint8_t[]> packed(new uint8_t[SMLZOCompressor::GetWorstCaseSize(length)]);
    uint32_t packedLength = static_cast<uint32_t>(SMLZOCompressor::GetWorstCaseSize(length));
    TFUZZ_CHECK(Compressor().Compress(packed.get(), &packedLength, bytes, length) == 1);
    std::unique_ptr<uint8_t[]> out(new uint8_t[length + 1u]);
    uint32_t outLength = length;
    TFUZZ_CHECK(Compressor().Decompress(out.get(), &outLength, packed.get(), packedLength) == 1);
    TFUZZ_CHECK(outLength == length);
    TFUZZ_CHECK(length == 0 || std::memcmp(out.get(), bytes, length) == 0);
}
} // namespace fuzz_lzo

TFUZZ_TARGET(lzo)
{
    if (size < 2 || size > 1u << 16)
        return;
    const uint32_t capacity =
        (static_cast<uint32_t>(data[0]) | static_cast<uint32_t>(data[1]) << 8);
    const uint8_t* block = data + 2;
    const uint32_t blockLength = static_cast<uint32_t>(size - 2);
    std::unique_ptr<uint8_t[]> out(new uint8_t[capacity + (capacity == 0 ? 1u : 0u)]);
    uint32_t produced = capacity;
    const int32_t result =
        fuzz_lzo::Compressor().Decompress(out.get(), &produced, block, blockLength);
    TFUZZ_CHECK(result == 0 || result == 1);
    if (result == 0)
    {
        TFUZZ_CHECK(produced == 0);
    }
    else
    {
        TFUZZ_CHECK(produced <= capacity);
        fuzz_lzo::CheckRoundTrip(out.get(), produced);
    }
    fuzz_lzo::CheckRoundTrip(data, static_cast<uint32_t>(size));
}
