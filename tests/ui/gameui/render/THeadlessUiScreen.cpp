/*
 * Runs the graphics facade without a display and hands back the pixels of its frames. In threaded
 * mode a render thread creates, ticks and finally releases the facade, while the test's thread
 * posts commands and reads the atomics that Report fills in. Unthreaded, DrawFrame draws the frame
 * itself. Either way the pixels come from the copy kept by the view's layer, and Start must
 * succeed first because the renderer stays null until then.
 */
#include "tests/ui/gameui/render/THeadlessUiScreen.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/base/resource/SResourceRegistry.h"
#include "engine/graphic/facade/SGraphic.h"
#include "engine/graphic/ui/SGraphicRecord.h"
#include "engine/graphic/ui/SUiRenderer.h"
#include "platform/SPlatformLayer.h"
#include "platform/SPlatformScreen.h"
#include "platform/SPlatformView.h"

namespace
{
// Long enough for a loaded machine running the software GL under a sanitizer; only a hung
// render thread reaches it.
constexpr auto FRAME_WAIT = std::chrono::seconds(120);
} // namespace

THeadlessUiScreen::THeadlessUiScreen(uint32_t width, uint32_t height, bool threaded)
    : m_width(width), m_height(height), m_threaded(threaded)
{
    // llvmpipe's own worker threads synchronise where the thread sanitizer cannot see; an
    // explicit setting wins.
    setenv("LP_NUM_THREADS", "0", 0);
    // m_dir is declared before m_cwd, so the folder outlives the object that works in it.
    m_cwd = std::make_unique<TCurrentDir>(m_dir.Path());
    SPlatformScreen::Facts screen;
    screen.Scale = 1.0f;
    // The platform reports the portrait frame; the view is its landscape.
    screen.AppFrameWidth = static_cast<float>(height);
    // Width and height trade places: a 400 x 300 view reports a frame 300 wide and 400 high.
    screen.AppFrameHeight = static_cast<float>(width);
    SPlatformScreen::SetMain(screen);
    m_view = SPlatformView::Alloc();
    // DrawFrame later fetches the presented pixels from this layer with GetFrameCopy.
    m_view->GetLayer()->SetCopyFrames(1);
    SGraphic::SetAdapterCreator(nullptr);
}

// Textures and the UI renderer are released while the facade still exists, and the view goes last
// because the facade was initialised with a pointer to it.
THeadlessUiScreen::~THeadlessUiScreen()
{
    for (SGraphicObject* texture : m_ownedTextures)
        texture->Release();
    if (m_ui != nullptr)
        m_ui->Release();
    if (m_threaded)
    {
        // The render thread releases the facade itself after its loop, so this side only asks it
        // to stop and joins. The thread is not joinable when Start was never called.
        m_stop.store(1);
        if (m_render.joinable())
            m_render.join();
    }
    else if (m_graphic != nullptr)
        m_graphic->Release();
    m_view->Release();
}

bool THeadlessUiScreen::Start()
{
    SGraphicInitInfo info;
    info.view = m_view;
    info.width = m_width;
    info.height = m_height;
    info.threaded = m_threaded ? 1 : 0;
    if (!m_threaded)
    {
        m_graphic = CreateGraphic(&m_log);
        if (m_graphic->Init(&info) != 1)
            return false;
        m_graphic->SetSceneRenderEnable(0);
    }
    else
    {
        // The thread outlives this call, so it takes its own copy of info instead of a reference
        // to the local.
        m_render = std::thread(
            [this, info]
            {
                SGraphic* graphic = CreateGraphic(&m_log);
                const int32_t result = graphic->Init(&info);
                graphic->SetSceneRenderEnable(0);
                // The pointer is stored before the result: the loop below watches only the result,
                // and once that changes m_made can be read.
                m_made.store(graphic);
                m_initResult.store(result);
                // When Init gives anything but 1 the loop is skipped and the facade is released at
                // once.
                while (result == 1 && !m_stop.load())
                    graphic->Tick();
                graphic->Release();
            });
        // m_initResult starts at -1, which stands for no answer yet.
        while (m_initResult.load() < 0)
            std::this_thread::yield();
        m_graphic = m_made.load();
        if (m_initResult.load() != 1)
            return false;
    }
    m_ui = m_graphic->GetUiRenderer();
    return m_ui != nullptr;
}

IUiRenderer* THeadlessUiScreen::GetUiRenderer() const
{
    return m_ui;
}

