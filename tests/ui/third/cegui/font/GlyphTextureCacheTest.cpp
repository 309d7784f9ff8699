/*
 * Tests how the glyph texture cache hands out image cells, frees them by sweeping and reads its
 * set of common characters. Cells come from one pool per edge length, and each pool keeps free and
 * in-use cells, so the order of calls inside a test decides which cell or count comes next. The
 * fixture starts a new System and cache for each test, so the first texture of a pool has index 0
 * again. Cells are recognised by pointer or by imageset and image name.
 */
#include "ui/third/cegui/font/GlyphTextureCache.h"
#include "tests/ui/third/cegui/font/TFontFixture.h"
#include "tests/ui/third/cegui/render/FakeGeometryBuffer.h"
#include "ui/third/cegui/window/Window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using CEGUI::GlyphTextureCache;
using CEGUI::Image;
using CEGUI::ImagesetManager;

constexpr CEGUI::uint SMALL_EDGE = GlyphTextureCache::SMALL_CELL_EDGE;
constexpr CEGUI::uint LARGE_EDGE = GlyphTextureCache::LARGE_CELL_EDGE;

class GlyphTextureCacheTest : public TFontFixture
{
protected:
    // A cell for glyph `codepoint` of font "F" (which does not exist) at size 16, type 0.
    Image* Allocate(CEGUI::uint edge, CEGUI::uint32 codepoint = 'A')
    {
        return Cache().allocateCell("F", edge, codepoint, 0, 16, 1.0f);
    }
    // `count` cells; stops at the first refusal.
    std::vector<Image*> AllocateMany(CEGUI::uint edge, size_t count)
    {
        std::vector<Image*> images;
        for (size_t i = 0; i < count; ++i)
        {
            Image* image = Allocate(edge, static_cast<CEGUI::uint32>(32 + i));
            // The null is left out of the result, so a caller that needs all its cells has to
            // compare size() with the count it asked for.
            if (!image)
                break;
            images.push_back(image);
        }
        return images;
    }
    static CEGUI::Imageset& Set(const char* name)
    {
        return ImagesetManager::getSingleton().get(name);
    }
    static std::string Where(const Image* image)
    {
        // Gives "imageset:image", for example "FontTexture_32_0:10" for cell 10 of the first
        // texture with 32-pixel cells.
        return std::string(image->getImagesetName().c_str()) + ":" + image->getName().c_str();
    }
};

TEST_F(GlyphTextureCacheTest, TheFirstCellMakesATextureWithTenCellsAndTheEleventhTenMore)
{
    const Image* first = Allocate(SMALL_EDGE);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Where(first), "FontTexture_32_0:0");
    CEGUI::Imageset& set = Set("FontTexture_32_0");
    EXPECT_EQ(set.getImageCount(), 10u);
    for (int k = 0; k < 10; ++k)
        EXPECT_TRUE(set.isImageDefined(std::to_string(k).c_str())) << k;
    // Cells lie row by row, without size until a glyph fills them.
    EXPECT_EQ(set.getImage("9")->getSourceTextureArea(), CEGUI::Rect(288, 0, 288, 0));
    // The glyph textures' render setting and texel size.
    const FakeTexture& texture = static_cast<const FakeTexture&>(*set.getTexture());
    EXPECT_TRUE(texture.blendFlag); // the texture keeps the flag negated
    EXPECT_EQ(texture.blendLevel, 60u);

    // The first call defined cells 0 to 9 and took cell 0, so nine more use up the batch without
    // defining another.
    AllocateMany(SMALL_EDGE, 9);
    EXPECT_EQ(set.getImageCount(), 10u);
    // The same code point as the first call still gets a new cell: allocateCell does not look for
    // a glyph that is already placed.
    const Image* eleventh = Allocate(SMALL_EDGE);
    EXPECT_EQ(Where(eleventh), "FontTexture_32_0:10");
    EXPECT_EQ(set.getImageCount(), 20u);
    EXPECT_EQ(Cache().getTextureGroup(0).definedCells, 20u);
    EXPECT_EQ(Cache().getTextureGroup(0).totalCells, 1024u);
}

