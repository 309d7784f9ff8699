#include <benchmark/benchmark.h>

// The benchmark programs' entry point: the library's own, but for the status of an argument it
// does not know, which it names on standard error: 2, as every program of the project gives for
// bad arguments.
int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 2;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
