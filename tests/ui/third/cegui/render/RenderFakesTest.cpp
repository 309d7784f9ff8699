/*
 * Checks the rendering fakes together with the render queue, surface and window classes that run
 * on them. The geometry tests append hand-made vertices and compare the recorded runs or the quads
 * decoded from them. The drawing tests compare journal text, where the order of entries proves the
 * order of calls, so a journal is cleared before a later phase of the same test is checked.
 */
#include "tests/ui/third/cegui/render/FakeGeometryQuery.h"
#include "tests/ui/third/cegui/render/FakeRenderer.h"
#include "tests/ui/third/cegui/render/FakeSoundPlayer.h"
#include "tests/ui/third/cegui/render/FakeUIEffectManager.h"
#include "ui/third/cegui/image/Image.h"
#include "ui/third/cegui/render/RenderingWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{
using CEGUI::Vector2;
using CEGUI::Vector3;
using CEGUI::Vertex;

// Six vertices of the rectangle (x, y, w, h), texture coordinates 0..1, one colour.
std::vector<Vertex> QuadVertices(float x, float y, float w, float h, CEGUI::argb_t argb)
{
    // Two triangles share the diagonal from top left to bottom right. The order is top left,
    // bottom left, bottom right, then bottom right, top right, top left, so index 4 is the
    // top-right corner.
    const CEGUI::colour c(argb);
    return {
        {Vector3(x, y, 0), Vector2(0, 0), c},         {Vector3(x, y + h, 0), Vector2(0, 1), c},
        {Vector3(x + w, y + h, 0), Vector2(1, 1), c}, {Vector3(x + w, y + h, 0), Vector2(1, 1), c},
        {Vector3(x + w, y, 0), Vector2(1, 0), c},     {Vector3(x, y, 0), Vector2(0, 0), c},
    };
}

// Appends that share texture, grey flag and kind extend the current run; a change in one of them
// opens a new run.
TEST(FakeGeometryBufferTest, TextureOrGreyChangesStartRuns)
{
    FakeGeometryBuffer buffer("b", nullptr);
    FakeTexture a, b;
    const auto quad = QuadVertices(0, 0, 10, 10, 0xFFFFFFFF);
    // Two appends in the same state merge into one run of 6 + 6 = 12 vertices.
    buffer.setActiveTexture(&a, false);
    buffer.appendGeometry(quad.data(), 6, false);
    buffer.appendGeometry(quad.data(), 6, false);
    buffer.setActiveTexture(&b, false);
    buffer.appendGeometry(quad.data(), 6, false);
    // The texture is still b, so the grey flag alone splits off the third run.
    buffer.appendGeometry(quad.data(), 6, true);
    // An append of zero vertices must not open a run, or the count below would be 5.
    buffer.appendGeometry(quad.data(), 0, false);
    // The line makes the fourth run, without a texture.
    buffer.setActiveTexture(nullptr, false);
    buffer.appendLine(quad[0], quad[2]);

    ASSERT_EQ(buffer.runs.size(), 4u);
    EXPECT_EQ(buffer.runs[0].texture, &a);
    EXPECT_EQ(buffer.runs[0].vertices.size(), 12u);
    EXPECT_EQ(buffer.runs[1].texture, &b);
    EXPECT_FALSE(buffer.runs[1].grey);
    EXPECT_EQ(buffer.runs[1].vertices.size(), 6u);
    EXPECT_TRUE(buffer.runs[2].grey);
    EXPECT_EQ(buffer.runs[2].vertices.size(), 6u);
    EXPECT_TRUE(buffer.runs[3].line);
    EXPECT_EQ(buffer.runs[3].texture, nullptr);
    EXPECT_EQ(FakeGeometryQuery::Lines(buffer).size(), 1u);
    // The merged run of 12 vertices still decodes as two quads of six.
    EXPECT_EQ(FakeGeometryQuery::QuadsWithTexture(buffer, &a).size(), 2u);
}

