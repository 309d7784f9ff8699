// Measuring and drawing text with a font's glyphs of one size and type.
#include "ui/third/cegui/font/Font.h"

#include "ui/third/cegui/base/LogRoute.h"
#include "ui/third/cegui/base/PropertyHelper.h"
#include "ui/third/cegui/image/Image.h"
#include "ui/third/cegui/image/Imageset.h"
#include "ui/third/cegui/render/GeometryBuffer.h"
#include "ui/third/cegui/render/GlyphQuad.h"
#include "ui/third/cegui/render/Vertex.h"

#include <algorithm>

namespace CEGUI
{
namespace
{
constexpr utf32 SPACE = 0x20;
// Code points from here on are logged when the font has no glyph for them.
constexpr utf32 FIRST_LOGGED_MISSING = 128;
constexpr uint UNDERLINE_FLAGS = 0x00FF;
constexpr uint STRIKE_OUT_FLAGS = 0xFF00;
// A strike-out runs this part of the font height above the underline.
constexpr float STRIKE_OUT_RISE = 0.4f;

// How far a glyph's image reaches right of the pen.
float renderedAdvance(const FontGlyph& glyph, float xScale)
{
    if (!glyph.d_image)
        return 0.0f;
    return (glyph.d_image->getWidth() + glyph.d_image->getOffsetX()) * xScale;
}

// p about `pivot`, times `scale`.
Vector3 scaledAbout(const Vector3& pivot, float x, float y, float scale)
{
    return Vector3(pivot.d_x + (x - pivot.d_x) * scale, pivot.d_y + (y - pivot.d_y) * scale, 0.0f);
}

Vertex lineVertex(const Vector3& position, const colour& colourValue)
{
    Vertex vertex;
    vertex.position = position;
    vertex.tex_coords = Vector2(0.0f, 0.0f);
    vertex.colour_val = colourValue;
    return vertex;
}

colour withoutColour(const colour& value)
{
    colour black(value);
    black.setRGB(0.0f, 0.0f, 0.0f);
    return black;
}

// The glyphs of one drawText call gathered into runs of one texture: each run reaches the
// buffer as one texture change and one call with its quads and glyph images, where drawing
// each glyph image on its own would set the texture and append for every glyph. The quads are
// the ones each image's own draw would make, so the buffer receives the same vertices.
class GlyphQuadRun
{
public:
    // `quads` and `images` are the room the run fills; they are sized here when smaller.
    GlyphQuadRun(GeometryBuffer& buffer, const Rect* clip, const ColourRect& colours, float scale,
                 std::vector<GlyphQuad>& quads, std::vector<const Image*>& images)
        : d_buffer(buffer), d_clip(clip), d_colours(colours), d_scale(scale)
    {
        if (quads.size() < RUN_GLYPHS)
            quads.resize(RUN_GLYPHS);
        if (images.size() < RUN_GLYPHS)
            images.resize(RUN_GLYPHS);
        d_quads = quads.data();
        d_images = images.data();
    }
    GlyphQuadRun(const GlyphQuadRun&) = delete;
    GlyphQuadRun& operator=(const GlyphQuadRun&) = delete;
    ~GlyphQuadRun() { flush(); }

    // The kept glyph drawn with the pen at `pen` and its line's top at `top` (the image's
    // offset not yet applied), its size scaled by `xScale` and `yScale`; its use is recorded
    // even when clipping leaves nothing of it, as its own draw followed by addImage would.
    void add(const FontGlyphCache::Entry& glyph, float pen, float top, float xScale, float yScale)
    {
        Texture* texture = glyph.texture;
        if (texture != d_texture && d_quadCount != 0)
            flush();
        if (makeQuad(glyph, pen, top, xScale, yScale, d_quads[d_quadCount]))
        {
            d_texture = texture;
            ++d_quadCount;
        }
        d_images[d_imageCount++] = glyph.image;
        if (d_quadCount == RUN_GLYPHS || d_imageCount == RUN_GLYPHS)
            flush();
    }

    void flush()
    {
        if (d_quadCount == 0 && d_imageCount == 0)
            return;
        if (d_quadCount != 0)
            d_buffer.setActiveTexture(d_texture, false);
        d_buffer.appendGlyphQuadRun(d_quads, d_quadCount, d_colours, d_images, d_imageCount);
        d_quadCount = 0;
        d_imageCount = 0;
    }

private:
    static constexpr uint RUN_GLYPHS = 64;
    // Drawn sides below this, or above the limit, go the image's own way: between them the
    // texture step per drawn pixel is finite and the edges are finite numbers.
    static constexpr float MIN_DRAWN_SIDE = 1.0e-30f;
    static constexpr float MAX_DRAWN_SIDE = 1.0e30f;

