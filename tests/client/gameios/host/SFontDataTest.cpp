/*
 * Checks that BuildFontFile turns a list of tagged tables into an exact font file, and that
 * FontDataForCGFont yields such a file for a loaded font. The small readers decode big-endian
 * numbers, ReadDirectory builds the table list from them, and ExpectConsistentLayout walks that
 * list to hold offsets, checksums and padding against the data. The first tests feed hand-made
 * tables. The fixture at the end opens the system font twice, through FreeType and through
 * SPlatformFont, so that FreeType's reading serves as the reference for the rebuilt bytes.
 */
#include "client/gameios/host/SFontData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include "platform/font/SPlatformFont.h"
#include "tests/engine/base/support/TTempDir.h"

// Font files rebuilt from a font's tables, read back field by field. Helpers and tests sit in a
// namespace of their own so that they keep apart from other files in a unity build.
namespace SFontDataTestSupport
{
// Big-endian, as font files store numbers: the bytes 0x01 0x02 give 0x0102. The checked at()
// throws past the end, so a file that is too short fails the test instead of being read out of
// bounds.
uint32_t ReadU16(const std::vector<uint8_t>& file, size_t at)
{
    return (static_cast<uint32_t>(file.at(at)) << 8) | file.at(at + 1);
}

uint32_t ReadU32(const std::vector<uint8_t>& file, size_t at)
{
    return (ReadU16(file, at) << 16) | ReadU16(file, at + 2);
}

// Puts the first character in the highest byte, so the result equals what ReadU32 gives for the
// same tag in a file: "OTTO" is 0x4F54544F. The casts through uint8_t keep a negative char from
// spreading its sign into the other bytes.
constexpr uint32_t Tag(const char (&text)[5])
{
    return (static_cast<uint32_t>(static_cast<uint8_t>(text[0])) << 24) |
           (static_cast<uint32_t>(static_cast<uint8_t>(text[1])) << 16) |
           (static_cast<uint32_t>(static_cast<uint8_t>(text[2])) << 8) |
           static_cast<uint32_t>(static_cast<uint8_t>(text[3]));
}

struct TDirectoryEntry
{
    uint32_t tag, checksum, offset, length;
};

std::vector<TDirectoryEntry> ReadDirectory(const std::vector<uint8_t>& file)
{
    std::vector<TDirectoryEntry> entries;
    const uint32_t count = ReadU16(file, 4);
    for (uint32_t i = 0; i < count; ++i)
    {
        // The header takes 12 bytes and an entry 16, so entry 2 starts at byte 44.
        const size_t at = 12 + 16 * i;
        entries.push_back({ReadU32(file, at), ReadU32(file, at + 4), ReadU32(file, at + 8),
                           ReadU32(file, at + 12)});
    }
    return entries;
}

// The directory must describe the data exactly: tables back to back behind it in its order,
// each at a multiple of 4, checksums that match, padding of zero bytes, nothing after them.
void ExpectConsistentLayout(const std::vector<uint8_t>& file)
{
    const std::vector<TDirectoryEntry> entries = ReadDirectory(file);
    // The first table must follow the last entry directly: with three tables that is 12 + 48 = 60.
    size_t expected = 12 + 16 * entries.size();
    for (const TDirectoryEntry& entry : entries)
    {
        SCOPED_TRACE(entry.tag);
        EXPECT_EQ(expected, entry.offset);
        EXPECT_EQ(0u, entry.offset % 4);
        // Rounds up to a multiple of 4: 5 becomes 8, 4 stays 4 and 0 stays 0, so an empty table
        // shares its offset with the table after it.
        const size_t padded = (entry.length + 3u) & ~3u;
        // Leaves this helper, not the calling test, when a table runs past the end; the unchecked
        // file[at] in the padding loop relies on it.
        ASSERT_LE(entry.offset + padded, file.size());
        // The checksum is the sum of the table's big-endian 32-bit words, padding included,
        // wrapping modulo 2^32.
        uint32_t sum = 0;
        for (size_t at = entry.offset; at < entry.offset + padded; at += 4)
            sum += ReadU32(file, at);
        EXPECT_EQ(sum, entry.checksum);
        for (size_t at = entry.offset + entry.length; at < entry.offset + padded; ++at)
            EXPECT_EQ(0, file[at]) << "padding at " << at;
        expected = entry.offset + padded;
    }
    EXPECT_EQ(expected, file.size());
}

// Tags count up from "t000" in their last character, and the last data byte holds the index, so
// swapped or repeated tables show up as different bytes. Four bytes per table need no padding.
std::vector<SFontDataTable> TablesOfFourBytes(size_t count)
{
    std::vector<SFontDataTable> tables;
    for (size_t i = 0; i < count; ++i)
        tables.push_back(
            {Tag("t000") + static_cast<uint32_t>(i), {1, 2, 3, static_cast<uint8_t>(i)}});
    return tables;
}

TEST(SFontDataTest, HeaderSearchFieldsFollowTheTableCount)
{
    struct Case
    {
        size_t count;
        uint32_t searchRange, entrySelector, rangeShift;
    };
    // With 10 tables the largest power of two that fits is 8: searchRange is 8 * 16 = 128,
    // entrySelector is log2(8) = 3 and rangeShift is 10 * 16 - 128 = 32. Exact powers of two leave
    // a rangeShift of 0, and a single table is the smallest case.
    const Case cases[] = {
        {10, 128, 3, 32}, {8, 128, 3, 0}, {1, 16, 0, 0}, {3, 32, 1, 16}, {16, 256, 4, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.count);
        std::vector<uint8_t> file;
        ASSERT_TRUE(SFontData::BuildFontFile(TablesOfFourBytes(c.count), file));
        EXPECT_EQ(0x00010000u, ReadU32(file, 0));
        EXPECT_EQ(c.count, ReadU16(file, 4));
        EXPECT_EQ(c.searchRange, ReadU16(file, 6));
        EXPECT_EQ(c.entrySelector, ReadU16(file, 8));
        EXPECT_EQ(c.rangeShift, ReadU16(file, 10));
        ExpectConsistentLayout(file);
    }
}

TEST(SFontDataTest, OddTableIsPaddedWithZerosThatCountInItsChecksum)
{
    // A 5-byte table, an empty one (a table the font lists but cannot give) and a 4-byte one.
    const std::vector<SFontDataTable> tables = {{Tag("zzzz"), {0x01, 0x02, 0x03, 0x04, 0x05}},
                                                {Tag("mmmm"), {}},
                                                {Tag("aaaa"), {0xFF, 0xFF, 0xFF, 0xFF}}};
    std::vector<uint8_t> file;
    ASSERT_TRUE(SFontData::BuildFontFile(tables, file));
    // Tables keep the order given, not sorted by tag. Data starts at 12 + 3 * 16 = 0x3C. The first
    // checksum is 0x01020304 + 0x05000000 = 0x06020304, the second word being the fifth byte and
    // its padding. The padded 8 bytes end at 0x44, which the empty table and the one after it both
    // use as offset.
    const std::vector<uint8_t> expected = {
        0x00, 0x01, 0x00, 0x00, 0x00, 0x03, 0x00, 0x20, 0x00, 0x01, 0x00, 0x10, // header
        'z',  'z',  'z',  'z',  0x06, 0x02, 0x03, 0x04, 0x00, 0x00, 0x00, 0x3C, 0x00, 0x00, 0x00,
        0x05, 'm',  'm',  'm',  'm',  0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x44, 0x00, 0x00,
        0x00, 0x00, 'a',  'a',  'a',  'a',  0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x44, 0x00,
        0x00, 0x00, 0x04, 0x01, 0x02, 0x03, 0x04, 0x05, 0x00, 0x00, 0x00, // 5 bytes take 8
        0xFF, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(expected, file);
}

TEST(SFontDataTest, CffTableMakesAnOpenTypeVersion)
{
    std::vector<SFontDataTable> tables = TablesOfFourBytes(2);
    // The fourth character of this tag is a space. The table comes last here, so looking at the
    // first table alone would not find it.
    tables.push_back({Tag("CFF "), {9}});
    std::vector<uint8_t> file;
    ASSERT_TRUE(SFontData::BuildFontFile(tables, file));
    EXPECT_EQ(Tag("OTTO"), ReadU32(file, 0));
    ExpectConsistentLayout(file);

    // A similar tag must not switch the version. The same vector is passed again, so this also
    // shows that earlier content is replaced.
    ASSERT_TRUE(SFontData::BuildFontFile({{Tag("CFF2"), {9}}}, file));
    EXPECT_EQ(0x00010000u, ReadU32(file, 0));
}

TEST(SFontDataTest, TooManyTablesForTheHeaderGiveNothing)
{
    // Starts out non-empty, so that the check for an empty result proves a refusal clears the
    // output.
    std::vector<uint8_t> file = {1};
    EXPECT_FALSE(SFontData::BuildFontFile(std::vector<SFontDataTable>(0x10000), file));
    EXPECT_TRUE(file.empty());
    // The header counts tables in 16 bits, so 0xFFFF is the last count that fits and 0x10000 the
    // first that does not.
    EXPECT_TRUE(SFontData::BuildFontFile(std::vector<SFontDataTable>(0xFFFF), file));
}

TEST(SFontDataTest, NullFontGivesNothing)
{
    EXPECT_EQ(nullptr, SFontData::FontDataForCGFont(nullptr));
}

TEST(SFontDataTest, PlatformFontRefusesWhatIsNoFontFile)
{
    TTempDir dir;
    const std::string path = dir.Path() + "/not-a-font.ttf";
    // The unnamed stream closes at the end of this statement, so the text is on disk before the
    // font is opened.
    std::ofstream(path) << "plain text, no font";
    EXPECT_EQ(nullptr, SPlatformFont::CreateWithFile(path.c_str()));
    EXPECT_EQ(nullptr, SPlatformFont::CreateWithFile((dir.Path() + "/missing.ttf").c_str()));
    EXPECT_EQ(nullptr, SPlatformFont::CreateWithFile(nullptr));
}

// The system font rebuilt: FreeType's tables in FreeType's order, and a file FreeType opens again.
class SFontDataSystemFontTest : public testing::Test
{
protected:
    // A failed assertion here skips the test body but not TearDown, which is why the members start
    // as null and are checked there.
    void SetUp() override
    {
        ASSERT_EQ(0, FT_Init_FreeType(&m_library));
        ASSERT_EQ(0, FT_New_Face(m_library, PLATFORM_SYSTEM_FONT_PATH, 0, &m_face));
        m_font = SPlatformFont::CreateWithFile(PLATFORM_SYSTEM_FONT_PATH);
        ASSERT_NE(nullptr, m_font);
    }
    void TearDown() override
    {
        if (m_font != nullptr)
            m_font->Release();
        // The face has to go before its library, because FT_Done_FreeType destroys the faces that
        // are still open.
        if (m_face != nullptr)
            FT_Done_Face(m_face);
        FT_Done_FreeType(m_library);
    }

    FT_Library m_library = nullptr;
    FT_Face m_face = nullptr;
    SPlatformFont* m_font = nullptr;
};

TEST_F(SFontDataSystemFontTest, TablesComeInTheFontsOrderWithTheirBytes)
{
    const auto data = SFontData::FontDataForCGFont(m_font);
    ASSERT_NE(nullptr, data);
    // Building the data must leave the caller's single reference as it was, with nothing retained
    // or released on balance.
    EXPECT_EQ(1u, m_font->GetRetainCount());
    const std::vector<uint8_t>& file = *data;
    ASSERT_GE(file.size(), 12u);
    EXPECT_EQ(0x00010000u, ReadU32(file, 0));
    ExpectConsistentLayout(file);

    FT_ULong count = 0;
    // With a null tag pointer FreeType ignores the index and returns the number of tables through
    // the length argument.
    ASSERT_EQ(0, FT_Sfnt_Table_Info(m_face, 0, nullptr, &count));
    const std::vector<TDirectoryEntry> entries = ReadDirectory(file);
    ASSERT_EQ(count, entries.size());
    ASSERT_GT(count, 8u);
    for (FT_UInt i = 0; i < count; ++i)
    {
        FT_ULong tag = 0;
        FT_ULong length = 0;
        ASSERT_EQ(0, FT_Sfnt_Table_Info(m_face, i, &tag, &length));
        EXPECT_EQ(tag, entries[i].tag);
        // Must stop on a mismatch: the comparison below reads this many bytes from the rebuilt
        // file.
        ASSERT_EQ(length, entries[i].length);
        std::vector<uint8_t> bytes(length);
        ASSERT_EQ(0, FT_Load_Sfnt_Table(m_face, tag, 0, bytes.data(), &length));
        EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), file.begin() + entries[i].offset))
            << "table " << i;
    }
}