// Neither cell count is a multiple of the batch of ten. After 1020 small cells the last batch may
// add 4, after 250 large ones 6; full batches would end at 1030 and 260 images.
TEST_F(GlyphTextureCacheTest, TheLastBatchStopsAtTheTexturesCellCountThenTheNextTextureOpens)
{
    struct Case
    {
        CEGUI::uint edge;
        size_t cells;
        const char* texture;
        const char* lastCell;
        const char* nextTexture;
    };
    for (const Case& c : {Case{SMALL_EDGE, 1024, "FontTexture_32_0", "1023", "FontTexture_32_1"},
                          Case{LARGE_EDGE, 256, "FontTexture_64_0", "255", "FontTexture_64_1"}})
    {
        const std::vector<Image*> images = AllocateMany(c.edge, c.cells);
        ASSERT_EQ(images.size(), c.cells);
        EXPECT_EQ(images.back()->getName(), c.lastCell);
        EXPECT_EQ(Set(c.texture).getImageCount(), c.cells) << c.texture;
        const Image* next = Allocate(c.edge);
        ASSERT_NE(next, nullptr);
        EXPECT_EQ(Where(next), std::string(c.nextTexture) + ":0");
    }
    // A 64-pixel cell: x = (k mod 16) * 64, y = (k div 16) * 64.
    EXPECT_EQ(Set("FontTexture_64_0").getImage("17")->getSourceTextureArea(),
              CEGUI::Rect(64, 64, 64, 64));
}

TEST_F(GlyphTextureCacheTest, AFullPoolRefusesUntilASweepFreesTheOldestCellsFirst)
{
    const std::vector<Image*> images = AllocateMany(SMALL_EDGE, 8 * 1024);
    ASSERT_EQ(images.size(), 8u * 1024u);
    // Eight textures of 1024 cells are the pool's limit. No sweep has run, so all 8192 cells are
    // still in use and there is nothing to reuse.
    EXPECT_EQ(Allocate(SMALL_EDGE), nullptr);
    // The large pool is apart.
    EXPECT_NE(Allocate(LARGE_EDGE), nullptr);
    EXPECT_EQ(Allocate(128), nullptr);

    Cache().update();
    EXPECT_EQ(Cache().getFreeCount(SMALL_EDGE), GlyphTextureCache::SWEEP_STEPS);
    // Freed cells are reused in the order of their age, so the first two cells handed out are the
    // first two to come back.
    EXPECT_EQ(Allocate(SMALL_EDGE), images[0]);
    EXPECT_EQ(Allocate(SMALL_EDGE), images[1]);
}

TEST_F(GlyphTextureCacheTest, TheSweepLooksAtFiveCellsPerPulseAndPassesOverUsedOnes)
{
    // Of the twelve cells only cell 1 gets a use. The first pulse looks at cells 0 to 4 and frees
    // 4, the second at 5 to 9 for a total of 9, and the third frees 10 and 11 for a total of 11.
    std::vector<Image*> images = AllocateMany(SMALL_EDGE, 12);
    FakeGeometryBuffer buffer("b", nullptr);
    images[1]->setGlyph('B', 0, 16);
    buffer.addImage(images[1]);
    ASSERT_EQ(images[1]->getUseCount(), 1u);

    Cache().update();
    EXPECT_EQ(Cache().getFreeCount(SMALL_EDGE), 4u); // five looked at, one of them used
    EXPECT_EQ(Cache().getInUseCount(SMALL_EDGE), 8u);
    Cache().update();
    EXPECT_EQ(Cache().getFreeCount(SMALL_EDGE), 9u);
    Cache().update();
    EXPECT_EQ(Cache().getFreeCount(SMALL_EDGE), 11u);
    for (int pulse = 0; pulse < 10; ++pulse)
        Cache().update();
    EXPECT_EQ(Cache().getInUseCount(SMALL_EDGE), 1u); // the used one, however long

    // The reset gives the buffer's use back, and with a count of 0 the next pulse can free the
    // cell.
    buffer.reset();
    Cache().update();
    EXPECT_EQ(Cache().getInUseCount(SMALL_EDGE), 0u);
}