    // The quad the glyph image's draw into (pen, top, pen + width * xScale, top + height *
    // yScale) makes: computed from the kept glyph in the image's own steps where the quad lies
    // wholly inside the clip (where the clipped quad is the whole one, and the texture
    // rectangle the unclipped one), else by the image.
    bool makeQuad(const FontGlyphCache::Entry& glyph, float pen, float top, float xScale,
                  float yScale, GlyphQuad& quad) const
    {
        const float right = pen + glyph.width * xScale;
        const float bottom = top + glyph.height * yScale;
        // The image's draw moves the rectangle by its offset and clips it: a side of 0 stays
        // 0 through any clip, and then there is no quad whatever the image.
        const float left = pen + glyph.offsetX;
        const float movedRight = right + glyph.offsetX;
        const float movedTop = top + glyph.offsetY;
        const float movedBottom = bottom + glyph.offsetY;
        const float width = movedRight - left;
        const float height = movedBottom - movedTop;
        if (width == 0.0f || height == 0.0f)
            return false;
        if (glyph.hasQuad)
        {
            if (width >= MIN_DRAWN_SIDE && width <= MAX_DRAWN_SIDE && height >= MIN_DRAWN_SIDE &&
                height <= MAX_DRAWN_SIDE &&
                (!d_clip || (left >= d_clip->d_left && movedTop >= d_clip->d_top &&
                             movedRight <= d_clip->d_right && movedBottom <= d_clip->d_bottom)))
            {
                quad.position = Rect(left, movedTop, movedRight, movedBottom) * d_scale;
                quad.texture = glyph.textureArea;
                return true;
            }
        }
        return glyph.image->makeGlyphQuad(quad, Rect(pen, top, right, bottom), d_clip, d_scale);
    }

