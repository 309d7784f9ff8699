/*
 * Builds a reference for text drawing by drawing one glyph image at a time, and compares fake
 * geometry buffers with it. DrawEachGlyphImage fills a GlyphByGlyph from the same font, text and
 * scales as the drawing under test, and ExpectSameRuns then compares runs, vertex values and the
 * number of image reports. ExpectSameBytes is the stricter check between two buffers: it wants
 * equal journals and bitwise equal vertices.
 */
#pragma once

#include "tests/ui/third/cegui/render/FakeGeometryBuffer.h"
#include "ui/third/cegui/base/ColourRect.h"
#include "ui/third/cegui/base/Rect.h"
#include "ui/third/cegui/base/String.h"
#include "ui/third/cegui/font/Font.h"
#include "ui/third/cegui/font/FontGlyph.h"
#include "ui/third/cegui/image/Image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

// What drawing each glyph's image on its own, as text drawing did glyph by glyph, gives a
// buffer: the runs with their vertices and the number of image reports.
struct GlyphByGlyph
{
    FakeGeometryBuffer buffer{"expected", nullptr};
    // Rises for each glyph that has an image, even if clipping leaves no quad of it, and is
    // compared with the "addImage" entries of the drawn buffer.
    size_t images = 0;
};

inline void DrawEachGlyphImage(GlyphByGlyph& expected, CEGUI::Font& font, const CEGUI::String& text,
                               const CEGUI::Vector2& position, const CEGUI::Rect* clip,
                               const CEGUI::ColourRect& colours, CEGUI::uchar size, float drawScale,
                               float spaceExtra, float xScale, float yScale,
                               CEGUI::uint glyphType = 0)
{
    const float baseline = position.d_y + font.getBaseline(size, glyphType, yScale);
    float pen = position.d_x;
    for (size_t i = 0; i < text.length(); ++i)
    {
        const CEGUI::FontGlyph* glyph = font.getGlyphData(text[i], size, glyphType);
        // Such a glyph neither draws nor moves the pen, so the next one takes its place.
        if (!glyph || !glyph->d_image)
            continue;
        const CEGUI::Image& image = *glyph->d_image;
        // Image::draw adds the image's unscaled offset itself, so the unscaled part is taken off
        // here. With an offset of -10 and a yScale of 0.5, top is baseline + 5, and the draw ends
        // up at baseline - 5.
        const float top = baseline - (image.getOffsetY() - image.getOffsetY() * yScale);
        image.draw(expected.buffer,
                   CEGUI::Rect(pen, top, pen + image.getWidth() * xScale,
                               top + image.getHeight() * yScale),
                   clip, colours, CEGUI::TopLeftToBottomRight, false, drawScale);
        ++expected.images;
        // The extra for a space is not scaled: an advance of 8, an xScale of 2 and a spaceExtra of
        // 3 move the pen by 19.
        pen += glyph->d_advance * xScale + (text[i] == ' ' ? spaceExtra : 0.0f);
    }
}

inline void ExpectSameRuns(const FakeGeometryBuffer& drawn, const GlyphByGlyph& expected)
{
    // A failed ASSERT leaves this function, so the loop cannot index past the shorter list; the
    // calling test goes on.
    ASSERT_EQ(drawn.runs.size(), expected.buffer.runs.size());
    for (size_t r = 0; r < drawn.runs.size(); ++r)
    {
        const FakeGeometryBuffer::Run& got = drawn.runs[r];
        const FakeGeometryBuffer::Run& want = expected.buffer.runs[r];
        EXPECT_EQ(got.texture, want.texture) << "run " << r;
        EXPECT_EQ(got.grey, want.grey) << "run " << r;
        ASSERT_EQ(got.vertices.size(), want.vertices.size()) << "run " << r;
        for (size_t v = 0; v < want.vertices.size(); ++v)
        {
            const CEGUI::Vertex& a = got.vertices[v];
            const CEGUI::Vertex& b = want.vertices[v];
            EXPECT_TRUE(a.position == b.position && a.tex_coords == b.tex_coords &&
                        a.colour_val.getARGB() == b.colour_val.getARGB())
                << "run " << r << " vertex " << v;
        }
    }
    EXPECT_EQ(static_cast<size_t>(
                  std::count(drawn.journal.begin(), drawn.journal.end(), std::string("addImage"))),
              expected.images);
    EXPECT_EQ(drawn.getActiveTexture(), expected.buffer.getActiveTexture());
}

// The vertex's position, texture coordinates and colour channels as bytes.
inline std::string VertexBytes(const CEGUI::Vertex& vertex)
{
    // The values are copied one by one so that no padding of Vertex gets into the comparison.
    // Bytes also tell 0.0 from -0.0, which == takes as equal.
    const float values[9] = {
        vertex.position.d_x,        vertex.position.d_y,          vertex.position.d_z,
        vertex.tex_coords.d_x,      vertex.tex_coords.d_y,        vertex.colour_val.getAlpha(),
        vertex.colour_val.getRed(), vertex.colour_val.getGreen(), vertex.colour_val.getBlue()};
    return std::string(reinterpret_cast<const char*>(values), sizeof values);
}

// Every call of the two buffers in the same order, and every vertex of every run byte for byte.
inline void ExpectSameBytes(const FakeGeometryBuffer& drawn, const FakeGeometryBuffer& expected)
{
    // Does not end the function, so a difference in the calls is reported along with one in the
    // runs.
    EXPECT_EQ(drawn.journal, expected.journal);
    ASSERT_EQ(drawn.runs.size(), expected.runs.size());
    for (size_t r = 0; r < drawn.runs.size(); ++r)
    {
        const FakeGeometryBuffer::Run& got = drawn.runs[r];
        const FakeGeometryBuffer::Run& want = expected.runs[r];
        EXPECT_EQ(got.texture, want.texture) << "run " << r;
        EXPECT_EQ(got.line, want.line) << "run " << r;
        ASSERT_EQ(got.vertices.size(), want.vertices.size()) << "run " << r;
        for (size_t v = 0; v < want.vertices.size(); ++v)
            EXPECT_EQ(VertexBytes(got.vertices[v]), VertexBytes(want.vertices[v]))
                << "run " << r << " vertex " << v;
    }
}
