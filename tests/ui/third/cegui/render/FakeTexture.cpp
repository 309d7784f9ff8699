/*
 * Stands in for a texture by writing load calls to a text journal and copying glyph uploads into
 * one CPU buffer that GlyphTexel reads back. The size drives the texel scaling, so the methods
 * here that change the size also recompute the scaling. The static assertions stop the build when
 * the glyph limits drift from the engine renderer's.
 */
#include "tests/ui/third/cegui/render/FakeTexture.h"

#include "engine/graphic/ui/SUiRenderer.h"

#include <cstring>

// The fake answers what the engine's UI renderer answers.
static_assert(FakeTexture::FONT_TEXTURE_SIZE == SUiRenderer::FONT_TEXTURE_SIZE,
              "font texture edge as the engine's");
static_assert(FakeTexture::MAX_GLYPH_SIDE == SUiRenderer::MAX_GLYPH_SIDE,
              "glyph upload limit as the engine's");

FakeTexture::FakeTexture(const CEGUI::Size& initialSize)
    : size(initialSize), originalSize(initialSize)
{
    SetScalingFromSize();
}

void FakeTexture::SetScalingFromSize()
{
    // A side of zero gets scaling 0 instead of a division by zero; 64 x 32 gives (1/64, 1/32).
    texelScaling = CEGUI::Vector2(size.d_width > 0 ? 1.0f / size.d_width : 0.0f,
                                  size.d_height > 0 ? 1.0f / size.d_height : 0.0f);
}

void FakeTexture::setSize(const CEGUI::Size& value)
{
    // originalSize stays as it was; only loads and glyph uploads change it.
    size = value;
    SetScalingFromSize();
}

void FakeTexture::loadFromFile(const CEGUI::String& filename, const CEGUI::String& resourceGroup,
                               bool hitTest)
{
    journal.push_back(std::string("loadFromFile ") + filename.c_str() + " " +
                      resourceGroup.c_str() + (hitTest ? " hitTest" : ""));
}

void FakeTexture::loadFromUrl(const CEGUI::String& url)
{
    journal.push_back(std::string("loadFromUrl ") + url.c_str());
}

void FakeTexture::loadFromMemory(const void*, const CEGUI::Size& bufferSize, PixelFormat)
{
    // The pixels are ignored, only their dimensions are taken over.
    size = originalSize = bufferSize;
    SetScalingFromSize();
    journal.push_back("loadFromMemory");
}

bool FakeTexture::drawGlyph(const void* texels, CEGUI::uint x, CEGUI::uint y, CEGUI::uint width,
                            CEGUI::uint height, CEGUI::uint format)
{
    // Journalled before the checks, so a refused upload leaves an entry too.
    journal.push_back("drawGlyph " + std::to_string(x) + "," + std::to_string(y) + " " +
                      std::to_string(width) + "x" + std::to_string(height));
    // The side limits come first because they keep the unsigned subtractions from wrapping below
    // zero.
    if (format != GLYPH_FORMAT_LUMINANCE_ALPHA || width > MAX_GLYPH_SIDE ||
        height > MAX_GLYPH_SIDE || x > FONT_TEXTURE_SIZE - width || y > FONT_TEXTURE_SIZE - height)
        return false;
    // The zeroed copy, two bytes per texel, is made by the first accepted upload and kept by later
    // ones.
    if (glyphTexels.empty())
        glyphTexels.assign(size_t{FONT_TEXTURE_SIZE} * FONT_TEXTURE_SIZE * 2, 0);
    const auto* source = static_cast<const unsigned char*>(texels);
    // Source rows are tightly packed, while rows in the copy lie FONT_TEXTURE_SIZE texels apart.
    for (CEGUI::uint row = 0; row < height; ++row)
        std::memcpy(&glyphTexels[(size_t{y + row} * FONT_TEXTURE_SIZE + x) * 2],
                    source + size_t{row} * width * 2, size_t{width} * 2);
    setSize(CEGUI::Size(FONT_TEXTURE_SIZE, FONT_TEXTURE_SIZE));
    originalSize = size;
    return true;
}

void FakeTexture::setBlendValues(bool flag, CEGUI::uint level)
{
    // The flag is stored inverted, and levels above 255 are cut to 255.
    blendFlag = !flag;
    blendLevel = level < 255 ? level : 255;
}

unsigned FakeTexture::GlyphTexel(CEGUI::uint x, CEGUI::uint y) const
{
    if (glyphTexels.empty() || x >= FONT_TEXTURE_SIZE || y >= FONT_TEXTURE_SIZE)
        return 0;
    const size_t at = (size_t{y} * FONT_TEXTURE_SIZE + x) * 2;
    // The low byte comes first: bytes 1, 2 read as 0x0201.
    return glyphTexels[at] | (glyphTexels[at + 1] << 8);
}
