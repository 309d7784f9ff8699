// LZO1X decompression through the engine's adapter beside the raw library
// call, on a container-sized message.
#include <benchmark/benchmark.h>

#include <vector>

#include <lzo/lzo1x.h>

#include "engine/base/codec/SMLZOCompressor.h"

namespace
{
constexpr uint32_t MESSAGE_SIZE = 12288;

struct Packed
{
    // Stays at its worst-case size after compression; length says how many of these bytes are the
    // packed message.
    std::vector<uint8_t> bytes;
    uint32_t length;
};

// Half text-like repetition, half noise: roughly what game messages hold.
Packed MakePacked()
{
    std::vector<uint8_t> message(MESSAGE_SIZE);
    const char text[] = "npc 4711 moves to 1024,768 facing 90; ";
    uint32_t seed = 99;
    for (uint32_t i = 0; i < MESSAGE_SIZE; ++i)
    {
        seed = seed * 1664525u + 1013904223u;
        // Runs of 64 bytes alternate: 0 to 63 are text, 64 to 127 noise, 128 to 191 text again.
        // The text index uses i itself, so the run at 128 starts at character 128 % 38 = 14. The -
        // 1 leaves out the terminating null.
        message[i] = (i / 64) % 2 ? uint8_t(seed >> 24) : uint8_t(text[i % (sizeof(text) - 1)]);
    }
    SMLZOCompressor lzo;
    Packed packed;
    packed.bytes.resize(SMLZOCompressor::GetWorstCaseSize(MESSAGE_SIZE));
    // Passed in as the room available and used afterwards as the compressed size.
    packed.length = uint32_t(packed.bytes.size());
    lzo.Compress(packed.bytes.data(), &packed.length, message.data(), MESSAGE_SIZE);
    return packed;
}

void BM_LzoAdapterDecompress(benchmark::State& state)
{
    Packed packed = MakePacked();
    SMLZOCompressor lzo;
    std::vector<uint8_t> out(MESSAGE_SIZE);
    for (auto _ : state)
    {
        // Set anew each iteration because the call takes it by pointer, as the raw benchmark does
        // with its own length.
        uint32_t length = MESSAGE_SIZE;
        benchmark::DoNotOptimize(
            lzo.Decompress(out.data(), &length, packed.bytes.data(), packed.length));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * MESSAGE_SIZE);
}
BENCHMARK(BM_LzoAdapterDecompress);

void BM_LzoRawDecompress(benchmark::State& state)
{
    Packed packed = MakePacked();
    // LZO wants lzo_init before its other functions, and the call below goes straight to the
    // library.
    lzo_init();
    std::vector<uint8_t> out(MESSAGE_SIZE);
    for (auto _ : state)
    {
        lzo_uint length = MESSAGE_SIZE;
        // The last argument is working memory, which LZO1X decompression does not need.
        benchmark::DoNotOptimize(lzo1x_decompress_safe(packed.bytes.data(), packed.length,
                                                       out.data(), &length, nullptr));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * MESSAGE_SIZE);
}
BENCHMARK(BM_LzoRawDecompress);
} // namespace
