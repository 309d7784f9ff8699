/*
 * Checks where formatted text lines land and how wide their blanks become. A formatter first
 * computes its offsets for an area in format, and draw or drawPolychrome then applies them to a
 * position. Two kinds of evidence are used: recording components append each draw to the fixture's
 * shared call list, and real text is compared, as a dump of quads, with the same text drawn
 * directly by the font. Because the list and the buffer gather output, tests clear the list or use
 * fresh buffers before they compare.
 */
#include "tests/ui/third/cegui/text/TTextFixture.h"
#include "ui/third/cegui/text/CentredRenderedString.h"
#include "ui/third/cegui/text/JustifiedRenderedString.h"
#include "ui/third/cegui/text/LeftAlignedRenderedString.h"
#include "ui/third/cegui/text/RenderedStringWordWrapper.h"
#include "ui/third/cegui/text/RightAlignedRenderedString.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// The line formatters over recording components in a 100-pixel area, and the word wrappers
// over DejaVu Sans text.
namespace
{
using CEGUI::FormattedRenderedString;
using CEGUI::RenderedString;
using CEGUI::Size;
using CEGUI::Vector2;

// The order matters: a test below uses the enumerator's number as an index into its expected
// positions.
enum class Kind
{
    Left,
    Right,
    Centred,
    Justified
};

class FormattedRenderedStringTest : public TTextFixture
{
protected:
    // Callers declare the string before the formatter, so the string outlives it.
    static std::unique_ptr<FormattedRenderedString> Make(Kind kind, const RenderedString& rs)
    {
        switch (kind)
        {
        case Kind::Left:
            return std::make_unique<CEGUI::LeftAlignedRenderedString>(rs);
        case Kind::Right:
            return std::make_unique<CEGUI::RightAlignedRenderedString>(rs);
        case Kind::Centred:
            return std::make_unique<CEGUI::CentredRenderedString>(rs);
        case Kind::Justified:
            return std::make_unique<CEGUI::JustifiedRenderedString>(rs);
        }
        // Reached only by a value outside the enumeration; it gives the function a result on that
        // path too.
        return nullptr;
    }

    /// Line 0: "a" (40 x 10, 2 blanks); line 1: "b" (130 x 20, 1 blank) and "c" (10 x 5, no
    /// blank); line 2: "d" (60 x 8, no blank).
    RenderedString ThreeLines()
    {
        // The components share one call list, so a draw of this string appends a, b, c and d in
        // that order.
        RenderedString rs;
        rs.appendComponent(TRecordingComponent("a", 40, 10, 2, calls));
        rs.appendLineBreak();
        rs.appendComponent(TRecordingComponent("b", 30, 20, 1, calls));
        rs.appendComponent(TRecordingComponent("c", 10, 5, 0, calls));
        rs.appendLineBreak();
        rs.appendComponent(TRecordingComponent("d", 60, 8, 0, calls));
        return rs;
    }

