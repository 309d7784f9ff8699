#include <cstdlib>

#include "tests/fuzz/TFuzzGameBench.h"
#include "tests/fuzz/TFuzzTarget.h"

// Server messages through the communication into the real game modules
// (players, NPCs, skills, statuses, missiles, world objects, tasks, team,
// mail, auction, ranking, item-bill shop), with logic frames between them
// (TFuzzGameBench::Play says how the input is read). Every input starts from
// the state of a bench just opened: the fuzz program opens one bench, ends
// each run after its input and starts the next one on the same bench (a
// fresh bench costs far more than a run); the replay of the normal builds
// opens and closes one per input.
namespace
{
constexpr size_t LARGEST_INPUT = 16384;

#ifdef TOLVEK_FUZZ_PROGRAM
TFuzzGameBench* g_bench = nullptr;

// At the end of a fuzzing run: the bench's folder goes with it.
void CloseBench()
{
    g_bench->Close();
    delete g_bench;
    g_bench = nullptr;
}

// The bench of the process, its run started: opened by the first input,
// closed when the process exits.
TFuzzGameBench* ReadyBench()
{
    if (g_bench == nullptr)
    {
        g_bench = new TFuzzGameBench();
        TFUZZ_CHECK(g_bench->Open() == 1);
        // After the opening: what it made (the tables' registrations among it) ends after the
        // bench.
        std::atexit(&CloseBench);
        return g_bench;
    }
    TFUZZ_CHECK(g_bench->StartRun() == 1);
    return g_bench;
}
#endif
} // namespace

TFUZZ_TARGET(game_message)
{
    if (size > LARGEST_INPUT)
        return;
#ifdef TOLVEK_FUZZ_PROGRAM
    TFuzzGameBench* bench = ReadyBench();
    bench->Play(data, size);
    bench->TakeTranscript();
    bench->EndRun();
#else
    TFuzzGameBench bench;
    const int32_t opened = bench.Open();
    TFUZZ_CHECK(opened == 1);
    if (opened == 1)
        bench.Play(data, size);
    bench.Close();
#endif
}
