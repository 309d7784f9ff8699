#include "engine/graphic/ui/SUiRenderer.h"

#include <gtest/gtest.h>
#include <png.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/resource/SResourceRegistry.h"
#include "engine/graphic/device/SViewport.h"
#include "engine/graphic/facade/SGraphic.h"
#include "engine/graphic/facade/SScreenShot.h"
#include "platform/SPlatformLayer.h"
#include "platform/SPlatformScreen.h"
#include "platform/SPlatformView.h"
#include "tests/engine/graphic/TGraphicFakes.h"
#include "tests/engine/graphic/device/TGLHeadless.h"
#include "tests/engine/graphic/device/TGLReadBack.h"
#include "tests/engine/graphic/device/TMaterialStandIns.h"

// A UI frame end to end on the real headless device (Mesa's llvmpipe): a threaded facade on a
// 256 x 192 view with its render thread ticking, the logic thread posting through the UI
// renderer, scene rendering off. The frame holds a textured quad, an untextured one (the white
// fallback), a font glyph and a line; the presented frame and the screenshot file show them,
// and an unchanged next frame is the same without a rebuild.
namespace
{
constexpr uint32_t VIEW_WIDTH = 256;
constexpr uint32_t VIEW_HEIGHT = 192;
constexpr int32_t FIXTURE_TEXTURE = 1;
constexpr int32_t FONT_TEXTURE = 2;
const TRGBA FIXTURE_TEXEL{200, 40, 90, 255};

// What the render thread last reported of the UI renderer, as a render-side command reads it.
std::atomic<uint32_t> g_reportedFrame{0};
std::atomic<uint32_t> g_reportedFrameId{0};
std::atomic<uint32_t> g_reportedRevision{0};

void ReportUi(SGraphic* graphic, const uint8_t*, uint32_t)
{
    SUiRenderer* renderer = g_UiRenderer.load();
    if (renderer == nullptr)
        return;
    g_reportedFrameId.store(renderer->GetGeometry().GetFrameId());
    g_reportedRevision.store(renderer->GetGeometry().GetCurrentStream().GetRevision());
    g_reportedFrame.store(graphic->GetFrameCounter());
}

// Two triangles of a screen rectangle with texture coordinates from (u0, v0) to (u1, v1).
SUiGeometryBlock Quad(uint32_t key, float x0, float y0, float x1, float y1, int32_t texture,
                      float u0 = 0.0f, float v0 = 0.0f, float u1 = 1.0f, float v1 = 1.0f,
                      uint32_t colour = 0xFFFFFFFFu)
{
    SUiGeometryBlock block;
    block.key = key;
    block.textureId = texture;
    const _SUiVertex a{x0, y0, 0.0f, colour, u0, v0};
    const _SUiVertex b{x1, y0, 0.0f, colour, u1, v0};
    const _SUiVertex c{x1, y1, 0.0f, colour, u1, v1};
    const _SUiVertex d{x0, y1, 0.0f, colour, u0, v1};
    const _SUiVertex corners[6] = {a, b, c, a, c, d};
    for (int32_t i = 0; i < 6; ++i)
        block.vertices[i] = corners[i];
    block.count = 6;
    return block;
}

// Decodes a PNG file into RGBA rows (top first); empty when it cannot be read.
std::vector<uint8_t> DecodePng(const std::string& path, uint32_t* width, uint32_t* height)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&image, path.c_str()) == 0)
        return {};
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> rgba(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr) == 0)
        return {};
    *width = image.width;
    *height = image.height;
    return rgba;
}

// A colour as the display's 16-bit (5-6-5) colour buffer keeps it.
TRGBA Through565(TRGBA pixel)
{
    auto keep = [](uint8_t value, int32_t bits)
    {
        const int32_t top = (1 << bits) - 1;
        return static_cast<uint8_t>(std::lround((value >> (8 - bits)) * 255.0 / top));
    };
    return TRGBA{keep(pixel.r, 5), keep(pixel.g, 6), keep(pixel.b, 5), 255};
}

TRGBA Opaque(TRGBA pixel)
{
    pixel.a = 255;
    return pixel;
}

class SUiRendererHeadlessTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // llvmpipe's own worker threads synchronise where the thread sanitizer cannot see.
        setenv("LP_NUM_THREADS", "0", 0);
    }

    void SetUp() override
    {
        m_cwd = std::make_unique<TCurrentDir>(m_dir.Path());
        SPlatformScreen::Facts screen;
        screen.Scale = 1.0f;
        screen.AppFrameWidth = static_cast<float>(VIEW_HEIGHT);
        screen.AppFrameHeight = static_cast<float>(VIEW_WIDTH);
        SPlatformScreen::SetMain(screen);
        m_view = SPlatformView::Alloc();
        m_view->GetLayer()->SetCopyFrames(1);
        SGraphic::SetAdapterCreator(nullptr);
        SScreenShot::SetFolder((m_dir.Path() + "/shots").c_str());
    }

    void TearDown() override
    {
        StopGraphic();
        SScreenShot::SetFolder("ScreenShots");
        m_view->Release();
        TExpectNothingLeftBehind();
        EXPECT_EQ(nullptr, g_Graphic.load());
        EXPECT_EQ(nullptr, g_UiRenderer.load());
    }

    // Posts a report and drains the callbacks until the render thread has drawn `frames` more
    // frames after it; false at the time limit.
    bool WaitFrames(SGraphic* graphic, uint32_t frames)
    {
        struct SNoArgs
        {
            uint32_t unused;
        };
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        g_reportedFrame.store(0);
        graphic->PostCommand(&ReportUi, SNoArgs{0}, 0, "ReportUi");
        while (g_reportedFrame.load() == 0 && std::chrono::steady_clock::now() < deadline)
        {
            graphic->ProcessCallbacks();
            std::this_thread::yield();
        }
        const uint32_t target = g_reportedFrame.load() + frames;
        while (g_reportedFrame.load() < target && std::chrono::steady_clock::now() < deadline)
        {
            graphic->PostCommand(&ReportUi, SNoArgs{0}, 0, "ReportUi");
            graphic->ProcessCallbacks();
            std::this_thread::yield();
        }
        return g_reportedFrame.load() >= target;
    }

    // A threaded facade on the view with its render thread ticking until StopGraphic.
    SGraphic* StartGraphic()
    {
        std::atomic<SGraphic*> made{nullptr};
        std::atomic<int32_t> initResult{-1};
        m_render = std::thread(
            [&, this]
            {
                SGraphic* graphic = CreateGraphic(&m_log);
                SGraphicInitInfo info;
                info.view = m_view;
                info.width = VIEW_WIDTH;
                info.height = VIEW_HEIGHT;
                info.threaded = 1;
                const int32_t result = graphic->Init(&info);
                graphic->SetSceneRenderEnable(0);
                made.store(graphic);
                initResult.store(result);
                while (result == 1 && !m_stop.load())
                    graphic->Tick();
                graphic->Release();
            });
        while (initResult.load() < 0)
            std::this_thread::yield();
        return initResult.load() == 1 ? made.load() : nullptr;
    }

    void StopGraphic()
    {
        m_stop.store(1);
        if (m_render.joinable())
            m_render.join();
    }

    // Registers a 4 x 4 RGBA8 texture of one colour under `name`; the caller releases it once
    // the UI renderer has taken it.
    static SGraphicObject* SolidTexture(SGraphic* graphic, const char* name, TRGBA colour)
    {
        SGraphicObject* object =
            SResourceFindOrCreate(graphic->GetResourceRegistry(), "STexture", name, 1);
        TStandInTexture* texture = dynamic_cast<TStandInTexture*>(object);
        if (texture == nullptr)
            return object;
        texture->Format = 1; // RGBA8
        texture->Width = 4;
        texture->Height = 4;
        TMipLevel level;
        level.Width = 4;
        level.Height = 4;
        for (int32_t i = 0; i < 16; ++i)
            level.Bytes.insert(level.Bytes.end(), {colour.r, colour.g, colour.b, colour.a});
        texture->Mips.push_back(level);
        texture->KeepImageData = 1;
        texture->TextureHandle = SNewResourceKey(17);
        return object;
    }

    TTempDir m_dir;
    std::thread m_render;
    std::atomic<int32_t> m_stop{0};
    std::unique_ptr<TCurrentDir> m_cwd;
    TPlatformDefaults m_defaults;
    SPlatformView* m_view = nullptr;
    TLineOutput m_log;
};