TEST_F(SFontDataSystemFontTest, RebuiltFileOpensWithTheSameGlyphs)
{
    const auto data = SFontData::FontDataForCGFont(m_font);
    ASSERT_NE(nullptr, data);
    FT_Face rebuilt = nullptr;
    // FreeType reads from this buffer without copying it, so data has to outlive the rebuilt face.
    ASSERT_EQ(0, FT_New_Memory_Face(m_library, data->data(), static_cast<FT_Long>(data->size()), 0,
                                    &rebuilt));
    EXPECT_EQ(m_face->num_glyphs, rebuilt->num_glyphs);
    EXPECT_STREQ(m_face->family_name, rebuilt->family_name);
    const FT_UInt glyph = FT_Get_Char_Index(rebuilt, 'A');
    // Index 0 means a missing glyph; without this check two fonts that both lack the letter would
    // pass as equal.
    EXPECT_NE(0u, glyph);
    EXPECT_EQ(FT_Get_Char_Index(m_face, 'A'), glyph);
    // A size must be set before a scaled glyph can be loaded; a width of 0 takes the height's
    // value.
    ASSERT_EQ(0, FT_Set_Pixel_Sizes(rebuilt, 0, 16));
    EXPECT_EQ(0, FT_Load_Glyph(rebuilt, glyph, FT_LOAD_DEFAULT));
    FT_Done_Face(rebuilt);
}
} // namespace SFontDataTestSupport