TEST_F(GlyphTextureCacheTest, AFreedCellComesBackOnlyWhileItIsNotReused)
{
    // Drops what the start of the cache has logged, so the empty log at the end speaks for the
    // calls of this test.
    log->Clear();
    Image* image = Allocate(LARGE_EDGE);
    Cache().update();
    ASSERT_EQ(Cache().getFreeCount(LARGE_EDGE), 1u);
    EXPECT_EQ(Cache().reclaimCell(image, LARGE_EDGE), image);
    EXPECT_EQ(Cache().getFreeCount(LARGE_EDGE), 0u);
    EXPECT_EQ(Cache().getInUseCount(LARGE_EDGE), 1u);
    // In use: nothing to reclaim; nor from the other pool.
    EXPECT_EQ(Cache().reclaimCell(image, LARGE_EDGE), nullptr);
    // Frees the cell once more, so the null below comes from asking the wrong pool and not from
    // the cell being in use.
    Cache().update();
    EXPECT_EQ(Cache().reclaimCell(image, SMALL_EDGE), nullptr);
    EXPECT_EQ(log->Messages(), std::vector<std::string>{});
}

TEST_F(GlyphTextureCacheTest, ACellReleasedByItsFontIsFreeAndTheSweepPositionSurvives)
{
    std::vector<Image*> images = AllocateMany(SMALL_EDGE, 3);
    Cache().releaseCell(images[0], SMALL_EDGE);
    EXPECT_EQ(Cache().getFreeCount(SMALL_EDGE), 1u);
    EXPECT_EQ(Cache().getInUseCount(SMALL_EDGE), 2u);
    EXPECT_EQ(Cache().reclaimCell(images[0], SMALL_EDGE), images[0]);
    // An image the pool never handed out changes nothing.
    Cache().releaseCell(Allocate(LARGE_EDGE), SMALL_EDGE);
    // Two cells were left after the release and the reclaimed one makes three; releasing a large
    // cell into the small pool took none away.
    EXPECT_EQ(Cache().getInUseCount(SMALL_EDGE), 3u);
    Cache().update();
    EXPECT_EQ(Cache().getFreeCount(SMALL_EDGE), 3u);
}

TEST_F(GlyphTextureCacheTest, TheCommonCharactersAreReadOncePerCodePoint)
{
    struct Case
    {
        const char* text;
        size_t count;
    };
    // Four code points with the first repeated as the third, so three are counted. The "a" is a
    // literal of its own because a hex escape swallows every hex digit that follows it.
    for (const Case& c : {Case{"\xE4\xBD\xA0\xE5\xA5\xBD\xE4\xBD\xA0"
                               "a",
                               3},
                          Case{"", 0}})
    {
        WriteFile(GlyphTextureCache::CommonCharactersFile, c.text);
        // Each text gets a new cache, so no characters of the previous text are left in the count.
        StartSystem(1.0f);
        EXPECT_EQ(Cache().getCommonCharacterCount(), c.count) << c.text;
    }
    WriteFile(GlyphTextureCache::CommonCharactersFile, "\xE4\xBD\xA0");
    StartSystem(1.0f);
    EXPECT_TRUE(Cache().isCommonCharacter(0x4F60));
    EXPECT_FALSE(Cache().isCommonCharacter('a'));
    // No glyph is made for them before a font needs one.
    EXPECT_EQ(Cache().getTextureGroup(0).imagesetName, "");
}

TEST_F(GlyphTextureCacheTest, AMissingCharacterFileLeavesTheSetEmpty)
{
    EXPECT_EQ(Cache().getCommonCharacterCount(), 0u);
    EXPECT_TRUE(Logged("DefaultResourceProvider::load - " + dir.Path() +
                       "/common_use_words.cfg does not exist"));
}

TEST_F(GlyphTextureCacheTest, TheTimePulseSweepsOnlyWithAVisibleSheetAndTheSystemDeletesTheCache)
{
    // Nothing draws this cell, so whether it gets freed shows whether a pulse reached the sweep.
    Allocate(SMALL_EDGE);
    CEGUI::System& system = CEGUI::System::getSingleton();
    system.injectTimePulse(0.01f);
    EXPECT_EQ(Cache().getFreeCount(SMALL_EDGE), 0u);

    {
        CEGUI::Window sheet(CEGUI::String("DefaultWindow"), CEGUI::String("sheet"));
        system.setGUISheet(&sheet);
        EXPECT_TRUE(system.injectTimePulse(0.01f));
        EXPECT_EQ(Cache().getFreeCount(SMALL_EDGE), 1u);
        // The sheet is a local object, so the System has to let go of it before the block ends and
        // destroys it.
        system.setGUISheet(nullptr);
    }

    CEGUI::System::destroy();
    EXPECT_EQ(GlyphTextureCache::getSingletonPtr(), nullptr);
}
} // namespace
