/*
 * Checks the probe's four entry points by what they write: a loaded layout, name hashes, curve
 * samples and a glyph image. The first three print to a stream the test passes in, and the glyph
 * goes to a file in a temporary folder. Load output comes as tree, log and layout parts in that
 * order, which Section cuts apart so that each can be compared alone.
 */
#include "tools/TCeguiProbe.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "tests/engine/base/support/TTempDir.h"

namespace
{
// The part of the probe's load output from `from` up to `to` (or the end).
std::string Section(const std::string& text, const std::string& from, const std::string& to)
{
    // The result keeps `from` and leaves out `to`; without `from` in the text it is empty.
    const size_t begin = text.find(from);
    if (begin == std::string::npos)
        return std::string();
    // The search starts at `begin`, so an earlier `to` does not count, and a `to` that is not
    // found lets the part run to the end of the text.
    const size_t end = to.empty() ? std::string::npos : text.find(to, begin);
    return text.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
}

TEST(TCeguiProbeTest, LoadsTheTestSkinAndALayoutAtTheGivenScale)
{
    std::ostringstream out;
    ASSERT_TRUE(
        TCeguiProbeLoad(TOLVEK_UI_TEST_DATA "/ui", "Look.scheme", "Part.layout", 2.0f, out));
    const std::string text = out.str();
    // The values hang together: the area's bottom 960 is the top 800 plus the height 160, and the
    // label's height {1,0} is the whole of its parent's, hence 160 as well.
    EXPECT_EQ(Section(text, "tree:", "log:"),
              "tree:\n"
              "  Part (Look/Static)\n"
              "    UnifiedYPosition = {0,800}\n"
              "    UnifiedPosition = {{0,0},{0,800}}\n"
              "    LookNFeel = Look/Static\n"
              "    UnifiedAreaRect = {{0,0},{0,800},{1,0},{0,960}}\n"
              "    WindowRenderer = Falagard/Static\n"
              "    AbsoluteYPosition = 800\n"
              "    UnifiedHeight = {0,160}\n"
              "    AbsoluteHeight = 160\n"
              "    UnifiedWidth = {1,0}\n"
              "    UnifiedSize = {{1,0},{0,160}}\n"
              "    BackgroundEnabled = False\n"
              "    StaticFrameEnabled = False\n"
              "    Part/Label (Look/StaticText)\n"
              "      Text = Imported\n"
              "      LookNFeel = Look/StaticText\n"
              "      UnifiedAreaRect = {{0,0},{0,0},{1,0},{1,0}}\n"
              "      WindowRenderer = Falagard/StaticText\n"
              "      UnifiedHeight = {1,0}\n"
              "      AbsoluteHeight = 160\n"
              "      UnifiedWidth = {1,0}\n"
              "      UnifiedSize = {{1,0},{1,0}}\n"
              "      VertExtent = 31.0295\n"
              "      BackgroundEnabled = False\n"
              "      StaticFrameEnabled = False\n");
    // The written layout holds fewer properties than the tree: computed ones such as
    // AbsoluteHeight and UnifiedAreaRect do not appear. An empty `to` takes everything up to the
    // end of the output.
    EXPECT_EQ(Section(text, "layout:", ""),
              "layout:\n"
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "\n"
              "<GUILayout >\n"
              "    <Window Type=\"Look/Static\" Name=\"Part\" >\n"
              "        <Property Name=\"UnifiedYPosition\" Value=\"{0,800}\" />\n"
              "        <Property Name=\"UnifiedHeight\" Value=\"{0,160}\" />\n"
              "        <Property Name=\"UnifiedWidth\" Value=\"{1,0}\" />\n"
              // A static's frame and background start off, though they declare "True".
              "        <Property Name=\"BackgroundEnabled\" Value=\"False\" />\n"
              "        <Property Name=\"StaticFrameEnabled\" Value=\"False\" />\n"
              "        <Window Type=\"Look/StaticText\" Name=\"Part/Label\" >\n"
              "            <Property Name=\"Text\" Value=\"Imported\" />\n"
              "            <Property Name=\"UnifiedHeight\" Value=\"{1,0}\" />\n"
              "            <Property Name=\"UnifiedWidth\" Value=\"{1,0}\" />\n"
              "            <Property Name=\"BackgroundEnabled\" Value=\"False\" />\n"
              "            <Property Name=\"StaticFrameEnabled\" Value=\"False\" />\n"
              "        </Window>\n"
              "    </Window>\n"
              "</GUILayout>\n");
    // Every toolkit line carries the System's prefix.
    const std::string log = Section(text, "log:\n", "layout:");
    // Skips the five characters of "log:\n", so that the heading is not held to the prefix. rfind
    // with position 0 matches only at the start of a line.
    std::istringstream lines(log.substr(5));
    for (std::string line; std::getline(lines, line);)
        EXPECT_EQ(line.rfind("  Tolvek GameUI ", 0), 0u) << line;
}

TEST(TCeguiProbeTest, AMissingLayoutPrintsNoTreeAndItsFailure)
{
    std::ostringstream out;
    EXPECT_FALSE(
        TCeguiProbeLoad(TOLVEK_UI_TEST_DATA "/ui", "Look.scheme", "missing.layout", 1.0f, out));
    const std::string text = out.str();
    // A failed load still prints all three headings, with "(none)" standing in for the tree and
    // the layout.
    EXPECT_EQ(Section(text, "tree:", "log:"), "tree:\n  (none)\n");
    EXPECT_NE(Section(text, "log:", "layout:").find("missing.layout does not exist"),
              std::string::npos)
        << text;
    EXPECT_EQ(Section(text, "layout:", ""), "layout:\n(none)\n");
}

TEST(TCeguiProbeTest, HashesPrintUnsignedThenSigned)
{
    // Both numbers are the same 32 bits: from 2147483648 up, the signed one is the unsigned less
    // 4294967296, so 2381699101 gives -1913268195. A small hash such as 97 prints alike twice, and
    // the empty name hashes to 0.
    for (const auto& c : {std::pair<const char*, const char*>{"a", "97 97\n"},
                          {"Look/StaticImage", "2381699101 -1913268195\n"},
                          {"", "0 0\n"}})
    {
        std::ostringstream out;
        TCeguiProbeHash(c.first, out);
        EXPECT_EQ(out.str(), c.second) << c.first;
    }
}

TEST(TCeguiProbeTest, CurvesPrintEveryTypeAtEachStep)
{
    std::ostringstream out;
    TCeguiProbeCurves(2, out);
    const std::string text = out.str();
    // Two steps give three samples, at t = 0, 0.5 and 1; type 0 returns t itself.
    EXPECT_EQ(text.rfind("type,t,f\n0,0,0\n0,0.5,0.5\n0,1,1\n", 0), 0u) << text.substr(0, 80);
    // One heading line and three rows for each of 42 types make 127 line feeds, so a new curve
    // type changes this count.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1 + 42 * 3);
}

TEST(TCeguiProbeTest, AGlyphCellIsWrittenAsAnAlphaPgm)
{
    TTempDir dir;
    std::ostringstream err;
    // Needs the DejaVu Sans font installed at this path.
    ASSERT_TRUE(TCeguiProbeGlyph("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 16, 0, 'A',
                                 dir / "a.pgm", err))
        << err.str();
    std::ifstream in(dir / "a.pgm", std::ios::binary);
    // The extra parentheses around the first iterator keep the line from being parsed as a
    // function declaration.
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A binary PGM has one byte for each texel at a maximum of 255, so 32 * 32 = 1024 bytes must
    // follow these 13.
    const std::string header = "P5\n32 32\n255\n";
    ASSERT_EQ(bytes.rfind(header, 0), 0u);
    ASSERT_EQ(bytes.size(), header.size() + 32 * 32);
    // Rows of 32 bytes run from the top down, so the first 16 * 32 bytes are rows 0 to 15. The
    // cast below matters where char is signed: a texel of 200 would read as -56 and not count as
    // covered.
    const std::string alpha = bytes.substr(header.size());
    // Covered texels in the glyph's rows, none past its height.
    EXPECT_GT(std::count_if(alpha.begin(), alpha.begin() + 16 * 32,
                            [](char texel) { return static_cast<unsigned char>(texel) > 128; }),
              20);
    // Rows 24 to 31, 256 bytes, must be wholly zero.
    EXPECT_EQ(std::count(alpha.begin() + 24 * 32, alpha.end(), '\0'), 8 * 32);

    // The same font and size fail with 4 in place of 0, and so does a font file that does not
    // exist.
    EXPECT_FALSE(TCeguiProbeGlyph("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 16, 4, 'A',
                                  dir / "b.pgm", err));
    EXPECT_FALSE(TCeguiProbeGlyph(dir / "missing.ttf", 16, 0, 'A', dir / "c.pgm", err));
}
} // namespace
