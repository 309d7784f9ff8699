/*
 * Pixel tests of windows rendered by CEGUI, with counters that show how each picture came about.
 * The fixture chains a headless screen, a counting wrapper round its UI renderer, the toolkit
 * renderer and the System. Each holds a pointer to the one before, so they are built in that order
 * and torn down in reverse. A test places windows with Make, changes them, calls Frame to render
 * and present, and hands the pixels to ExpectPixels. The window's rebuild count and the wrapper's
 * call counts tell a rebuilt quad from a moved one, which the pixels alone cannot.
 */
#include "ui/gameui/render/SCEGUIRenderer.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/graphic/ui/IUiRenderer.h"
#include "tests/ui/gameui/render/THeadlessUiScreen.h"
#include "ui/third/cegui/render/GeometryBuffer.h"
#include "ui/third/cegui/resource/DefaultResourceProvider.h"
#include "ui/third/cegui/system/System.h"
#include "ui/third/cegui/window/Window.h"

// The toolkit's frame drawn through the engine renderer on the headless device: windows of a
// sheet reach the screen in their places and drawing order, a move only sends a transform, a
// hidden window uncovers what lies below, a frozen subtree keeps its pixels, and a frozen
// effect-clip window moved does not leave the screen empty. Every coloured window here
// draws a solid texture.
namespace
{
using CEGUI::System;
using CEGUI::UDim;
using CEGUI::UVector2;
using CEGUI::Window;

// The screen, the renderer's display size and the sheet all take these two values, so a window
// coordinate on the sheet is also a screen pixel and the probes can use plain numbers.
constexpr uint32_t WIDTH = 256;
constexpr uint32_t HEIGHT = 192;
// Expected wherever no coloured window lies, since the sheet has no texture and adds no quad.
const TRGBA BLACK{0, 0, 0, 255};
const TRGBA RED{255, 0, 0, 255};
const TRGBA GREEN{0, 255, 0, 255};
const TRGBA BLUE{0, 0, 255, 255};
const TRGBA YELLOW{255, 255, 0, 255};
const TRGBA CYAN{0, 255, 255, 255};

// The engine's UI renderer with a count of the calls that post vertices or transforms.
class TCountingUiRenderer final : public IUiRenderer
{
public:
    // Keeps the raw pointer without taking a reference, so the engine renderer must outlive this
    // object.
    explicit TCountingUiRenderer(IUiRenderer* engine) : m_engine(engine) {}

