// Appending 1,000 numbers to a script container as a script's bound call appends them (inside a
// growth of its state, each block counted against the state's memory limit) beside the engine's
// own appends (nothing counted) and beside the plain standard container: a vector, which takes a
// block now and then, and a list, which takes one per value. Every iteration starts with an
// empty container, so that the blocks are taken again.
#include <benchmark/benchmark.h>

#include <list>
#include <vector>

#include "engine/script/IScriptEnv.h"
#include "engine/script/SScriptNumberList.h"
#include "engine/script/SScriptNumberVector.h"

namespace
{
constexpr int APPEND_COUNT = 1000;

// A script state of the project's own, whose memory is counted.
class BScriptState
{
public:
    BScriptState() : m_env(SCreateScriptEnv("Client")) {}
    ~BScriptState()
    {
        if (m_env != nullptr)
            m_env->Release();
    }
    BScriptState(const BScriptState&) = delete;
    BScriptState& operator=(const BScriptState&) = delete;

    lua_State* Get() const { return m_env != nullptr ? m_env->GetLuaState() : nullptr; }

private:
    IScriptEnv* m_env;
};

template <class Container> void BM_PlainAppend(benchmark::State& state)
{
    for (auto _ : state)
    {
        Container items;
        for (int i = 0; i < APPEND_COUNT; ++i)
            items.push_back(i);
        benchmark::DoNotOptimize(items);
    }
    state.SetItemsProcessed(state.iterations() * APPEND_COUNT);
}

template <class Container> void BM_EngineAppend(benchmark::State& state)
{
    for (auto _ : state)
    {
        Container items;
        for (int i = 0; i < APPEND_COUNT; ++i)
            items.PushBack(i);
        benchmark::DoNotOptimize(items);
    }
    state.SetItemsProcessed(state.iterations() * APPEND_COUNT);
}

template <class Container> void BM_ScriptAppend(benchmark::State& state)
{
    BScriptState script;
    lua_State* L = script.Get();
    if (L == nullptr)
    {
        state.SkipWithError("no script state");
        return;
    }
    for (auto _ : state)
    {
        Container items;
        for (int i = 0; i < APPEND_COUNT; ++i)
            items.PushBack(L, i);
        benchmark::DoNotOptimize(items);
    }
    state.SetItemsProcessed(state.iterations() * APPEND_COUNT);
}

BENCHMARK_TEMPLATE(BM_PlainAppend, std::vector<int>);
BENCHMARK_TEMPLATE(BM_EngineAppend, SScriptIntVector);
BENCHMARK_TEMPLATE(BM_ScriptAppend, SScriptIntVector);
BENCHMARK_TEMPLATE(BM_PlainAppend, std::list<int>);
BENCHMARK_TEMPLATE(BM_EngineAppend, SScriptIntList);
BENCHMARK_TEMPLATE(BM_ScriptAppend, SScriptIntList);
} // namespace