TEST_F(SUiRendererHeadlessTest, AThreadedUiFrameShowsTexelsWhiteGlyphsLinesAndTheClearColour)
{
    std::atomic<SGraphic*> made{nullptr};
    std::atomic<int32_t> initResult{-1};
    std::atomic<int32_t> stop{0};
    std::thread render(
        [&]
        {
            SGraphic* graphic = CreateGraphic(&m_log);
            SGraphicInitInfo info;
            info.view = m_view;
            info.width = VIEW_WIDTH;
            info.height = VIEW_HEIGHT;
            info.threaded = 1;
            const int32_t result = graphic->Init(&info);
            graphic->SetSceneRenderEnable(0);
            made.store(graphic);
            initResult.store(result);
            while (result == 1 && !stop.load())
                graphic->Tick();
            graphic->Release();
        });
    while (initResult.load() < 0)
        std::this_thread::yield();
    SGraphic* graphic = made.load();
    ASSERT_EQ(1, initResult.load());

    // The fixture texture: 4 x 4 texels of one colour, registered before the renderer asks.
    SGraphicObject* object =
        SResourceFindOrCreate(graphic->GetResourceRegistry(), "STexture", "ui/fixture", 1);
    TStandInTexture* fixture = dynamic_cast<TStandInTexture*>(object);
    ASSERT_NE(nullptr, fixture);
    fixture->Format = 1; // RGBA8
    fixture->Width = 4;
    fixture->Height = 4;
    TMipLevel level;
    level.Width = 4;
    level.Height = 4;
    for (int32_t i = 0; i < 16; ++i)
        level.Bytes.insert(level.Bytes.end(),
                           {FIXTURE_TEXEL.r, FIXTURE_TEXEL.g, FIXTURE_TEXEL.b, FIXTURE_TEXEL.a});
    fixture->Mips.push_back(level);
    fixture->KeepImageData = 1;
    fixture->TextureHandle = SNewResourceKey(17);

    SUiRenderer* ui = graphic->GetUiRenderer();
    ASSERT_NE(nullptr, ui);
    EXPECT_EQ(1, ui->CreateTexture(FIXTURE_TEXTURE, "ui/fixture.STexture", 0));
    object->Release(); // the renderer holds it once its record has run
    EXPECT_EQ(1, ui->CreateFontTexture(FONT_TEXTURE));
    const std::vector<uint16_t> glyph(8 * 8, 0xFFFF);
    EXPECT_EQ(1, ui->DrawTexToFont(FONT_TEXTURE, glyph.data(), 0, 0, 8, 8));

    SUiGeometryBlock block = Quad(1, 16, 16, 80, 80, FIXTURE_TEXTURE);
    ui->AddBatchRenderData(&block);
    block = Quad(2, 112, 16, 176, 80, -1);
    ui->AddBatchRenderData(&block);
    // The glyph's texels only: 8 of the 1024 texels of the font texture.
    const float glyphEdge = 8.0f / 1024.0f;
    block = Quad(3, 16, 112, 80, 176, FONT_TEXTURE, 0.0f, 0.0f, glyphEdge, glyphEdge);
    ui->AddBatchRenderData(&block);
    // A line through pixel centres.
    block = SUiGeometryBlock();
    block.key = 4;
    block.kind = 1;
    block.count = 2;
    block.vertices[0] = _SUiVertex{112.5f, 150.5f, 0.0f, 0xFFFFFFFFu, 0, 0};
    block.vertices[1] = _SUiVertex{240.5f, 150.5f, 0.0f, 0xFFFFFFFFu, 0, 0};
    ui->AddBatchRenderData(&block);
    for (uint32_t key = 1; key <= 4; ++key)
        ui->AddRenderQueue(key);
    graphic->SetScreenShotsPath("ui/frame.png");
    ui->DoRender();
    graphic->ScreenShots();
    ASSERT_TRUE(WaitFrames(graphic, 2));
    const uint32_t frameId = g_reportedFrameId.load();
    const uint32_t revision = g_reportedRevision.load();

    std::vector<uint8_t> first;
    uint32_t width = 0;
    uint32_t height = 0;
    ASSERT_EQ(1u, m_view->GetLayer()->GetFrameCopy(&first, &width, &height));
    ASSERT_EQ(VIEW_WIDTH, width);
    ASSERT_EQ(VIEW_HEIGHT, height);
    struct SProbe
    {
        const char* what;
        uint32_t x;
        uint32_t y;
        TRGBA colour;
    };
    const SProbe probes[] = {
        {"texels", 48, 48, Through565(FIXTURE_TEXEL)},
        {"fallback white", 144, 48, TRGBA{255, 255, 255, 255}},
        {"glyph", 48, 144, TRGBA{255, 255, 255, 255}},
        {"line", 176, 150, TRGBA{255, 255, 255, 255}},
        {"clear beside the line", 176, 160, TRGBA{0, 0, 0, 255}},
        {"clear", 220, 40, TRGBA{0, 0, 0, 255}},
    };
    for (const SProbe& probe : probes)
        EXPECT_EQ(probe.colour, Opaque(TGLCopyPixel(first, width, probe.x, probe.y))) << probe.what;

    // The screenshot of the same frame, decoded.
    uint32_t shotWidth = 0;
    uint32_t shotHeight = 0;
    const std::vector<uint8_t> shot =
        DecodePng(m_dir.Path() + "/shots/ui/frame.png", &shotWidth, &shotHeight);
    ASSERT_FALSE(shot.empty());
    EXPECT_EQ(VIEW_WIDTH, shotWidth);
    EXPECT_EQ(VIEW_HEIGHT, shotHeight);
    for (const SProbe& probe : probes)
        EXPECT_EQ(probe.colour, TGLCopyPixel(shot, shotWidth, probe.x, probe.y)) << probe.what;

    // An unchanged next frame: the same pixels, no rebuild, no new stream data.
    ui->DoRender();
    ASSERT_TRUE(WaitFrames(graphic, 2));
    EXPECT_EQ(frameId, g_reportedFrameId.load());
    EXPECT_EQ(revision, g_reportedRevision.load());
    std::vector<uint8_t> second;
    ASSERT_EQ(1u, m_view->GetLayer()->GetFrameCopy(&second, &width, &height));
    EXPECT_TRUE(first == second);

    ui->Release();
    stop.store(1);
    render.join();
}
// The vertices' colours reach the pixels: they tint a white texture, colour untextured triangles
// and lines, and colour a glyph whose uncovered texels stay transparent (luminance without
// coverage must not show).
TEST_F(SUiRendererHeadlessTest, VertexColoursTintTexelsFallbacksLinesAndGlyphs)
{
    SGraphic* graphic = StartGraphic();
    ASSERT_NE(nullptr, graphic);
    SGraphicObject* white = SolidTexture(graphic, "ui/white", TRGBA{255, 255, 255, 255});
    ASSERT_NE(nullptr, dynamic_cast<TStandInTexture*>(white));
    SUiRenderer* ui = graphic->GetUiRenderer();
    ASSERT_NE(nullptr, ui);
    EXPECT_EQ(1, ui->CreateTexture(FIXTURE_TEXTURE, "ui/white.STexture", 0));
    white->Release();
    EXPECT_EQ(1, ui->CreateFontTexture(FONT_TEXTURE));
    // Texels are luminance (low byte) and coverage (high byte): the left half is covered, the
    // right half bright but uncovered.
    std::vector<uint16_t> glyph(8 * 8, 0x00FF);
    for (int32_t row = 0; row < 8; ++row)
        for (int32_t column = 0; column < 4; ++column)
            glyph[static_cast<size_t>(row * 8 + column)] = 0xFFFF;
    EXPECT_EQ(1, ui->DrawTexToFont(FONT_TEXTURE, glyph.data(), 0, 0, 8, 8));

    SUiGeometryBlock block = Quad(1, 16, 16, 80, 80, FIXTURE_TEXTURE, 0, 0, 1, 1, 0xFFFF0000u);
    ui->AddBatchRenderData(&block);
    block = Quad(2, 112, 16, 176, 80, -1, 0, 0, 1, 1, 0xFF00FF00u);
    ui->AddBatchRenderData(&block);
    const float glyphEdge = 8.0f / 1024.0f;
    block = Quad(3, 16, 96, 80, 160, FONT_TEXTURE, 0.0f, 0.0f, glyphEdge, glyphEdge, 0xFF0000FFu);
    ui->AddBatchRenderData(&block);
    block = SUiGeometryBlock();
    block.key = 4;
    block.kind = 1;
    block.count = 2;
    block.vertices[0] = _SUiVertex{112.5f, 150.5f, 0.0f, 0xFF00FFFFu, 0, 0};
    block.vertices[1] = _SUiVertex{240.5f, 150.5f, 0.0f, 0xFF00FFFFu, 0, 0};
    ui->AddBatchRenderData(&block);
    for (uint32_t key = 1; key <= 4; ++key)
        ui->AddRenderQueue(key);
    ui->DoRender();
    ASSERT_TRUE(WaitFrames(graphic, 2));

    std::vector<uint8_t> frame;
    uint32_t width = 0;
    uint32_t height = 0;
    ASSERT_EQ(1u, m_view->GetLayer()->GetFrameCopy(&frame, &width, &height));
    ASSERT_EQ(VIEW_WIDTH, width);
    struct SProbe
    {
        const char* what;
        uint32_t x;
        uint32_t y;
        TRGBA colour;
    };
    const SProbe probes[] = {
        {"red-tinted white texels", 48, 48, TRGBA{255, 0, 0, 255}},
        {"green untextured quad", 144, 48, TRGBA{0, 255, 0, 255}},
        {"blue glyph, covered", 28, 128, TRGBA{0, 0, 255, 255}},
        {"glyph, uncovered", 68, 128, TRGBA{0, 0, 0, 255}},
        {"cyan line", 176, 150, TRGBA{0, 255, 255, 255}},
        {"clear", 220, 40, TRGBA{0, 0, 0, 255}},
    };
    for (const SProbe& probe : probes)
        EXPECT_EQ(probe.colour, Opaque(TGLCopyPixel(frame, width, probe.x, probe.y))) << probe.what;

    ui->Release();
    StopGraphic();
}

