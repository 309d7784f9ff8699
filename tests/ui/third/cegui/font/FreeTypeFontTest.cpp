/*
 * Checks a font that renders its glyphs through FreeType into the cells of a shared texture cache.
 * The expected bitmaps and metrics come from calling FreeType directly on the same font file,
 * after which the tests apply the font's own changes, such as stronger alpha, borders and wider
 * advances, and compare texel by texel. Other tests follow a glyph's cell as it is taken, held by
 * a buffer, swept by the cache's update and reused. The rest cover the choice among several font
 * files, the messages for files that cannot be used, and the manager's default font.
 */
#include "ui/third/cegui/font/FreeTypeFont.h"
#include "tests/ui/third/cegui/font/TFontFixture.h"
#include "tests/ui/third/cegui/render/FakeGeometryBuffer.h"

#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
using CEGUI::FontGlyph;
using CEGUI::FreeTypeFont;
using CEGUI::GlyphTextureCache;
using CEGUI::Image;

// One glyph as FreeType itself renders it with the font's load flags (anti-aliased: no bitmaps,
// autohinted) at 96 DPI: the coverage bitmap and the metrics.
struct TReferenceGlyph
{
    // Width and rows stay 0 if the rendering fails, which tests use to tell a failed reference
    // from a real one.
    unsigned width = 0;
    unsigned rows = 0;
    std::vector<unsigned char> coverage; // rows x width
    // The advance is already in pixels, whereas the two bearings keep FreeType's 1/64 pixel units
    // and are divided where they are compared.
    float advance = 0.0f;
    long bearingX = 0;
    long bearingY = 0;

    unsigned At(unsigned x, unsigned y) const { return coverage[y * width + x]; }
};

// Opens its own library and face on every call, so nothing set on the tested font's face can
// influence the reference. If a step fails, it returns the glyph still empty.
TReferenceGlyph RenderReference(const std::string& path, FT_ULong codepoint, unsigned size,
                                bool bold)
{
    TReferenceGlyph glyph;
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    if (FT_Init_FreeType(&library) != 0)
        return glyph;
    // Sizes are given in 1/64 point, hence the factor 64. At 96 DPI, size 16 is 16 x 96 / 72 =
    // 21.33 pixels per em.
    if (FT_New_Face(library, path.c_str(), 0, &face) == 0 &&
        FT_Set_Char_Size(face, size * 64, size * 64, 96, 96) == 0 &&
        FT_Load_Glyph(face, FT_Get_Char_Index(face, codepoint),
                      FT_LOAD_NO_BITMAP | FT_LOAD_FORCE_AUTOHINT) == 0)
    {
        // Emboldening has to come before the metrics are read and the outline is rendered, because
        // it changes the outline and the advance.
        if (bold)
            FT_GlyphSlot_Embolden(face->glyph);
        glyph.advance = static_cast<float>(face->glyph->advance.x) / 64.0f;
        glyph.bearingX = face->glyph->metrics.horiBearingX;
        glyph.bearingY = face->glyph->metrics.horiBearingY;
        FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL);
        const FT_Bitmap& bitmap = face->glyph->bitmap;
        glyph.width = bitmap.width;
        glyph.rows = bitmap.rows;
        // Rows in FreeType's buffer are pitch bytes apart, which may be more than the width.
        // Copying only the width packs the rows tightly, as At() expects.
        for (unsigned y = 0; y < bitmap.rows; ++y)
            for (unsigned x = 0; x < bitmap.width; ++x)
                glyph.coverage.push_back(bitmap.buffer[y * bitmap.pitch + x]);
    }
    // The face goes before its library: FT_Done_FreeType also destroys the faces still open, so
    // releasing one afterwards would touch freed memory. It is null if the file could not be
    // opened.
    if (face)
        FT_Done_Face(face);
    FT_Done_FreeType(library);
    return glyph;
}

