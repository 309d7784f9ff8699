// The rich-text layout of long markups, measured by the toolkit's fonts (the layout's renderer
// over the pixmap text font): a text of N lines (N newlines) in a wide box, and one word of N
// characters in a box three characters wide, each laid out afresh per iteration. The time per
// line or character should stay flat from 1,000 to 30,000 lines and from 2,000 to 60,000
// characters: the complexity line reports the fit (expect O(N)). Items per second is lines or
// characters laid out per second.
#include <benchmark/benchmark.h>

#include "tests/ui/third/cegui/render/FakeRenderer.h"
#include "tests/ui/third/cegui/text/TPixmapTextFont.h"
#include "ui/gameui/layout/ILayout.h"
#include "ui/gameui/layout/SLayout.h"
#include "ui/gameui/layout/SLayoutRender.h"
#include "ui/third/cegui/resource/DefaultResourceProvider.h"
#include "ui/third/cegui/system/System.h"

#include <memory>
#include <string>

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

void BM_LayoutLines(benchmark::State& state)
{
    LayoutBench bench;
    std::string lines;
    for (int64_t i = 0; i < state.range(0); ++i)
        lines += "x\n";
    bench.Run(state, "<Layout w=300 h=100000000><Seg a=b><a>" + lines + "y</a></Seg></Layout>");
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
BENCHMARK(BM_LayoutLongWord)
    ->Arg(2000)
    ->Arg(6000)
    ->Arg(20000)
    ->Arg(60000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