void THeadlessUiScreen::Report(SGraphic* graphic, const uint8_t* record, uint32_t size)
{
    SGraphicRecord<SReportArgs> report;
    if (SReadRecord(record, size, &report) == 0)
        return;
    report.args.screen->NoteRenderer(graphic);
}

void THeadlessUiScreen::NoteRenderer(SGraphic* graphic)
{
    if (m_ui == nullptr)
        return;
    m_frameId.store(m_ui->GetGeometry().GetFrameId());
    m_revision.store(m_ui->GetGeometry().GetCurrentStream().GetRevision());
    // Stored last, so a waiter that sees this frame number also finds the id and revision noted
    // with it or later ones.
    m_reportedFrame.store(graphic->GetFrameCounter());
}

// Zero marks that no report has arrived. The first report gives the starting frame, and further
// reports are posted until the counter has moved on by `frames`. Both loops share one deadline.
bool THeadlessUiScreen::WaitFrames(uint32_t frames)
{
    const auto deadline = std::chrono::steady_clock::now() + FRAME_WAIT;
    m_reportedFrame.store(0);
    m_graphic->PostCommand(&THeadlessUiScreen::Report, SReportArgs{this}, 0, "ReportUi");
    while (m_reportedFrame.load() == 0 && std::chrono::steady_clock::now() < deadline)
    {
        m_graphic->ProcessCallbacks();
        std::this_thread::yield();
    }
    // With a first report of 41 and `frames` 2, the wait ends at 43.
    const uint32_t target = m_reportedFrame.load() + frames;
    while (m_reportedFrame.load() < target && std::chrono::steady_clock::now() < deadline)
    {
        m_graphic->PostCommand(&THeadlessUiScreen::Report, SReportArgs{this}, 0, "ReportUi");
        m_graphic->ProcessCallbacks();
        std::this_thread::yield();
    }
    return m_reportedFrame.load() >= target;
}

std::vector<uint8_t> THeadlessUiScreen::DrawFrame()
{
    if (m_graphic == nullptr)
        return {};
    if (m_threaded)
    {
        // Two frames: the one that may have started before the last posts ran, and a whole one
        // after them.
        if (!WaitFrames(2))
            return {};
    }
    else
    {
        m_graphic->Frame();
        // With one thread there is no need to post a report; the values are noted directly after
        // the frame.
        NoteRenderer(m_graphic);
    }
    std::vector<uint8_t> rgba;
    uint32_t width = 0;
    uint32_t height = 0;
    // A copy of another size counts as no frame, since Pixel indexes with m_width.
    if (m_view->GetLayer()->GetFrameCopy(&rgba, &width, &height) != 1 || width != m_width ||
        height != m_height)
        return {};
    return rgba;
}

TRGBA THeadlessUiScreen::Pixel(const std::vector<uint8_t>& frame, uint32_t x, uint32_t y) const
{
    TRGBA pixel = TGLCopyPixel(frame, m_width, x, y);
    // Displayed also gives alpha 255, so whole colours can be compared.
    pixel.a = 255;
    return pixel;
}

TRGBA THeadlessUiScreen::Displayed(TRGBA colour)
{
    auto keep = [](uint8_t value, int32_t bits)
    {
        // The largest value is 31 for 5 bits and 63 for 6. Red 200 becomes 200 >> 3 = 25, then 25
        // * 255 / 31 = 206 rounded; green 200 becomes 50, then 202.
        const int32_t top = (1 << bits) - 1;
        return static_cast<uint8_t>(std::lround((value >> (8 - bits)) * 255.0 / top));
    };
    return TRGBA{keep(colour.r, 5), keep(colour.g, 6), keep(colour.b, 5), 255};
}

::testing::AssertionResult THeadlessUiScreen::NearDisplayed(TRGBA expected, TRGBA actual)
{
    // Only the expected colour is reduced; `actual` is taken as already read from the display. An
    // expected red of 200 therefore accepts 205 to 207, and alpha is not compared.
    const TRGBA shown = Displayed(expected);
    const int e[3] = {shown.r, shown.g, shown.b};
    const int a[3] = {actual.r, actual.g, actual.b};
    for (int i = 0; i < 3; ++i)
    {
        if (std::abs(e[i] - a[i]) > 1)
            return ::testing::AssertionFailure()
                   << "expected " << e[0] << "," << e[1] << "," << e[2] << " got " << a[0] << ","
                   << a[1] << "," << a[2];
    }
    return ::testing::AssertionSuccess();
}