    // This and the other overrides pass their arguments on unchanged and return the engine's own
    // result, so the toolkit renderer behaves as if it spoke to the engine directly. A new method
    // of the interface needs the same forwarding here.
    int32_t CreateTexture(int32_t id, const char* name, int32_t value) override
    {
        return m_engine->CreateTexture(id, name, value);
    }
    void ReservedSlot7(int32_t id, const int32_t* drawValues) override
    {
        m_engine->ReservedSlot7(id, drawValues);
    }
    int32_t ReservedSlot12(int32_t id, uint32_t width, uint32_t height, int32_t forTarget) override
    {
        return m_engine->ReservedSlot12(id, width, height, forTarget);
    }
    int32_t ReservedSlot13(int32_t id, const void* pixels, uint32_t width, uint32_t height,
                           int32_t format) override
    {
        return m_engine->ReservedSlot13(id, pixels, width, height, format);
    }
    int32_t CreateTextureFromURL(int32_t id, const char* url) override
    {
        return m_engine->CreateTextureFromURL(id, url);
    }
    void DestroySceneNodeTexture(int32_t id) override { m_engine->DestroySceneNodeTexture(id); }
    void DestroyTexture(int32_t id) override { m_engine->DestroyTexture(id); }
    void AddRenderQueue(uint32_t key) override { m_engine->AddRenderQueue(key); }
    void StartClip(int32_t left, int32_t right, int32_t top, int32_t bottom) override
    {
        m_engine->StartClip(left, right, top, bottom);
    }
    void FinishClip() override { m_engine->FinishClip(); }
    void AddRenderEffect(uint32_t key, int32_t effectId, int32_t x, int32_t y) override
    {
        m_engine->AddRenderEffect(key, effectId, x, y);
    }
    void RemoveRenderEffect(uint32_t key) override { m_engine->RemoveRenderEffect(key); }
    void ClearRenderQueue() override { m_engine->ClearRenderQueue(); }
    void GetFontTextureSize(int32_t* edge) const override { m_engine->GetFontTextureSize(edge); }
    int32_t CreateFontTexture(int32_t id) override { return m_engine->CreateFontTexture(id); }
    int32_t DrawTexToFont(int32_t id, const void* texels, int32_t x, int32_t y, int32_t width,
                          int32_t height) override
    {
        return m_engine->DrawTexToFont(id, texels, x, y, width, height);
    }
    void DoRender() override { m_engine->DoRender(); }
    // Counts calls, not vertices: one block adds 1 however much geometry it carries.
    void AddBatchRenderData(const SUiGeometryBlock* block) override
    {
        ++vertexBlocks;
        m_engine->AddBatchRenderData(block);
    }
    void ClearBatchRenderData(uint32_t key) override { m_engine->ClearBatchRenderData(key); }
    void DestoryGeomeBuffer(uint32_t key) override { m_engine->DestoryGeomeBuffer(key); }
    // Counts one per call, so a frame in which a single buffer is moved once adds exactly 1.
    void UpdateBatchRenderVerticesTransform(uint32_t key, const SUiTransform* transform) override
    {
        ++transformUpdates;
        m_engine->UpdateBatchRenderVerticesTransform(key, transform);
    }
    void ComputeAnimTextureTransform(SVector3* point, const SVector3& translation,
                                     const SVector3& rotation, const SVector3& pivot,
                                     const SVector3& scale) const override
    {
        m_engine->ComputeAnimTextureTransform(point, translation, rotation, pivot, scale);
    }
    void ReservedSlot40() override { m_engine->ReservedSlot40(); }
    // The reference count is the engine renderer's. The wrapper has none of its own and lives as
    // long as the fixture's unique_ptr, so a Release through it never deletes the wrapper.
    uint32_t AddRef() override { return m_engine->AddRef(); }
    uint32_t Release() override { return m_engine->Release(); }
    uint32_t GetRefCount() override { return m_engine->GetRefCount(); }
    void ReservedSlot3(void* pointer) override { m_engine->ReservedSlot3(pointer); }
    void ReservedSlot4(SUiDisplaySizeCallBack callback) override
    {
        m_engine->ReservedSlot4(callback);
    }
    int32_t HitTestInteractiveTexture(int32_t id, int32_t x, int32_t y) override
    {
        return m_engine->HitTestInteractiveTexture(id, x, y);
    }
    int32_t CreateAnimRenderTarget(int32_t id, int32_t nodeId,
                                   const SUiAnimRenderData* data) override
    {
        return m_engine->CreateAnimRenderTarget(id, nodeId, data);
    }
    void SetAnimRenderData(int32_t id, const SUiAnimRenderData* data) override
    {
        m_engine->SetAnimRenderData(id, data);
    }
    void ReservedSlot10() override { m_engine->ReservedSlot10(); }
    void ReservedSlot11() override { m_engine->ReservedSlot11(); }
    void CreateSceneNodeHeadTexture(int32_t id, int32_t width, int32_t height, int32_t nodeId,
                                    int32_t fade, int32_t anchorKind, int32_t distanceLimit,
                                    int32_t cameraOffset) override
    {
        m_engine->CreateSceneNodeHeadTexture(id, width, height, nodeId, fade, anchorKind,
                                             distanceLimit, cameraOffset);
    }
    void CreateScenNodeInteractiveTexture(int32_t id, int32_t width, int32_t height, int32_t nodeId,
                                          int32_t kind) override
    {
        m_engine->CreateScenNodeInteractiveTexture(id, width, height, nodeId, kind);
    }
    void DestorySceneNodeHeadTexture(int32_t nodeId, int32_t id) override
    {
        m_engine->DestorySceneNodeHeadTexture(nodeId, id);
    }
    void HideSceneNodeHeadTexture(int32_t nodeId, int32_t id) override
    {
        m_engine->HideSceneNodeHeadTexture(nodeId, id);
    }
    void BeginAddRenderTargetQueue(int32_t id, int32_t x, int32_t y) override
    {
        m_engine->BeginAddRenderTargetQueue(id, x, y);
    }
    void AddRenderTargetQueue(int32_t id, uint32_t key) override
    {
        m_engine->AddRenderTargetQueue(id, key);
    }
    void EndAddRenderTargetQueue(int32_t id) override { m_engine->EndAddRenderTargetQueue(id); }
    void ReservedSlot33() override { m_engine->ReservedSlot33(); }
    void ReservedSlot41() override { m_engine->ReservedSlot41(); }
    void ReservedSlot42() override { m_engine->ReservedSlot42(); }
    void ReservedSlot43(int32_t flag) override { m_engine->ReservedSlot43(flag); }
    void BegineCreateInteractiveTexture() override { m_engine->BegineCreateInteractiveTexture(); }
    void EndCreateInteractiveTexture() override { m_engine->EndCreateInteractiveTexture(); }
    void SetAnimClipRect(int32_t id, const SUiAnimClipRect* rect) override
    {
        m_engine->SetAnimClipRect(id, rect);
    }
    void ReservedSlot47() override { m_engine->ReservedSlot47(); }
    void AddEffectToHeadInfo(int32_t effectId, int32_t nodeId, int32_t value, int32_t x,
                             int32_t y) override
    {
        m_engine->AddEffectToHeadInfo(effectId, nodeId, value, x, y);
    }
    void ClearEffectFromHeadInfo(int32_t nodeId, int32_t value) override
    {
        m_engine->ClearEffectFromHeadInfo(nodeId, value);
    }
    void ReservedSlot50() override { m_engine->ReservedSlot50(); }
    void EnableAnimTextureAutoRotation(int32_t id, int32_t enable, float rate1, float rate2,
                                       float rate3) override
    {
        m_engine->EnableAnimTextureAutoRotation(id, enable, rate1, rate2, rate3);
    }
    void SetAnimTextureSceneNodeRot(int32_t id, int32_t enable, float angle1, float angle2,
                                    float angle3) override
    {
        m_engine->SetAnimTextureSceneNodeRot(id, enable, angle1, angle2, angle3);
    }
    void ChangeAnimTextureSceneNodeRot(int32_t id, int32_t enable, float angle1, float angle2,
                                       float angle3, float seconds) override
    {
        m_engine->ChangeAnimTextureSceneNodeRot(id, enable, angle1, angle2, angle3, seconds);
    }
    void EnableAnimTextureHorizontalFlip(int32_t id, int32_t flag) override
    {
        m_engine->EnableAnimTextureHorizontalFlip(id, flag);
    }
    void SetAnimTextureMask(int32_t id, int32_t maskId) override
    {
        m_engine->SetAnimTextureMask(id, maskId);
    }
    void SetAnimTextureShadowPower(int32_t id, int32_t enable, float power) override
    {
        m_engine->SetAnimTextureShadowPower(id, enable, power);
    }