// Use counts taken by addImage must be given back by reset, or a glyph image would stay marked as
// used.
TEST(FakeGeometryBufferTest, ResetEmptiesAndGivesImageUsesBack)
{
    FakeGeometryBuffer buffer("b", nullptr);
    FakeTexture texture;
    const auto quad = QuadVertices(0, 0, 4, 4, 0xFFFFFFFF);
    buffer.setActiveTexture(&texture, true);
    buffer.appendGeometry(quad.data(), 6, false);
    buffer.addUIEffect(3, 1, 2);
    CEGUI::Image glyphImage;
    glyphImage.setGlyph('A', 0, 16);
    const CEGUI::Image plainImage;
    const CEGUI::Image* image = &glyphImage;
    buffer.addImage(image);
    buffer.addImage(image);
    // Only the image that was given a glyph is counted, so three adds leave two uses.
    buffer.addImage(&plainImage);
    EXPECT_TRUE(buffer.hasGeometry());
    EXPECT_EQ(buffer.imageUses.size(), 2u);
    EXPECT_EQ(glyphImage.getUseCount(), 2u);
    EXPECT_EQ(plainImage.getUseCount(), 0u);

    buffer.reset();
    EXPECT_FALSE(buffer.hasGeometry());
    EXPECT_TRUE(buffer.runs.empty());
    EXPECT_EQ(buffer.getActiveTexture(), nullptr);
    EXPECT_TRUE(buffer.effects.empty());
    EXPECT_TRUE(buffer.imageUses.empty());
    // The image is listed twice, once for each add, which brings its use count from 2 back to 0.
    EXPECT_EQ(buffer.returnedImageUses, (std::vector<const CEGUI::Image*>{image, image}));
    EXPECT_EQ(glyphImage.getUseCount(), 0u);

    // An effect alone is geometry too.
    buffer.addUIEffect(4, 0, 0);
    EXPECT_TRUE(buffer.hasGeometry());
}

TEST(FakeGeometryBufferTest, QuadsDecodeRectanglesTextureCoordinatesAndCorners)
{
    FakeGeometryBuffer buffer("b", nullptr);
    // Origin (10, 20) and size 30 x 40 decode to the edges left 10, top 20, right 40, bottom 60.
    std::vector<Vertex> quad = QuadVertices(10, 20, 30, 40, 0xFF0000FF);
    quad[4].colour_val = CEGUI::colour(0xFF00FF00u); // top-right
    buffer.appendGeometry(quad.data(), 6, true);
    const auto quads = buffer.Quads();
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_EQ(quads[0].rect, CEGUI::Rect(10, 20, 40, 60));
    EXPECT_EQ(quads[0].texRect, CEGUI::Rect(0, 0, 1, 1));
    EXPECT_TRUE(quads[0].grey);
    // Index 1 of the decoded colours is the top-right corner, the one recoloured above; index 2
    // keeps the quad's colour.
    EXPECT_EQ(quads[0].colours[1].getARGB(), 0xFF00FF00u);
    EXPECT_EQ(quads[0].colours[2].getARGB(), 0xFF0000FFu);

    // The left and top edges belong to the quad, but the right edge does not: x = 40 = 10 + 30 is
    // already outside.
    ASSERT_TRUE(FakeGeometryQuery::QuadCovering(buffer, Vector2(10, 20)).has_value());
    EXPECT_FALSE(FakeGeometryQuery::QuadCovering(buffer, Vector2(40, 20)).has_value());
}

TEST(FakeGeometryBufferTest, UnprojectInvertsTheTransform)
{
    FakeGeometryBuffer buffer("b", nullptr);
    Vector2 out;
    // A fresh buffer has no transform to undo, so the point comes back unchanged.
    buffer.unprojectPoint(Vector2(5, 6), out);
    EXPECT_FLOAT_EQ(out.d_x, 5.0f);
    EXPECT_FLOAT_EQ(out.d_y, 6.0f);

    buffer.setTransformPosition(Vector3(100, 50, 0));
    buffer.setTransformScale(Vector3(2, 2, 1));
    // The translation is undone before the scale: (120 - 100) / 2 = 10 and (70 - 50) / 2 = 10.
    buffer.unprojectPoint(Vector2(120, 70), out);
    EXPECT_NEAR(out.d_x, 10.0f, 1e-3);
    EXPECT_NEAR(out.d_y, 10.0f, 1e-3);

    // A quarter turn about the origin: (0, 10) came from (10, 0).
    buffer.setTransformPosition(Vector3(0, 0, 0));
    buffer.setTransformScale(Vector3(1, 1, 1));
    buffer.setTransformRotation(Vector3(0, 0, 90));
    buffer.unprojectPoint(Vector2(0, 10), out);
    // The absolute value leaves the sign of x, and so the direction of the turn, unchecked.
    EXPECT_NEAR(std::fabs(out.d_x), 10.0f, 1e-3);
    EXPECT_NEAR(out.d_y, 0.0f, 1e-3);
}