// Tests use this to check that a font file really has, or lacks, the character they rely on. A
// file that cannot be opened also gives false.
bool HasCharacter(const std::string& path, FT_ULong codepoint)
{
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    bool has = false;
    if (FT_Init_FreeType(&library) != 0)
        return false;
    if (FT_New_Face(library, path.c_str(), 0, &face) == 0)
    {
        // FreeType returns glyph index 0 for a character the face does not map.
        has = FT_Get_Char_Index(face, codepoint) != 0;
        FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
    return has;
}

// A texel (luminance, alpha).
struct TTexel
{
    unsigned luminance;
    unsigned alpha;
    bool operator==(const TTexel& other) const
    {
        return luminance == other.luminance && alpha == other.alpha;
    }
};

// Lets a failed comparison print the two values instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const TTexel& t)
{
    return out << "(" << t.luminance << "," << t.alpha << ")";
}

class FreeTypeFontTest : public TFontFixture
{
protected:
    std::string SansPath() const { return dir / SANS; }
    std::string MonoPath() const { return dir / MONO; }

    // The texel at (x, y) of a glyph's cell.
    static TTexel CellTexel(const Image& image, unsigned x, unsigned y)
    {
        // The image starts at the top left corner of its cell, so x and y may go past the image's
        // own width and height to read the rest of the cell.
        const CEGUI::Rect& area = image.getSourceTextureArea();
        const unsigned value = TextureOf(image).GlyphTexel(
            static_cast<CEGUI::uint>(area.d_left) + x, static_cast<CEGUI::uint>(area.d_top) + y);
        // A texel has two bytes, luminance in the low one and alpha in the high one: 0x80FF reads
        // as (255, 128).
        return TTexel{value & 0xFFu, value >> 8};
    }
};

// ---- Glyphs ---------------------------------------------------------------------------------

TEST_F(FreeTypeFontTest, CodePointsBelowSpaceAndPastTheTableGiveNoGlyph)
{
    FreeTypeFont& font = MakeFont("Sans", {SANS});
    log->Clear();
    // Control characters are turned away silently, while a code point past the table is logged.
    EXPECT_EQ(font.getGlyphData(31, 16, 0), nullptr);
    EXPECT_TRUE(log->Messages().empty());
    EXPECT_EQ(font.getGlyphData(65535, 16, 0), nullptr);
    EXPECT_EQ(log->Messages(),
              std::vector<std::string>{"Failed to get glyph data. The codepoint is: 65535"});
    log->Clear();
    // Releasing checks the code point as well and logs the same message, so an out-of-range value
    // never indexes the table.
    font.releaseGlyphImage(70000, 16, 0);
    EXPECT_EQ(log->Messages(),
              std::vector<std::string>{"Failed to get glyph data. The codepoint is: 70000"});
    // A type without a slot: nothing, and no cell taken.
    EXPECT_EQ(font.getGlyphData('A', 16, 4), nullptr);
    EXPECT_EQ(Cache().getInUseCount(32), 0u);
}

TEST_F(FreeTypeFontTest, NormalGlyphsAreWhiteWithOneAndAHalfTimesFreeTypesCoverageAsAlpha)
{
    FreeTypeFont& font = MakeFont("Sans", {SANS});
    for (const FT_ULong codepoint : {FT_ULong{'A'}, FT_ULong{'g'}, FT_ULong{0x00E9}})
    {
        SCOPED_TRACE(codepoint);
        const TReferenceGlyph reference = RenderReference(SansPath(), codepoint, 16, false);
        // An empty reference would make the loop below expect a blank cell, so the test stops here
        // instead.
        ASSERT_GT(reference.width, 0u);
        const FontGlyph* glyph = font.getGlyphData(static_cast<CEGUI::uint32>(codepoint), 16, 0);
        ASSERT_NE(glyph, nullptr);
        ASSERT_NE(glyph->d_image, nullptr);
        const Image& image = *glyph->d_image;
        EXPECT_EQ(image.getWidth(), static_cast<float>(reference.width));
        EXPECT_EQ(image.getHeight(), static_cast<float>(reference.rows));
        EXPECT_EQ(image.getOffsetX(), static_cast<float>(reference.bearingX) / 64.0f);
        // FreeType measures the bearing upwards from the baseline and the image offset runs
        // downwards, hence the sign.
        EXPECT_EQ(image.getOffsetY(), -static_cast<float>(reference.bearingY) / 64.0f);
        // The font adds 1.2 pixels to the advance of a normal glyph.
        EXPECT_FLOAT_EQ(glyph->d_advance, reference.advance + 1.2f);
        EXPECT_EQ(image.getGlyphCodepoint(), codepoint);
        EXPECT_EQ(image.getGlyphType(), 0);
        EXPECT_EQ(image.getGlyphSize(), 16);
        // The whole 32 x 32 cell: white everywhere, alpha only under the glyph.
        for (unsigned y = 0; y < 32; ++y)
        {
            for (unsigned x = 0; x < 32; ++x)
            {
                // Outside the bitmap the coverage counts as 0, so the cell must hold no remains of
                // other content there.
                const unsigned v =
                    x < reference.width && y < reference.rows ? reference.At(x, y) : 0;
                // Alpha is the coverage plus its half in whole numbers, limited to 255: 100 gives
                // 150, 170 gives exactly 255, and 200 would give 300 and is cut to 255.
                ASSERT_EQ(CellTexel(image, x, y), (TTexel{255, std::min(255u, v + v / 2)}))
                    << x << "," << y;
            }
        }
    }
}

TEST_F(FreeTypeFontTest, BorderedGlyphsStampARingThenTheGlyphOneTexelIn)
{
    FreeTypeFont& font = MakeFont("Sans", {SANS});
    const TReferenceGlyph reference = RenderReference(SansPath(), 'H', 16, false);
    const FontGlyph* glyph = font.getGlyphData('H', 16, CEGUI::GT_Bordered);
    ASSERT_NE(glyph, nullptr);
    const Image& image = *glyph->d_image;
    // The ring needs one texel on each side, so both dimensions grow by 2. The offset stays that
    // of the plain glyph.
    EXPECT_EQ(image.getWidth(), static_cast<float>(reference.width + 2));
    EXPECT_EQ(image.getHeight(), static_cast<float>(reference.rows + 2));
    EXPECT_EQ(image.getOffsetX(), static_cast<float>(reference.bearingX) / 64.0f);

    // The passes computed independently over the reference coverage.
    const unsigned w = reference.width + 2;
    const unsigned h = reference.rows + 2;
    std::vector<int> lum(w * h, 0);
    std::vector<int> alpha(w * h, 0);
    // Adds the glyph's coverage to alpha and moves the luminance towards the given one in
    // proportion. With full coverage 255 and factor 127, add is 127 x 255 / 256 = 126; from a
    // clear texel alpha becomes 126 and luminance 126 x 64 / 256 = 31. A second such stamp gives
    // 252 and 31 + 126 x 33 / 256 = 47. Each step drops its fraction, so the same passes have to
    // be repeated in full rather than summed up in one formula.
    auto stamp = [&](unsigned ox, unsigned oy, int luminance, int factor)
    {
        for (unsigned y = 0; y < reference.rows; ++y)
            for (unsigned x = 0; x < reference.width; ++x)
            {
                const int add = factor * static_cast<int>(reference.At(x, y)) / 256;
                const unsigned at = (y + oy) * w + x + ox;
                alpha[at] = std::min(255, alpha[at] + add);
                lum[at] = std::min(255, lum[at] + add * (luminance - lum[at]) / 256);
            }
    };
    for (const auto& offset : {std::pair<unsigned, unsigned>{0, 0},
                               {1, 0},
                               {2, 0},
                               {0, 1},
                               {2, 1},
                               {0, 2},
                               {1, 2},
                               {2, 2}})
        stamp(offset.first, offset.second, 64, 127);
    // The glyph itself comes last, over the eight shifted copies. With coverage 255, add is 254,
    // which lifts a luminance of 47 to 253; stamped first, it would be darkened by the ring.
    stamp(1, 1, 255, 255);
    // The whole image: a white glyph inside a half-transparent dark ring.
    bool ring = false;
    bool white = false;
    for (unsigned y = 0; y < h; ++y)
        for (unsigned x = 0; x < w; ++x)
            ASSERT_EQ(CellTexel(image, x, y), (TTexel{static_cast<unsigned>(lum[y * w + x]),
                                                      static_cast<unsigned>(alpha[y * w + x])}))
                << x << "," << y;
    // Guards against a comparison that proves nothing: an empty reference would match an empty
    // cell. Some texel must be dark and partly visible, and another fully opaque and nearly white.
    for (unsigned i = 0; i < w * h; ++i)
    {
        ring = ring || (alpha[i] > 0 && lum[i] <= 64);
        white = white || (alpha[i] == 255 && lum[i] > 240);
    }
    EXPECT_TRUE(ring);
    EXPECT_TRUE(white);
    // Past the image the cell stays clear.
    EXPECT_EQ(CellTexel(image, w, 0), (TTexel{0, 0}));
}

TEST_F(FreeTypeFontTest, BoldAndNormalOfOneCharacterHaveTheirOwnCellsAndAdvances)
{
    FreeTypeFont& font = MakeFont("Sans", {SANS});
    const FontGlyph* normal = font.getGlyphData('A', 16, CEGUI::GT_Normal);
    const FontGlyph* bold = font.getGlyphData('A', 16, CEGUI::GT_BoldNormal);
    ASSERT_NE(normal, nullptr);
    ASSERT_NE(bold, nullptr);
    EXPECT_NE(normal->d_image, bold->d_image);
    EXPECT_FLOAT_EQ(normal->d_advance, RenderReference(SansPath(), 'A', 16, false).advance + 1.2f);
    const TReferenceGlyph emboldened = RenderReference(SansPath(), 'A', 16, true);
    // The 1.2 pixels added to a normal glyph's advance are not added here; the bold advance is
    // exactly what FreeType gives after emboldening.
    EXPECT_FLOAT_EQ(bold->d_advance, emboldened.advance);
    EXPECT_EQ(bold->d_image->getWidth(), static_cast<float>(emboldened.width));
    EXPECT_EQ(bold->d_image->getGlyphType(), CEGUI::GT_BoldNormal);
}

TEST_F(FreeTypeFontTest, AGlyphIsRenderedOncePerSizeAndType)
{
    FreeTypeFont& font = MakeFont("Sans", {SANS});
    const FontGlyph* first = font.getGlyphData('A', 16, 0);
    ASSERT_NE(first, nullptr);
    FakeTexture& texture = TextureOf(*first->d_image);
    EXPECT_EQ(Uploads(texture), 1u);
    // The same pointer comes back and the upload count stays at 1, so the second request neither
    // renders nor takes another cell.
    EXPECT_EQ(font.getGlyphData('A', 16, 0), first);
    EXPECT_EQ(Uploads(texture), 1u);
    // Another size is another glyph and cell.
    const FontGlyph* larger = font.getGlyphData('A', 20, 0);
    ASSERT_NE(larger, nullptr);
    // The entry for size 16 is still valid after size 20 was added, so holding on to the first
    // pointer is fine here. Both cells lie in the same texture, whose uploads therefore rise to 2.
    EXPECT_NE(larger->d_image, first->d_image);
    EXPECT_GT(larger->d_advance, first->d_advance);
    EXPECT_EQ(Uploads(texture), 2u);
    EXPECT_EQ(Cache().getInUseCount(32), 2u);
}

// Follows one cell through its life: held by a buffer, swept free, taken back by its own glyph,
// swept again and finally given to another glyph.
TEST_F(FreeTypeFontTest, ASweptGlyphComesBackWithoutUploadUntilItsCellIsReused)
{
    FreeTypeFont& font = MakeFont("Sans", {SANS});
    const Image* image = font.getGlyphData('A', 16, 0)->d_image;
    FakeTexture& texture = TextureOf(*image);

    // Held by a live buffer: never swept.
    {
        FakeGeometryBuffer buffer("b", nullptr);
        // Adding the image to a buffer marks it as in use until the buffer is destroyed at the end
        // of this block. The three updates inside would otherwise free the cell.
        buffer.addImage(image);
        for (int pulse = 0; pulse < 3; ++pulse)
            Cache().update();
        EXPECT_EQ(Cache().getFreeCount(32), 0u);
    }
    Cache().update();
    ASSERT_EQ(Cache().getFreeCount(32), 1u);
    // A freed cell keeps its pixels until someone else takes it. The glyph gets the same image
    // back and the upload count stays at 1.
    EXPECT_EQ(font.getGlyphData('A', 16, 0)->d_image, image);
    EXPECT_EQ(Uploads(texture), 1u);
    EXPECT_EQ(Cache().getInUseCount(32), 1u);

    // Freed again, and its cell then taken by another glyph of a full pool.
    Cache().update();
    // The pool holds 8 x 1024 = 8192 cells. These 8191 glyphs take all the others, leaving the
    // cell of 'A' as the single free one. Their code points end at 0x100 + 8190 = 0x20FE, so
    // 0x3000 below is a new glyph and not one of them.
    for (int i = 0; i < 8 * 1024 - 1; ++i)
        ASSERT_NE(Cache().allocateCell("Other", 32, 0x100 + i, 0, 16, 1.0f), nullptr) << i;
    Cache().update(); // frees five of the other glyphs' cells
    // Six cells are free now, and the one freed first is handed out first, which is the former
    // cell of 'A'.
    EXPECT_EQ(Cache().allocateCell("Other", 32, 0x3000, 0, 16, 1.0f), image);
    const FontGlyph* again = font.getGlyphData('A', 16, 0);
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again->d_image, image);
    // The font has to forget the image it lost. If the entry still pointed to it, 'A' could be
    // drawn with the other glyph's pixels.
    EXPECT_EQ(again->d_releasedImage, nullptr);
    EXPECT_EQ(again->d_image->getGlyphCodepoint(), static_cast<CEGUI::uint32>('A'));
}

