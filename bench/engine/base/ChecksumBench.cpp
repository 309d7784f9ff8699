// CRC-32 throughput of the engine beside zlib's on the same buffer, and the
// checksum of a 64 MiB file beside zlib's crc32 over 1 MiB reads of it.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include <zlib.h>

#include "engine/base/codec/SCrc32.h"
#include "tests/engine/base/support/TTempDir.h"

namespace
{
// FILE_SIZE is 64 of these buffers. It must stay a whole multiple of BUFFER_SIZE, because the
// fixture writes whole buffers while the file benchmarks count exactly FILE_SIZE bytes per
// iteration.
constexpr size_t BUFFER_SIZE = 1 << 20;
constexpr size_t FILE_SIZE = size_t(64) << 20;

std::vector<uint8_t> MakeBuffer()
{
    std::vector<uint8_t> bytes(BUFFER_SIZE);
    // The fixed seed gives every caller the same bytes, so the engine and zlib checksum identical
    // data.
    uint32_t seed = 12345;
    for (uint8_t& byte : bytes)
    {
        // The arithmetic wraps modulo 2^32. The byte comes from the top bits because the low bits
        // of such a generator repeat after short periods.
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

// A 64 MiB file of the buffer repeated, written once; it stays in the page
// cache, so both sides measure reading and checksumming, not the disk.
struct BFileCrcFixture
{
    // Must stay declared before path, whose initializer uses it; members are initialized in
    // declaration order.
    TTempDir folder;
    std::string path = folder / "crc.bin";

    BFileCrcFixture()
    {
        std::vector<uint8_t> bytes = MakeBuffer();
        std::ofstream out(path, std::ios::binary);
        for (size_t done = 0; done < FILE_SIZE; done += bytes.size())
            out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
};

BFileCrcFixture& GetFileCrcFixture()
{
    // Built on the first call and shared by both file benchmarks. They call this before their
    // timing loops, so writing the file is not measured.
    static BFileCrcFixture fixture;
    return fixture;
}

void BM_SGetFileCrc(benchmark::State& state)
{
    const std::string& path = GetFileCrcFixture().path;
    for (auto _ : state)
    {
        uint32_t crc = 0;
        if (!SGetFileCrc(path.c_str(), &crc))
            state.SkipWithError("the file did not read");
        benchmark::DoNotOptimize(crc);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(FILE_SIZE));
}
BENCHMARK(BM_SGetFileCrc)->Unit(benchmark::kMillisecond);

void BM_ZlibFileCrc1MiBReads(benchmark::State& state)
{
    const std::string& path = GetFileCrcFixture().path;
    std::vector<uint8_t> buffer(BUFFER_SIZE);
    for (auto _ : state)
    {
        // Opening and closing are part of each iteration, since SGetFileCrc is also given only a
        // path.
        int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
        // With a null buffer zlib returns its initial CRC value. Each read then passes the running
        // value back in, so a read shorter than the buffer still chains to the checksum of the
        // whole file.
        uLong crc = crc32(0, nullptr, 0);
        ssize_t got;
        while ((got = read(fd, buffer.data(), buffer.size())) > 0)
            crc = crc32(crc, buffer.data(), uInt(got));
        close(fd);
        benchmark::DoNotOptimize(crc);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(FILE_SIZE));
}
BENCHMARK(BM_ZlibFileCrc1MiBReads)->Unit(benchmark::kMillisecond);
} // namespace
