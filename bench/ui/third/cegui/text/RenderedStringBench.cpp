// A paragraph with colour, padding and image tags, as a chat or quest text window shows it:
// parsed by the markup parser, word-wrapped (left aligned and justified) at 300 pixels and drawn
// into a geometry buffer, per iteration, at 2,000 and 20,000 characters (the time should grow
// with the text: 20,000 at most 12 times 2,000); then the draw alone of the formatted text,
// which is what a redraw of an unchanged window costs. The warm paragraph (the parsed string
// wrapped and drawn again, its glyphs made) is paired with its yardstick: the same characters
// wrapped greedily at blanks and placed as quads from a table of cached glyphs (advance,
// image size and texture area per character) into a vertex array. Both draw into a buffer
// that only keeps the vertices. Items per second is paragraphs per second.
// The game's own pair: the same warm paragraph in the game's FreeType font (DejaVu Sans, size 12,
// its glyphs in the glyph texture cache), drawn into the game's geometry buffer over the engine's
// UI renderer as the logic thread of a threaded engine feeds it (vertex blocks batched into the
// command records, each glyph image held once), at 2,000 and 20,000 characters; beside the greedy
// wrap into quads of the same font's cached glyphs.
#include <benchmark/benchmark.h>

#include "engine/graphic/ui/IUiHost.h"
#include "engine/graphic/ui/SUiRenderer.h"
#include "platform/font/SPlatformFont.h"
#include "tests/ui/third/cegui/render/FakeGeometryBuffer.h"
#include "tests/ui/third/cegui/render/FakeRenderer.h"
#include "tests/ui/third/cegui/text/TPixmapTextFont.h"
#include "ui/gameui/render/SCEGUIRenderer.h"
#include "ui/third/cegui/font/FontGlyph.h"
#include "ui/third/cegui/font/FontManager.h"
#include "ui/third/cegui/font/GlyphTextureCache.h"
#include "ui/third/cegui/image/Image.h"
#include "ui/third/cegui/render/Vertex.h"
#include "ui/third/cegui/resource/DefaultResourceProvider.h"
#include "ui/third/cegui/system/System.h"
#include "ui/third/cegui/text/BasicRenderedStringParser.h"
#include "ui/third/cegui/text/JustifiedRenderedString.h"
#include "ui/third/cegui/text/LeftAlignedRenderedString.h"
#include "ui/third/cegui/text/RenderedString.h"
#include "ui/third/cegui/text/RenderedStringWordWrapper.h"

#include <array>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
constexpr size_t PARAGRAPH_LENGTH = 2000;
constexpr float AREA_WIDTH = 300.0f;

std::string makeParagraph(size_t length = PARAGRAPH_LENGTH)
{
    static const char* const pieces[] = {
        "The caravan left at dawn ",
        "[colour='FFFF4040']under guard[colour='FFFFFFFF'] ",
        "towards the northern pass, ",
        "[image='set:TextGlyphs image:c71'] 120 gold ",
        "[padding='l:2 t:0 r:2 b:0']for each crate[padding='l:0 t:0 r:0 b:0'] ",
        "and a promise of more.\n"};
    std::string text;
    for (size_t i = 0; text.size() < length; ++i)
        text += pieces[i % (sizeof pieces / sizeof pieces[0])];
    text.resize(length);
    // A tag cut in two at the end would be text: end at the last whole piece.
    const size_t lastTag = text.rfind('[');
    if (lastTag != std::string::npos && text.find(']', lastTag) == std::string::npos)
        text.resize(lastTag);
    return text;
}

// A geometry buffer that only keeps the vertices it is given, as a renderer's buffer does
// before its upload (the tests' fake also journals every call).
class VertexBuffer : public FakeGeometryBuffer
{
public:
    VertexBuffer() : FakeGeometryBuffer("bench", nullptr) {}
    void appendGeometry(const CEGUI::Vertex* vertices, CEGUI::uint count, bool) override
    {
        kept.insert(kept.end(), vertices, vertices + count);
    }
    void appendLine(const CEGUI::Vertex& start, const CEGUI::Vertex& end) override
    {
        kept.push_back(start);
        kept.push_back(end);
    }
    void setActiveTexture(CEGUI::Texture* texture, bool) override { active = texture; }
    void addImage(const CEGUI::Image*) override {}
    void reset() override { kept.clear(); }

    std::vector<CEGUI::Vertex> kept;
    CEGUI::Texture* active = nullptr;
};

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
    const CEGUI::String text(makeParagraph(static_cast<size_t>(state.range(0))).c_str());
    CEGUI::BasicRenderedStringParser parser;
    VertexBuffer buffer;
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
    VertexBuffer buffer;
    for (auto _ : state)
    {
        wrapper.draw(buffer, CEGUI::Vector2(0.0f, 0.0f), nullptr, nullptr, 0, 1.0f);
        buffer.reset();
    }
    state.SetItemsProcessed(state.iterations());
}

