#include "ui/gameui/render/SCoolDownEffect.h"
#include "ui/gameui/render/SElapseEffect.h"
#include "ui/gameui/render/SUISelectTracker.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/ui/gameui/render/THeadlessUiScreen.h"
#include "ui/gameui/render/SCEGUIGeometryBuffer.h"
#include "ui/gameui/render/SCEGUIRenderer.h"
#include "ui/third/cegui/base/colour.h"
#include "ui/third/cegui/system/System.h"

// The clock wipes over an icon and the editor's selection frames drawn on the headless device
// and read back. The icons are a solid red texture; the black wipes and lines show over them.
namespace
{
constexpr uint32_t OVERLAY_WIDTH = 256;
constexpr uint32_t OVERLAY_HEIGHT = 192;
const TRGBA OVERLAY_BLACK{0, 0, 0, 255};
const TRGBA OVERLAY_RED{255, 0, 0, 255};

// Two triangles of the rectangle (x0, y0)-(x1, y1), texture coordinates 0 to 1.
void AppendQuad(CEGUI::GeometryBuffer& buffer, float x0, float y0, float x1, float y1)
{
    auto corner = [](float x, float y, float u, float v)
    {
        CEGUI::Vertex vertex;
        vertex.position = CEGUI::Vector3(x, y, 0.0f);
        vertex.tex_coords = CEGUI::Vector2(u, v);
        vertex.colour_val = CEGUI::colour(0xFFFFFFFFu);
        return vertex;
    };
    const CEGUI::Vertex a = corner(x0, y0, 0, 0);
    const CEGUI::Vertex b = corner(x1, y0, 1, 0);
    const CEGUI::Vertex c = corner(x1, y1, 1, 1);
    const CEGUI::Vertex d = corner(x0, y1, 0, 1);
    const CEGUI::Vertex vertices[6] = {a, b, c, a, c, d};
    buffer.appendGeometry(vertices, 6, false);
}

CEGUI::SCEGUIGeometryBuffer& IconBuffer(CEGUI::SCEGUIRenderer& renderer, CEGUI::Texture& icon,
                                        const CEGUI::Rect& rect)
{
    CEGUI::SCEGUIGeometryBuffer& buffer =
        static_cast<CEGUI::SCEGUIGeometryBuffer&>(renderer.createGeometryBuffer());
    buffer.setClippingRegion(CEGUI::Rect(0, 0, OVERLAY_WIDTH, OVERLAY_HEIGHT));
    buffer.setActiveTexture(&icon, false);
    AppendQuad(buffer, rect.d_left, rect.d_top, rect.d_right, rect.d_bottom);
    return buffer;
}

struct Probe
{
    const char* what;
    uint32_t x;
    uint32_t y;
    TRGBA colour;
};

void ExpectPixels(const THeadlessUiScreen& screen, const std::vector<uint8_t>& frame,
                  const std::vector<Probe>& probes)
{
    for (const Probe& probe : probes)
        EXPECT_EQ(THeadlessUiScreen::Displayed(probe.colour), screen.Pixel(frame, probe.x, probe.y))
            << probe.what << " at " << probe.x << "," << probe.y;
}

// Probes of the four quadrants of the 64 x 64 square at (left, top), away from every edge.
std::vector<Probe> Quadrants(uint32_t left, uint32_t top, TRGBA upperLeft, TRGBA upperRight,
                             TRGBA lowerLeft, TRGBA lowerRight)
{
    return {{"upper left", left + 16, top + 16, upperLeft},
            {"upper right", left + 48, top + 16, upperRight},
            {"lower left", left + 16, top + 48, lowerLeft},
            {"lower right", left + 48, top + 48, lowerRight}};
}

TEST(SUiOverlayHeadlessTest, AQuarterCoolDownCoversThreeQuadrantsAndAQuarterElapseTheFourth)
{
    THeadlessUiScreen screen(OVERLAY_WIDTH, OVERLAY_HEIGHT, false);
    ASSERT_TRUE(screen.Start());
    {
        CEGUI::SCEGUIRenderer renderer(screen.GetUiRenderer());
        CEGUI::Texture& icon = renderer.createTexture(
            screen.AddSolidTexture("ui/icon", OVERLAY_RED), "imagesets", false);
        const CEGUI::Rect coolingRect(32, 32, 96, 96);
        const CEGUI::Rect buffRect(144, 32, 208, 96);
        // As a slot draws: the icon, then the wipe in the same buffer.
        CEGUI::SCEGUIGeometryBuffer& cooling = IconBuffer(renderer, icon, coolingRect);
        CEGUI::SCoolDownEffect().Draw(cooling, coolingRect, CEGUI::colour(0xFF000000u), 0.25f);
        CEGUI::SCEGUIGeometryBuffer& buff = IconBuffer(renderer, icon, buffRect);
        CEGUI::SElapseEffect().Draw(buff, buffRect, CEGUI::colour(0xFF000000u), 0.25f);

        renderer.beginRendering();
        cooling.draw();
        buff.draw();
        renderer.endRendering();
        const std::vector<uint8_t> frame = screen.DrawFrame();
        ASSERT_FALSE(frame.empty());
        ExpectPixels(screen, frame,
                     Quadrants(32, 32, OVERLAY_BLACK, OVERLAY_RED, OVERLAY_BLACK, OVERLAY_BLACK));
        ExpectPixels(screen, frame,
                     Quadrants(144, 32, OVERLAY_RED, OVERLAY_BLACK, OVERLAY_RED, OVERLAY_RED));
        ExpectPixels(screen, frame, {{"clear", 120, 150, OVERLAY_BLACK}});
    }
}

// The tracker draws with the UI system's renderer, so the system goes before the renderer and
// the renderer before the screen, whichever way a test ends.
class SUiOverlayTrackerHeadlessTest : public ::testing::Test
{
protected:
    ~SUiOverlayTrackerHeadlessTest() override
    {
        m_tracker.Release();
        CEGUI::System::destroy();
        m_renderer.reset();
    }

