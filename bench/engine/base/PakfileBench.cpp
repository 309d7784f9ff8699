// Reading every entry of a package through SPakfile beside libzip reading the
// same entries from the same file, for two packages written once by libzip
// into a temporary folder: 50,000 small entries (a few hundred bytes to a few
// KiB, as scripts and tables are) and 180 large ones of 512 KiB (as textures
// and sounds are). Entries are deflated, one in ten stored, half text, half
// noise. libzip checks each entry's CRC-32 when its end is read; the package
// reader does the same only with its CRC check turned on, so the like-for-like
// pair is SPakfile with "crc:1" beside libzip. Opening the small package's
// entries in a random order without reading them is paired with libzip
// opening the same entries in the same order.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <zip.h>

#include "engine/base/pak/SPakfile.h"
#include "engine/base/pak/SPakfileMgr.h"
#include "tests/engine/base/support/TTempDir.h"

namespace
{
constexpr uint32_t READ_SIZE = 64 * 1024;

enum BPakKind
{
    BPAK_SMALL = 0,
    BPAK_LARGE = 1,
};

struct BPakShape
{
    int count;
    size_t (*size)(int index);
};

size_t SmallEntrySize(int index)
{
    return 200 + size_t(index * 7919 % 4000);
}

size_t LargeEntrySize(int)
{
    return 512 * 1024;
}

const BPakShape SHAPES[] = {{50000, SmallEntrySize}, {180, LargeEntrySize}};

std::string EntryName(int index)
{
    return "data/File" + std::to_string(index) + ".bin";
}

std::vector<char> EntryBytes(int index, size_t size)
{
    static const char text[] = "npc 4711 moves to 1024,768 facing 90; skill 33 hits for 120. ";
    std::vector<char> bytes(size);
    uint32_t seed = 1234u + static_cast<uint32_t>(index);
    for (size_t i = 0; i < size; ++i)
    {
        seed = seed * 1664525u + 1013904223u;
        bytes[i] = (i / 256) % 2 ? static_cast<char>(seed >> 24) : text[i % (sizeof(text) - 1)];
    }
    return bytes;
}

// A folder with paklist.txt and res/bench.spk, removed at exit; the manager
// is published while a benchmark of this package runs.
struct BPakFixture
{
    TTempDir folder;
    std::string package = folder / "res/bench.spk";
    std::string list = folder / "paklist.txt";
    BPakShape shape;
    std::vector<std::string> names;
    uint64_t totalBytes = 0;
    SPakfileMgr manager;

    explicit BPakFixture(const BPakShape& wanted) : shape(wanted)
    {
        std::filesystem::create_directories(folder / "res");
        // The package folder is relative to the list's folder.
        std::ofstream(list) << "[PakDir]\nres\n[PakUpdateNamePerfix]\nupdate\n[AutoDownload]\nad\n"
                               "[AutoDownloadDir]\ndd\n[Paks]\nbench.spk\n\n[Local]\n0\n";
        int error = 0;
        zip_t* archive = zip_open(package.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
        std::vector<std::vector<char>> contents;
        contents.reserve(size_t(shape.count));
        for (int i = 0; i < shape.count; ++i)
        {
            names.push_back(EntryName(i));
            contents.push_back(EntryBytes(i, shape.size(i)));
            zip_source_t* source =
                zip_source_buffer(archive, contents.back().data(), contents.back().size(), 0);
            zip_int64_t index = zip_file_add(archive, names.back().c_str(), source, 0);
            zip_set_file_compression(archive, static_cast<zip_uint64_t>(index),
                                     i % 10 == 0 ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 6);
            totalBytes += contents.back().size();
        }
        zip_close(archive);
        manager.Init(list.c_str(), 0, nullptr);
    }

    ~BPakFixture() { manager.Shutdown(); }
};

BPakFixture& GetPakFixture(int kind)
{
    static std::unique_ptr<BPakFixture> fixtures[2];
    if (!fixtures[kind])
        fixtures[kind] = std::make_unique<BPakFixture>(SHAPES[kind]);
    return *fixtures[kind];
}

// args: package kind, CRC check.
void BM_SPakfileReadAll(benchmark::State& state)
{
    BPakFixture& fixture = GetPakFixture(int(state.range(0)));
    fixture.manager.SetCheckCrc(int32_t(state.range(1)));
    SPakfileMgr::SetInstance(&fixture.manager);
    std::vector<char> buffer(READ_SIZE);
    for (auto _ : state)
    {
        uint64_t total = 0;
        for (const std::string& name : fixture.names)
        {
            SPakfile file;
            if (!file.Open(name.c_str()))
            {
                state.SkipWithError("an entry did not open");
                break;
            }
            uint32_t count = 0;
            while (file.ReadFile(buffer.data(), READ_SIZE, &count) && count > 0)
                total += count;
        }
        if (total != fixture.totalBytes)
            state.SkipWithError("short read");
        benchmark::DoNotOptimize(buffer.data());
    }
    SPakfileMgr::SetInstance(nullptr);
    fixture.manager.SetCheckCrc(0);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * fixture.totalBytes));
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * fixture.shape.count);
}
BENCHMARK(BM_SPakfileReadAll)
    ->ArgNames({"large", "crc"})
    ->Args({BPAK_SMALL, 0})
    ->Args({BPAK_SMALL, 1})
    ->Args({BPAK_LARGE, 0})
    ->Args({BPAK_LARGE, 1})
    ->Unit(benchmark::kMillisecond);