TEST_F(FreeTypeFontTest, ACharacterOfNoFileStaysAbsentWithoutACell)
{
    FreeTypeFont& font = MakeFont("Sans", {SANS});
    // The test means something only if the file really lacks this character.
    ASSERT_FALSE(HasCharacter(SansPath(), 0x4E2D));
    log->Clear();
    EXPECT_EQ(font.getGlyphData(0x4E2D, 16, 0), nullptr);
    // The search through the files ends before a cell is requested, so asking for missing
    // characters does not use up the cache.
    EXPECT_EQ(Cache().getInUseCount(32), 0u);
    EXPECT_TRUE(log->Messages().empty());
}

TEST_F(FreeTypeFontTest, AGlyphTooLargeForTheCacheIsNotDrawn)
{
    FreeTypeFont& font = MakeFont("Sans", {SANS});
    log->Clear();
    // At 96 DPI, size 100 is about 133 pixels per em, too much for a 64-pixel cell. The request
    // fails with a message and takes no cell.
    EXPECT_EQ(font.getGlyphData('W', 100, 0), nullptr);
    EXPECT_EQ(log->Messages(), std::vector<std::string>{"Null point of glyph image. "});
    EXPECT_EQ(Cache().getInUseCount(64), 0u);
    // Size 40 fits a 64-pixel cell.
    const FontGlyph* glyph = font.getGlyphData('W', 40, 0);
    ASSERT_NE(glyph, nullptr);
    // The name shows which cell size was chosen: at size 40 an em is about 53 pixels, too large
    // for a 32-pixel cell.
    EXPECT_EQ(glyph->d_image->getImagesetName(), "FontTexture_64_0");
}