    const CEGUI::ColourRect white{CEGUI::colour(0xFFFFFFFF)};
    // Three different colours, so that a swapped pair would show in the comparison.
    const CEGUI::colour top{0xFFFF0000}, centre{0xFF00FF00}, bottom{0xFF0000FF};
};

TEST_F(FormattedRenderedStringTest, LinesArePlacedByTheirFormatter)
{
    // Lines 40, 40 and 60 wide in a 100-pixel area, drawn at (5, 7).
    struct Case
    {
        Kind kind;
        float x[4]; // a, b, c, d
        float spaceExtra[3];
    };
    // The expected x is the draw position plus the line's offset. Right: 5 + (100 - 40) = 65, "c"
    // follows 30 further at 95, and the last line starts at 5 + (100 - 60) = 45. Centred takes
    // half of each gap: 5 + 30 = 35 and 5 + 20 = 25.
    const Case cases[] = {
        {Kind::Left, {5, 5, 35, 5}, {0, 0, 0}},
        {Kind::Right, {65, 65, 95, 45}, {0, 0, 0}},
        {Kind::Centred, {35, 35, 65, 25}, {0, 0, 0}},
        // (100 - 40) / 2 blanks; (100 - 40) / 1 blank; no blank.
        {Kind::Justified, {5, 5, 35, 5}, {30, 60, 0}},
    };
    for (const Case& c : cases)
    {
        const RenderedString rs = ThreeLines();
        auto formatter = Make(c.kind, rs);
        formatter->format(Size(100, 50));
        // Clears whatever format may have recorded, so the list holds draws alone.
        calls.clear();
        formatter->draw(buffer, Vector2(5, 7), nullptr, nullptr, 0x0101, 2.0f);
        formatter->drawPolychrome(buffer, Vector2(5, 7), top, centre, bottom, nullptr, 0x0101,
                                  2.0f);
        // Four components, drawn once plainly and once with three colours.
        ASSERT_EQ(calls.size(), 8u);
        // Each line starts below the previous one's height: 7, then 7 + 10 = 17, then 17 + 20 =
        // 37. Both parts of the middle line share 17.
        const float y[4] = {7, 17, 17, 37};
        // Maps each component to its line, since the extra per blank is a value of the line: "b"
        // and "c" both use entry 1.
        const size_t line[4] = {0, 1, 1, 2};
        for (size_t i = 0; i < 8; ++i)
        {
            const size_t part = i % 4;
            // The three-colour draw lays the lines out exactly as the plain draw.
            EXPECT_EQ(calls[i].polychrome, i >= 4);
            EXPECT_EQ(calls[i].x, c.x[part]) << static_cast<int>(c.kind) << " part " << part;
            EXPECT_EQ(calls[i].y, y[part]) << part;
            EXPECT_EQ(calls[i].spaceExtra, c.spaceExtra[line[part]]) << part;
            EXPECT_EQ(calls[i].decorations, 0x0101u);
            EXPECT_EQ(calls[i].drawScale, 2.0f);
        }
        EXPECT_EQ(formatter->getFormattedLineCount(), 3u);
        // The widest line as measured, 60. It holds for the justified case as well, so the width
        // added to the blanks is not counted.
        EXPECT_EQ(formatter->getHorizontalExtent(), 60.0f);
        // The sum of the line heights: 10 + 20 + 8.
        EXPECT_EQ(formatter->getVerticalExtent(), 38.0f);
    }
}

TEST_F(FormattedRenderedStringTest, WiderLinesStartLeftOfThePositionAndAreNotJustified)
{
    RenderedString rs;
    rs.appendComponent(TRecordingComponent("wide", 130, 10, 3, calls));
    // Left is not run, so the first entry of the expected positions only keeps the indexes in
    // step.
    for (Kind kind : {Kind::Right, Kind::Centred, Kind::Justified})
    {
        auto formatter = Make(kind, rs);
        formatter->format(Size(100, 50));
        calls.clear();
        formatter->draw(buffer, Vector2(0, 0), nullptr, nullptr, 0, 1);
        ASSERT_EQ(calls.size(), 1u);
        // The offsets turn negative: 100 - 130 = -30 for right and half of that for centred.
        // Justified stays at 0, and its three blanks are not squeezed to make the line fit.
        const float x[] = {0, -30, -15, 0};
        EXPECT_EQ(calls[0].x, x[static_cast<int>(kind)]);
        EXPECT_EQ(calls[0].spaceExtra, 0.0f);
    }
}

TEST_F(FormattedRenderedStringTest, JustifiedTextOfDejaVuSpreadsItsBlanks)
{
    // "a b c" in an area 10 pixels wider: two blanks, 5 extra pixels each.
    RenderedString rs;
    rs.appendComponent(Text("a b c"));
    const float width = Extent("a b c");
    CEGUI::JustifiedRenderedString justified(rs);
    // 10 spare pixels over two blanks give the 5 passed as the last argument of the direct draw
    // below.
    justified.format(Size(width + 10, 50));
    justified.draw(buffer, Vector2(3, 4), nullptr, nullptr, 0, 1);
    FakeGeometryBuffer expected("expected", nullptr);
    sans->drawText(expected, "a b c", Vector2(3, 4), nullptr, white, SIZE, 0, 1.0f, 5.0f);
    // Two empty dumps would compare equal, so make sure that something was drawn.
    ASSERT_FALSE(buffer.Quads().empty());
    EXPECT_EQ(Dump(buffer), Dump(expected));

    FakeGeometryBuffer polychrome("polychrome", nullptr);
    FakeGeometryBuffer expectedPolychrome("expectedPolychrome", nullptr);
    justified.drawPolychrome(polychrome, Vector2(3, 4), top, centre, bottom, nullptr, 0, 1);
    // The argument order differs from drawText: scale and extra per blank come before the font
    // size and decorations here, and after them there.
    sans->drawTextPolychrome(expectedPolychrome, "a b c", Vector2(3, 4), nullptr, top, centre,
                             bottom, 1.0f, 5.0f, SIZE, 0);
    EXPECT_EQ(Dump(polychrome), Dump(expectedPolychrome));
}

TEST_F(FormattedRenderedStringTest, UsedBytesAddTheString)
{
    const RenderedString rs = ThreeLines();
    CEGUI::LeftAlignedRenderedString left(rs);
    // The formatter reports the string's bytes plus 16; no format call has been made at this
    // point.
    EXPECT_EQ(left.GetUsedBytes(), 16 + rs.GetUsedBytes());
}

// ---- Word wrapping -----------------------------------------------------------------------

TEST_F(FormattedRenderedStringTest, WrapperSplitsAtTheAreaWidth)
{
    RenderedString rs;
    rs.appendComponent(Text("aaa bbb ccc"));
    // Exactly as wide as the first two words with their blank, so a line that fits with nothing to
    // spare must stay whole.
    const float width = Extent("aaa") + Extent(" bbb");
    CEGUI::RenderedStringWordWrapper<CEGUI::LeftAlignedRenderedString> wrapper(rs);
    wrapper.format(Size(width, 100));
    EXPECT_EQ(wrapper.getFormattedLineCount(), 2u);
    EXPECT_EQ(wrapper.getVerticalExtent(), 2 * Height());
    // The wider of the two pieces; the blank at the break adds nothing to it.
    EXPECT_EQ(wrapper.getHorizontalExtent(), Extent("aaa bbb"));

    // Drawn: "aaa bbb" on top, "ccc" (its blank dropped) one line lower.
    wrapper.draw(buffer, Vector2(2, 3), nullptr, nullptr, 0, 1);
    FakeGeometryBuffer expected("expected", nullptr);
    sans->drawText(expected, "aaa bbb", Vector2(2, 3), nullptr, white, SIZE, 0);
    // No leading blank: "ccc" starts at the same x as the first line.
    sans->drawText(expected, "ccc", Vector2(2, 3 + Height()), nullptr, white, SIZE, 0);
    EXPECT_EQ(Dump(buffer), Dump(expected));

    FakeGeometryBuffer polychrome("polychrome", nullptr);
    FakeGeometryBuffer expectedPolychrome("expectedPolychrome", nullptr);
    wrapper.drawPolychrome(polychrome, Vector2(2, 3), top, centre, bottom, nullptr, 0, 1);
    sans->drawTextPolychrome(expectedPolychrome, "aaa bbb", Vector2(2, 3), nullptr, top, centre,
                             bottom, 1, 0, SIZE, 0);
    sans->drawTextPolychrome(expectedPolychrome, "ccc", Vector2(2, 3 + Height()), nullptr, top,
                             centre, bottom, 1, 0, SIZE, 0);
    EXPECT_EQ(Dump(polychrome), Dump(expectedPolychrome));
}

TEST_F(FormattedRenderedStringTest, WrapperKeepsShortLinesAndCarriesEarlierOnes)
{
    RenderedString rs;
    rs.appendComponent(Text("x"));
    rs.appendLineBreak();
    rs.appendComponent(Text("aaa bbb"));
    CEGUI::RenderedStringWordWrapper<CEGUI::LeftAlignedRenderedString> wrapper(rs);
    wrapper.format(Size(1000, 100));
    // The count is of pieces, not of lines: this string has two lines but stays in one piece, and
    // the height still covers both.
    EXPECT_EQ(wrapper.getFormattedLineCount(), 1u) << "nothing to wrap: one piece";
    EXPECT_EQ(wrapper.getVerticalExtent(), 2 * Height());
    // The split of the second line takes the first line into the first piece.
    wrapper.format(Size(Extent("aaa") + 1, 100));
    // "x" and "aaa" form the first piece and "bbb" the second: two pieces, three lines high.
    // Formatting again replaces the earlier result, otherwise the count would be 3.
    EXPECT_EQ(wrapper.getFormattedLineCount(), 2u);
    EXPECT_EQ(wrapper.getVerticalExtent(), 3 * Height());

    const RenderedString empty;
    CEGUI::RenderedStringWordWrapper<CEGUI::LeftAlignedRenderedString> emptyWrapper(empty);
    emptyWrapper.format(Size(50, 50));
    // An empty string still yields one piece, with no width and no height.
    EXPECT_EQ(emptyWrapper.getFormattedLineCount(), 1u);
    EXPECT_EQ(emptyWrapper.getHorizontalExtent(), 0.0f);
    EXPECT_EQ(emptyWrapper.getVerticalExtent(), 0.0f);
}

TEST_F(FormattedRenderedStringTest, JustifiedWrapperLeavesItsLastPieceLeftAligned)
{
    RenderedString rs;
    rs.appendComponent(Text("aa bb cc dd"));
    // One pixel more than the first two words need, so the break falls before "cc".
    const float width = Extent("aa") + Extent(" bb") + 1;
    // A precondition of the test: if the rest did not fit on one line, there would be a third
    // piece and the last one would be another.
    ASSERT_LT(Extent("cc dd"), width);
    CEGUI::RenderedStringWordWrapper<CEGUI::JustifiedRenderedString> wrapper(rs);
    wrapper.format(Size(width, 100));
    ASSERT_EQ(wrapper.getFormattedLineCount(), 2u);
    wrapper.draw(buffer, Vector2(0, 0), nullptr, nullptr, 0, 1);
    FakeGeometryBuffer expected("expected", nullptr);
    // "aa bb" has a single blank, which takes the whole remaining width.
    sans->drawText(expected, "aa bb", Vector2(0, 0), nullptr, white, SIZE, 0, 1.0f,
                   width - Extent("aa bb"));
    // Drawn without extra width, although the wrapper's formatter is the justified one.
    sans->drawText(expected, "cc dd", Vector2(0, Height()), nullptr, white, SIZE, 0);
    EXPECT_EQ(Dump(buffer), Dump(expected));
}

TEST_F(FormattedRenderedStringTest, WrapperEndsForAnyAreaWidth)
{
    // Widths at which nothing fits. Wrapping must still take something off the string at each
    // split, or format would never return.
    for (float width : {0.0f, -5.0f, 1.0f})
    {
        RenderedString rs;
        // The double and trailing blanks make splits that could leave nothing but blanks behind.
        rs.appendComponent(Text("ab  cd   "));
        CEGUI::RenderedStringTextComponent padded = Text("");
        // No characters, but 3 pixels wide through its left padding: a component that cannot fit
        // and has no text to cut.
        padded.setPadding(CEGUI::Rect(3, 0, 0, 0));
        rs.appendComponent(padded);
        rs.appendComponent(CEGUI::RenderedStringImageComponent(gold));
        CEGUI::RenderedStringWordWrapper<CEGUI::CentredRenderedString> wrapper(rs);
        wrapper.format(Size(width, 100));
        // Every character, the padding and the image end up in pieces of their own.
        EXPECT_GE(wrapper.getFormattedLineCount(), 6u) << width;
        // The nine characters, the padded component and the image are 11 items, so 12 bounds the
        // count from above however the blanks are dealt with; a wrapper that added empty pieces
        // would exceed it.
        EXPECT_LE(wrapper.getFormattedLineCount(), 12u) << width;
        // The output is not compared; drawing has to cope with such tiny pieces.
        wrapper.draw(buffer, Vector2(0, 0), nullptr, nullptr, 0, 1);
    }
}

TEST_F(FormattedRenderedStringTest, FormattersDrawNothingExtraBeforeFormat)
{
    // Drawn before any format: offsets and extras count as 0 rather than being read past.
    const RenderedString rs = ThreeLines();
    for (Kind kind : {Kind::Right, Kind::Centred, Kind::Justified})
    {
        calls.clear();
        auto formatter = Make(kind, rs);
        // No format call comes first, on purpose: the offsets have not been computed yet.
        formatter->draw(buffer, Vector2(1, 1), nullptr, nullptr, 0, 1);
        ASSERT_EQ(calls.size(), 4u);
        // The draw position itself, so the offset counted as 0.
        EXPECT_EQ(calls[0].x, 1.0f);
        EXPECT_EQ(calls[0].spaceExtra, 0.0f);
    }
}
} // namespace
