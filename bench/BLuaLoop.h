#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>

/// Times one Lua loop of `calls` calls per iteration in a fresh state of `State`, a Lua state
/// that compiles the loop once (`Load`) and runs it on one of its objects by name (`Run`);
/// the loop is skipped with an error when it does not compile or raises one.
template <class State>
void BRunLuaLoop(benchmark::State& state, const char* loop, const char* object, int calls)
{
    State lua;
    if (!lua.Load(loop))
    {
        state.SkipWithError("the loop does not compile");
        return;
    }
    for (auto _ : state)
    {
        if (!lua.Run(object))
        {
            state.SkipWithError("the loop raised an error");
            break;
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * calls);
}
