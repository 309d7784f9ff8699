/*
 * Drives the geometry buffer through an engine renderer that only records, then compares the
 * recorded blocks, transforms and call log with worked-out values. Data takes two paths: appended
 * vertices go out at once as blocks, while transform changes are stored and marked until a draw or
 * flush uploads them. The recorder belongs to the fixture, so tests that make several passes empty
 * its block list before the step they measure. The buffer key counter and the head-render flag are
 * static, so the tests that set them also put them back to a plain state.
 */
#include "ui/gameui/render/SCEGUIGeometryBuffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "tests/ui/gameui/render/RecordingUiRenderer.h"
#include "ui/gameui/render/SCEGUIRenderer.h"
#include "ui/gameui/render/SCEGUITexture.h"
#include "ui/third/cegui/image/Image.h"
#include "ui/third/cegui/render/GlyphQuad.h"

// The engine renderer's geometry buffer on a recording engine UI renderer: vertex blocks, lines
// cut to the clip, the transform sent only when it changed, the queue entry of a draw, reset and
// the effects.
namespace
{
// The depth is fixed at 0.5 so that a dropped z would show. The default colour has four different
// bytes and u differs from v, so swapped channels or coordinates would show as well.
CEGUI::Vertex MakeVertex(float x, float y, CEGUI::argb_t colour = 0xFF102030u, float u = 0.25f,
                         float v = 0.75f)
{
    CEGUI::Vertex vertex;
    vertex.position = CEGUI::Vector3(x, y, 0.5f);
    vertex.tex_coords = CEGUI::Vector2(u, v);
    vertex.colour_val = CEGUI::colour(colour);
    return vertex;
}

// Vertex i lies at (i, 2i), so its x tells its place in the list: vertex 65 is at (65, 130). The
// block test relies on this to check the order.
std::vector<CEGUI::Vertex> Vertices(uint32_t count)
{
    std::vector<CEGUI::Vertex> vertices;
    for (uint32_t i = 0; i < count; ++i)
        vertices.push_back(MakeVertex(static_cast<float>(i), 2.0f * i));
    return vertices;
}

class SCEGUIGeometryBufferTest : public ::testing::Test
{
protected:
    // The downcast is unchecked and relies on this renderer's createGeometryBuffer making that
    // very type. The tests need it to reach members such as getKey and flushTransform.
    CEGUI::SCEGUIGeometryBuffer& NewBuffer()
    {
        return static_cast<CEGUI::SCEGUIGeometryBuffer&>(m_renderer.createGeometryBuffer());
    }