TEST_F(FreeTypeFontTest, WithoutACacheNoGlyphIsDrawn)
{
    FreeTypeFont& font = MakeFont("Sans", {SANS});
    // The font exists before the cache is removed, so this covers the request for a cell and not
    // the creation of the font. The outcome is the same message as for a glyph that is too large.
    delete GlyphTextureCache::getSingletonPtr();
    log->Clear();
    EXPECT_EQ(font.getGlyphData('A', 16, 0), nullptr);
    EXPECT_EQ(log->Messages(), std::vector<std::string>{"Null point of glyph image. "});
}

TEST_F(FreeTypeFontTest, AGlyphScaleScalesAdvancesImagesAndMetrics)
{
    const TReferenceGlyph reference = RenderReference(SansPath(), 'A', 16, false);
    float height = 0.0f;
    {
        FreeTypeFont& plain = MakeFont("Plain", {SANS});
        // Only the number is kept, because StartSystem below sets the system up anew and the font
        // reference must not be used after that. The block ends it in time.
        height = plain.getFontHeight(16, 0);
    }
    StartSystem(2.0f);
    FreeTypeFont& font = MakeFont("Scaled", {SANS});
    EXPECT_EQ(font.getGlyphScale(), 2.0f);
    const FontGlyph* glyph = font.getGlyphData('A', 16, 0);
    ASSERT_NE(glyph, nullptr);
    // The scale applies to the whole advance, the added 1.2 included.
    EXPECT_FLOAT_EQ(glyph->d_advance, (reference.advance + 1.2f) * 2.0f);
    EXPECT_EQ(glyph->d_image->getWidth(), 2.0f * static_cast<float>(reference.width));
    // The glyph is still rendered at its plain size: the area in the texture is unscaled and only
    // the drawn image is twice as wide.
    EXPECT_EQ(glyph->d_image->getSourceTextureArea().getWidth(),
              static_cast<float>(reference.width));
    EXPECT_FLOAT_EQ(font.getFontHeight(16, 0), 2.0f * height);
    // The scale passed to the call multiplies the font's own: 2 x 0.5 gives the plain height
    // again.
    EXPECT_FLOAT_EQ(font.getFontHeight(16, 0, 0.5f), height);
}