TEST(FakeTextureTest, GlyphUploadsKeepACopyAndAnswerTheFontTextureSize)
{
    FakeTexture texture;
    // Four texels of two bytes in a 2 x 2 block, row after row.
    const unsigned char texels[2 * 2 * 2] = {1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_TRUE(texture.drawGlyph(texels, 10, 20, 2, 2, 1));
    // Texel (10, 20) takes the first two bytes, low byte first. Texel (11, 21) is the last of the
    // block and takes bytes 7 and 8.
    EXPECT_EQ(texture.GlyphTexel(10, 20), 0x0201u);
    EXPECT_EQ(texture.GlyphTexel(11, 21), 0x0807u);
    EXPECT_EQ(texture.getSize(), CEGUI::Size(1024, 1024));
    EXPECT_FLOAT_EQ(texture.getTexelScaling().d_x, 1.0f / 1024);

    // One texel too far right: the largest x for width 2 is 1024 - 2 = 1022.
    EXPECT_FALSE(texture.drawGlyph(texels, 1023, 0, 2, 2, 1));
    // A width of 65 is over the limit of 64. The refusal comes before the texels are read, so the
    // eight-byte array is not overrun.
    EXPECT_FALSE(texture.drawGlyph(texels, 0, 0, 65, 1, 1));
    // Format 0 is refused even though the rectangle fits.
    EXPECT_FALSE(texture.drawGlyph(texels, 0, 0, 2, 2, 0));
    // The last position that fits: 1022 + 2 = 1024 on both axes.
    EXPECT_TRUE(texture.drawGlyph(texels, 1022, 1022, 2, 2, 1));
}

// Order follows the adding of buffers: b is added first and drawn first, whatever the names.
TEST(RenderQueueTest, DrawsInOrderAndIgnoresUnknownBuffers)
{
    std::vector<std::string> journal;
    FakeGeometryBuffer a("a", &journal), b("b", &journal), c("c", &journal);
    CEGUI::RenderQueue queue;
    queue.addGeometryBuffer(b);
    queue.addGeometryBuffer(a);
    // c was never added, so removing it must leave the queue as it is.
    queue.removeGeometryBuffer(c);
    queue.draw();
    EXPECT_EQ(journal, (std::vector<std::string>{"draw b", "draw a"}));
    queue.removeGeometryBuffer(b);
    EXPECT_EQ(queue.size(), 1u);
    // With b gone, a moves up to index 0.
    EXPECT_EQ(&queue.at(0), &a);
}

// Queues draw by ascending id, not in the order they were filled, and each queue that holds
// buffers is framed by a started and an ended event.
TEST(RenderingSurfaceTest, DrawsQueuesInIdOrderWithEventsForNonEmptyOnes)
{
    FakeRenderer renderer;
    CEGUI::RenderingRoot& root = renderer.getDefaultRenderingRoot();
    std::vector<std::string> events;
    // The handlers write queue ids as text, so that starts and ends can be compared as one
    // sequence.
    root.subscribeEvent(
        CEGUI::RenderingSurface::EventRenderQueueStarted,
        [&events](const CEGUI::EventArgs& args)
        {
            events.push_back(
                "start " +
                std::to_string(static_cast<const CEGUI::RenderQueueEventArgs&>(args).queueID));
            return true;
        });
    root.subscribeEvent(
        CEGUI::RenderingSurface::EventRenderQueueEnded,
        [&events](const CEGUI::EventArgs& args)
        {
            events.push_back(
                "end " +
                std::to_string(static_cast<const CEGUI::RenderQueueEventArgs&>(args).queueID));
            return true;
        });
    // Created and added in the reverse of the expected drawing order, so neither creation nor
    // adding order can pass for id order.
    CEGUI::GeometryBuffer& over = renderer.createGeometryBuffer();  // buffer0
    CEGUI::GeometryBuffer& base = renderer.createGeometryBuffer();  // buffer1
    CEGUI::GeometryBuffer& under = renderer.createGeometryBuffer(); // buffer2
    root.addGeometryBuffer(CEGUI::RQ_OVERLAY, over);
    root.addGeometryBuffer(CEGUI::RQ_BASE, base);
    root.addGeometryBuffer(CEGUI::RQ_UNDERLAY, under);
    root.addGeometryBuffer(CEGUI::RQ_USER_5, base);
    // The cleared queue must bring neither an event nor a second drawing of base.
    root.clearGeometry(CEGUI::RQ_USER_5);

    renderer.beginRendering();
    root.draw();
    renderer.endRendering();
    // The target is activated once around all queues, and each queue announces itself before its
    // buffer draws.
    const std::vector<std::string> expected = {
        "beginRendering",        "activate display", "draw queue on display", "draw buffer2",
        "draw queue on display", "draw buffer1",     "draw queue on display", "draw buffer0",
        "deactivate display",    "endRendering"};
    EXPECT_EQ(renderer.journal, expected);
    // The ids are 1 for the underlay, 3 for the base and 9 for the overlay queue.
    const std::vector<std::string> expectedEvents = {"start 1", "end 1",   "start 3",
                                                     "end 3",   "start 9", "end 9"};
    EXPECT_EQ(events, expectedEvents);
}

// Sizing a window reaches its texture through declareRenderSize, and drawing it puts one quad with
// that texture into the window's own geometry buffer.
TEST(RenderingWindowTest, SizeDeclaresTheRenderSizeAndTheQuadCoversIt)
{
    // Both orientations run in full, since an inverted target changes the vertical texture
    // coordinates.
    for (const bool inverted : {false, true})
    {
        SCOPED_TRACE(inverted ? "inverted" : "upright");
        FakeRenderer renderer;
        CEGUI::TextureTarget* target = renderer.createTextureTarget();
        auto& fakeTarget = static_cast<FakeTextureTarget&>(*target);
        fakeTarget.inverted = inverted;
        CEGUI::RenderingRoot& root = renderer.getDefaultRenderingRoot();
        CEGUI::RenderingWindow& window = root.createRenderingWindow(*target, renderer);
        window.setPosition(Vector2(30, 40));
        window.setSize(CEGUI::Size(64, 32));
        EXPECT_EQ(fakeTarget.texture.getSize(), CEGUI::Size(64, 32));
        // Set on the texture directly, so the window keeps its 64 x 32 and must use only part of
        // the texture: 64 / 128 = 0.5 across and 32 / 128 = 0.25 down.
        fakeTarget.texture.setSize(CEGUI::Size(128, 128)); // a texture larger than asked

        window.draw();
        // One draw clears the target once before its content is reused.
        EXPECT_EQ(fakeTarget.clears, 1);
        auto& quadBuffer = static_cast<FakeGeometryBuffer&>(window.getGeometryBuffer());
        const auto quads = FakeGeometryQuery::QuadsWithTexture(quadBuffer, &fakeTarget.texture);
        ASSERT_EQ(quads.size(), 1u);
        EXPECT_EQ(quads[0].rect, CEGUI::Rect(0, 0, 64, 32));
        // Inverted, the vertical coordinate starts at 1 and runs down to 1 - 0.25 = 0.75; upright
        // it runs from 0 to 0.25.
        if (inverted)
            EXPECT_EQ(quads[0].texRect, CEGUI::Rect(0, 1, 0.5f, 0.75f));
        else
            EXPECT_EQ(quads[0].texRect, CEGUI::Rect(0, 0, 0.5f, 0.25f));
        // The position travels as the buffer's translation, which is why the quad's rectangle
        // starts at (0, 0).
        EXPECT_EQ(quadBuffer.translation, Vector3(30, 40, 0));

        // The quad went onto the owner's base queue, placed at the window's position.
        renderer.journal.clear();
        root.draw();
        EXPECT_NE(
            std::find(renderer.journal.begin(), renderer.journal.end(), "draw " + quadBuffer.name),
            renderer.journal.end());
        // The window is gone after this call, and so `window` and `quadBuffer` must not be used
        // again.
        root.destroyRenderingWindow(window);
        renderer.journal.clear();
        root.draw(); // the destroyed window's quad is no longer queued
        // A root with nothing queued still activates and deactivates its target.
        EXPECT_EQ(renderer.journal,
                  (std::vector<std::string>{"activate display", "deactivate display"}));
    }
}

// Only calls that act on effects reach the journal; the queries for gone and invalid handles leave
// no entry.
TEST(FakeUIEffectManagerTest, HandsOutHandlesInOrderAndJournalsArguments)
{
    FakeUIEffectManager effects;
    EXPECT_EQ(effects.createEffect("spark", true, 1.5f, 2, false), 0);
    EXPECT_EQ(effects.createEffect("glow", false, 0, 0, true), 1);
    // A null window is accepted and appears as "null" in the entry.
    effects.attachEffect(1, true, nullptr, 3, 4);
    effects.showEffect(0, false);
    effects.setEffectScale(0, -1);
    EXPECT_TRUE(effects.removeEffect(0));
    // The second removal fails but is journalled, hence the two "remove 0" entries below.
    EXPECT_FALSE(effects.removeEffect(0));
    EXPECT_TRUE(effects.isEffectGone(0));
    // Removing handle 0 leaves handle 1 alive.
    EXPECT_FALSE(effects.isEffectGone(1));
    EXPECT_EQ(effects.getInvalidHandle(), -1);
    const std::vector<std::string> expected = {"create spark true 1.5 2 false",
                                               "create glow false 0 0 true",
                                               "attach 1 true null 3 4",
                                               "show 0 false",
                                               "scale 0 -1",
                                               "remove 0",
                                               "remove 0"};
    EXPECT_EQ(effects.journal, expected);
}

// The second argument of pause picks the entry: 1 gives "pause" and 0 gives "resume". The quotes
// around names keep an empty name visible.
TEST(FakeSoundPlayerTest, JournalsEveryCall)
{
    FakeSoundPlayer player;
    player.play("click.wav");
    player.play("");
    player.pause("a.ogg", 1);
    player.pause("a.ogg", 0);
    player.stop("a.ogg");
    EXPECT_EQ(player.journal,
              (std::vector<std::string>{"play 'click.wav'", "play ''", "pause 'a.ogg'",
                                        "resume 'a.ogg'", "stop 'a.ogg'"}));
}
} // namespace