    // Call it after a first frame, whose initial geometry would otherwise be counted, and before
    // the change under test, so that the counts cover that change alone.
    void Reset()
    {
        vertexBlocks = 0;
        transformUpdates = 0;
    }

    int vertexBlocks = 0;
    int transformUpdates = 0;

private:
    // Borrowed from the screen, which the fixture destroys after this wrapper.
    IUiRenderer* m_engine;
};

// A window drawn as one quad over its area with a solid texture (none: nothing drawn).
class TTexturedWindow : public Window
{
public:
    // The texture may be null, as it is for the sheet; the window then takes its place in the tree
    // without drawing.
    TTexturedWindow(const char* name, CEGUI::Texture* texture)
        : Window(CEGUI::String("DefaultWindow"), CEGUI::String(name)), m_texture(texture)
    {
    }

    /// A content change: the next render rebuilds the quad with `texture`.
    void SetTexture(CEGUI::Texture* texture)
    {
        m_texture = texture;
        // Without the invalidation the old quad, bound to the old texture, would stay in the
        // geometry buffer. The pointer is not compared, so setting the same texture again also
        // asks for a rebuild.
        invalidateWithFlags(RR_CONTENT);
    }
    // Tests take this before a change and compare it after the next frame; an equal value proves
    // the quad was reused.
    int Rebuilds() const { return m_rebuilds; }

protected:
    void populateGeometryBuffer() override
    {
        // Counted before the early return, so a window without a texture still reports its
        // rebuilds.
        ++m_rebuilds;
        CEGUI::GeometryBuffer* buffer = getGeometryBuffer();
        if (!buffer || !m_texture)
            return;
        const float w = getPixelSize().d_width;
        const float h = getPixelSize().d_height;
        // Two triangles sharing the diagonal from top right to bottom left. The corners are
        // relative to the window's own origin, not the screen, so a move leaves these vertices
        // valid and needs a new translation only.
        const float corners[6][2] = {{0, 0}, {w, 0}, {0, h}, {w, 0}, {w, h}, {0, h}};
        CEGUI::Vertex vertices[6];
        for (int i = 0; i < 6; ++i)
        {
            vertices[i].position = CEGUI::Vector3(corners[i][0], corners[i][1], 0.0f);
            // Any corner off the zero edge gets texture coordinate 1: for a 128 x 96 window the
            // corner (128, 96) maps to (1, 1) and (0, 96) to (0, 1), so the whole texture spans
            // the quad.
            vertices[i].tex_coords =
                CEGUI::Vector2(corners[i][0] > 0 ? 1.0f : 0.0f, corners[i][1] > 0 ? 1.0f : 0.0f);
            // Full value in every channel, so the quad shows the texture's own colour, which is
            // what the probes expect.
            vertices[i].colour_val = CEGUI::colour(0xFFFFFFFFu);
        }
        // The texture has to be set first, because appended vertices join the batch of the texture
        // active at that moment.
        buffer->setActiveTexture(m_texture, false);
        buffer->appendGeometry(vertices, 6, false);
    }

private:
    // Not owned, may be null.
    CEGUI::Texture* m_texture;
    int m_rebuilds = 0;
};

// One expected pixel in screen coordinates. The colour is the one given to the texture;
// ExpectPixels converts it to its displayed form before comparing. The text names the spot in a
// failure message.
struct Probe
{
    const char* what;
    uint32_t x;
    uint32_t y;
    TRGBA colour;
};

// Within 1 of the displayed colour on every channel (the software rasteriser's rounding).
::testing::AssertionResult Near(TRGBA expected, TRGBA actual)
{
    const uint8_t e[4] = {expected.r, expected.g, expected.b, expected.a};
    const uint8_t a[4] = {actual.r, actual.g, actual.b, actual.a};
    for (int i = 0; i < 4; ++i)
    {
        // The sums are done in int, so 255 + 1 is 256 and does not wrap to 0. With 255 expected,
        // 254 passes and 253 fails. Testing both directions avoids a signed difference.
        if (e[i] > a[i] + 1 || a[i] > e[i] + 1)
            return ::testing::AssertionFailure()
                   << "expected " << int(e[0]) << "," << int(e[1]) << "," << int(e[2]) << " got "
                   << int(a[0]) << "," << int(a[1]) << "," << int(a[2]);
    }
    return ::testing::AssertionSuccess();
}

// A threaded 256 x 192 headless screen with the toolkit's System over the engine renderer and a
// sheet over the whole screen that draws nothing itself. Windows are owned by the fixture.
class SCEGUIWindowFrameHeadlessTest : public ::testing::Test
{
protected:
    // If the screen does not start, the assertion leaves SetUp early with the later members still
    // null, and googletest skips the test body but still runs TearDown.
    void SetUp() override
    {
        screen = std::make_unique<THeadlessUiScreen>(WIDTH, HEIGHT, true);
        ASSERT_TRUE(screen->Start());
        // The wrapper sits between the toolkit renderer and the engine, so each call the toolkit
        // makes through the interface passes the counters.
        counting = std::make_unique<TCountingUiRenderer>(screen->GetUiRenderer());
        renderer = std::make_unique<CEGUI::SCEGUIRenderer>(counting.get());
        renderer->setDisplaySize(CEGUI::Size(WIDTH, HEIGHT));
        // The System is given the address of the provider, a fixture member, which therefore lasts
        // until after TearDown has destroyed the System.
        System::create(renderer.get(), &provider, nullptr, nullptr, nullptr, "", "", nullptr,
                       nullptr, nullptr, nullptr);
        // Textures are made through the toolkit renderer from the screen's solid textures, so both
        // must exist by now.
        red = &Texture("ui/red", RED);
        green = &Texture("ui/green", GREEN);
        blue = &Texture("ui/blue", BLUE);
        yellow = &Texture("ui/yellow", YELLOW);
        cyan = &Texture("ui/cyan", CYAN);
        // Made first, with no parent and no texture: it is the root that the tests hang their
        // windows on.
        sheet = Make("sheet", nullptr, nullptr, 0, 0, WIDTH, HEIGHT);
        System::getSingleton().setGUISheet(sheet);
    }