// ---- Metrics --------------------------------------------------------------------------------

TEST_F(FreeTypeFontTest, MetricsFollowTheFaceAndBorderedTypesAddTwo)
{
    FreeTypeFont& font = MakeFont("Sans", {SANS});
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    ASSERT_EQ(FT_New_Face(library, SansPath().c_str(), 0, &face), 0);
    ASSERT_EQ(FT_Set_Char_Size(face, 16 * 64, 16 * 64, 96, 96), 0);
    // FreeType's y_scale is a 16.16 fixed-point factor from font units to 1/64 pixels, so dividing
    // by 65536 and 64 gives pixels per unit. In a face of 2048 units per em, at 21.33 pixels per
    // em, that is about 0.0104.
    const float y = static_cast<float>(face->size->metrics.y_scale) / 64.0f / 65536.0f;
    const float ascender = static_cast<float>(face->ascender) * y;
    const float descender = static_cast<float>(face->descender) * y;
    const float spacing = static_cast<float>(face->height) * y;
    // The underline position is negative below the baseline in the face and positive downwards in
    // the font, which also adds one pixel.
    const float underline = -static_cast<float>(face->underline_position) * y + 1.0f;
    // The values above are copied out first, because the face's fields are gone once it is
    // released.
    FT_Done_Face(face);
    FT_Done_FreeType(library);

    EXPECT_FLOAT_EQ(font.getBaseline(16, 0), ascender);
    EXPECT_FLOAT_EQ(font.getFontHeight(16, 0), ascender - descender);
    EXPECT_FLOAT_EQ(font.getLineSpacing(16, 0), spacing);
    EXPECT_FLOAT_EQ(font.getUnderlinePosition(16, 0), underline);
    EXPECT_FLOAT_EQ(font.getLineSpacing(16, CEGUI::GT_Bordered), spacing + 2.0f);
    EXPECT_FLOAT_EQ(font.getUnderlinePosition(16, CEGUI::GT_BoldBordered), underline + 2.0f);
    // Of the border's two extra pixels, line spacing and underline position take their share; the
    // font height does not.
    EXPECT_FLOAT_EQ(font.getFontHeight(16, CEGUI::GT_Bordered), ascender - descender);
    EXPECT_FLOAT_EQ(font.getBaseline(16, 0, 2.0f), 2.0f * ascender);

    log->Clear();
    // A type outside the known ones is logged and answered with the metrics of the plain type, so
    // the caller still gets usable numbers.
    EXPECT_FLOAT_EQ(font.getFontParam(16, 9).lineSpacing, spacing);
    EXPECT_EQ(log->Messages(), std::vector<std::string>{"FreeTypeFont::getFontParam"});
}

