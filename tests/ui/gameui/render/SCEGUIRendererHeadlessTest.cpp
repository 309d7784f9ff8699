/*
 * Draws buffers through the real engine renderer and compares chosen pixels of the finished frame
 * with expected colours. Each test appends its geometry once, then queues the buffers between
 * beginRendering and endRendering, and DrawFrame returns the pixels. Appending and queueing are
 * separate, so a frame can be repeated without sending vertices again. The second test also asks
 * the engine for its transform result and queued entries, to check what the pixels alone cannot
 * show.
 */
#include "ui/gameui/render/SCEGUIRenderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/graphic/ui/SUiRenderer.h"
#include "engine/graphic/ui/SUiTransform.h"
#include "tests/ui/gameui/render/THeadlessUiScreen.h"
#include "ui/gameui/render/SCEGUIGeometryBuffer.h"

// The toolkit's engine renderer drawing on the headless device: buffers appended, queued by a
// frame and read back as pixels; an unchanged frame sends nothing new; a rotated buffer lands
// where the engine's transform puts it, and a clip reaches the engine with its queue entry. The
// vertices' colours tint textures and colour untextured triangles; the engine clips only the
// effects of an entry.
namespace
{
constexpr uint32_t WIDTH = 256;
constexpr uint32_t HEIGHT = 192;
const TRGBA BLACK{0, 0, 0, 255};
const TRGBA RED{255, 0, 0, 255};
const TRGBA GREEN{0, 255, 0, 255};
const TRGBA BLUE{0, 0, 255, 255};
const TRGBA WHITE{255, 255, 255, 255};

// Two triangles of the rectangle (x0, y0)-(x1, y1) in `colour`, texture coordinates 0 to 1.
std::vector<CEGUI::Vertex> Quad(float x0, float y0, float x1, float y1, CEGUI::argb_t colour)
{
    // Only position, texture coordinates and colour differ between vertices, and the colour is
    // captured once, so the four corners share one tint.
    auto corner = [colour](float x, float y, float u, float v)
    {
        CEGUI::Vertex vertex;
        vertex.position = CEGUI::Vector3(x, y, 0.0f);
        vertex.tex_coords = CEGUI::Vector2(u, v);
        vertex.colour_val = CEGUI::colour(colour);
        return vertex;
    };
    const CEGUI::Vertex a = corner(x0, y0, 0, 0);
    const CEGUI::Vertex b = corner(x1, y0, 1, 0);
    const CEGUI::Vertex c = corner(x1, y1, 1, 1);
    const CEGUI::Vertex d = corner(x0, y1, 0, 1);
    // Six vertices rather than four, as the buffer takes plain triangles without indices. Both
    // triangles share the diagonal from a to c and run round in the same direction.
    return {a, b, c, a, c, d};
}

CEGUI::SCEGUIGeometryBuffer& NewBuffer(CEGUI::SCEGUIRenderer& renderer)
{
    CEGUI::SCEGUIGeometryBuffer& buffer =
        static_cast<CEGUI::SCEGUIGeometryBuffer&>(renderer.createGeometryBuffer());
    // Lines are cut to this region when they are appended, so it is set to the whole target before
    // a test adds anything.
    buffer.setClippingRegion(CEGUI::Rect(0, 0, WIDTH, HEIGHT));
    return buffer;
}

void Append(CEGUI::GeometryBuffer& buffer, const std::vector<CEGUI::Vertex>& vertices)
{
    buffer.appendGeometry(vertices.data(), static_cast<CEGUI::uint>(vertices.size()), false);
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
    // The expected colour goes through Displayed first, because the frame holds colours as the
    // screen shows them. The comparison is then exact, so probes need to lie clear of blended
    // edges.
    for (const Probe& probe : probes)
        EXPECT_EQ(THeadlessUiScreen::Displayed(probe.colour), screen.Pixel(frame, probe.x, probe.y))
            << probe.what << " at " << probe.x << "," << probe.y;
}

TEST(SCEGUIRendererHeadlessTest, AThreadedFrameShowsTexturedAndPlainQuadsAndALineThenRepeats)
{
    THeadlessUiScreen screen(WIDTH, HEIGHT, true);
    ASSERT_TRUE(screen.Start());
    {
        // The inner scope destroys the renderer before the screen, whose engine renderer it was
        // given.
        CEGUI::SCEGUIRenderer renderer(screen.GetUiRenderer());
        CEGUI::Texture& red =
            renderer.createTexture(screen.AddSolidTexture("ui/red", RED), "imagesets", false);
        CEGUI::SCEGUIGeometryBuffer& textured = NewBuffer(renderer);
        textured.setActiveTexture(&red, false);
        // White vertices leave the texture's red unchanged, since the vertex colour multiplies the
        // texel.
        Append(textured, Quad(16, 16, 80, 80, 0xFFFFFFFFu));
        CEGUI::SCEGUIGeometryBuffer& plain = NewBuffer(renderer);
        Append(plain, Quad(112, 16, 176, 80, 0xFF00FF00u));
        CEGUI::SCEGUIGeometryBuffer& line = NewBuffer(renderer);
        CEGUI::Vertex from;
        // The half coordinates put the line through the centres of pixel row 150, so it does not
        // fall on the border between two rows.
        from.position = CEGUI::Vector3(112.5f, 150.5f, 0.0f);
        from.colour_val = CEGUI::colour(0xFFFFFFFFu);
        CEGUI::Vertex to = from;
        to.position.d_x = 240.5f;
        line.appendLine(from, to);

        // Only queues and draws; nothing is appended here. The second call can therefore show
        // whether the geometry lasts from one frame to the next.
        auto frame = [&]
        {
            renderer.beginRendering();
            textured.draw();
            plain.draw();
            line.draw();
            renderer.endRendering();
            return screen.DrawFrame();
        };
        const std::vector<uint8_t> first = frame();
        ASSERT_FALSE(first.empty());
        ExpectPixels(screen, first,
                     {{"texture", 48, 48, RED},
                      {"texture's last column", 79, 79, RED},
                      {"beside the texture", 81, 48, BLACK},
                      {"no texture: the vertices' green", 144, 48, GREEN},
                      {"line", 176, 150, WHITE},
                      {"beside the line", 176, 160, BLACK},
                      {"clear", 220, 120, BLACK}});
        // Taken after the first frame, which had to send the vertices. An equal number after the
        // second frame means that the stream was left alone.
        const uint32_t revision = screen.GetStreamRevision();

        const std::vector<uint8_t> second = frame();
        ASSERT_FALSE(second.empty());
        EXPECT_TRUE(first == second) << "the same buffers re-queued draw the same frame";
        EXPECT_EQ(revision, screen.GetStreamRevision()) << "no vertices sent again";
    }
}

TEST(SCEGUIRendererHeadlessTest,
     ARotatedBufferLandsWhereTheEngineTransformPutsItAndAClipTravelsWithItsEntry)
{
    THeadlessUiScreen screen(WIDTH, HEIGHT, false);
    ASSERT_TRUE(screen.Start());
    {
        CEGUI::SCEGUIRenderer renderer(screen.GetUiRenderer());
        CEGUI::Texture& red =
            renderer.createTexture(screen.AddSolidTexture("ui/red", RED), "", false);
        CEGUI::Texture& blue =
            renderer.createTexture(screen.AddSolidTexture("ui/blue", BLUE), "", false);
        // A bar 64 x 16 turned a quarter about its centre stands 16 x 64.
        CEGUI::SCEGUIGeometryBuffer& bar = NewBuffer(renderer);
        bar.setActiveTexture(&red, false);
        Append(bar, Quad(16, 100, 80, 116, 0xFFFF0000u));
        // The pivot is the bar's centre: (16 + 80) / 2 = 48 and (100 + 116) / 2 = 108.
        bar.setPivot(CEGUI::Vector3(48, 108, 0));
        bar.setRotation(CEGUI::Vector3(0, 0, 90));
        // A quad cut by a clip at x = 144.
        CEGUI::SCEGUIGeometryBuffer& clipped = NewBuffer(renderer);
        clipped.setActiveTexture(&blue, false);
        Append(clipped, Quad(112, 100, 176, 140, 0xFF0000FFu));

        renderer.beginRendering();
        bar.draw();
        // Given as left, right, top and bottom. It must come before the draw it applies to and be
        // finished after it; the bar is already queued and so stays without a clip.
        clipped.startClip(112, 144, 100, 140);
        clipped.draw();
        clipped.finishClip();
        renderer.endRendering();
        const std::vector<uint8_t> frame = screen.DrawFrame();
        ASSERT_FALSE(frame.empty());

        // Where the engine's transform takes the bar's corners.
        _SUiVertex corners[2] = {{16, 100, 0, 0, 0, 0}, {80, 116, 0, 0, 0, 0}};
        // The expected place comes from the engine's own transform function and not from a second
        // calculation here, so the pixels are tested against the rule that the engine applies.
        const SUiTransform transform = bar.getTransformBlock();
        TransformUiVertices(corners, corners, 2, transform);
        // The turn can swap which corner is left or upper, hence the minimum and maximum. Two
        // opposite corners are enough because a quarter turn keeps the edges parallel to the axes.
        const float left = std::min(corners[0].x, corners[1].x);
        const float right = std::max(corners[0].x, corners[1].x);
        const float top = std::min(corners[0].y, corners[1].y);
        const float bottom = std::max(corners[0].y, corners[1].y);
        EXPECT_NEAR(16.0f, right - left, 0.01f);
        EXPECT_NEAR(64.0f, bottom - top, 0.01f);
        const uint32_t middle = static_cast<uint32_t>((left + right) / 2);
        // The bar is probed two pixels inside its ends. The points (20, 108) and (76, 108) were
        // covered before the turn and must now be clear, which shows that the rotation was
        // applied.
        ExpectPixels(screen, frame,
                     {{"the turned bar's top", middle, static_cast<uint32_t>(top) + 2, RED},
                      {"the turned bar's bottom", middle, static_cast<uint32_t>(bottom) - 2, RED},
                      {"where the bar lay", 20, 108, BLACK},
                      {"where the bar lay", 76, 108, BLACK},
                      {"inside the clip", 120, 120, BLUE},
                      {"at the clip's last column", 143, 120, BLUE}});

        // The engine keeps the clip with the queued buffer (framebuffer rows from the bottom).
        const std::vector<SUiBatchElement>& batches =
            screen.GetEngineRenderer()->GetGeometry().GetBatches();
        // One entry per draw, in draw order: the bar first, the clipped quad second. The assertion
        // protects the indexing below.
        ASSERT_EQ(2u, batches.size());
        EXPECT_EQ(0, batches[0].clip);
        EXPECT_EQ(1, batches[1].clip);
        EXPECT_EQ(112, batches[1].clipRect.left);
        EXPECT_EQ(144, batches[1].clipRect.right);
        // Rows counted from the bottom turn the edges over: 192 - 140 = 52 for the bottom and 192
        // - 100 = 92 for the top, so top is the larger number here.
        EXPECT_EQ(static_cast<int32_t>(HEIGHT) - 140, batches[1].clipRect.bottom);
        EXPECT_EQ(static_cast<int32_t>(HEIGHT) - 100, batches[1].clipRect.top);
    }
}
} // namespace