    void TearDown() override
    {
        // The sheet comes first in the list, yet its children survive its destroy() because Make
        // switched off destruction by the parent; each window is thus destroyed once here and
        // freed by the clear() below. This happens while the System still exists.
        for (auto& window : windows)
            window->destroy();
        windows.clear();
        // The System is missing when SetUp stopped early, and getSingleton() must not be used
        // then.
        if (System::getSingletonPtr())
            System::destroy();
        // Reverse order of creation: the renderer points to the wrapper, and the wrapper to the
        // renderer obtained from the screen.
        renderer.reset();
        counting.reset();
        screen.reset();
    }

    CEGUI::Texture& Texture(const char* name, TRGBA colour)
    {
        return renderer->createTexture(screen->AddSolidTexture(name, colour), "", false);
    }

    // Position and size are in pixels relative to the parent, since the scale part of each UDim is
    // 0: a child at (16, 16) in a panel at (128, 16) starts at (144, 32) on the screen. The
    // returned pointer stays valid until TearDown, as growth of the list moves the unique_ptrs and
    // not the windows.
    TTexturedWindow* Make(const char* name, CEGUI::Texture* texture, Window* parent, float x,
                          float y, float w, float h)
    {
        windows.push_back(std::make_unique<TTexturedWindow>(name, texture));
        TTexturedWindow* window = windows.back().get();
        // The list owns the window. If the parent destroyed it as well, TearDown would touch it a
        // second time.
        window->setDestroyedByParent(false);
        window->setArea(UDim(0, x), UDim(0, y), UDim(0, w), UDim(0, h));
        if (parent)
            parent->addChildWindow(window);
        return window;
    }

