// The rich-text layout of long markups, measured by the toolkit's fonts (the layout's renderer
// over the pixmap text font): a text of N lines (N newlines) in a wide box, and one word of N
// characters in a box three characters wide, each laid out afresh per iteration. The time per
// line or character should stay flat from 1,000 to 30,000 lines and from 2,000 to 60,000
// characters: the complexity line reports the fit (expect O(N)). Items per second is lines or
// characters laid out per second. The same text of N lines is also laid out after the heap was
// fragmented first (blocks of many small sizes made and every other one freed, the rest kept
// until the benchmark ends), as a game's heap is after a while: the layout's cost must not
// follow what the heap did before.
#include <benchmark/benchmark.h>

#include "tests/ui/third/cegui/render/FakeRenderer.h"
#include "tests/ui/third/cegui/text/TPixmapTextFont.h"
#include "ui/gameui/layout/ILayout.h"
#include "ui/gameui/layout/SLayout.h"
#include "ui/gameui/layout/SLayoutRender.h"
#include "ui/third/cegui/resource/DefaultResourceProvider.h"
#include "ui/third/cegui/system/System.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace
{
// A System over the fake renderer whose default font is the pixmap text font, for the life of
// one benchmark; the layout measures through the toolkit's fonts as a widget's does.
struct LayoutBench
{
    LayoutBench()
    {
        CEGUI::System::create(&renderer, &provider, nullptr, nullptr, nullptr, "", "", nullptr,
                              nullptr, nullptr, nullptr);
        CEGUI::System::getSingleton().setDefaultFont(&MakePixmapTextFont(renderer));
        layout.reset(SLayout::Create(&CEGUI::SLayoutRender::Instance()));
    }
    ~LayoutBench()
    {
        layout.reset();
        renderer.buffers.clear();
        CEGUI::System::destroy();
    }

    // SetMarkup outside the timing, the relayout inside it.
    void Run(benchmark::State& state, const std::string& markup)
    {
        for (auto _ : state)
        {
            state.PauseTiming();
            layout->SetMarkup(markup.c_str());
            state.ResumeTiming();
            layout->Relayout();
            benchmark::DoNotOptimize(layout->GetExtent(true));
        }
        state.SetComplexityN(state.range(0));
        state.SetItemsProcessed(state.iterations() * state.range(0));
    }

    FakeRenderer renderer;
    CEGUI::DefaultResourceProvider provider;
    std::unique_ptr<ILayout> layout;
};

std::string linesMarkup(int64_t count)
{
    std::string lines;
    for (int64_t i = 0; i < count; ++i)
        lines += "x\n";
    return "<Layout w=300 h=100000000><Seg a=b><a>" + lines + "y</a></Seg></Layout>";
}

void BM_LayoutLines(benchmark::State& state)
{
    LayoutBench bench;
    bench.Run(state, linesMarkup(state.range(0)));
}

// Small blocks of sizes from 16 to 1,000 bytes, made in a mixed order, every other one freed
// again: the heap is left with holes of every small size between live blocks.
struct FragmentedHeap
{
    FragmentedHeap()
    {
        uint32_t seed = 12345;
        std::vector<std::unique_ptr<char[]>> all;
        all.reserve(BLOCKS);
        for (size_t i = 0; i < BLOCKS; ++i)
        {
            seed = seed * 1103515245u + 12345u;
            const size_t size = 16 + (seed >> 8) % 985;
            all.emplace_back(new char[size]);
            all.back()[0] = static_cast<char>(i);
        }
        for (size_t i = 0; i < BLOCKS; i += 2)
            kept.push_back(std::move(all[i]));
    }

    static constexpr size_t BLOCKS = 400000;
    std::vector<std::unique_ptr<char[]>> kept;
};

void BM_LayoutLinesFragmentedHeap(benchmark::State& state)
{
    const std::string markup = linesMarkup(state.range(0));
    FragmentedHeap heap;
    LayoutBench bench;
    bench.Run(state, markup);
    benchmark::DoNotOptimize(heap.kept.data());
}

void BM_LayoutLongWord(benchmark::State& state)
{
    LayoutBench bench;
    const std::string word(static_cast<size_t>(state.range(0)), 'w');
    // "w" advances 5 pixels in the pixmap font: three to a line.
    bench.Run(state, "<Layout w=15 h=100000000><Seg a=b><a>" + word + "</a></Seg></Layout>");
}
} // namespace

BENCHMARK(BM_LayoutLines)
    ->Arg(1000)
    ->Arg(3000)
    ->Arg(10000)
    ->Arg(30000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_LayoutLinesFragmentedHeap)
    ->Arg(1000)
    ->Arg(3000)
    ->Arg(10000)
    ->Arg(30000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_LayoutLongWord)
    ->Arg(2000)
    ->Arg(6000)
    ->Arg(20000)
    ->Arg(60000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
