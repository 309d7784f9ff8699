// Loading tab tables (STabFile, the editable form, and STabRFile, the
// read-only form) of 10,000 and 100,000 rows and INI files (SIniFile) of
// 1,000 to 16,000 sections, from files the benchmark writes once into a
// temporary folder. "MiB held" is the memory a loaded table adds:
// the tab tables keep the file's text, their cells cut out of it in place,
// so that is also the peak of their load (the INI files free the text, whose
// size comes on top). "faults" counts the page faults of one timed load;
// "faults 1st", "ms 1st" and "cpu ms 1st" (its processor time, without the
// waits for a processor on a busy machine) are those of the run's first load
// of that file, before the timed ones: it faults in all the memory it
// touches, and the allocator, which gives freed memory back to the system
// until it has seen blocks of that size, may keep it for the loads after
// it. On some virtual machines a fault costs tens of microseconds, so a
// cold load's time there is mostly faults. The first load of one kind warms
// the memory of the next: run one kind and size alone (--benchmark_filter)
// for its cold figures. The yardsticks (python's csv module and configparser
// over the same bytes) are timed by table_reference.py beside this file.
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "engine/base/pak/SIniFile.h"
#include "engine/base/pak/STabFile.h"
#include "engine/base/pak/STabRFile.h"
#include "tests/engine/base/support/TTempDir.h"

namespace
{
constexpr int TAB_COLUMNS = 12;
constexpr int INI_KEYS = 4;

// Rows of 12 cells of about 120 bytes in all: ids, numbers and a name.
std::string TabText(int rows)
{
    std::string text =
        "Id\tName\tLevel\tHp\tMp\tAttack\tDefence\tSpeed\tSkill\tModel\tDrop\tNote\r\n";
    for (int row = 1; row < rows; ++row)
    {
        text += std::to_string(100000 + row);
        text += "\tMonster number " + std::to_string(row);
        for (int column = 2; column < TAB_COLUMNS - 1; ++column)
            text += '\t' + std::to_string((row * 7919 + column * 104729) % 100000);
        text += "\tnone\r\n";
    }
    return text;
}

std::string IniText(int sections)
{
    std::string text;
    for (int section = 0; section < sections; ++section)
    {
        text += "[Section" + std::to_string(section) + "]\r\n";
        for (int key = 0; key < INI_KEYS; ++key)
            text +=
                "Key" + std::to_string(key) + " = value " + std::to_string(section * key) + "\r\n";
    }
    return text;
}

struct BTableFiles
{
    TTempDir folder;
    std::map<std::string, std::string> paths;

    // The file of that kind and size, written at its first use.
    const std::string& Path(const char* kind, int size)
    {
        std::string name = std::string(kind) + std::to_string(size);
        auto found = paths.find(name);
        if (found != paths.end())
            return found->second;
        std::string path = folder / name;
        std::ofstream(path, std::ios::binary)
            << (std::string(kind) == "tab" ? TabText(size) : IniText(size));
        return paths[name] = path;
    }
};

BTableFiles& GetTableFiles()
{
    static BTableFiles files;
    return files;
}

// The bytes the heap hands out, mapped blocks included.
size_t HeapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// The process's resident bytes, after the heap gave back what it had kept
// free.
size_t ResidentBytes()
{
    malloc_trim(0);
    long pages = 0;
    long resident = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r"))
    {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(statm);
    }
    return size_t(resident) * size_t(sysconf(_SC_PAGESIZE));
}

long MinorFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// The processor time of this thread in milliseconds: on a busy machine the
// wall time of a single load includes waits for a processor.
double ThreadCpuMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

struct BFirstLoad
{
    double faults;
    double milliseconds;
    double cpuMilliseconds;
};

// The faults and time of the first load of the table kind from the path in
// this run (the benchmark function is called several times per size).
template <class Table> BFirstLoad FirstLoad(const std::string& path)
{
    static std::map<std::string, BFirstLoad> firstLoads;
    auto found = firstLoads.find(path);
    if (found != firstLoads.end())
        return found->second;
    const long faultsBefore = MinorFaults();
    const double cpuStart = ThreadCpuMilliseconds();
    const auto start = std::chrono::steady_clock::now();
    std::make_unique<Table>()->Load(path.c_str());
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    return firstLoads[path] = BFirstLoad{double(MinorFaults() - faultsBefore), took.count(),
                                         ThreadCpuMilliseconds() - cpuStart};
}

template <class Table> void LoadTable(benchmark::State& state, const char* kind)
{
    const std::string& path = GetTableFiles().Path(kind, int(state.range(0)));
    const BFirstLoad first = FirstLoad<Table>(path);
    state.counters["faults 1st"] = first.faults;
    state.counters["ms 1st"] = first.milliseconds;
    state.counters["cpu ms 1st"] = first.cpuMilliseconds;
    const long faultsBefore = MinorFaults();
    for (auto _ : state)
    {
        auto table = std::make_unique<Table>();
        if (!table->Load(path.c_str()))
            state.SkipWithError("the file did not load");
        benchmark::DoNotOptimize(table.get());
    }
    state.counters["faults"] = benchmark::Counter(double(MinorFaults() - faultsBefore),
                                                  benchmark::Counter::kAvgIterations);
    // The memory a loaded table holds, measured outside the timed loads:
    // the large arrays of the tab tables are mapped apart from the heap, and
    // the small blocks of the INI files may come from heap pages that stay
    // resident, so each measure alone can miss a part; the larger counts.
    const size_t heapBefore = HeapInUse();
    const size_t residentBefore = ResidentBytes();
    auto table = std::make_unique<Table>();
    table->Load(path.c_str());
    const size_t heapGrowth = HeapInUse() - heapBefore;
    const size_t residentGrowth = ResidentBytes() - residentBefore;
    const size_t held = std::max(heapGrowth, residentGrowth);
    double fileBytes = double(std::filesystem::file_size(path));
    state.counters["MiB file"] = fileBytes / (1 << 20);
    state.counters["MiB held"] = double(held) / (1 << 20);
    state.counters["per item"] =
        benchmark::Counter(double(state.range(0)), benchmark::Counter::kIsIterationInvariantRate |
                                                       benchmark::Counter::kInvert);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(fileBytes));
}

void BM_STabFileLoad(benchmark::State& state)
{
    LoadTable<STabFile>(state, "tab");
}
BENCHMARK(BM_STabFileLoad)->ArgName("rows")->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_STabRFileLoad(benchmark::State& state)
{
    LoadTable<STabRFile>(state, "tab");
}
BENCHMARK(BM_STabRFileLoad)
    ->ArgName("rows")
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);

void BM_SIniFileLoad(benchmark::State& state)
{
    LoadTable<SIniFile>(state, "ini");
}
BENCHMARK(BM_SIniFileLoad)
    ->ArgName("sections")
    ->Arg(1000)
    ->Arg(4000)
    ->Arg(16000)
    ->Unit(benchmark::kMillisecond);
} // namespace