// A texture loaded by name is addressed in texels of its loaded size: the vertices carry pixel
// coordinates and the pass divides them by the size once the texture is ready, once, whatever the
// size (not a power of two here) and wherever the sub-image lies. A texture the device makes
// itself (the font texture above) keeps coordinates of 0 to 1.
TEST_F(SUiRendererHeadlessTest, TexturesLoadedByNameTakePixelCoordinatesOfTheirLoadedSize)
{
    constexpr uint32_t TEXTURE_WIDTH = 6;
    constexpr uint32_t TEXTURE_HEIGHT = 5;
    const TRGBA outside{255, 255, 0, 255};
    const TRGBA inside{0, 0, 255, 255};
    SGraphic* graphic = StartGraphic();
    ASSERT_NE(nullptr, graphic);
    // Texels (2..4, 1..3) are the sub-image; the rest, its origin among them, is another colour.
    SGraphicObject* object =
        SResourceFindOrCreate(graphic->GetResourceRegistry(), "STexture", "ui/sheet", 1);
    TStandInTexture* sheet = dynamic_cast<TStandInTexture*>(object);
    ASSERT_NE(nullptr, sheet);
    sheet->Format = 1; // RGBA8
    sheet->Width = TEXTURE_WIDTH;
    sheet->Height = TEXTURE_HEIGHT;
    TMipLevel level;
    level.Width = TEXTURE_WIDTH;
    level.Height = TEXTURE_HEIGHT;
    for (uint32_t y = 0; y < TEXTURE_HEIGHT; ++y)
        for (uint32_t x = 0; x < TEXTURE_WIDTH; ++x)
        {
            const TRGBA texel = x >= 2 && x <= 4 && y >= 1 && y <= 3 ? inside : outside;
            level.Bytes.insert(level.Bytes.end(), {texel.r, texel.g, texel.b, texel.a});
        }
    sheet->Mips.push_back(level);
    sheet->KeepImageData = 1;
    sheet->TextureHandle = SNewResourceKey(17);
    // Nearest texels: the probes read the sub-image alone.
    sheet->MinFilter = 1;
    sheet->MagFilter = 1;
    SUiRenderer* ui = graphic->GetUiRenderer();
    ASSERT_NE(nullptr, ui);
    EXPECT_EQ(1, ui->CreateTexture(FIXTURE_TEXTURE, "ui/sheet.STexture", 0));

    SUiGeometryBlock block = Quad(1, 16, 16, 112, 112, FIXTURE_TEXTURE, 2.0f, 1.0f, 5.0f, 4.0f);
    ui->AddBatchRenderData(&block);
    ui->AddRenderQueue(1);
    ui->DoRender();
    // Several frames: coordinates divided on every frame would drift towards the origin.
    ASSERT_TRUE(WaitFrames(graphic, 4));

    std::vector<uint8_t> frame;
    uint32_t width = 0;
    uint32_t height = 0;
    ASSERT_EQ(1u, m_view->GetLayer()->GetFrameCopy(&frame, &width, &height));
    ASSERT_EQ(VIEW_WIDTH, width);
    const uint32_t probes[][2] = {{20, 20}, {64, 64}, {108, 108}, {20, 108}, {108, 20}};
    for (const auto& probe : probes)
        EXPECT_EQ(inside, Opaque(TGLCopyPixel(frame, width, probe[0], probe[1])))
            << probe[0] << "," << probe[1];
    EXPECT_EQ((TRGBA{0, 0, 0, 255}), Opaque(TGLCopyPixel(frame, width, 120, 64)));

    object->Release();
    ui->Release();
    StopGraphic();
}
} // namespace