TEST_F(FreeTypeFontTest, TheDisplaySizeLeavesAFreeTypeFontUnchanged)
{
    FreeTypeFont& font = MakeFont("Sans", {SANS});
    const float advance = font.getGlyphData('A', 16, 0)->d_advance;
    Fonts().notifyDisplaySizeChanged(CEGUI::Size(3000, 2000));
    font.setNativeResolution(CEGUI::Size(100, 100));
    // The native resolution is stored and can be read back, but the scaling stays at 1 and the
    // glyph fetched again has the same advance.
    EXPECT_EQ(font.getHorzScaling(), 1.0f);
    EXPECT_EQ(font.getGlyphData('A', 16, 0)->d_advance, advance);
    EXPECT_EQ(font.getNativeResolution(), CEGUI::Size(100, 100));
}

// ---- Files ----------------------------------------------------------------------------------

TEST_F(FreeTypeFontTest, CharactersComeFromTheFirstFileThatHasThem)
{
    const CEGUI::uint32 onlyInMono = 0x2312;
    // Both conditions are checked on the files themselves, because the test depends on a character
    // that only the second file has.
    ASSERT_FALSE(HasCharacter(SansPath(), onlyInMono));
    ASSERT_TRUE(HasCharacter(MonoPath(), onlyInMono));
    FreeTypeFont& both = MakeFont("Both", {SANS, MONO});
    FreeTypeFont& sans = MakeFont("Sans", {SANS});
    EXPECT_EQ(both.getFontFiles(), (std::vector<CEGUI::String>{SANS, MONO}));

    const FontGlyph* fromMono = both.getGlyphData(onlyInMono, 16, 0);
    ASSERT_NE(fromMono, nullptr);
    // The advance is compared with one rendered from the Mono file, which shows where the glyph
    // was taken from.
    EXPECT_FLOAT_EQ(fromMono->d_advance,
                    RenderReference(MonoPath(), onlyInMono, 16, false).advance + 1.2f);
    EXPECT_EQ(sans.getGlyphData(onlyInMono, 16, 0), nullptr);
    // 'A' is in both files and comes from the first: Sans's advance, not Mono's.
    EXPECT_EQ(both.getGlyphData('A', 16, 0)->d_advance, sans.getGlyphData('A', 16, 0)->d_advance);
    // Without this the check above would prove little: if both files gave 'A' the same advance, it
    // would pass whichever file was used.
    EXPECT_NE(both.getGlyphData('A', 16, 0)->d_advance,
              RenderReference(MonoPath(), 'A', 16, false).advance + 1.2f);
}

TEST_F(FreeTypeFontTest, AnUnreadableFileLeavesTheFont)
{
    FreeTypeFont& font = MakeFont("Gone", {"missing.ttf", SANS});
    // The missing file is dropped from the list and the next one is used, so one wrong name does
    // not cost the font its glyphs.
    EXPECT_EQ(font.getFontFiles(), std::vector<CEGUI::String>{SANS});
    EXPECT_TRUE(
        Logged("DefaultResourceProvider::load - " + dir.Path() + "/missing.ttf does not exist"));
    EXPECT_NE(font.getGlyphData('A', 16, 0), nullptr);

    // With no file left the font still exists and can be asked: it has no glyphs, and its height
    // is 0.
    FreeTypeFont& none = MakeFont("None", {"missing.ttf"});
    EXPECT_TRUE(none.getFontFiles().empty());
    EXPECT_EQ(none.getGlyphData('A', 16, 0), nullptr);
    EXPECT_EQ(none.getFontHeight(16, 0), 0.0f);
}

