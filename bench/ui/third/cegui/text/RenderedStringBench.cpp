// A paragraph with colour, padding and image tags, as a chat or quest text window shows it:
// parsed by the markup parser, word-wrapped (left aligned and justified) at 300 pixels and drawn
// into a geometry buffer, per iteration, at 2,000 and 20,000 characters (the time should grow
// with the text: 20,000 at most 12 times 2,000); then the draw alone of the formatted text,
// which is what a redraw of an unchanged window costs. The warm paragraph (the parsed string
// wrapped and drawn again, its glyphs made) is paired with its yardstick: the same characters
// wrapped greedily at blanks and placed as quads from a table of cached glyphs (advance,
// image size and texture area per character) into a vertex array. Both draw into a buffer
// that only keeps the vertices. Items per second is paragraphs per second.
// The game's own pair: the whole paragraph (markup parsed, wrapped, drawn) in the game's FreeType
// font (DejaVu Sans, size 12, its glyphs made before the timing in the glyph texture cache),
// drawn into the game's geometry buffer over the engine's UI renderer as the logic thread of a
// threaded engine feeds it (vertex blocks batched into the command records, each glyph image
// held once), at 2,000 and 20,000 characters; beside the greedy wrap of the same characters
// into the same font's cached glyph quads, written in the buffer's own packed vertex format
// (24 bytes, the colour packed) into the same engine vertices under the buffer's key. Both
// sides count the record bytes they post: the same quads give the same bytes.
#include <benchmark/benchmark.h>

#include "engine/graphic/ui/IUiHost.h"
#include "engine/graphic/ui/SUiGeometryBlock.h"
#include "engine/graphic/ui/SUiRenderer.h"
#include "engine/graphic/ui/SUiVertex.h"
#include "platform/font/SPlatformFont.h"
#include "tests/ui/third/cegui/render/FakeGeometryBuffer.h"
#include "tests/ui/third/cegui/render/FakeRenderer.h"
#include "tests/ui/third/cegui/text/TPixmapTextFont.h"
#include "ui/gameui/render/SCEGUIGeometryBuffer.h"
#include "ui/gameui/render/SCEGUIRenderer.h"
#include "ui/third/cegui/font/Font.h"
#include "ui/third/cegui/font/FontGlyph.h"
#include "ui/third/cegui/font/FontManager.h"
#include "ui/third/cegui/font/GlyphTextureCache.h"
#include "ui/third/cegui/image/Image.h"
#include "ui/third/cegui/render/Texture.h"
#include "ui/third/cegui/render/Vertex.h"
#include "ui/third/cegui/resource/DefaultResourceProvider.h"
#include "ui/third/cegui/system/System.h"
#include "ui/third/cegui/text/BasicRenderedStringParser.h"
#include "ui/third/cegui/text/JustifiedRenderedString.h"
#include "ui/third/cegui/text/LeftAlignedRenderedString.h"
#include "ui/third/cegui/text/RenderedString.h"
#include "ui/third/cegui/text/RenderedStringWordWrapper.h"

#include <array>
#include <cstdint>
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

// Wraps `text` greedily at blanks within the area, as the references place it: each word with
// the blanks before it is measured, then placed on this line or the next; `place(index, glyph,
// x, y)` is handed every character of a word at its pen position.
template <class Glyph, class Place>
void WrapGreedily(const std::u32string& text, const std::array<Glyph, 128>& glyphs,
                  float lineHeight, Place&& place)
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
            const Glyph& glyph = glyphs[text[i] & 127];
            place(i, glyph, x, y);
            x += glyph.advance;
        }
    }
}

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
        WrapGreedily(text, glyphs, lineHeight,
                     [&](size_t, const CachedGlyph& glyph, float x, float y)
                     {
                         if (glyph.width > 0.0f)
                             placeQuad(glyph, x, y);
                     });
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
    void SetStreamUpdateOnly(int32_t) override {}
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
        // The benchmark's own reference, given back at the end: a renderer nobody holds is
        // never deleted by its release.
        uiRenderer->AddRef();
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

// The warm paragraph in the game's font and buffer, whole: the markup parsed, wrapped and drawn,
// the buffer reset (its engine vertices and glyph uses given back) after each draw. The glyphs
// are made before the timing.
void BM_WarmParagraphGameBuffer(benchmark::State& state)
{
    GameTextBench bench;
    const CEGUI::String text(makeParagraph(static_cast<size_t>(state.range(0))).c_str());
    CEGUI::BasicRenderedStringParser parser;
    CEGUI::GeometryBuffer& buffer = bench.renderer.createGeometryBuffer();
    auto drawParagraph = [&]
    {
        const CEGUI::RenderedString rs = parser.parse(text, bench.font, 12, 0, nullptr);
        CEGUI::RenderedStringWordWrapper<CEGUI::LeftAlignedRenderedString> wrapper(rs);
        wrapper.format(CEGUI::Size(AREA_WIDTH, 100000.0f));
        wrapper.draw(buffer, CEGUI::Vector2(0.0f, 0.0f), nullptr, nullptr, 0, 1.0f);
        buffer.reset();
    };
    drawParagraph();
    const uint64_t before = bench.host.posted;
    for (auto _ : state)
        drawParagraph();
    bench.renderer.destroyGeometryBuffer(buffer);
    state.counters["posted_bytes"] = benchmark::Counter(
        static_cast<double>(bench.host.posted - before), benchmark::Counter::kAvgIterations);
    state.SetItemsProcessed(state.iterations());
}