    // Changes the position alone and keeps the size, so the quad's corners stay right. The
    // coordinates are relative to the parent.
    static void MoveTo(Window* window, float x, float y)
    {
        window->setPosition(UVector2(UDim(0, x), UDim(0, y)));
    }

    /// Renders the toolkit's frame and returns the pixels the screen presents after it.
    std::vector<uint8_t> Frame()
    {
        // The toolkit must hand over its geometry and transforms before the screen draws, or the
        // picture would lag one change behind.
        System::getSingleton().renderGUI();
        return screen->DrawFrame();
    }

    // Uses non-fatal checks, so one wrong pixel does not hide the results of the remaining probes.
    // The frame must not be empty; tests assert that first.
    void ExpectPixels(const std::vector<uint8_t>& frame, const std::vector<Probe>& probes) const
    {
        for (const Probe& probe : probes)
            EXPECT_TRUE(Near(THeadlessUiScreen::Displayed(probe.colour),
                             screen->Pixel(frame, probe.x, probe.y)))
                << probe.what << " at " << probe.x << "," << probe.y;
    }

    std::unique_ptr<THeadlessUiScreen> screen;
    std::unique_ptr<TCountingUiRenderer> counting;
    std::unique_ptr<CEGUI::SCEGUIRenderer> renderer;
    CEGUI::DefaultResourceProvider provider;
    // Owns every window made by Make, the sheet included; the plain pointers held elsewhere are
    // borrowed.
    std::vector<std::unique_ptr<TTexturedWindow>> windows;
    TTexturedWindow* sheet = nullptr;
    CEGUI::Texture* red = nullptr;
    CEGUI::Texture* green = nullptr;
    CEGUI::Texture* blue = nullptr;
    CEGUI::Texture* yellow = nullptr;
    CEGUI::Texture* cyan = nullptr;
};

// Three frames in a row: the first fixes the drawing order, the second must differ by a transform
// alone, and the third starts from the moved position.
TEST_F(SCEGUIWindowFrameHeadlessTest, OverlappingWindowsThenAMoveByTransformAndAHide)
{
    // Back (32, 32)-(160, 128) in red, front (96, 64)-(224, 160) in green. A child joins at
    // the back of the drawing order, so the back window is added last.
    TTexturedWindow* front = Make("front", green, sheet, 96, 64, 128, 96);
    TTexturedWindow* back = Make("back", red, sheet, 32, 32, 128, 96);
    const std::vector<uint8_t> first = Frame();
    ASSERT_FALSE(first.empty());
    // Areas include their left and top edge and exclude the right and bottom one. The front covers
    // columns 96 to 223 and rows 64 to 159, so x = 95 is still red, x = 96 is green, and (223,
    // 159) is its last pixel.
    ExpectPixels(first, {{"back alone", 48, 48, RED},
                         {"back's last pixel before the front", 95, 100, RED},
                         {"overlap: the front covers the back", 128, 96, GREEN},
                         {"overlap's first pixel", 96, 64, GREEN},
                         {"front alone", 200, 140, GREEN},
                         {"front's last pixel", 223, 159, GREEN},
                         {"right of the front", 230, 100, BLACK},
                         {"above both", 16, 16, BLACK},
                         {"below both", 240, 176, BLACK}});

    // Moved 10 px right, wholly inside the sheet: the buffer's translation moves it.
    const int frontBuilds = front->Rebuilds();
    // The build counts and the stream revision are read after the first frame, which had to build
    // everything, so any later difference comes from the move.
    const int backBuilds = back->Rebuilds();
    const uint32_t revision = screen->GetStreamRevision();
    counting->Reset();
    // The right edge goes to 106 + 128 = 234, still below the sheet's 256.
    MoveTo(front, 106, 64);
    const std::vector<uint8_t> moved = Frame();
    ASSERT_FALSE(moved.empty());
    // The front now covers columns 106 to 233. Columns 96 to 105 are given back to the red window,
    // hence the probe at x = 100, while x = 236 is past the new edge.
    ExpectPixels(moved, {{"uncovered back", 100, 100, RED},
                         {"overlap", 128, 96, GREEN},
                         {"front's new last column", 233, 100, GREEN},
                         {"right of the moved front", 236, 100, BLACK},
                         {"back alone", 48, 48, RED}});
    EXPECT_EQ(0, counting->vertexBlocks) << "no vertex data posted";
    // Exactly one: the front's buffer moved, and neither the back window nor the sheet may post a
    // transform.
    EXPECT_EQ(1, counting->transformUpdates);
    EXPECT_EQ(revision, screen->GetStreamRevision());
    EXPECT_EQ(frontBuilds, front->Rebuilds());
    EXPECT_EQ(backBuilds, back->Rebuilds());

    // Hidden at its moved place. (128, 96) also lies in the back window and turns red; (200, 140)
    // is beyond the back's limits of 160 and 128 and turns black.
    front->hide();
    const std::vector<uint8_t> hidden = Frame();
    ASSERT_FALSE(hidden.empty());
    ExpectPixels(hidden, {{"the back shows where they overlapped", 128, 96, RED},
                          {"back alone", 48, 48, RED},
                          {"where the front alone was", 200, 140, BLACK}});
}

// The child is changed while its parent is frozen, and an unrelated window is changed with it, so
// the frame shows both that drawing went on and that the subtree stayed as it was.
TEST_F(SCEGUIWindowFrameHeadlessTest, AFrozenSubtreeKeepsItsLastPixels)
{
    TTexturedWindow* other = Make("other", red, sheet, 16, 16, 64, 64);
    TTexturedWindow* panel = Make("panel", blue, sheet, 128, 16, 96, 96);
    // On the screen it covers (144, 32) to (176, 64), so the probe at (160, 48) hits it and the
    // one at (200, 90) hits only the panel.
    TTexturedWindow* child = Make("child", green, panel, 16, 16, 32, 32);
    const std::vector<uint8_t> first = Frame();
    ASSERT_FALSE(first.empty());
    ExpectPixels(first,
                 {{"other", 40, 40, RED}, {"panel", 200, 90, BLUE}, {"child", 160, 48, GREEN}});

    // Frozen before the child changes and after a first frame, so there are earlier pixels to
    // keep.
    panel->setNoRedraw(true);
    const int childBuilds = child->Rebuilds();
    // Yellow appears nowhere else in this test, so a redrawn child could not be mistaken for the
    // old green one.
    child->SetTexture(yellow);
    // A redraw for another window, so the frame is really rendered.
    other->SetTexture(cyan);
    // Guards the test itself: without a requested redraw, unchanged panel pixels would prove
    // nothing about freezing.
    ASSERT_TRUE(System::getSingleton().isRedrawRequested());
    const std::vector<uint8_t> frozen = Frame();
    ASSERT_FALSE(frozen.empty());
    ExpectPixels(frozen, {{"other redrawn", 40, 40, CYAN},
                          {"panel as it was", 200, 90, BLUE},
                          {"child as it was", 160, 48, GREEN}});
    // The pixels show that the new colour was not drawn; the count shows that the child's quad was
    // not even rebuilt.
    EXPECT_EQ(childBuilds, child->Rebuilds());
}

// Reaches a frame in which the drawing order has changed but no redraw is requested, with an
// effect-clip window inside the frozen one.
TEST_F(SCEGUIWindowFrameHeadlessTest, AFrozenEffectClipWindowMovedLeavesTheUiOnScreen)
{
    Make("other", red, sheet, 16, 16, 64, 64);
    TTexturedWindow* outer = Make("outer", blue, sheet, 128, 16, 96, 96);
    TTexturedWindow* clipped = Make("clipped", green, outer, 16, 16, 32, 32);
    clipped->setEffectClip(true);
    // This first frame settles the requests left by creating the windows; the check below that no
    // redraw is pending depends on it.
    ASSERT_FALSE(Frame().empty());

    outer->setNoRedraw(true);
    // The freeze has to come before the move, so that the move is made on a frozen window.
    MoveTo(outer, 118, 16);
    // These two checks pin down the state the test is about. If a redraw were requested, the next
    // frame would not exercise the case of a changed order alone.
    ASSERT_FALSE(System::getSingleton().isRedrawRequested());
    ASSERT_TRUE(System::getSingleton().isDrawingOrderChanged());
    const std::vector<uint8_t> frame = Frame();
    ASSERT_FALSE(frame.empty());
    // Only the window outside the frozen subtree is probed; where the moved panel and its child
    // appear is left open.
    ExpectPixels(frame, {{"the sheet's unfrozen window is still drawn", 40, 40, RED}});
}
} // namespace