TEST_F(FreeTypeFontTest, AnEmptyFileIsReplacedByTheFirstAlternativeFontThatReads)
{
    WriteFile("empty.ttf", "");
    // Each call adds a path to those already set, and they are tried in that order. The first does
    // not exist, so the second is the one read.
    CEGUI::System::getSingleton().setAlternativeFontPath("alsoMissing.ttf");
    CEGUI::System::getSingleton().setAlternativeFontPath(MONO);
    CEGUI::System::getSingleton().setAlternativeFontPath(SANS);
    FreeTypeFont& font = MakeFont("Empty", {"empty.ttf"});
    // Unlike a missing file, an empty one stays listed under its own name although its data comes
    // from elsewhere.
    EXPECT_EQ(font.getFontFiles(), std::vector<CEGUI::String>{"empty.ttf"});
    // Sans, the third path, lacks this character, so getting a glyph proves that the search
    // stopped at Mono.
    EXPECT_NE(font.getGlyphData(0x2312, 16, 0), nullptr) << "read from the Mono file";
}

TEST_F(FreeTypeFontTest, AFileFreeTypeCannotOpenIsLogged)
{
    WriteFile("text.ttf", "not a font");
    log->Clear();
    FreeTypeFont& font = MakeFont("Text", {"text.ttf"});
    ASSERT_FALSE(log->Messages().empty());
    // A result of 0 from rfind with start 0 means that the message begins with this text. What
    // follows is the reason for the failure, which is not fixed here.
    EXPECT_EQ(
        log->Messages().front().rfind(
            "FreeTypeFont::updateFont: Failed to create face from font file 'text.ttf'error was: ",
            0),
        0u)
        << log->Messages().front();
    EXPECT_EQ(font.getGlyphData('A', 16, 0), nullptr);
}