// The yardstick's glyph in the game's vertex format: where its quad lies from the pen on the
// line's top, and the packed corners' texture coordinates.
struct PackedGlyph
{
    float advance = 0.0f;
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
    CEGUI::Rect uv;
    bool drawn = false;
};

// The characters of a paragraph, markup left out, each with the packed colour its colour tags
// give it.
struct PlainText
{
    std::u32string codepoints;
    std::vector<uint32_t> colours;
};

PlainText plainText(const std::string& markup)
{
    PlainText text;
    uint32_t colour = 0xFFFFFFFFu;
    for (size_t i = 0; i < markup.size(); ++i)
    {
        if (markup[i] != '[')
        {
            text.codepoints.push_back(static_cast<char32_t>(markup[i]));
            text.colours.push_back(colour);
            continue;
        }
        const size_t end = markup.find(']', i);
        const std::string tag = markup.substr(i + 1, end - i - 1);
        if (tag.compare(0, 8, "colour='") == 0)
            colour = static_cast<uint32_t>(std::stoul(tag.substr(8, 8), nullptr, 16));
        i = end;
    }
    return text;
}

// The yardstick of the game's pair: the characters of the paragraph wrapped greedily at blanks
// within the area and placed as quads of the font's cached glyphs, written in the game buffer's
// own packed vertex format into that buffer's engine vertices (one block of six vertices for
// each quad, under the buffer's key and the glyph texture, as the buffer sends them), which are
// then cleared as the buffer's reset clears them.
void BM_CachedGlyphQuadsGameFont(benchmark::State& state)
{
    GameTextBench bench;
    const std::string markup = makeParagraph(static_cast<size_t>(state.range(0)));
    auto& buffer = static_cast<CEGUI::SCEGUIGeometryBuffer&>(bench.renderer.createGeometryBuffer());
    const uint32_t key = buffer.getKey();
    constexpr CEGUI::uchar fontSize = 12;
    const float baseline = bench.font->getBaseline(fontSize, 0);
    const float lineHeight = bench.font->getFontHeight(fontSize, 0);
    std::array<PackedGlyph, 128> glyphs{};
    int32_t textureId = -1;
    for (unsigned code = 32; code < 127; ++code)
    {
        const CEGUI::FontGlyph* glyph = bench.font->getGlyphData(code, fontSize, 0);
        if (!glyph)
            continue;
        PackedGlyph& packed = glyphs[code];
        packed.advance = glyph->d_advance;
        const CEGUI::Image* image = glyph->d_image;
        if (!image || image->getWidth() <= 0.0f || image->getHeight() <= 0.0f)
            continue;
        CEGUI::Texture* texture = image->getTexture();
        texture->restore(&bench.renderer);
        textureId = texture->getTextureId();
        packed.left = image->getOffsetX();
        packed.top = baseline + image->getOffsetY();
        packed.right = packed.left + image->getWidth();
        packed.bottom = packed.top + image->getHeight();
        // The texture corners as the image's own quad samples them.
        CEGUI::Vertex corners[6];
        image->makeQuad(corners, CEGUI::Rect(0.0f, 0.0f, image->getWidth(), image->getHeight()),
                        nullptr, CEGUI::ColourRect(CEGUI::colour(0xFFFFFFFF)), 1.0f);
        packed.uv = CEGUI::Rect(corners[0].tex_coords.d_x, corners[0].tex_coords.d_y,
                                corners[2].tex_coords.d_x, corners[2].tex_coords.d_y);
        packed.drawn = true;
    }
    const PlainText text = plainText(markup);
    SUiGeometryBlock block;
    block.key = key;
    block.kind = 0;
    block.count = 6;
    block.textureId = textureId;
    block.mode = 0;
    auto placeQuad = [&](const PackedGlyph& glyph, float x, float y, uint32_t colour)
    {
        const float left = x + glyph.left;
        const float right = x + glyph.right;
        const float top = y + glyph.top;
        const float bottom = y + glyph.bottom;
        const _SUiVertex topLeft{left, top, 0.0f, colour, glyph.uv.d_left, glyph.uv.d_top};
        const _SUiVertex bottomRight{right,  bottom,           0.0f,
                                     colour, glyph.uv.d_right, glyph.uv.d_bottom};
        block.vertices[0] = topLeft;
        block.vertices[1] =
            _SUiVertex{left, bottom, 0.0f, colour, glyph.uv.d_left, glyph.uv.d_bottom};
        block.vertices[2] = bottomRight;
        block.vertices[3] = _SUiVertex{right, top, 0.0f, colour, glyph.uv.d_right, glyph.uv.d_top};
        block.vertices[4] = topLeft;
        block.vertices[5] = bottomRight;
        bench.uiRenderer->AddBatchRenderData(&block);
    };
    const std::u32string& codepoints = text.codepoints;
    const uint64_t before = bench.host.posted;
    for (auto _ : state)
    {
        WrapGreedily(codepoints, glyphs, lineHeight,
                     [&](size_t i, const PackedGlyph& glyph, float x, float y)
                     {
                         if (glyph.drawn)
                             placeQuad(glyph, x, y, text.colours[i]);
                     });
        bench.uiRenderer->ClearBatchRenderData(key);
    }
    bench.renderer.destroyGeometryBuffer(buffer);
    state.counters["posted_bytes"] = benchmark::Counter(
        static_cast<double>(bench.host.posted - before), benchmark::Counter::kAvgIterations);
    state.SetItemsProcessed(state.iterations());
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