// The warm paragraph: the parsed string wrapped and drawn again.
void BM_WarmParagraph(benchmark::State& state)
{
    TextBench bench;
    CEGUI::BasicRenderedStringParser parser;
    const CEGUI::RenderedString rs =
        parser.parse(CEGUI::String(makeParagraph().c_str()), bench.font, 12, 0, nullptr);
    CEGUI::RenderedStringWordWrapper<CEGUI::LeftAlignedRenderedString> wrapper(rs);
    VertexBuffer buffer;
    for (auto _ : state)
    {
        wrapper.format(CEGUI::Size(AREA_WIDTH, 1000.0f));
        wrapper.draw(buffer, CEGUI::Vector2(0.0f, 0.0f), nullptr, nullptr, 0, 1.0f);
        benchmark::DoNotOptimize(buffer.kept.data());
        buffer.reset();
    }
    state.SetItemsProcessed(state.iterations());
}

// The yardstick's cached glyph: what a renderer keeps per character to place its quad.
struct CachedGlyph
{
    float advance = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    float offsetY = 0.0f;
    CEGUI::Rect uv;
};

// The characters of the paragraph (markup left out) wrapped greedily at blanks within the area
// and placed as quads of the cached glyphs of `font` at `fontSize`, six vertices each.
void RunCachedGlyphQuads(benchmark::State& state, CEGUI::Font& font, CEGUI::uchar fontSize,
                         size_t length)
{
    std::array<CachedGlyph, 128> glyphs{};
    for (unsigned code = 32; code < 127; ++code)
    {
        const CEGUI::FontGlyph* glyph = font.getGlyphData(code, fontSize, 0);
        if (!glyph)
            continue;
        CachedGlyph& cached = glyphs[code];
        cached.advance = glyph->d_advance;
        if (const CEGUI::Image* image = glyph->d_image)
        {
            cached.width = image->getWidth();
            cached.height = image->getHeight();
            cached.offsetY = image->getOffsetY();
            cached.uv = CEGUI::Rect(0.0f, 0.0f, cached.width / 1024.0f, cached.height / 16.0f);
        }
    }
    std::u32string text;
    {
        const std::string markup = makeParagraph(length);
        bool inTag = false;
        for (char c : markup)
        {
            if (c == '[')
                inTag = true;
            else if (c == ']')
                inTag = false;
            else if (!inTag)
                text.push_back(static_cast<char32_t>(c));
        }
    }
    const float lineHeight = font.getLineSpacing(fontSize, 0);
    const CEGUI::colour white(0xFFFFFFFF);
    std::vector<CEGUI::Vertex> vertices;
    auto placeQuad = [&](const CachedGlyph& glyph, float x, float y)
    {
        const float top = y + lineHeight + glyph.offsetY;
        const CEGUI::Vertex corners[4] = {
            {CEGUI::Vector3(x, top, 0.0f), CEGUI::Vector2(glyph.uv.d_left, glyph.uv.d_top), white},
            {CEGUI::Vector3(x + glyph.width, top, 0.0f),
             CEGUI::Vector2(glyph.uv.d_right, glyph.uv.d_top), white},
            {CEGUI::Vector3(x, top + glyph.height, 0.0f),
             CEGUI::Vector2(glyph.uv.d_left, glyph.uv.d_bottom), white},
            {CEGUI::Vector3(x + glyph.width, top + glyph.height, 0.0f),
             CEGUI::Vector2(glyph.uv.d_right, glyph.uv.d_bottom), white}};
        vertices.insert(vertices.end(),
                        {corners[0], corners[2], corners[3], corners[1], corners[0], corners[3]});
    };
    for (auto _ : state)
    {
        float x = 0.0f;
        float y = 0.0f;
        size_t i = 0;
        while (i < text.size())
        {
            if (text[i] == U'\n')
            {
                x = 0.0f;
                y += lineHeight;
                ++i;
                continue;
            }
            // The next word with the blanks before it: measured, then placed on this line or
            // the next.
            size_t end = i;
            float width = 0.0f;
            while (end < text.size() && text[end] == U' ')
                width += glyphs[text[end++]].advance;
            while (end < text.size() && text[end] != U' ' && text[end] != U'\n')
                width += glyphs[text[end++] & 127].advance;
            if (x > 0.0f && x + width > AREA_WIDTH)
            {
                x = 0.0f;
                y += lineHeight;
                while (i < end && text[i] == U' ')
                    ++i;
            }
            for (; i < end; ++i)
            {
                const CachedGlyph& glyph = glyphs[text[i] & 127];
                if (glyph.width > 0.0f)
                    placeQuad(glyph, x, y);
                x += glyph.advance;
            }
        }
        benchmark::DoNotOptimize(vertices.data());
        vertices.clear();
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_CachedGlyphQuads(benchmark::State& state)
{
    TextBench bench;
    RunCachedGlyphQuads(state, *bench.font, 12, PARAGRAPH_LENGTH);
}

// What the engine's UI renderer needs of its graphics, as a threaded engine gives it: records
// are posted and dropped (the render thread's side is not timed), nothing else exists.
class DroppingUiHost : public IUiHost
{
public:
    int32_t PostCommandRecord(const void*, uint32_t size, int32_t, const char*) override
    {
        posted += size;
        return 1;
    }
    int32_t IsThreaded() override { return 1; }
    void PostUiEffectFinished(uint64_t, uint64_t) override {}
    int NextUiRandom() override { return 0; }
    IAdapter* GetDevice() const override { return nullptr; }
    SResourceRegistry* GetResourceRegistry() override { return nullptr; }
    SEngineCapabilityTable& GetQualityTable() override { return *quality; }
    SViewport* GetMainView() const override { return nullptr; }
    SViewport* GetOffscreenView() const override { return nullptr; }
    SRenderPostProcessor* GetPostProcessor() const override { return nullptr; }
    SEmitterBatch* GetEmitterBatch(uint32_t) const override { return nullptr; }
    SGraphicObject* FindSceneNode(int32_t) override { return nullptr; }
    SGraphicObject* GetFocusNode() const override { return nullptr; }
    int32_t IsCurrentMapLoaded() override { return 0; }
    IOctreeSceneManager* GetCurrentSceneManager() override { return nullptr; }
    const SSceneHost* GetSceneParts() const override { return nullptr; }
    uint32_t GetWarningFlags() const override { return 0; }

    uint64_t posted = 0;
    SEngineCapabilityTable* quality = nullptr; // never asked for by text drawing
};

// A System over the game's toolkit renderer and the engine's UI renderer, with the glyph
// texture cache and the FreeType font "Sans" over the system font, for one benchmark.
struct GameTextBench
{
    GameTextBench() : uiRenderer(new SUiRenderer(&host)), renderer(uiRenderer)
    {
        const std::string folder =
            std::filesystem::path(PLATFORM_SYSTEM_FONT_PATH).parent_path().string();
        provider.setResourceGroupDirectory("fonts", folder.c_str());
        provider.setDefaultResourceGroup("fonts");
        CEGUI::System::create(&renderer, &provider, nullptr, nullptr, nullptr, "", "", nullptr,
                              nullptr, nullptr, nullptr);
        new CEGUI::GlyphTextureCache("fonts"); // owned by the System
        const std::string file = std::filesystem::path(PLATFORM_SYSTEM_FONT_PATH).filename();
        font = &CEGUI::FontManager::getSingleton().createFreeTypeFont("Sans", true, file.c_str(),
                                                                      std::vector<CEGUI::String>());
    }
    ~GameTextBench()
    {
        CEGUI::System::destroy();
        uiRenderer->Release();
    }

    DroppingUiHost host;
    SUiRenderer* uiRenderer;
    CEGUI::SCEGUIRenderer renderer;
    CEGUI::DefaultResourceProvider provider;
    CEGUI::Font* font = nullptr;
};

// The warm paragraph in the game's font and buffer: the parsed string wrapped and drawn again,
// the buffer reset (its engine vertices and glyph uses given back) after each draw.
void BM_WarmParagraphGameBuffer(benchmark::State& state)
{
    GameTextBench bench;
    CEGUI::BasicRenderedStringParser parser;
    const CEGUI::RenderedString rs =
        parser.parse(CEGUI::String(makeParagraph(static_cast<size_t>(state.range(0))).c_str()),
                     bench.font, 12, 0, nullptr);
    CEGUI::RenderedStringWordWrapper<CEGUI::LeftAlignedRenderedString> wrapper(rs);
    CEGUI::GeometryBuffer& buffer = bench.renderer.createGeometryBuffer();
    for (auto _ : state)
    {
        wrapper.format(CEGUI::Size(AREA_WIDTH, 100000.0f));
        wrapper.draw(buffer, CEGUI::Vector2(0.0f, 0.0f), nullptr, nullptr, 0, 1.0f);
        buffer.reset();
    }
    bench.renderer.destroyGeometryBuffer(buffer);
    benchmark::DoNotOptimize(bench.host.posted);
    state.SetItemsProcessed(state.iterations());
}

void BM_CachedGlyphQuadsGameFont(benchmark::State& state)
{
    GameTextBench bench;
    RunCachedGlyphQuads(state, *bench.font, 12, static_cast<size_t>(state.range(0)));
}
} // namespace

BENCHMARK_TEMPLATE(BM_ParseWrapDraw, CEGUI::LeftAlignedRenderedString)
    ->Arg(2000)
    ->Arg(20000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_ParseWrapDraw, CEGUI::JustifiedRenderedString)
    ->Arg(2000)
    ->Arg(20000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DrawFormatted)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WarmParagraph)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CachedGlyphQuads)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WarmParagraphGameBuffer)->Arg(2000)->Arg(20000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CachedGlyphQuadsGameFont)->Arg(2000)->Arg(20000)->Unit(benchmark::kMicrosecond);
