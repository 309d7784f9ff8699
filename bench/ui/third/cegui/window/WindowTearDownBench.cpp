// Taking down a parent of N children, as a game closes a long list or a chat history: the
// parent destroyed (it destroys its children, front first) or its children destroyed one by one
// in their order and then the parent, the windows freed from the dead pool, all timed; the
// windows are made and attached outside the timing. Over the game's toolkit renderer without an
// engine beneath it. The time per child should stay flat from 1,000 to 100,000 children (the
// complexity line reports the fit).
#include <benchmark/benchmark.h>

#include "ui/gameui/render/SCEGUIRenderer.h"
#include "ui/third/cegui/resource/DefaultResourceProvider.h"
#include "ui/third/cegui/system/System.h"
#include "ui/third/cegui/window/Window.h"
#include "ui/third/cegui/window/WindowManager.h"
#include "ui/third/cegui/xml/RapidXMLParser.h"

#include <cstdio>
#include <vector>

namespace
{
/// A parent of `count` children, each attached at the back of its parent's order.
CEGUI::Window* makeParent(CEGUI::WindowManager& manager, size_t count,
                          std::vector<CEGUI::Window*>& children)
{
    CEGUI::Window* parent = manager.createWindow("DefaultWindow", "Parent");
    children.clear();
    char name[48];
    for (size_t i = 0; i < count; ++i)
    {
        std::snprintf(name, sizeof name, "Parent/Child%zu", i);
        CEGUI::Window* child = manager.createWindow("DefaultWindow", name);
        parent->addChildWindow(child);
        children.push_back(child);
    }
    return parent;
}

void RunTearDown(benchmark::State& state, bool childrenFirst)
{
    const auto count = static_cast<size_t>(state.range(0));
    CEGUI::SCEGUIRenderer renderer(nullptr);
    CEGUI::DefaultResourceProvider provider;
    CEGUI::RapidXMLParser parser;
    CEGUI::System::create(&renderer, &provider, &parser, nullptr, nullptr, "", "", nullptr, nullptr,
                          nullptr, nullptr);
    CEGUI::WindowManager& manager = CEGUI::WindowManager::getSingleton();
    std::vector<CEGUI::Window*> children;
    for (auto _ : state)
    {
        state.PauseTiming();
        CEGUI::Window* parent = makeParent(manager, count, children);
        if (parent->getChildCount() != count)
        {
            state.SkipWithError("the children were not all attached");
            break;
        }
        state.ResumeTiming();
        if (childrenFirst)
        {
            for (CEGUI::Window* child : children)
                manager.destroyWindow(child);
        }
        manager.destroyWindow(parent);
        manager.cleanDeadPool();
    }
    if (!manager.getRegistry().empty())
        state.SkipWithError("windows were left");
    CEGUI::System::destroy();
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(count));
    state.SetComplexityN(state.range(0));
}

void BM_ParentTearDown(benchmark::State& state)
{
    RunTearDown(state, false);
}

void BM_ChildrenTornDownInTurn(benchmark::State& state)
{
    RunTearDown(state, true);
}
} // namespace

BENCHMARK(BM_ParentTearDown)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_ChildrenTornDownInTurn)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
