// A paragraph of 2,000 characters with colour, padding and image tags, as a chat or quest text
// window shows it: parsed by the markup parser, word-wrapped (left aligned and justified) at
// 300 pixels and drawn into a geometry buffer, per iteration; then the draw alone of the
// formatted text, which is what a redraw of an unchanged window costs. Items per second is
// paragraphs per second.
#include <benchmark/benchmark.h>

#include "tests/ui/third/cegui/render/FakeGeometryBuffer.h"
#include "tests/ui/third/cegui/render/FakeRenderer.h"
#include "tests/ui/third/cegui/text/TPixmapTextFont.h"
#include "ui/third/cegui/resource/DefaultResourceProvider.h"
#include "ui/third/cegui/system/System.h"
#include "ui/third/cegui/text/BasicRenderedStringParser.h"
#include "ui/third/cegui/text/JustifiedRenderedString.h"
#include "ui/third/cegui/text/LeftAlignedRenderedString.h"
#include "ui/third/cegui/text/RenderedString.h"
#include "ui/third/cegui/text/RenderedStringWordWrapper.h"

#include <string>

namespace
{
constexpr size_t PARAGRAPH_LENGTH = 2000;
constexpr float AREA_WIDTH = 300.0f;

std::string makeParagraph()
{
    static const char* const pieces[] = {
        "The caravan left at dawn ",
        "[colour='FFFF4040']under guard[colour='FFFFFFFF'] ",
        "towards the northern pass, ",
        "[image='set:TextGlyphs image:c71'] 120 gold ",
        "[padding='l:2 t:0 r:2 b:0']for each crate[padding='l:0 t:0 r:0 b:0'] ",
        "and a promise of more.\n"};
    std::string text;
    for (size_t i = 0; text.size() < PARAGRAPH_LENGTH; ++i)
        text += pieces[i % (sizeof pieces / sizeof pieces[0])];
    text.resize(PARAGRAPH_LENGTH);
    return text;
}

// A System over the fake renderer with the pixmap text font, for the life of one benchmark.
struct TextBench
{
    TextBench()
    {
        CEGUI::System::create(&renderer, &provider, nullptr, nullptr, nullptr, "", "", nullptr,
                              nullptr, nullptr, nullptr);
        font = &MakePixmapTextFont(renderer);
    }
    ~TextBench()
    {
        renderer.buffers.clear();
        CEGUI::System::destroy();
    }

    FakeRenderer renderer;
    CEGUI::DefaultResourceProvider provider;
    CEGUI::PixmapFont* font = nullptr;
};

template <typename Inner> void BM_ParseWrapDraw(benchmark::State& state)
{
    TextBench bench;
    const CEGUI::String text(makeParagraph().c_str());
    CEGUI::BasicRenderedStringParser parser;
    FakeGeometryBuffer buffer("bench", nullptr);
    for (auto _ : state)
    {
        const CEGUI::RenderedString rs = parser.parse(text, bench.font, 12, 0, nullptr);
        CEGUI::RenderedStringWordWrapper<Inner> wrapper(rs);
        wrapper.format(CEGUI::Size(AREA_WIDTH, 1000.0f));
        wrapper.draw(buffer, CEGUI::Vector2(0.0f, 0.0f), nullptr, nullptr, 0, 1.0f);
        benchmark::DoNotOptimize(wrapper.getVerticalExtent());
        buffer.reset();
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_DrawFormatted(benchmark::State& state)
{
    TextBench bench;
    CEGUI::BasicRenderedStringParser parser;
    const CEGUI::RenderedString rs =
        parser.parse(CEGUI::String(makeParagraph().c_str()), bench.font, 12, 0, nullptr);
    CEGUI::RenderedStringWordWrapper<CEGUI::LeftAlignedRenderedString> wrapper(rs);
    wrapper.format(CEGUI::Size(AREA_WIDTH, 1000.0f));
    FakeGeometryBuffer buffer("bench", nullptr);
    for (auto _ : state)
    {
        wrapper.draw(buffer, CEGUI::Vector2(0.0f, 0.0f), nullptr, nullptr, 0, 1.0f);
        buffer.reset();
    }
    state.SetItemsProcessed(state.iterations());
}
} // namespace

BENCHMARK_TEMPLATE(BM_ParseWrapDraw, CEGUI::LeftAlignedRenderedString);
BENCHMARK_TEMPLATE(BM_ParseWrapDraw, CEGUI::JustifiedRenderedString);
BENCHMARK(BM_DrawFormatted);
