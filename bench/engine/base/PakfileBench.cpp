// Reading every entry of a package of about 50 MB through SPakfile beside
// libzip reading the same entries from the same file. The package is written
// once by libzip into a temporary folder: deflated entries of half text, half
// noise, and a few stored ones.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <zip.h>

#include "engine/base/pak/SPakfile.h"
#include "engine/base/pak/SPakfileMgr.h"

namespace
{
constexpr int ENTRY_COUNT = 180;
constexpr size_t ENTRY_SIZE = 512 * 1024;
constexpr uint32_t READ_SIZE = 64 * 1024;

std::string EntryName(int index)
{
    return "data/File" + std::to_string(index) + ".bin";
}

std::vector<char> EntryBytes(int index)
{
    static const char text[] = "npc 4711 moves to 1024,768 facing 90; skill 33 hits for 120. ";
    std::vector<char> bytes(ENTRY_SIZE);
    uint32_t seed = 1234u + static_cast<uint32_t>(index);
    for (size_t i = 0; i < ENTRY_SIZE; ++i)
    {
        seed = seed * 1664525u + 1013904223u;
        bytes[i] = (i / 256) % 2 ? static_cast<char>(seed >> 24) : text[i % (sizeof(text) - 1)];
    }
    return bytes;
}

// The fixture: a folder with paklist.txt and res/bench.spk, removed at exit.
struct Fixture
{
    std::string folder;
    std::string package;
    std::string list;
    uint64_t totalBytes = 0;
    SPakfileMgr manager;

    Fixture()
    {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "tvk-bench-XXXXXX").string();
        folder = mkdtemp(pattern.data()) ? pattern : std::string();
        std::filesystem::create_directories(folder + "/res");
        package = folder + "/res/bench.spk";
        list = folder + "/paklist.txt";
        std::ofstream(list) << "[PakDir]\nres\n[PakUpdateNamePerfix]\nupdate\n[AutoDownload]\nad\n"
                               "[AutoDownloadDir]\ndd\n[Paks]\nbench.spk\n\n[Local]\n0\n";
        int error = 0;
        zip_t* archive = zip_open(package.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
        std::vector<std::vector<char>> contents;
        for (int i = 0; i < ENTRY_COUNT; ++i)
        {
            contents.push_back(EntryBytes(i));
            zip_source_t* source =
                zip_source_buffer(archive, contents.back().data(), contents.back().size(), 0);
            zip_int64_t index = zip_file_add(archive, EntryName(i).c_str(), source, 0);
            zip_set_file_compression(archive, static_cast<zip_uint64_t>(index),
                                     i % 10 == 0 ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 6);
            totalBytes += ENTRY_SIZE;
        }
        zip_close(archive);
        manager.Init(list.c_str(), 0, nullptr);
        SPakfileMgr::SetInstance(&manager);
    }

    ~Fixture()
    {
        SPakfileMgr::SetInstance(nullptr);
        manager.Shutdown();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
};

Fixture& GetFixture()
{
    static Fixture fixture;
    return fixture;
}

void BM_SPakfileReadEveryEntry(benchmark::State& state)
{
    Fixture& fixture = GetFixture();
    state.counters["package MB"] =
        static_cast<double>(std::filesystem::file_size(fixture.package)) / (1024 * 1024);
    std::vector<char> buffer(READ_SIZE);
    for (auto _ : state)
    {
        uint64_t total = 0;
        for (int i = 0; i < ENTRY_COUNT; ++i)
        {
            SPakfile file;
            if (!file.Open(EntryName(i).c_str()))
            {
                state.SkipWithError("an entry did not open");
                return;
            }
            uint32_t count = 0;
            while (file.ReadFile(buffer.data(), READ_SIZE, &count) && count > 0)
                total += count;
        }
        if (total != fixture.totalBytes)
            state.SkipWithError("short read");
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * fixture.totalBytes));
}
BENCHMARK(BM_SPakfileReadEveryEntry)->Unit(benchmark::kMillisecond);

void BM_LibzipReadEveryEntry(benchmark::State& state)
{
    Fixture& fixture = GetFixture();
    int error = 0;
    // Opened once, as the package file system opens its packages once.
    zip_t* archive = zip_open(fixture.package.c_str(), ZIP_RDONLY, &error);
    std::vector<char> buffer(READ_SIZE);
    for (auto _ : state)
    {
        uint64_t total = 0;
        for (int i = 0; i < ENTRY_COUNT; ++i)
        {
            zip_file_t* file = zip_fopen(archive, EntryName(i).c_str(), 0);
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
}
BENCHMARK(BM_LibzipReadEveryEntry)->Unit(benchmark::kMillisecond);
} // namespace