// Opening (and closing) the entries of the small package in a fixed random
// order, without reading: the cost of the lookup, where the index confirms
// each hit by the name.
void BM_SPakfileOpenRandom(benchmark::State& state)
{
    BPakFixture& fixture = GetPakFixture(BPAK_SMALL);
    SPakfileMgr::SetInstance(&fixture.manager);
    std::vector<const char*> order;
    for (const std::string& name : fixture.names)
        order.push_back(name.c_str());
    std::shuffle(order.begin(), order.end(), std::mt19937(95));
    for (auto _ : state)
    {
        for (const char* name : order)
        {
            SPakfile file;
            if (!file.Open(name))
            {
                state.SkipWithError("an entry did not open");
                break;
            }
            benchmark::DoNotOptimize(file.GetFileSize(nullptr));
        }
    }
    SPakfileMgr::SetInstance(nullptr);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * fixture.shape.count);
}
BENCHMARK(BM_SPakfileOpenRandom)->Unit(benchmark::kMillisecond);

// libzip opening the same entries in the same order: each name looked up in the archive's
// directory, the entry's size read and the entry opened and closed (zip_fopen_index,
// zip_fclose). Both sides read the entry's local header on opening and ready its inflation; the
// package reader takes an inflater from a pool, libzip sets one up for each open.
void BM_LibzipOpenRandom(benchmark::State& state)
{
    BPakFixture& fixture = GetPakFixture(BPAK_SMALL);
    int error = 0;
    // Opened once, as the package file system opens its packages once.
    zip_t* archive = zip_open(fixture.package.c_str(), ZIP_RDONLY, &error);
    std::vector<const char*> order;
    for (const std::string& name : fixture.names)
        order.push_back(name.c_str());
    std::shuffle(order.begin(), order.end(), std::mt19937(95));
    for (auto _ : state)
    {
        for (const char* name : order)
        {
            const zip_int64_t index = zip_name_locate(archive, name, 0);
            zip_stat_t entry;
            zip_file_t* file =
                index < 0 ||
                        zip_stat_index(archive, static_cast<zip_uint64_t>(index), 0, &entry) != 0
                    ? nullptr
                    : zip_fopen_index(archive, static_cast<zip_uint64_t>(index), 0);
            if (file == nullptr)
            {
                state.SkipWithError("an entry did not open");
                break;
            }
            benchmark::DoNotOptimize(entry.size);
            zip_fclose(file);
        }
    }
    zip_discard(archive);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * fixture.shape.count);
}
BENCHMARK(BM_LibzipOpenRandom)->Unit(benchmark::kMillisecond);

// libzip always checks the CRC-32 at an entry's end.
void BM_LibzipReadAll(benchmark::State& state)
{
    BPakFixture& fixture = GetPakFixture(int(state.range(0)));
    int error = 0;
    // Opened once, as the package file system opens its packages once.
    zip_t* archive = zip_open(fixture.package.c_str(), ZIP_RDONLY, &error);
    std::vector<char> buffer(READ_SIZE);
    for (auto _ : state)
    {
        uint64_t total = 0;
        for (const std::string& name : fixture.names)
        {
            zip_file_t* file = zip_fopen(archive, name.c_str(), 0);
            if (file == nullptr)
            {
                state.SkipWithError("an entry did not open");
                break;
            }
            zip_int64_t count;
            while ((count = zip_fread(file, buffer.data(), READ_SIZE)) > 0)
                total += static_cast<uint64_t>(count);
            zip_fclose(file);
        }
        if (total != fixture.totalBytes)
            state.SkipWithError("short read");
        benchmark::DoNotOptimize(buffer.data());
    }
    zip_discard(archive);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * fixture.totalBytes));
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * fixture.shape.count);
}
BENCHMARK(BM_LibzipReadAll)
    ->ArgNames({"large"})
    ->Arg(BPAK_SMALL)
    ->Arg(BPAK_LARGE)
    ->Unit(benchmark::kMillisecond);
} // namespace