// A file FreeType takes without a word and draws nothing from (a table past the end of the
// file), one it refuses (in its own words, which the library as packaged does not give) and an
// empty one without an alternative: each logged once, however often its glyphs are asked for.
TEST_F(FreeTypeFontTest, ADamagedFileIsLoggedOnceWithWhatIsWrong)
{
    std::ifstream in(SansPath(), std::ios::binary);
    const std::string sans((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(sans.size(), 12u);
    std::string huge = sans;
    // In a TrueType file bytes 4 and 5 hold the number of tables, high byte first. The casts
    // through uint8_t keep bytes above 127 from turning negative.
    const size_t tables = (static_cast<uint8_t>(huge[4]) << 8) | static_cast<uint8_t>(huge[5]);
    size_t glyf = 0;
    // The table directory starts at byte 12 with 16 bytes per table: tag, checksum, offset and
    // length, four bytes each. As no entry can start at 0, glyf staying 0 means that the table was
    // not found.
    for (size_t at = 12; at < 12 + 16 * tables; at += 16)
        if (huge.compare(at, 4, "glyf") == 0)
            glyf = at;
    ASSERT_NE(glyf, 0u);
    // Overwrites the length field, 12 bytes into the entry, with 0xFFFFFFFF = 4294967295. The
    // offset stays as it was, so the table begins inside the file and ends far beyond it.
    huge.replace(glyf + 12, 4, 4, '\xff');
    // Reads a four-byte number, high byte first, from the undamaged data and returns it as decimal
    // text for the expected message.
    const auto bigEndian = [&](size_t at)
    {
        return std::to_string((static_cast<uint32_t>(static_cast<uint8_t>(sans[at])) << 24) |
                              (static_cast<uint32_t>(static_cast<uint8_t>(sans[at + 1])) << 16) |
                              (static_cast<uint32_t>(static_cast<uint8_t>(sans[at + 2])) << 8) |
                              static_cast<uint32_t>(static_cast<uint8_t>(sans[at + 3])));
    };
    const std::string head = "FreeTypeFont::updateFont: Failed to create face from font file '";
    struct Case
    {
        const char* file;
        std::string bytes;
        std::string line;
    };
    // The 40 bytes of the second case hold the 12-byte header, one whole directory entry and 12
    // bytes of the next. The table count can still be read, but the directory cannot.
    const Case cases[] = {
        {"huge.ttf", huge,
         head + "huge.ttf'error was: its table 'glyf' of 4294967295 bytes at byte " +
             bigEndian(glyf + 8) + " runs past the end of the file (" +
             std::to_string(sans.size()) + " bytes)"},
        {"directory.ttf", sans.substr(0, 40),
         head + "directory.ttf'error was: its table directory of " + std::to_string(tables) +
             " tables runs past the end of the file (40 bytes)"},
        {"noise.ttf", std::string(200, 'x'), head + "noise.ttf'error was: unknown file format"},
        {"empty.ttf", "", head + "empty.ttf'error was: the file is empty"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.file);
        WriteFile(c.file, c.bytes);
        // Cleared before the font is made, because the message may come while it is being created
        // as well as at the first glyph.
        log->Clear();
        FreeTypeFont& font = MakeFont(c.file, {c.file});
        // Two sizes and two characters make four requests, and the message must still appear a
        // single time.
        for (unsigned char size : {16, 20})
            for (CEGUI::utf32 codepoint : {'A', 'B'})
                EXPECT_EQ(font.getGlyphData(codepoint, size, 0), nullptr);
        // Counts exact matches and not the length of the log, so other messages do not disturb the
        // result.
        EXPECT_EQ(std::count(log->Messages().begin(), log->Messages().end(), c.line), 1)
            << ::testing::PrintToString(log->Messages());
    }
}

TEST_F(FreeTypeFontTest, TheUsedBytesCountTheFileAndEachUsedTableEntry)
{
    FreeTypeFont& font = MakeFont("Sans", {SANS});
    // Taken before a glyph is requested, so the difference below comes from one entry alone: 56 +
    // 97 - 8 = 145 bytes.
    const size_t before = font.GetUsedBytes();
    ASSERT_GT(before, std::filesystem::file_size(SansPath()) + 524384u);
    font.getGlyphData('A', 16, 0);
    // One entry now used (56 + 97 per size instead of 8).
    EXPECT_EQ(font.GetUsedBytes(), before + 56 + 97 - 8);
}

// ---- Manager --------------------------------------------------------------------------------

TEST_F(FreeTypeFontTest, TheFirstFontBecomesTheDefaultFontAndLeavesItWhenDestroyed)
{
    CEGUI::System& system = CEGUI::System::getSingleton();
    EXPECT_EQ(system.getDefaultFont(), nullptr);
    FreeTypeFont& first = MakeFont("First", {SANS});
    EXPECT_EQ(system.getDefaultFont(), &first);
    MakeFont("Second", {SANS});
    EXPECT_EQ(system.getDefaultFont(), &first);
    EXPECT_EQ(Fonts().findByHash(CEGUI::String("Second").hash())->getName(), "Second");
    // The name decides: the file list passed this time is ignored, and the font already made from
    // Sans comes back.
    EXPECT_EQ(&MakeFont("First", {MONO}), &first) << "an existing name is returned";
    Fonts().destroy("First");
    // The default becomes null when its font is destroyed. The second font still exists but does
    // not move up.
    EXPECT_EQ(system.getDefaultFont(), nullptr);
}

TEST_F(FreeTypeFontTest, TheCacheTellsOnlyTheFontOfItsNameNotOneOfTheSameHash)
{
    // The test needs two names with an equal hash; if they ever differed, it would pass without
    // testing anything.
    ASSERT_EQ(CEGUI::String("Aa").hash(), CEGUI::String("BB").hash());
    FreeTypeFont& font = MakeFont("Aa", {SANS});
    const FontGlyph* glyph = font.getGlyphData('A', 16, 0);
    ASSERT_NE(glyph, nullptr);
    const Image* image = glyph->d_image;
    FakeGeometryBuffer buffer("b", nullptr);
    // The buffer holds the cell of 'A', so the update below can free only the cell of the other
    // font.
    buffer.addImage(image);
    // A cell of a font "BB" (not loaded) for the same glyph keys, swept free.
    ASSERT_NE(Cache().allocateCell("BB", 32, 'A', 0, 16, 1.0f), nullptr);
    Cache().update();
    ASSERT_EQ(Cache().getFreeCount(32), 1u);
    // When the cell of "BB" is freed, the cache looks for the font to tell. Going by the hash
    // alone it would reach "Aa" and take away an image that is still in use.
    EXPECT_EQ(glyph->d_image, image);
    EXPECT_EQ(glyph->d_releasedImage, nullptr);
}

TEST_F(FreeTypeFontTest, TheCacheToldAFontThatIsGoneFreesTheCellAlone)
{
    FreeTypeFont& font = MakeFont("Sans", {SANS});
    const Image* image = font.getGlyphData('A', 16, 0)->d_image;
    // The cell belongs to the cache and outlives the font, so the image pointer can still be used
    // below.
    Fonts().destroy("Sans");
    Cache().update();
    EXPECT_EQ(Cache().getFreeCount(32), 1u);
    // The freed cell can still be taken back by its image, which shows that the sweep finished its
    // work although there was no font to tell.
    EXPECT_EQ(Cache().reclaimCell(image, 32), image);
}
} // namespace