    THeadlessUiScreen m_screen{OVERLAY_WIDTH, OVERLAY_HEIGHT, false};
    std::unique_ptr<CEGUI::SCEGUIRenderer> m_renderer;
    SUISelectTracker m_tracker;
};

// True when the pixel at (x, y) or the one before it along the line's cross axis shows
// `colour`: a line on a whole pixel coordinate lies on the border between two pixel rows.
bool LineAt(const THeadlessUiScreen& screen, const std::vector<uint8_t>& frame, uint32_t x,
            uint32_t y, bool vertical, TRGBA colour)
{
    const TRGBA shown = THeadlessUiScreen::Displayed(colour);
    const TRGBA before = vertical ? screen.Pixel(frame, x - 1, y) : screen.Pixel(frame, x, y - 1);
    return screen.Pixel(frame, x, y) == shown || before == shown;
}

TEST_F(SUiOverlayTrackerHeadlessTest, AFrameShowsOnePixelLinesAtItsEdges)
{
    ASSERT_TRUE(m_screen.Start());
    m_renderer = std::make_unique<CEGUI::SCEGUIRenderer>(m_screen.GetUiRenderer());
    CEGUI::System::create(m_renderer.get(), nullptr, nullptr, nullptr, nullptr, "", "", nullptr,
                          nullptr, nullptr, nullptr);
    CEGUI::Texture& panel = m_renderer->createTexture(
        m_screen.AddSolidTexture("ui/panel", OVERLAY_RED), "imagesets", false);
    CEGUI::SCEGUIGeometryBuffer& under =
        IconBuffer(*m_renderer, panel, CEGUI::Rect(16, 16, 240, 176));
    const SSelectRect frameRect{40, 200, 30, 150};
    const SSelectRect none;
    m_tracker.SetRects(frameRect, none, none, none, none, none, none, none, none);

    m_renderer->beginRendering();
    under.draw();
    ASSERT_EQ(1, m_tracker.Draw());
    m_renderer->endRendering();
    const std::vector<uint8_t> frame = m_screen.DrawFrame();
    ASSERT_FALSE(frame.empty());

    EXPECT_TRUE(LineAt(m_screen, frame, 40, 90, true, OVERLAY_BLACK)) << "left edge";
    EXPECT_TRUE(LineAt(m_screen, frame, 200, 90, true, OVERLAY_BLACK)) << "right edge";
    EXPECT_TRUE(LineAt(m_screen, frame, 120, 30, false, OVERLAY_BLACK)) << "top edge";
    EXPECT_TRUE(LineAt(m_screen, frame, 120, 150, false, OVERLAY_BLACK)) << "bottom edge";
    // One pixel wide: two pixels off each edge the panel shows.
    ExpectPixels(m_screen, frame,
                 {{"outside the left edge", 37, 90, OVERLAY_RED},
                  {"inside the left edge", 42, 90, OVERLAY_RED},
                  {"inside the right edge", 197, 90, OVERLAY_RED},
                  {"outside the right edge", 202, 90, OVERLAY_RED},
                  {"outside the top edge", 120, 27, OVERLAY_RED},
                  {"inside the top edge", 120, 32, OVERLAY_RED},
                  {"inside the bottom edge", 120, 147, OVERLAY_RED},
                  {"outside the bottom edge", 120, 152, OVERLAY_RED},
                  {"inside the frame", 120, 90, OVERLAY_RED},
                  {"the unset frames at the origin lie outside the panel", 8, 8, OVERLAY_BLACK}});
}
} // namespace
