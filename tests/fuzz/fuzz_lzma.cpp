#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/base/codec/SLzmaFileCoder.h"
#include "tests/fuzz/TFuzzTarget.h"

// LZMA-alone files from outside (downloaded pieces), decoded file to file as
// the product does, with a small output limit: a failure leaves no output, a
// success stays within the limit, and what was decoded encodes and decodes
// back to itself.
namespace fuzz_lzma
{
constexpr uint64_t OUTPUT_LIMIT = 1u << 20;

// The file's size, or -1 when it does not exist.
int64_t FileSize(const std::string& path)
{
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 ? static_cast<int64_t>(info.st_size) : -1;
}

std::vector<char> ReadAll(const std::string& path)
{
    std::vector<char> bytes;
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return bytes;
    char block[4096];
    size_t got = 0;
    while ((got = std::fread(block, 1, sizeof block, file)) > 0)
        bytes.insert(bytes.end(), block, block + got);
    std::fclose(file);
    return bytes;
}
} // namespace fuzz_lzma

TFUZZ_TARGET(lzma)
{
    if (size > 1u << 16)
        return;
    const std::string in = TFuzzWriteFile("input.lzma", data, size);
    const std::string out = TFuzzTempFolder() + "/output";
    std::remove(out.c_str());
    const int32_t result = SLzmaDecodeFile(in.c_str(), out.c_str(), fuzz_lzma::OUTPUT_LIMIT);
    TFUZZ_CHECK(result == 0 || result == 1);
    const int64_t produced = fuzz_lzma::FileSize(out);
    if (result == 0)
    {
        TFUZZ_CHECK(produced == -1);
        return;
    }
    TFUZZ_CHECK(produced >= 0 && static_cast<uint64_t>(produced) <= fuzz_lzma::OUTPUT_LIMIT);
    // The encoder's set-up (its dictionary and match finder) costs far more
    // than a decoding: one input in 32 (by its length) takes the round trip.
    if (produced > (1 << 16) || size % 32 != 0)
        return;
    const std::string packed = TFuzzTempFolder() + "/repacked.lzma";
    const std::string back = TFuzzTempFolder() + "/back";
    const char* encode[] = {"e", out.c_str(), packed.c_str()};
    TFUZZ_CHECK(SLzmaFileCoder(3, encode) == 1);
    const char* decode[] = {"d", packed.c_str(), back.c_str()};
    TFUZZ_CHECK(SLzmaFileCoder(3, decode) == 1);
    TFUZZ_CHECK(fuzz_lzma::ReadAll(back) == fuzz_lzma::ReadAll(out));
}