    GeometryBuffer& d_buffer;
    const Rect* d_clip;
    const ColourRect& d_colours;
    float d_scale;
    Texture* d_texture = nullptr; // of the quads gathered, not owned
    uint d_quadCount = 0;
    uint d_imageCount = 0;
    GlyphQuad* d_quads;
    const Image** d_images;
};
} // namespace

const FontGlyph* Font::measuredGlyph(utf32 codepoint, uchar fontSize, uint glyphType)
{
    const FontGlyph* glyph = getGlyphData(codepoint, fontSize, glyphType);
    if (!glyph && codepoint >= FIRST_LOGGED_MISSING)
        logThroughRoute(
            "Can't get glyph. Codepoint is: " + PropertyHelper::uintToString(codepoint) +
            ", glyph type is: " + PropertyHelper::uintToString(glyphType) +
            ", font size is: " + PropertyHelper::uintToString(fontSize));
    return glyph;
}

const FontGlyphCache::Entry* Font::cachedGlyph(FontGlyphCache::Table& table, utf32 codepoint,
                                               uchar fontSize, uint glyphType, bool logMissing,
                                               const FontGlyph*& glyph)
{
    if (const FontGlyphCache::Entry* entry = table.find(codepoint))
        return entry;
    glyph = logMissing ? measuredGlyph(codepoint, fontSize, glyphType)
                       : getGlyphData(codepoint, fontSize, glyphType);
    // A glyph with its image is what the next lookup finds again without making anything
    // (glyphs are only answered for code points 32 to 65534 and types below GT_Count).
    if (!glyph || !glyph->d_image)
        return nullptr;
    return &table.keep(codepoint, *glyph);
}

void Font::ExtentMeter::addLookedUp(utf32 codepoint)
{
    const FontGlyph* glyph = nullptr;
    const FontGlyphCache::Entry* entry =
        d_font.cachedGlyph(d_font.d_glyphCache.table(d_fontSize, d_glyphType), codepoint,
                           d_fontSize, d_glyphType, true, glyph);
    if (entry)
        addKept(*entry);
    else
        addGlyph(glyph);
}

void Font::ExtentMeter::addGlyph(const FontGlyph* glyph)
{
    if (!glyph)
        return;
    d_extent = std::max(d_extent, d_pen + renderedAdvance(*glyph, d_xScale));
    d_pen += glyph->d_advance * d_xScale;
}

float Font::getTextExtent(const String& text, uchar fontSize, uint glyphType, float xScale)
{
    bool quiet = false;
    return getTextExtent(text, fontSize, glyphType, xScale, quiet);
}

float Font::getTextExtent(const String& text, uchar fontSize, uint glyphType, float xScale,
                          bool& quiet)
{
    return getTextExtent(text.ptr(), text.length(), fontSize, glyphType, xScale, quiet);
}

float Font::getTextExtent(const utf32* codepoints, size_t length, uchar fontSize, uint glyphType,
                          float xScale, bool& quiet)
{
    const uint64_t before = Revision::latest();
    quiet = true;
    ExtentMeter meter(*this, fontSize, glyphType, xScale);
    // Nothing in the loop takes up another table of this font.
    const FontGlyphCache::Table& table = d_glyphCache.table(fontSize, glyphType);
    for (size_t i = 0; i < length; ++i)
    {
        const utf32 codepoint = codepoints[i];
        if (const FontGlyphCache::Entry* entry = table.find(codepoint))
        {
            meter.addKept(*entry);
            continue;
        }
        meter.addLookedUp(codepoint);
        // Below 32 there is never a glyph, and looking for one does nothing else; a glyph
        // found with its image was kept, and looking it up again finds it without side
        // effects. Anything else may log or make a glyph each time.
        if (codepoint >= FIRST_GLYPH_CODEPOINT && !table.find(codepoint))
            quiet = false;
    }
    quiet = quiet && Revision::latest() == before;
    return meter.getExtent();
}

Font::TextExtentUpTo Font::getTextExtentUpTo(const String& text, size_t start, uchar fontSize,
                                             uint glyphType, float offset, float limit)
{
    return getTextExtentUpTo(text.ptr(), text.length(), start, fontSize, glyphType, offset, limit);
}

Font::TextExtentUpTo Font::getTextExtentUpTo(const utf32* codepoints, size_t length, size_t start,
                                             uchar fontSize, uint glyphType, float offset,
                                             float limit)
{
    const uint64_t before = Revision::latest();
    TextExtentUpTo measured;
    measured.quiet = true;
    ExtentMeter meter(*this, fontSize, glyphType);
    // Nothing in the loop takes up another table of this font.
    const FontGlyphCache::Table& table = d_glyphCache.table(fontSize, glyphType);
    size_t i = start;
    for (; i < length; ++i)
    {
        const utf32 codepoint = codepoints[i];
        if (const FontGlyphCache::Entry* entry = table.find(codepoint))
            meter.addKept(*entry);
        else
        {
            meter.addLookedUp(codepoint);
            // As in getTextExtent.
            if (codepoint >= FIRST_GLYPH_CODEPOINT && !table.find(codepoint))
                measured.quiet = false;
        }
        if (offset + meter.getExtent() > limit)
            break;
    }
    measured.extent = meter.getExtent();
    measured.whole = i >= length;
    measured.revision = Revision::latest();
    measured.quiet = measured.quiet && measured.revision == before;
    return measured;
}

float Font::getMaxGlyphExtent(const String& text, uchar fontSize, uint glyphType, float xScale)
{
    return getMaxGlyphExtent(text.ptr(), text.length(), fontSize, glyphType, xScale);
}

float Font::getMaxGlyphExtent(const utf32* text, size_t length, uchar fontSize, uint glyphType,
                              float xScale)
{
    float widest = 0.0f;
    for (size_t i = 0; i < length; ++i)
    {
        const FontGlyph* glyph = measuredGlyph(text[i], fontSize, glyphType);
        if (!glyph)
            continue;
        widest = std::max({widest, renderedAdvance(*glyph, xScale), glyph->d_advance * xScale});
    }
    return widest;
}

void Font::drawTextVertical(GeometryBuffer& buffer, const String& text, const Vector2& position,
                            const Rect* clip, const ColourRect& colours, uchar fontSize,
                            uint glyphType, float drawScale, float spaceExtra, float xScale,
                            float yScale)
{
    drawTextVertical(buffer, text.ptr(), text.length(), position, clip, colours, fontSize,
                     glyphType, drawScale, spaceExtra, xScale, yScale);
}

void Font::drawTextVertical(GeometryBuffer& buffer, const utf32* text, size_t length,
                            const Vector2& position, const Rect* clip, const ColourRect& colours,
                            uchar fontSize, uint glyphType, float drawScale, float spaceExtra,
                            float xScale, float yScale)
{
    const float fontHeight = getFontHeight(fontSize, glyphType, yScale);
    float pen = position.d_y;
    for (size_t i = 0; i < length; ++i)
    {
        const utf32 codepoint = text[i];
        const FontGlyph* glyph = getGlyphData(codepoint, fontSize, glyphType);
        if (!glyph)
            continue;
        const Image* image = glyph->d_image;
        pen += std::max(fontHeight, image ? image->getHeight() * yScale : 0.0f);
        if (image)
        {
            // Each glyph's top sits on the pen: the image's own offset, which its draw adds, is
            // taken out again.
            const float left = position.d_x - image->getOffsetX();
            const float top = pen - image->getOffsetY();
            const Rect dest(left, top, left + image->getWidth() * xScale,
                            top + image->getHeight() * yScale);
            image->draw(buffer, dest, clip, colours, TopLeftToBottomRight, false, drawScale);
            buffer.addImage(image);
        }
        if (codepoint == SPACE)
            pen += spaceExtra;
    }
}

float Font::getAnsiTextExtent(const char* text, uchar fontSize, uint glyphType, float xScale)
{
    if (!text)
        return 0.0f;
    const String converted(reinterpret_cast<const utf8*>(String::ansiToUtf8(text)));
    return getTextExtent(converted, fontSize, glyphType, xScale);
}

size_t Font::getCharAtPixel(const String& text, size_t start, uchar fontSize, uint glyphType,
                            float pixel, float xScale)
{
    if (pixel <= 0.0f || start >= text.length())
        return start;
    float pen = 0.0f;
    float extent = 0.0f;
    for (size_t i = start; i < text.length(); ++i)
    {
        const FontGlyph* glyph = getGlyphData(text[i], fontSize, glyphType);
        if (!glyph)
            continue;
        extent = std::max(extent, pen + renderedAdvance(*glyph, xScale));
        const float next = pen + glyph->d_advance * xScale;
        if (pixel < std::max(next, extent))
            return i;
        pen = next;
    }
    return text.length();
}

void Font::drawText(GeometryBuffer& buffer, const String& text, const Vector2& position,
                    const Rect* clip, const ColourRect& colours, uchar fontSize, uint glyphType,
                    float drawScale, float spaceExtra, float xScale, float yScale, uint decorations)
{
    drawText(buffer, text.ptr(), text.length(), position, clip, colours, fontSize, glyphType,
             drawScale, spaceExtra, xScale, yScale, decorations);
}

void Font::drawText(GeometryBuffer& buffer, const utf32* codepoints, size_t length,
                    const Vector2& position, const Rect* clip, const ColourRect& colours,
                    uchar fontSize, uint glyphType, float drawScale, float spaceExtra, float xScale,
                    float yScale, uint decorations)
{
    const float baseline = position.d_y + getBaseline(fontSize, glyphType, yScale);
    float pen = position.d_x;
    {
        GlyphQuadRun run(buffer, clip, colours, drawScale, d_runQuads, d_runImages);
        // Nothing in the loop takes up another table of this font.
        FontGlyphCache::Table& table = d_glyphCache.table(fontSize, glyphType);
        for (size_t i = 0; i < length; ++i)
        {
            const utf32 codepoint = codepoints[i];
            const FontGlyphCache::Entry* entry = table.find(codepoint);
            if (!entry)
            {
                const FontGlyph* glyph = nullptr;
                entry = cachedGlyph(table, codepoint, fontSize, glyphType, false, glyph);
                if (!entry)
                    continue;
            }
            // The image's own offset is added by its draw: the y offset ends up scaled by y
            // scale.
            const float top = baseline - (entry->offsetY - entry->offsetY * yScale);
            run.add(*entry, pen, top, xScale, yScale);
            pen += entry->advance * xScale;
            if (codepoint == SPACE)
                pen += spaceExtra;
        }
    }
    drawDecorations(buffer, codepoints, length, position, clip, colours, fontSize, glyphType,
                    drawScale, decorations);
}

void Font::drawTextPolychrome(GeometryBuffer& buffer, const String& text, const Vector2& position,
                              const Rect* clip, const colour& top, const colour& centre,
                              const colour& bottom, float drawScale, float spaceExtra,
                              uchar fontSize, uint glyphType, uint decorations)
{
    drawTextPolychrome(buffer, text.ptr(), text.length(), position, clip, top, centre, bottom,
                       drawScale, spaceExtra, fontSize, glyphType, decorations);
}

void Font::drawTextPolychrome(GeometryBuffer& buffer, const utf32* text, size_t length,
                              const Vector2& position, const Rect* clip, const colour& top,
                              const colour& centre, const colour& bottom, float drawScale,
                              float spaceExtra, uchar fontSize, uint glyphType, uint decorations)
{
    const float baseline = position.d_y + getBaseline(fontSize, glyphType, 1.0f);
    const ColourRect upperColours(top, top, centre, centre);
    const ColourRect lowerColours(centre, centre, bottom, bottom);
    float pen = position.d_x;
    for (size_t i = 0; i < length; ++i)
    {
        const utf32 codepoint = text[i];
        const FontGlyph* glyph = getGlyphData(codepoint, fontSize, glyphType);
        if (!glyph || !glyph->d_image)
            continue;
        const Image& image = *glyph->d_image;
        const float left = pen + image.getOffsetX();
        const float quadTop = baseline + image.getOffsetY();
        const float middle = quadTop + image.getHeight() * 0.5f;
        Rect upper(left, quadTop, left + image.getWidth(), middle);
        Rect lower(left, middle, left + image.getWidth(), quadTop + image.getHeight());
        if (clip)
        {
            upper = upper.getIntersection(*clip);
            lower = lower.getIntersection(*clip);
        }
        const Rect dest(pen, baseline, pen + image.getWidth(), baseline + image.getHeight());
        image.draw(buffer, dest, &upper, upperColours, TopLeftToBottomRight, false, drawScale);
        image.draw(buffer, dest, &lower, lowerColours, TopLeftToBottomRight, false, drawScale);
        buffer.addImage(&image);
        pen += glyph->d_advance;
        if (codepoint == SPACE)
            pen += spaceExtra;
    }
    drawDecorations(buffer, text, length, position, clip, ColourRect(bottom), fontSize, glyphType,
                    drawScale, decorations);
}

void Font::drawDecorations(GeometryBuffer& buffer, const utf32* text, size_t length,
                           const Vector2& position, const Rect* clip, const ColourRect& colours,
                           uchar fontSize, uint glyphType, float drawScale, uint decorations)
{
    const bool underline = (decorations & UNDERLINE_FLAGS) != 0;
    const bool strikeOut = (decorations & STRIKE_OUT_FLAGS) != 0;
    if (!underline && !strikeOut)
        return;
    bool quiet = false;
    const float width = getTextExtent(text, length, fontSize, glyphType, 1.0f, quiet);
    const float lineY = position.d_y + getBaseline(fontSize, glyphType, 1.0f) +
                        getUnderlinePosition(fontSize, glyphType, 1.0f);
    if (underline)
        drawTextLine(buffer, position, colours, clip, glyphType, drawScale, width, lineY);
    if (strikeOut)
        drawTextLine(buffer, position, colours, clip, glyphType, drawScale, width,
                     lineY - STRIKE_OUT_RISE * getFontHeight(fontSize, glyphType, 1.0f));
}

void Font::drawTextLine(GeometryBuffer& buffer, const Vector2& position, const ColourRect& colours,
                        const Rect* clip, uint glyphType, float drawScale, float width, float y)
{
    float start = position.d_x;
    float end = position.d_x + width;
    if (clip)
    {
        if (y < clip->d_top || y > clip->d_bottom)
            return;
        start = std::min(std::max(start, clip->d_left), clip->d_right);
        end = std::min(std::max(end, clip->d_left), clip->d_right);
    }
    if (start == end)
        return;
    const Vector3 pivot = buffer.getScalePivot();
    if (isBorderedGlyphType(glyphType))
    {
        Rect border(start - 1.0f, y - 2.0f, end + 1.0f, y + 1.0f);
        if (clip)
            border = border.getIntersection(*clip);
        const Vertex topLeft =
            lineVertex(scaledAbout(pivot, border.d_left, border.d_top, drawScale),
                       withoutColour(colours.d_top_left));
        const Vertex topRight =
            lineVertex(scaledAbout(pivot, border.d_right, border.d_top, drawScale),
                       withoutColour(colours.d_top_right));
        const Vertex bottomLeft =
            lineVertex(scaledAbout(pivot, border.d_left, border.d_bottom, drawScale),
                       withoutColour(colours.d_bottom_left));
        const Vertex bottomRight =
            lineVertex(scaledAbout(pivot, border.d_right, border.d_bottom, drawScale),
                       withoutColour(colours.d_bottom_right));
        const Vertex vertices[6] = {topLeft,  bottomLeft, bottomRight,
                                    topRight, topLeft,    bottomRight};
        buffer.setActiveTexture(nullptr, false);
        buffer.appendGeometry(vertices, 6, false);
    }
    buffer.setActiveTexture(nullptr, false);
    buffer.appendLine(lineVertex(scaledAbout(pivot, start, y, drawScale), colours.d_bottom_left),
                      lineVertex(scaledAbout(pivot, end, y, drawScale), colours.d_bottom_right));
}
} // namespace CEGUI
