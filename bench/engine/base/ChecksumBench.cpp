// CRC-32 throughput of the engine beside zlib's on the same buffer.
#include <benchmark/benchmark.h>

#include <vector>

#include <zlib.h>

#include "engine/base/codec/SCrc32.h"

namespace
{
constexpr size_t BUFFER_SIZE = 1 << 20;

std::vector<uint8_t> MakeBuffer()
{
    std::vector<uint8_t> bytes(BUFFER_SIZE);
    uint32_t seed = 12345;
    for (uint8_t& byte : bytes)
    {
        seed = seed * 1664525u + 1013904223u;
        byte = uint8_t(seed >> 24);
    }
    return bytes;
}

void BM_SToCrc32(benchmark::State& state)
{
    std::vector<uint8_t> bytes = MakeBuffer();
    for (auto _ : state)
        benchmark::DoNotOptimize(SToCrc32(bytes.data(), int32_t(bytes.size())));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}
BENCHMARK(BM_SToCrc32);

void BM_ZlibCrc32(benchmark::State& state)
{
    std::vector<uint8_t> bytes = MakeBuffer();
    for (auto _ : state)
        benchmark::DoNotOptimize(crc32(0, bytes.data(), uInt(bytes.size())));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}
BENCHMARK(BM_ZlibCrc32);
} // namespace