    // Declared before the renderer because members are destroyed in reverse order: the recorder
    // must outlive the renderer that was given its address.
    RecordingUiRenderer m_engine;
    CEGUI::SCEGUIRenderer m_renderer{&m_engine};
};

TEST_F(SCEGUIGeometryBufferTest, AppendGeometrySendsBlocksOfAtMost64)
{
    struct Case
    {
        uint32_t count;
        std::vector<int32_t> blocks;
    };
    // The counts sit around the limit: 130 is 64 + 64 + 2, an exact multiple such as 128 must not
    // end in an empty block, and 0 sends no block at all.
    const Case cases[] = {
        {130, {64, 64, 2}}, {128, {64, 64}}, {64, {64}}, {65, {64, 1}}, {1, {1}}, {0, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.count);
        CEGUI::SCEGUIGeometryBuffer& buffer = NewBuffer();
        // The recorder is shared by the cases, so blocks left from the previous count would
        // otherwise be added to this one.
        m_engine.blocks.clear();
        const std::vector<CEGUI::Vertex> vertices = Vertices(c.count);
        buffer.appendGeometry(vertices.data(), c.count, false);
        std::vector<int32_t> counts;
        // Runs on across the blocks rather than restarting in each. The first vertex of the second
        // block must therefore have x = 64, which proves that no vertex is lost or repeated at a
        // cut.
        uint32_t sent = 0;
        for (const SUiGeometryBlock& block : m_engine.blocks)
        {
            counts.push_back(block.count);
            EXPECT_EQ(buffer.getKey(), block.key);
            EXPECT_EQ(0, block.kind);
            for (int32_t i = 0; i < block.count; ++i, ++sent)
                EXPECT_EQ(static_cast<float>(sent), block.vertices[i].x) << "vertex order";
        }
        EXPECT_EQ(c.blocks, counts);
        // An append of zero vertices must leave the buffer without geometry, or a later reset
        // would clear something that was never sent.
        EXPECT_EQ(c.count != 0, buffer.hasGeometry());
        m_renderer.destroyGeometryBuffer(buffer);
    }
}

TEST_F(SCEGUIGeometryBufferTest, AVertexCarriesPositionArgbColourAndTextureCoordinates)
{
    CEGUI::SCEGUIGeometryBuffer& buffer = NewBuffer();
    // These values are exact in binary, so the checks below can compare the floats with plain
    // equality.
    CEGUI::Vertex vertex = MakeVertex(3.0f, 4.0f, 0x80FF4020u, 0.125f, 0.5f);
    buffer.appendVertex(vertex);
    // An assertion rather than an expectation, since the next line would index an empty list if
    // nothing had been sent.
    ASSERT_EQ(1u, m_engine.blocks.size());
    const SUiGeometryBlock& block = m_engine.blocks[0];
    EXPECT_EQ(1, block.count);
    EXPECT_EQ(-1, block.textureId) << "no active texture";
    EXPECT_EQ(0, block.mode);
    EXPECT_EQ(3.0f, block.vertices[0].x);
    EXPECT_EQ(4.0f, block.vertices[0].y);
    EXPECT_EQ(0.5f, block.vertices[0].z);
    EXPECT_EQ(0x80FF4020u, block.vertices[0].colour);
    EXPECT_EQ(0.125f, block.vertices[0].u);
    EXPECT_EQ(0.5f, block.vertices[0].v);
}

TEST_F(SCEGUIGeometryBufferTest, TheActiveTextureAndGreyFlagTravelWithEachBlock)
{
    CEGUI::SCEGUIGeometryBuffer& buffer = NewBuffer();
    CEGUI::Texture& texture = m_renderer.createTexture("ui/a.STexture", "imagesets", false);
    // 70 vertices are one more block than 64 allows, so they go out as 64 and 6, and the second
    // block must repeat the texture and mode of the first.
    const std::vector<CEGUI::Vertex> vertices = Vertices(70);
    buffer.setActiveTexture(&texture, true);
    EXPECT_EQ(&texture, buffer.getActiveTexture());
    // Both this call and setActiveTexture pass true, and both pass false further down, so mode 1
    // is checked for the pair and not for either flag alone.
    buffer.appendGeometry(vertices.data(), 70, true);
    // The texture is read when geometry is appended, so only the third block, with 6 vertices,
    // goes out with -1.
    buffer.setActiveTexture(nullptr, false);
    buffer.appendGeometry(vertices.data(), 6, false);
    ASSERT_EQ(3u, m_engine.blocks.size());
    for (int i = 0; i < 2; ++i)
    {
        EXPECT_EQ(texture.getTextureId(), m_engine.blocks[i].textureId);
        EXPECT_EQ(1, m_engine.blocks[i].mode);
    }
    EXPECT_EQ(-1, m_engine.blocks[2].textureId);
    EXPECT_EQ(0, m_engine.blocks[2].mode);
}

TEST_F(SCEGUIGeometryBufferTest, LinesAreCutToTheClipMovedBackByTheTranslation)
{
    struct Case
    {
        const char* what;
        CEGUI::Vector3 translation;
        CEGUI::Rect clip;
        float from[2];
        float to[2];
        float sent[4]; // left, top, right, bottom
    };
    // In the third case the clip 100 to 130 less the translation 100 becomes 0 to 30 in the
    // buffer's own coordinates, and 50 to 150 less 50 becomes 0 to 100. The line from x = 10 to 50
    // is then cut at 30, just as in the second case. Leftwards, from 50 to 10, it is the start
    // that moves to 30.
    const Case cases[] = {
        {"inside", {0, 0, 0}, {0, 0, 100, 100}, {10, 20}, {50, 20}, {10, 20, 50, 20}},
        {"cut at the right", {0, 0, 0}, {0, 0, 30, 100}, {10, 20}, {50, 20}, {10, 20, 30, 20}},
        {"clip in target pixels",
         {100, 50, 0},
         {100, 50, 130, 150},
         {10, 20},
         {50, 20},
         {10, 20, 30, 20}},
        {"wholly outside", {0, 0, 0}, {0, 0, 100, 100}, {150, 20}, {180, 20}, {0, 0, 0, 0}},
        // Drawn leftwards or upwards: cut like the same line drawn the other way, sent in its
        // own direction.
        {"leftwards inside", {0, 0, 0}, {0, 0, 100, 100}, {50, 20}, {10, 20}, {50, 20, 10, 20}},
        {"leftwards cut at the right",
         {0, 0, 0},
         {0, 0, 30, 100},
         {50, 20},
         {10, 20},
         {30, 20, 10, 20}},
        {"upwards cut at the bottom",
         {0, 0, 0},
         {0, 0, 100, 60},
         {10, 90},
         {10, 5},
         {10, 60, 10, 5}},
        {"upwards wholly outside", {0, 0, 0}, {0, 0, 100, 100}, {150, 90}, {150, 5}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        CEGUI::SCEGUIGeometryBuffer& buffer = NewBuffer();
        CEGUI::Texture& texture = m_renderer.createTexture("ui/a.STexture", "", false);
        buffer.setActiveTexture(&texture, true); // lines never carry it
        // Translation and clip must be set before the line is appended, since the cut is made at
        // the append and the line goes out at once.
        buffer.setTranslation(c.translation);
        buffer.setClippingRegion(c.clip);
        m_engine.blocks.clear();
        // Each end has its own colour, so swapped ends would show. A cut end keeps its full
        // colour: the new end point is not given a blend of the two.
        buffer.appendLine(MakeVertex(c.from[0], c.from[1], 0xFF0000FFu),
                          MakeVertex(c.to[0], c.to[1], 0xFF00FF00u));
        // A line wholly outside still sends one block of two vertices, with all its coordinates
        // zero. It also counts as geometry below, like a visible line.
        ASSERT_EQ(1u, m_engine.blocks.size());
        const SUiGeometryBlock& line = m_engine.blocks[0];
        EXPECT_EQ(1, line.kind);
        EXPECT_EQ(2, line.count);
        EXPECT_EQ(-1, line.textureId);
        EXPECT_EQ(0, line.mode);
        EXPECT_EQ(c.sent[0], line.vertices[0].x);
        EXPECT_EQ(c.sent[1], line.vertices[0].y);
        EXPECT_EQ(c.sent[2], line.vertices[1].x);
        EXPECT_EQ(c.sent[3], line.vertices[1].y);
        EXPECT_EQ(0xFF0000FFu, line.vertices[0].colour);
        EXPECT_EQ(0xFF00FF00u, line.vertices[1].colour);
        EXPECT_TRUE(buffer.hasGeometry());
        m_renderer.destroyGeometryBuffer(buffer);
    }
}

TEST_F(SCEGUIGeometryBufferTest, DrawSendsTheTransformOnlyWhenItChanged)
{
    CEGUI::SCEGUIGeometryBuffer& buffer = NewBuffer();
    // The recorder logs calls as text, with the key in decimal after the name, so the count is
    // tied to this buffer's key.
    const std::string update =
        "UpdateBatchRenderVerticesTransform " + std::to_string(buffer.getKey());
    // A new buffer starts with its transform marked, so the engine gets one even if no setter is
    // called.
    buffer.draw();
    EXPECT_EQ(1u, m_engine.CountCalls(update)) << "a new buffer sends its transform once";
    buffer.draw();
    EXPECT_EQ(1u, m_engine.CountCalls(update));

    // Zero translation, zero rotation and a scale of 1 are what a new buffer already holds, so
    // these setters must leave the mark alone.
    buffer.setTranslation(CEGUI::Vector3(0, 0, 0));
    buffer.setRotation(CEGUI::Vector3(0, 0, 0));
    buffer.setTransformScale(CEGUI::Vector3(1, 1, 1));
    buffer.draw();
    EXPECT_EQ(1u, m_engine.CountCalls(update)) << "equal values change nothing";

    // This setter stores its value without marking the transform. A caller that only moves the
    // origin gets no upload until something else marks the buffer.
    buffer.setTransformPosition(CEGUI::Vector3(40, 30, 0));
    buffer.draw();
    EXPECT_EQ(1u, m_engine.CountCalls(update)) << "the drawn origin alone never uploads";

    // The rotation marks the transform and the first draw clears the mark, so the second draw adds
    // no upload. The block is sent whole, which is how the x of 40 stored earlier arrives now.
    buffer.setRotation(CEGUI::Vector3(0, 0, 90));
    buffer.draw();
    buffer.draw();
    EXPECT_EQ(2u, m_engine.CountCalls(update)) << "one upload at the next draw only";
    EXPECT_EQ(40.0f, m_engine.transforms.back().transform.translation.x)
        << "the stored origin goes with the next upload";

    // Each setter that marks the transform.
    using Setter = void (CEGUI::SCEGUIGeometryBuffer::*)(const CEGUI::Vector3&);
    // setTransformPosition is left out because it does not mark the transform. Every setter here
    // gets the same (7, 8, 9), so two setters writing one field would fail: the second would find
    // an equal value and mark nothing.
    const Setter setters[] = {
        &CEGUI::SCEGUIGeometryBuffer::setTranslation,
        &CEGUI::SCEGUIGeometryBuffer::setRotation,
        &CEGUI::SCEGUIGeometryBuffer::setPivot,
        &CEGUI::SCEGUIGeometryBuffer::setTransformRotation,
        &CEGUI::SCEGUIGeometryBuffer::setTransformPivot,
        &CEGUI::SCEGUIGeometryBuffer::setTransformScale,
    };
    // Two uploads have been made so far, one for the new buffer and one for the rotation. Six
    // setters with one draw each bring the count to 8.
    size_t expected = 2;
    for (Setter setter : setters)
    {
        (buffer.*setter)(CEGUI::Vector3(7, 8, 9));
        EXPECT_TRUE(buffer.isTransformDirty());
        buffer.draw();
        EXPECT_EQ(++expected, m_engine.CountCalls(update));
    }
}

TEST_F(SCEGUIGeometryBufferTest, ValuesAreComparedByteWise)
{
    CEGUI::SCEGUIGeometryBuffer& buffer = NewBuffer();
    // A new buffer is already marked, so without this flush the check after the -0 pivot would
    // pass whatever the comparison did.
    buffer.flushTransform();
    buffer.setPivot(CEGUI::Vector3(-0.0f, 0.0f, 0.0f));
    EXPECT_TRUE(buffer.isTransformDirty()) << "-0 differs from 0 in its bytes";
    buffer.flushTransform();
    // Compared as floats, -0 would equal 0 and a NaN would differ from itself, so a NaN pivot
    // would cause an upload each time it was set again. Comparing bytes gives the opposite answer
    // in both cases.
    const float nan = std::nanf("");
    buffer.setPivot(CEGUI::Vector3(nan, 0.0f, 0.0f));
    buffer.flushTransform();
    buffer.setPivot(CEGUI::Vector3(nan, 0.0f, 0.0f));
    EXPECT_FALSE(buffer.isTransformDirty()) << "the same NaN bytes are equal";
}

TEST_F(SCEGUIGeometryBufferTest, TheTransformBlockTakesEachVectorToItsEngineField)
{
    CEGUI::SCEGUIGeometryBuffer& buffer = NewBuffer();
    // The values 90 to 92 do not appear in the expected block: the engine's translation field is
    // filled from setTransformPosition, here 13 to 15. The other vectors use each number from 1 to
    // 18 once, so a float in the wrong place names the setter it came from.
    buffer.setTranslation(CEGUI::Vector3(90, 91, 92));
    buffer.setRotation(CEGUI::Vector3(1, 2, 3));
    buffer.setPivot(CEGUI::Vector3(4, 5, 6));
    buffer.setTransformPivot(CEGUI::Vector3(7, 8, 9));
    buffer.setTransformRotation(CEGUI::Vector3(10, 11, 12));
    buffer.setTransformPosition(CEGUI::Vector3(13, 14, 15));
    buffer.setTransformScale(CEGUI::Vector3(16, 17, 18));
    buffer.draw();
    ASSERT_EQ(1u, m_engine.transforms.size());
    EXPECT_EQ(buffer.getKey(), m_engine.transforms[0].key);
    float sent[18];
    // The copy below treats the struct as a flat run of floats. A field added to or taken from it
    // stops the build here rather than shifting the comparison.
    static_assert(sizeof(sent) == sizeof(SUiTransform), "18 floats");
    std::memcpy(sent, &m_engine.transforms[0].transform, sizeof(sent));
    // In the engine's order: second pivot, second rotation, pivot, rotation, translation, scale.
    const float expected[18] = {4, 5, 6, 1, 2, 3, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18};
    for (int i = 0; i < 18; ++i)
        EXPECT_EQ(expected[i], sent[i]) << "float " << i;
}

TEST_F(SCEGUIGeometryBufferTest, ResetClearsTheEngineGeometryOnlyWhenThereIsSome)
{
    CEGUI::SCEGUIGeometryBuffer& buffer = NewBuffer();
    const std::string clear = "ClearBatchRenderData " + std::to_string(buffer.getKey());
    // Clears the mark of the new buffer, so that the check after the reset shows an empty reset
    // leaves the transform unmarked.
    buffer.flushTransform();
    buffer.reset();
    EXPECT_EQ(0u, m_engine.CountCalls(clear));
    EXPECT_FALSE(buffer.isTransformDirty());

    CEGUI::Texture& texture = m_renderer.createTexture();
    buffer.setActiveTexture(&texture, false);
    const std::vector<CEGUI::Vertex> vertices = Vertices(6);
    buffer.appendGeometry(vertices.data(), 6, false);
    buffer.setFlagA();
    // Flushed again so that the mark seen after the reset can only come from the reset itself.
    // With geometry present, a reset also makes the next draw upload the transform.
    buffer.flushTransform();
    buffer.reset();
    EXPECT_EQ(1u, m_engine.CountCalls(clear));
    EXPECT_TRUE(buffer.isTransformDirty());
    EXPECT_FALSE(buffer.hasGeometry());
    EXPECT_EQ(0, buffer.getFlagA());
    EXPECT_EQ(nullptr, buffer.getActiveTexture());
    EXPECT_TRUE(m_engine.QuadsOf(buffer.getKey()).empty());
}

TEST_F(SCEGUIGeometryBufferTest, GlyphImageUsesAreCountedUntilResetOrDestruction)
{
    CEGUI::Image glyph;
    glyph.setGlyph('A', 0, 16);
    const CEGUI::Image plain;
    CEGUI::SCEGUIGeometryBuffer& first = NewBuffer();
    CEGUI::SCEGUIGeometryBuffer& second = NewBuffer();
    // addImage counts each call, so the same image given twice takes two uses. An image without a
    // glyph and a null pointer are passed over, which makes 2 from the first buffer and 1 from the
    // second.
    first.addImage(&glyph);
    first.addImage(&glyph);
    first.addImage(&plain);
    first.addImage(nullptr);
    second.addImage(&glyph);
    EXPECT_EQ(glyph.getUseCount(), 3u);
    EXPECT_EQ(plain.getUseCount(), 0u);
    // The reset gives back both uses of the first buffer, 3 - 2 = 1, and forgets them. The
    // repeated reset must not take the use that the second buffer still holds.
    first.reset();
    EXPECT_EQ(glyph.getUseCount(), 1u);
    first.reset();
    EXPECT_EQ(glyph.getUseCount(), 1u) << "each use is given back once";
    // Destroying a buffer returns its uses as a reset does. No buffer is left holding the local
    // images, which go out of scope before the fixture's renderer does.
    m_renderer.destroyGeometryBuffer(second);
    EXPECT_EQ(glyph.getUseCount(), 0u);
}

// A run of glyph quads must reach the engine as appending each quad alone did: one block of six
// vertices per quad, byte for byte (the engine keeps or drops a buffer's vertices block by
// block), with one use taken of each glyph image however often the buffer draws it, until the
// buffer is reset.
TEST_F(SCEGUIGeometryBufferTest, GlyphQuadsReachTheEngineAsQuadsAppendedOneByOne)
{
    // The third image is given no glyph on purpose, to show that a run skips such an image when it
    // counts uses.
    CEGUI::Image glyphs[3];
    glyphs[0].setGlyph('A', 0, 16);
    glyphs[1].setGlyph('B', 0, 16);
    const CEGUI::Image* images[] = {&glyphs[0], &glyphs[1], &glyphs[2], &glyphs[0]};
    const std::vector<CEGUI::Vertex> vertices = Vertices(18);
    CEGUI::Texture& texture = m_renderer.createTexture("ui/a.STexture", "imagesets", false);

    // This buffer produces the reference: three separate appends of six vertices, and one addImage
    // per list entry. Glyph 0 is listed twice and so gets two uses here, glyph 1 gets one.
    CEGUI::SCEGUIGeometryBuffer& single = NewBuffer();
    single.setActiveTexture(&texture, false);
    m_engine.blocks.clear();
    for (uint32_t quad = 0; quad < 3; ++quad)
        single.appendGeometry(vertices.data() + 6 * quad, 6, false);
    for (const CEGUI::Image* image : images)
        single.addImage(image);
    // Copied because the recorder's list is emptied before the run is sent.
    const std::vector<SUiGeometryBlock> expected = m_engine.blocks;
    ASSERT_EQ(expected.size(), 3u);

    CEGUI::SCEGUIGeometryBuffer& run = NewBuffer();
    run.setActiveTexture(&texture, false);
    m_engine.blocks.clear();
    // The 18 vertices would fit in one block of 64, yet they must arrive as three blocks of 6.
    run.appendGlyphQuads(vertices.data(), 3, images, 4);
    ASSERT_EQ(m_engine.blocks.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        // The key is the one field allowed to differ between the two buffers. It is replaced in a
        // copy, since memcmp then covers all bytes of the block, padding included.
        SUiGeometryBlock want = expected[i];
        want.key = run.getKey();
        EXPECT_EQ(std::memcmp(&m_engine.blocks[i], &want, sizeof(want)), 0) << "block " << i;
    }
    EXPECT_TRUE(run.hasGeometry());
    EXPECT_TRUE(run.isTransformDirty());
    // Four entries give two holds: the repeated glyph 0 is held once and the image without a glyph
    // is left out.
    ASSERT_EQ(run.getImageUses().size(), 2u) << "each glyph image is held once";
    EXPECT_EQ(run.getImageUses()[0].image, &glyphs[0]);
    EXPECT_EQ(run.getImageUses()[0].codepoint, uint32_t{'A'});
    EXPECT_EQ(run.getImageUses()[1].image, &glyphs[1]);
    // Glyph 0 has two uses from the single buffer and one from the run, glyph 1 has one from each.
    EXPECT_EQ(glyphs[0].getUseCount(), 3u);
    EXPECT_EQ(glyphs[1].getUseCount(), 2u);
    EXPECT_EQ(glyphs[2].getUseCount(), 0u) << "an image without a glyph is not counted";
    run.appendGlyphQuads(vertices.data(), 1, images, 2);
    EXPECT_EQ(glyphs[0].getUseCount(), 3u) << "a held image takes no second use";
    EXPECT_EQ(run.getImageUses().size(), 2u);
    // Only the run's own holds are returned, 3 to 2 and 2 to 1. What remains belongs to the single
    // buffer.
    run.reset();
    EXPECT_EQ(glyphs[0].getUseCount(), 2u);
    EXPECT_EQ(glyphs[1].getUseCount(), 1u);

    m_engine.blocks.clear();
    // With zero quads the vertex pointer may be null. The images are still held, so glyph 0 goes
    // from 2 back to 3.
    run.appendGlyphQuads(nullptr, 0, images, 1);
    EXPECT_TRUE(m_engine.blocks.empty());
    EXPECT_FALSE(run.hasGeometry()) << "uses alone add no geometry";
    EXPECT_EQ(glyphs[0].getUseCount(), 3u);
    // Both buffers go before the texture, which the single buffer still has as its active one.
    // They return 1 and 2 uses, which brings glyph 0 to zero.
    m_renderer.destroyGeometryBuffer(run);
    m_renderer.destroyGeometryBuffer(single);
    m_renderer.destroyTexture(texture);
    EXPECT_EQ(glyphs[0].getUseCount(), 0u);
}

// Many distinct glyphs (a page of CJK text) each stay held once, drawn again and again, and an
// image first counted through addImage is not held a second time by a run.
TEST_F(SCEGUIGeometryBufferTest, ManyGlyphImagesAreEachHeldOnceUntilReset)
{
    constexpr uint32_t COUNT = 300;
    // Sized in full at the start, because pointers to the elements are handed out. A vector that
    // grew later would move the images and leave those pointers dangling.
    std::vector<CEGUI::Image> glyphs(COUNT);
    std::vector<const CEGUI::Image*> images;
    for (uint32_t i = 0; i < COUNT; ++i)
    {
        glyphs[i].setGlyph(0x4E00 + i, 0, 16);
        images.push_back(&glyphs[i]);
    }
    CEGUI::SCEGUIGeometryBuffer& buffer = NewBuffer();
    // Held through the other entry point first. The runs below must recognise it, or glyph 7 would
    // end with two uses.
    buffer.addImage(&glyphs[7]);
    // Each pass hands over four chunks of 64 and a last one of 44, since 300 - 256 = 44. The
    // second and third passes find all the images already held and must add nothing.
    for (int pass = 0; pass < 3; ++pass)
        for (uint32_t first = 0; first < COUNT; first += 64)
            buffer.appendGlyphQuads(nullptr, 0, images.data() + first,
                                    std::min<uint32_t>(64, COUNT - first));
    ASSERT_EQ(buffer.getImageUses().size(), COUNT);
    // The hooks in the order of first use: glyph 7, then the others from glyph 0.
    std::vector<uint32_t> expected{0x4E07};
    // Glyph 7 moves to the front, so glyphs 0 to 6 shift to places 1 to 7, and from place 8 on the
    // place equals the glyph's number again.
    for (uint32_t i = 0; i < COUNT; ++i)
        if (i != 7)
            expected.push_back(0x4E00 + i);
    for (uint32_t i = 0; i < COUNT; ++i)
    {
        EXPECT_EQ(glyphs[i].getUseCount(), 1u) << "glyph " << i;
        EXPECT_EQ(buffer.getImageUses()[i].codepoint, expected[i]) << "hook " << i;
    }
    buffer.reset();
    for (uint32_t i = 0; i < COUNT; ++i)
        EXPECT_EQ(glyphs[i].getUseCount(), 0u) << "glyph " << i;
    // The buffer must forget its holds at the reset. If it still took these images for held, the
    // count would stay at 0 while the buffer refers to them.
    buffer.appendGlyphQuads(nullptr, 0, images.data(), 2);
    EXPECT_EQ(glyphs[0].getUseCount(), 1u) << "held again after the reset";
    m_renderer.destroyGeometryBuffer(buffer);
    EXPECT_EQ(glyphs[0].getUseCount(), 0u);
}

// A run handed over as quads (the buffer packs them itself) reaches the engine byte for byte as
// the same quads' vertices appended as a run, with the same glyph-image uses: the corners in
// their places, each in its colour, signed zeros and all.
TEST_F(SCEGUIGeometryBufferTest, GlyphQuadRunsReachTheEngineAsTheirVerticesAppendedAsARun)
{
    CEGUI::Image glyphs[2];
    glyphs[0].setGlyph('A', 0, 16);
    glyphs[1].setGlyph('B', 0, 16);
    const CEGUI::Image* images[] = {&glyphs[0], &glyphs[1], &glyphs[0]};
    // Beside a plain quad there is one with signed zeros whose bottom lies above its top, and one
    // whose texture rectangle is a single point. Sorting the edges or normalising -0 would change
    // the bytes and fail the comparison.
    const CEGUI::GlyphQuad quads[] = {
        {CEGUI::Rect(1.5f, 2.25f, 9.75f, 14.0f), CEGUI::Rect(0.125f, 0.0f, 0.25f, 0.5f)},
        {CEGUI::Rect(-0.0f, 3.0f, 0.0f, -7.5f), CEGUI::Rect(-0.0f, 1.0f, 0.75f, -0.0f)},
        {CEGUI::Rect(100.0f, 200.0f, 300.5f, 400.25f), CEGUI::Rect(0.5f, 0.5f, 0.5f, 0.5f)},
    };
    // Four different colours, so that a corner given its neighbour's colour shows up.
    const CEGUI::ColourRect colours(CEGUI::colour(0xFF102030u), CEGUI::colour(0x80405060u),
                                    CEGUI::colour(0x40708090u), CEGUI::colour(0x20A0B0C0u));
    CEGUI::Texture& texture = m_renderer.createTexture("ui/a.STexture", "imagesets", false);

    CEGUI::SCEGUIGeometryBuffer& expanded = NewBuffer();
    expanded.setActiveTexture(&texture, false);
    m_engine.blocks.clear();
    // The qualified name bypasses virtual dispatch and runs the base class's version, which serves
    // as the reference. The plain call on the other buffer below runs the buffer's own version.
    expanded.CEGUI::GeometryBuffer::appendGlyphQuadRun(quads, 3, colours, images, 3);
    const std::vector<SUiGeometryBlock> expected = m_engine.blocks;
    ASSERT_EQ(expected.size(), 3u);

    CEGUI::SCEGUIGeometryBuffer& packed = NewBuffer();
    packed.setActiveTexture(&texture, false);
    m_engine.blocks.clear();
    packed.appendGlyphQuadRun(quads, 3, colours, images, 3);
    ASSERT_EQ(m_engine.blocks.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        SUiGeometryBlock want = expected[i];
        want.key = packed.getKey();
        EXPECT_EQ(std::memcmp(&m_engine.blocks[i], &want, sizeof(want)), 0) << "block " << i;
    }
    // A check against a fixed value, since the two paths could agree with each other and both be
    // wrong. The third colour given above must be on the second vertex.
    EXPECT_EQ(m_engine.blocks[0].vertices[1].colour, 0x40708090u) << "bottom left second";
    EXPECT_EQ(packed.hasGeometry(), expanded.hasGeometry());
    EXPECT_EQ(packed.isTransformDirty(), expanded.isTransformDirty());
    ASSERT_EQ(packed.getImageUses().size(), expanded.getImageUses().size());
    for (size_t i = 0; i < packed.getImageUses().size(); ++i)
        EXPECT_EQ(packed.getImageUses()[i].image, expanded.getImageUses()[i].image);
    m_renderer.destroyGeometryBuffer(packed);
    m_renderer.destroyGeometryBuffer(expanded);
    m_renderer.destroyTexture(texture);
}

// Buffers that draw the same glyph images in turn each hold each image once, until each is
// reset; a copy of a held image is another image, held on its own.
TEST_F(SCEGUIGeometryBufferTest, GlyphImagesDrawnByBuffersInTurnAreHeldOnceByEach)
{
    CEGUI::Image glyph;
    glyph.setGlyph('A', 0, 16);
    const CEGUI::Image* images[] = {&glyph};
    CEGUI::SCEGUIGeometryBuffer& first = NewBuffer();
    CEGUI::SCEGUIGeometryBuffer& second = NewBuffer();
    // The buffers alternate so that each one meets an image last used by the other. Knowing only
    // the latest holder would not be enough: three turns must still give one use per buffer, 2 in
    // all.
    for (int turn = 0; turn < 3; ++turn)
    {
        first.appendGlyphQuads(nullptr, 0, images, 1);
        second.appendGlyphQuadRun(nullptr, 0, CEGUI::ColourRect(), images, 1);
    }
    EXPECT_EQ(glyph.getUseCount(), 2u);
    EXPECT_EQ(first.getImageUses().size(), 1u);
    EXPECT_EQ(second.getImageUses().size(), 1u);
    first.reset();
    EXPECT_EQ(glyph.getUseCount(), 1u);
    // The second buffer was not reset, so its hold stands and the count stays at 1. The first has
    // lost its hold and takes a new one, which makes 2.
    second.appendGlyphQuads(nullptr, 0, images, 1);
    EXPECT_EQ(glyph.getUseCount(), 1u) << "still held by the second";
    first.appendGlyphQuads(nullptr, 0, images, 1);
    EXPECT_EQ(glyph.getUseCount(), 2u) << "held again by the first after its reset";

    // A copy takes the count of uses along, but no buffer holds it, not even the one that
    // last found the original among its own.
    const CEGUI::Image copy(glyph);
    // Read from the copy rather than written as a number, because the copied count belongs to no
    // buffer and is only the starting point for the checks below.
    const uint32_t copied = copy.getUseCount();
    const CEGUI::Image* copies[] = {&copy, &copy};
    first.appendGlyphQuads(nullptr, 0, copies, 2);
    EXPECT_EQ(copy.getUseCount(), copied + 1) << "the copy is held once, as an image of its own";
    EXPECT_EQ(glyph.getUseCount(), 2u);
    // The glyph falls to 0, but the copy only falls back to the count it was made with, as the
    // buffers return just the use they took.
    m_renderer.destroyGeometryBuffer(first);
    m_renderer.destroyGeometryBuffer(second);
    EXPECT_EQ(glyph.getUseCount(), 0u);
    EXPECT_EQ(copy.getUseCount(), copied);
}

TEST_F(SCEGUIGeometryBufferTest, EffectsAttachAtOnceOrAreCollectedDuringAHeadRender)
{
    CEGUI::SCEGUIGeometryBuffer& buffer = NewBuffer();
    const std::string key = std::to_string(buffer.getKey());
    buffer.clearEffects();
    EXPECT_EQ(0u, m_engine.CountCalls("RemoveRenderEffect")) << "nothing to remove yet";

    buffer.flushTransform();
    // Empties the log, so that the whole-list comparisons below see only what addUIEffect causes.
    m_engine.TakeCalls();
    buffer.setRotation(CEGUI::Vector3(0, 0, 5));
    // A marked transform is uploaded by this call without any draw. The offsets are cut towards
    // zero for the engine: 3.9 becomes 3 and -2.7 becomes -2, where rounding down would give -3.
    buffer.addUIEffect(12, 3.9f, -2.7f);
    EXPECT_EQ((std::vector<std::string>{"UpdateBatchRenderVerticesTransform " + key}),
              m_engine.CallsStartingWith("UpdateBatchRenderVerticesTransform"));
    EXPECT_EQ((std::vector<std::string>{"AddRenderEffect " + key + ",12,3,-2"}),
              m_engine.CallsStartingWith("AddRenderEffect"));
    // An effect alone counts as geometry, although no vertex was appended. It went straight to the
    // engine, so the collected list stays empty.
    EXPECT_TRUE(buffer.hasGeometry());
    EXPECT_TRUE(buffer.getEffects().empty());

    // The flag is static and so applies to all buffers. It must be switched off again, or effects
    // added later in the same process would be collected and not sent.
    CEGUI::SCEGUIGeometryBuffer::setHeadRender(true);
    buffer.addUIEffect(13, 1.5f, 2.5f);
    CEGUI::SCEGUIGeometryBuffer::setHeadRender(false);
    // Still 1, the effect from before: the collected one was not sent. Its offsets keep their
    // fractions, unlike those handed to the engine.
    EXPECT_EQ(1u, m_engine.CountCalls("AddRenderEffect"));
    ASSERT_EQ(1u, buffer.getEffects().size());
    EXPECT_EQ(13, buffer.getEffects()[0].handle);
    EXPECT_EQ(1.5f, buffer.getEffects()[0].x);
    EXPECT_EQ(2.5f, buffer.getEffects()[0].y);

    // Flushed so that the mark checked below can only come from clearEffects, which sends one
    // removal for the buffer's key.
    buffer.flushTransform();
    buffer.clearEffects();
    EXPECT_EQ(1u, m_engine.CountCalls("RemoveRenderEffect " + key));
    EXPECT_TRUE(buffer.isTransformDirty());
    buffer.reset();
    EXPECT_TRUE(buffer.getEffects().empty());
}

TEST_F(SCEGUIGeometryBufferTest, ClipsUnprojectionAndTheRestForwardOrAnswerAlone)
{
    CEGUI::SCEGUIGeometryBuffer& buffer = NewBuffer();
    // The arguments are left, right, top and bottom. They are passed on as given, with no clamping
    // of the negative left edge.
    buffer.startClip(-5, 300, 10, 2000);
    buffer.finishClip();
    EXPECT_EQ((std::vector<std::string>{"StartClip -5,300,10,2000", "FinishClip"}),
              m_engine.TakeCalls());

    buffer.setTransformPosition(CEGUI::Vector3(100, 50, 0));
    buffer.setTransformScale(CEGUI::Vector3(2, 2, 1));
    CEGUI::Vector2 out;
    // The position is taken off first and the scale divided out after: (120 - 100) / 2 = 10 and
    // (70 - 50) / 2 = 10.
    buffer.unprojectPoint(CEGUI::Vector2(120, 70), out);
    EXPECT_FLOAT_EQ(10.0f, out.d_x);
    EXPECT_FLOAT_EQ(10.0f, out.d_y);

    buffer.setBlendMode(CEGUI::BM_RTT_PREMULTIPLIED);
    EXPECT_EQ(CEGUI::BM_RTT_PREMULTIPLIED, buffer.getBlendMode());
    EXPECT_EQ(0u, buffer.getVertexCount());
    EXPECT_EQ(0u, buffer.getBatchCount());
    EXPECT_EQ(nullptr, buffer.getRenderEffect());
    // Only a lower bound. Applied to a reference, sizeof gives the size of the buffer class and
    // not that of a pointer.
    EXPECT_GE(buffer.getMemorySize(), sizeof(buffer));
}

TEST_F(SCEGUIGeometryBufferTest, WithoutAnEngineRendererNothingIsSentAndPointsStay)
{
    // With no engine renderer each call below must return quietly instead of using the null
    // pointer.
    CEGUI::SCEGUIRenderer alone(nullptr);
    CEGUI::GeometryBuffer& buffer = alone.createGeometryBuffer();
    const std::vector<CEGUI::Vertex> vertices = Vertices(3);
    buffer.appendGeometry(vertices.data(), 3, false);
    buffer.setTransformPosition(CEGUI::Vector3(100, 50, 0));
    buffer.draw();
    buffer.addUIEffect(1, 0, 0);
    buffer.reset();
    CEGUI::Vector2 out;
    buffer.unprojectPoint(CEGUI::Vector2(120, 70), out);
    // The stored position is not applied here; taking it off would have given (20, 20).
    EXPECT_EQ(CEGUI::Vector2(120, 70), out);
    EXPECT_TRUE(m_engine.calls.empty());
}

TEST(SCEGUIGeometryBufferKeyTest, KeysCountUpAndSkipTheNoneValue)
{
    // Starts just below the top of the 32-bit range, so the third key would be 0xFFFFFFFF, the
    // value that must be passed over.
    CEGUI::SCEGUIGeometryBuffer::SetNextBufferKey(0xFFFFFFFDu);
    EXPECT_EQ(0xFFFFFFFDu, CEGUI::SCEGUIGeometryBuffer::NextBufferKey());
    EXPECT_EQ(0xFFFFFFFEu, CEGUI::SCEGUIGeometryBuffer::NextBufferKey());
    EXPECT_NE(0xFFFFFFFFu, CEGUI::SCEGUIGeometryBuffer::NextBufferKey());
    // Besides checking that counting restarts from a given value, this takes the static counter
    // away from the top of its range for buffers made later in the process.
    CEGUI::SCEGUIGeometryBuffer::SetNextBufferKey(1);
    EXPECT_EQ(1u, CEGUI::SCEGUIGeometryBuffer::NextBufferKey());
    EXPECT_EQ(2u, CEGUI::SCEGUIGeometryBuffer::NextBufferKey());
}
} // namespace
