/*
 * Checks how rendered strings break into lines, measure themselves, draw and split, and how their
 * text, image and window components do the same on their own. Results are compared with exact
 * values: sizes, the description of lines and components, or the messages logged on the way.
 * Drawing is checked in two ways: recording components add a record to the shared `calls`, while
 * real text and images draw into a fake geometry buffer whose dump must equal that of a direct
 * font or image draw at a hand-worked position. A split changes the object it is called on and
 * hands over the front part, so the tests compare both halves.
 */
#include "tests/ui/third/cegui/text/TTextFixture.h"
#include "ui/third/cegui/window/Window.h"
#include "ui/third/cegui/window/WindowManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Rendered strings and their components, with DejaVu Sans at size 16 and recording components.
namespace
{
using CEGUI::ColourRect;
using CEGUI::Rect;
using CEGUI::RenderedString;
using CEGUI::RenderedStringImageComponent;
using CEGUI::RenderedStringTextComponent;
using CEGUI::Size;
using CEGUI::String;
using CEGUI::Vector2;

class RenderedStringTest : public TTextFixture
{
protected:
    // The component reports to the fixture's `calls`, and so do the copies that a string keeps of
    // it. Tests can therefore read what was drawn although they never hold the drawn components
    // themselves.
    TRecordingComponent Block(const char* name, float width, float height, size_t spaces = 0)
    {
        return TRecordingComponent(name, width, height, spaces, calls);
    }

    // Puts the parts on one line, since no break is added. Pointers are taken because the parts
    // may be of different component classes, which a list of values could not hold. The string
    // clones what it is given, so the parts need not outlive it.
    static RenderedString Line(std::initializer_list<const CEGUI::RenderedStringComponent*> parts)
    {
        RenderedString rs;
        for (const auto* part : parts)
            rs.appendComponent(*part);
        return rs;
    }
};

// ---- Lines and sizes ---------------------------------------------------------------------

TEST_F(RenderedStringTest, LinesFollowBreaksAndClearing)
{
    RenderedString rs;
    EXPECT_EQ(rs.getLineCount(), 1u) << "a new string has one empty line";
    EXPECT_EQ(rs.getPixelSize(0), Size(0, 0));
    rs.appendComponent(Text("a"));
    rs.appendLineBreak();
    rs.appendComponent(Text("b"));
    rs.appendComponent(Text("c"));
    EXPECT_EQ(Describe(rs), "a/b|c");
    EXPECT_EQ(rs.getLine(1), (std::pair<size_t, size_t>(1, 2)));

    // The copy is taken before the clearing on purpose: had it shared components with `rs`, its
    // description below would be damaged by that clearing.
    const RenderedString copy(rs);
    rs.clearComponents();
    EXPECT_EQ(rs.getLineCount(), 0u) << "cleared: not even an empty line";
    EXPECT_EQ(Describe(copy), "a/b|c") << "a copy owns clones of the components";
    rs.appendComponent(Text("d"));
    EXPECT_EQ(Describe(rs), "d") << "a cleared string starts a line for its next component";
    RenderedString assigned;
    assigned = copy;
    EXPECT_EQ(Describe(assigned), "a/b|c");
}

TEST_F(RenderedStringTest, LineSizeAddsWidthsAndTakesTheTallestHeight)
{
    const TRecordingComponent a = Block("a", 10, 5, 2);
    const TRecordingComponent b = Block("b", 7, 12, 1);
    // Width is 10 + 7 = 17, height the larger of 5 and 12, and the blanks add up to 2 + 1 = 3.
    const RenderedString rs = Line({&a, &b});
    EXPECT_EQ(rs.getPixelSize(0), Size(17, 12));
    EXPECT_EQ(rs.getSpaceCount(0), 3u);

    // Only the code point 32 counts as a blank.
    const RenderedStringTextComponent text = Text("a b\tc\u00a0d  e");
    // One blank after "a" and two after "d" make 3; the tab and the no-break space are left out.
    EXPECT_EQ(text.getSpaceCount(), 3u);
}

TEST_F(RenderedStringTest, InvalidLinesAreLoggedAndAnsweredNeutrally)
{
    const TRecordingComponent a = Block("a", 10, 5, 2);
    RenderedString rs = Line({&a});
    RenderedString left = Line({&a});
    rs.draw(5, buffer, Vector2(0, 0), nullptr, nullptr, 0, 0, 1);
    rs.drawPolychrome(1, buffer, Vector2(0, 0), CEGUI::colour(), CEGUI::colour(), CEGUI::colour(),
                      nullptr, 0, 0, 1);
    EXPECT_EQ(rs.getPixelSize(5), Size(0, 0));
    EXPECT_EQ(rs.getSpaceCount(5), 0u);
    rs.split(5, 10, left);
    EXPECT_TRUE(calls.empty()) << "nothing drawn";
    EXPECT_EQ(rs.getComponentCount(), 1u) << "nothing split";
    EXPECT_EQ(left.getComponentCount(), 1u);
    EXPECT_EQ(log->Messages(),
              (std::vector<std::string>{
                  "RenderedString::draw: line number specified is invalid.",
                  "RenderedString::draw: line number specified is invalid.",
                  "RenderedString::getPixelSize: line number specified is invalid.",
                  "RenderedString::getSpaceCount: line number specified is invalid.",
                  "RenderedString::split: line number specified is invalid."}));
}

TEST_F(RenderedStringTest, LineDrawPlacesComponentsSideBySide)
{
    const TRecordingComponent a = Block("a", 10, 5);
    const TRecordingComponent b = Block("b", 7, 12);
    RenderedString rs = Line({&a, &b});
    rs.appendLineBreak();
    rs.appendComponent(Block("c", 3, 4));
    rs.draw(0, buffer, Vector2(100, 50), nullptr, nullptr, 2.5f, 0x0101, 2.0f);
    rs.drawPolychrome(1, buffer, Vector2(1, 2), CEGUI::colour(), CEGUI::colour(), CEGUI::colour(),
                      nullptr, 1.5f, 0x0001, 0.5f);
    // This must stop the test when it fails, as the loop below indexes `calls` up to 2.
    ASSERT_EQ(calls.size(), 3u);
    const TDrawCall expected[] = {{"a", false, 100, 50, 12, 2.5f, 0x0101, 2.0f},
                                  {"b", false, 110, 50, 12, 2.5f, 0x0101, 2.0f},
                                  {"c", true, 1, 2, 4, 1.5f, 0x0001, 0.5f}};
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(calls[i].name, expected[i].name);
        EXPECT_EQ(calls[i].polychrome, expected[i].polychrome);
        EXPECT_EQ(calls[i].x, expected[i].x) << i;
        EXPECT_EQ(calls[i].y, expected[i].y) << i;
        EXPECT_EQ(calls[i].verticalSpace, expected[i].verticalSpace) << i;
        EXPECT_EQ(calls[i].spaceExtra, expected[i].spaceExtra) << i;
        EXPECT_EQ(calls[i].decorations, expected[i].decorations) << i;
        EXPECT_EQ(calls[i].drawScale, expected[i].drawScale) << i;
    }
}

// ---- Text components ---------------------------------------------------------------------

TEST_F(RenderedStringTest, TextSizeIsTheFontsExtentAndHeightPlusPadding)
{
    RenderedStringTextComponent text = Text("Hello");
    EXPECT_EQ(text.getPixelSize(), Size(Extent("Hello"), Height()));
    // The padding's order is left, top, right, bottom: 1 + 3 = 4 is added to the width and 2 + 4 =
    // 6 to the height.
    text.setPadding(Rect(1, 2, 3, 4));
    EXPECT_EQ(text.getPixelSize(), Size(Extent("Hello") + 4, Height() + 6));
    text.setFontSize(30);
    EXPECT_EQ(text.getPixelSize().d_height, sans->getFontHeight(30, 0) + 6);

    // Without its own font the System's default font measures it; with neither, the padding.
    RenderedStringTextComponent fontless(String("Hello"), nullptr, SIZE, 0);
    EXPECT_EQ(fontless.getPixelSize(), Size(Extent("Hello"), Height()));
    // From here neither font exists. Measuring and drawing then pass without a message, and only
    // the split logs one, so the expected log holds a single entry.
    CEGUI::System::getSingleton().setDefaultFont(nullptr);
    fontless.setPadding(Rect(1, 2, 3, 4));
    EXPECT_EQ(fontless.getPixelSize(), Size(4, 6));
    fontless.draw(buffer, Vector2(0, 0), nullptr, nullptr, 20, 0, 0, 1);
    EXPECT_TRUE(buffer.Quads().empty());
    EXPECT_EQ(fontless.split(10, true), nullptr);
    EXPECT_EQ(log->Messages(), (std::vector<std::string>{
                                   "RenderedStringTextComponent::split: unable to split with no "
                                   "font set."}));
}

TEST_F(RenderedStringTest, TextIsPlacedInItsLineByItsVerticalFormatting)
{
    const float line = 40;
    // The padding belongs to the height that is aligned. In the stretched case it also lowers the
    // scale, which is the line height over the padded height, while the padding itself stays
    // unscaled.
    const float own = Height() + 2; // top padding 2
    struct Case
    {
        CEGUI::VerticalFormatting formatting;
        float yOffset;
        float yScale;
    };
    const Case cases[] = {
        {CEGUI::VF_TOP_ALIGNED, 0, 1},
        {CEGUI::VF_CENTRE_ALIGNED, (line - own) / 2, 1},
        {CEGUI::VF_BOTTOM_ALIGNED, line - own, 1},
        {CEGUI::VF_STRETCHED, 0, line / own},
    };
    const ColourRect red(CEGUI::colour(0xFFFF0000));
    const ColourRect half(CEGUI::colour(0x80FFFFFF));
    for (const Case& c : cases)
    {
        RenderedStringTextComponent text = Text("Ag");
        text.setPadding(Rect(3, 2, 0, 0));
        text.setColours(red);
        text.setVerticalFormatting(c.formatting);
        FakeGeometryBuffer drawn("drawn", nullptr);
        FakeGeometryBuffer expected("expected", nullptr);
        const Rect clip(0, 0, 500, 500);
        text.draw(drawn, Vector2(10, 20), &half, &clip, line, 1.5f, 0x0100, 2.0f);
        // The left padding gives x = 10 + 3 = 13 and the top padding y = 20 + 2 = 22, before the
        // offset of the case. The component's colours are multiplied by the modulating ones. Note
        // the argument order: the font takes the draw scale 2.0 before the blank's extra width
        // 1.5, the component the other way round.
        sans->drawText(expected, "Ag", Vector2(13, 22 + c.yOffset), &clip, red * half, SIZE, 0,
                       2.0f, 1.5f, 1.0f, c.yScale, 0x0100);
        // Two empty dumps would be equal, so the comparison only means something once quads were
        // drawn.
        ASSERT_FALSE(drawn.Quads().empty());
        EXPECT_EQ(Dump(drawn), Dump(expected)) << c.formatting;
    }
    EXPECT_TRUE(log->Messages().empty());
}

TEST_F(RenderedStringTest, UnknownVerticalFormattingDrawsNothing)
{
    RenderedStringTextComponent text = Text("Ag");
    text.setVerticalFormatting(static_cast<CEGUI::VerticalFormatting>(7));
    RenderedStringImageComponent image(gold);
    image.setVerticalFormatting(static_cast<CEGUI::VerticalFormatting>(7));
    text.draw(buffer, Vector2(0, 0), nullptr, nullptr, 20, 0, 0, 1);
    // The polychrome draw logs under the name `draw` as well, hence the repeated text message in
    // the expected list.
    text.drawPolychrome(buffer, Vector2(0, 0), CEGUI::colour(), CEGUI::colour(), CEGUI::colour(),
                        nullptr, 20, 0, 0, 1);
    image.draw(buffer, Vector2(0, 0), nullptr, nullptr, 20, 0, 0, 1);
    EXPECT_TRUE(buffer.Quads().empty());
    EXPECT_EQ(log->Messages(),
              (std::vector<std::string>{
                  "RenderedStringTextComponent::draw: unknown VerticalFormatting option "
                  "specified.",
                  "RenderedStringTextComponent::draw: unknown VerticalFormatting option "
                  "specified.",
                  "RenderedStringImageComponent::draw: unknown VerticalFormatting option "
                  "specified."}));
}

TEST_F(RenderedStringTest, PolychromeTextIgnoresTheComponentsColours)
{
    RenderedStringTextComponent text = Text("Ag");
    text.setColours(ColourRect(CEGUI::colour(0xFF00FF00)));
    text.setPadding(Rect(1, 1, 0, 0));
    const CEGUI::colour top(0xFFFF0000), centre(0xFF00FF00), bottom(0xFF0000FF);
    FakeGeometryBuffer expected("expected", nullptr);
    text.drawPolychrome(buffer, Vector2(5, 5), top, centre, bottom, nullptr, 30, 2.0f, 0x0001,
                        1.0f);
    // No formatting was set, yet the expected text sits at the bottom of the 30 high line: the top
    // is 5 + 1 for the padding, plus what 30 leaves over the padded height.
    sans->drawTextPolychrome(expected, "Ag", Vector2(6, 6 + 30 - (Height() + 1)), nullptr, top,
                             centre, bottom, 1.0f, 2.0f, SIZE, 0, 0x0001);
    ASSERT_FALSE(buffer.Quads().empty());
    EXPECT_EQ(Dump(buffer), Dump(expected));
}

// ---- Splitting text ------------------------------------------------------------------------

TEST_F(RenderedStringTest, TextSplitsAtWholeTokens)
{
    struct Case
    {
        const char* text;
        float splitPoint;
        bool first;
        const char* left;
        const char* rest;
    };
    // The sum of two token widths, with the blank counted to the word after it. A split point of
    // exactly this width still takes both tokens, so the limit is inclusive.
    const float aaaBbb = Extent("aaa") + Extent(" bbb");
    const Case cases[] = {
        {"aaa bbb ccc", aaaBbb, true, "aaa bbb", "ccc"},
        {"aaa bbb ccc", aaaBbb + 1, false, "aaa bbb", "ccc"},
        {"aaa bbb ccc", Extent("aaa"), true, "aaa", "bbb ccc"},
        {"aaa bbb", 1000, true, "aaa bbb", ""},
        {"aaa   ", Extent("aaa"), true, "aaa", "   "},
        // Not even the first token fits: cut inside it only at the start of a line.
        {"aaaaaaaaaa bb", Extent("aaaaa") + 1, true, "aaaaa", "aaaaa bb"},
        {"aaaaaaaaaa bb", Extent("aaaaa") + 1, false, "", "aaaaaaaaaa bb"},
        {" aaaa", Extent("a"), false, "", "aaaa"},
        // At least one character goes, whatever the width.
        {"aaaa", 0, true, "a", "aaa"},
        {"aaaa", -5, true, "a", "aaa"},
        {"   ", 0, true, " ", "  "},
    };
    for (const Case& c : cases)
    {
        RenderedStringTextComponent text = Text(c.text);
        // The padding must not count against the split point: at exactly the width of "aaa", a
        // counted left padding of 1 would no longer let the word fit whole.
        text.setPadding(Rect(1, 2, 0, 0));
        // `split` returns a new component that the caller owns, and shortens `text` to the rest.
        // Blanks at the cut are dropped from the rest unless nothing but blanks remains, as in
        // "aaa   ".
        std::unique_ptr<CEGUI::RenderedStringComponent> left(text.split(c.splitPoint, c.first));
        ASSERT_NE(left, nullptr) << c.text;
        EXPECT_EQ(DescribeComponent(*left), c.left) << c.text << " at " << c.splitPoint;
        EXPECT_EQ(DescribeComponent(text), c.rest) << c.text << " at " << c.splitPoint;
        EXPECT_EQ(left->getPadding(), Rect(1, 2, 0, 0));
    }
    RenderedStringTextComponent empty = Text("");
    EXPECT_EQ(empty.split(10, true), nullptr) << "nothing left to give";
}

TEST_F(RenderedStringTest, LineSplitMovesWhatFitsIntoTheLeftString)
{
    const RenderedStringTextComponent aaaBbbCcc = Text("aaa bbb ccc");
    const RenderedStringTextComponent x = Text("x");
    const RenderedStringImageComponent image(gold); // 20 x 10
    struct Case
    {
        std::vector<const CEGUI::RenderedStringComponent*> parts;
        bool breakFirst;
        float splitPoint;
        const char* left;
        const char* rest;
    };
    const float fit = Extent("aaa") + Extent(" bbb");
    const Case cases[] = {
        {{&aaaBbbCcc}, false, fit, "aaa bbb", "ccc"},
        // Earlier lines go along.
        {{&x, &aaaBbbCcc}, true, fit, "x/aaa bbb", "ccc"},
        // The line fits: it moves whole.
        {{&x, &image}, false, 1000, "x|<img 20 x 10>", ""},
        // An image cannot be split: at least as wide as the split point, it gets its own line.
        {{&image, &x}, false, 15, "/<img 20 x 10>", "x"},
        {{&x, &image}, false, Extent("x") + 5, "x/<img 20 x 10>", ""},
        {{&x, &image}, false, 25, "x", "<img 20 x 10>"},
        // A later text component that does not fit leaves an empty part behind.
        {{&x, &aaaBbbCcc}, false, Extent("x") + 2, "x|", "aaa bbb ccc"},
    };
    for (const Case& c : cases)
    {
        RenderedString rs;
        for (size_t i = 0; i < c.parts.size(); ++i)
        {
            if (c.breakFirst && i == 1)
                rs.appendLineBreak();
            rs.appendComponent(*c.parts[i]);
        }
        RenderedString left;
        // The old content must be gone after the split: the left string is replaced, not added to.
        left.appendComponent(Text("old"));
        const size_t line = c.breakFirst ? 1 : 0;
        rs.split(line, c.splitPoint, left);
        EXPECT_EQ(Describe(left), c.left) << Describe(rs) << " at " << c.splitPoint;
        EXPECT_EQ(Describe(rs), c.rest) << c.left;
    }
    EXPECT_TRUE(log->Messages().empty()) << "an unsplittable component is not asked to split";
}

TEST_F(RenderedStringTest, FirstComponentThatGivesNothingMovesWhole)
{
    // Padding without text is wider than the split point but has nothing to cut.
    RenderedStringTextComponent padded = Text("");
    padded.setPadding(Rect(30, 0, 0, 0));
    RenderedString rs;
    rs.appendComponent(padded);
    rs.appendComponent(Text("x"));
    RenderedString left;
    // The text component is 30 wide, over the split point of 10, but its own split gives null. It
    // has to move whole, or a caller that splits until the line fits would repeat the same split
    // forever.
    rs.split(0, 10, left);
    // The count is checked because an empty text shows nothing in a description.
    EXPECT_EQ(left.getComponentCount(), 1u);
    EXPECT_EQ(Describe(rs), "x");
}

// ---- Images and windows -------------------------------------------------------------------

TEST_F(RenderedStringTest, ImagesTakeTheirNaturalOrExplicitSize)
{
    RenderedStringImageComponent image(gold);
    EXPECT_EQ(image.getPixelSize(), Size(20, 10));
    // A zero in the explicit size keeps the natural extent of that dimension: the width stays 20
    // while the height becomes 16.
    image.setSize(Size(0, 16));
    EXPECT_EQ(image.getPixelSize(), Size(20, 16));
    image.setPadding(Rect(1, 2, 3, 4));
    EXPECT_EQ(image.getPixelSize(), Size(24, 22));
    EXPECT_EQ(RenderedStringImageComponent(nullptr).getPixelSize(), Size(0, 0));
    EXPECT_FALSE(image.canSplit());
    EXPECT_EQ(image.split(5, true), nullptr);
    EXPECT_EQ(image.getSpaceCount(), 0u);
}

TEST_F(RenderedStringTest, ImagesArePlacedInTheirLineLikeText)
{
    const float line = 30;
    struct Case
    {
        CEGUI::VerticalFormatting formatting;
        Rect dest;
    };
    // 20 x 10 with padding left 1, top 2, bottom 3: 15 high in its line.
    const Case cases[] = {
        {CEGUI::VF_TOP_ALIGNED, Rect(11, 22, 31, 32)},
        {CEGUI::VF_CENTRE_ALIGNED, Rect(11, 29.5f, 31, 39.5f)},
        {CEGUI::VF_BOTTOM_ALIGNED, Rect(11, 37, 31, 47)},
        {CEGUI::VF_STRETCHED, Rect(11, 22, 31, 42)}, // only the height is scaled (x2)
    };
    const ColourRect blue(CEGUI::colour(0xFF0000FF));
    const ColourRect half(CEGUI::colour(0x80FFFFFF));
    for (const Case& c : cases)
    {
        RenderedStringImageComponent image(gold);
        // Centred, the image's top is 20 + (30 - 15) / 2 + 2 = 29.5; at the bottom it is 20 + 30 -
        // 15 + 2 = 37. Stretched, the scale is 30 / 15 = 2, so the height grows from 10 to 20 and
        // the padding stays as it is.
        image.setPadding(Rect(1, 2, 0, 3));
        image.setColours(blue);
        image.setVerticalFormatting(c.formatting);
        FakeGeometryBuffer drawn("drawn", nullptr);
        FakeGeometryBuffer expected("expected", nullptr);
        image.draw(drawn, Vector2(10, 20), &half, nullptr, line, 0, 0, 1.5f);
        gold->draw(expected, c.dest, nullptr, blue * half, CEGUI::TopLeftToBottomRight, false,
                   1.5f);
        EXPECT_EQ(Dump(drawn), Dump(expected)) << c.formatting;
        FakeGeometryBuffer polychrome("polychrome", nullptr);
        // Red is passed for all three colours, and the result must still be the plain blue of the
        // component.
        image.drawPolychrome(polychrome, Vector2(10, 20), CEGUI::colour(0xFFFF0000),
                             CEGUI::colour(0xFFFF0000), CEGUI::colour(0xFFFF0000), nullptr, line, 0,
                             0, 1.5f);
        FakeGeometryBuffer plain("plain", nullptr);
        gold->draw(plain, c.dest, nullptr, blue, CEGUI::TopLeftToBottomRight, false, 1.5f);
        EXPECT_EQ(Dump(polychrome), Dump(plain)) << "own colours, no modulation";
    }
}

TEST_F(RenderedStringTest, WindowsArePositionedNotDrawn)
{
    CEGUI::WindowManager& windows = CEGUI::WindowManager::getSingleton();
    CEGUI::Window* window = windows.createWindow("DefaultWindow", "icon");
    window->setArea(CEGUI::UDim(0, 0), CEGUI::UDim(0, 0), CEGUI::UDim(0, 30), CEGUI::UDim(0, 10));
    // The component knows its window by name only, so this must match the name given to
    // `createWindow`. Its size is the window's 30 x 10 plus the padding, 32 x 13.
    CEGUI::RenderedStringWidgetComponent widget(String("icon"));
    widget.setPadding(Rect(2, 3, 0, 0));
    EXPECT_EQ(widget.getPixelSize(), Size(32, 13));
    struct Case
    {
        CEGUI::VerticalFormatting formatting;
        float y;
    };
    const Case cases[] = {
        {CEGUI::VF_TOP_ALIGNED, 23},
        {CEGUI::VF_CENTRE_ALIGNED, 20 + (50 - 13) / 2.0f + 3},
        {CEGUI::VF_STRETCHED, 20 + (50 - 13) / 2.0f + 3},
        {CEGUI::VF_BOTTOM_ALIGNED, 20 + 50 - 13 + 3},
    };
    for (const Case& c : cases)
    {
        widget.setVerticalFormatting(c.formatting);
        // Drawing moves the window: x is 10 + 2 = 12. Centred, y is 20 + 18.5 + 3 = 41.5, and
        // stretching gives the same, as the window is not resized to the line; at the bottom y is
        // 60.
        widget.draw(buffer, Vector2(10, 20), nullptr, nullptr, 50, 0, 0, 1);
        EXPECT_EQ(window->getPosition(), CEGUI::UVector2(CEGUI::UDim(0, 12), CEGUI::UDim(0, c.y)))
            << c.formatting;
    }
    EXPECT_TRUE(buffer.Quads().empty());
    EXPECT_EQ(widget.split(5, true), nullptr);
    EXPECT_EQ(log->Messages(),
              (std::vector<std::string>{"RenderedStringWidgetComponent::split: this component does "
                                        "not support being split."}));
    windows.destroyWindow(window);
}

TEST_F(RenderedStringTest, UsedBytesGrowWithTheComponents)
{
    RenderedString rs;
    const size_t empty = rs.GetUsedBytes();
    rs.appendComponent(Text("some text"));
    // Greater than the sum less one means at least the sum: the string has to count the
    // component's own bytes and may add its bookkeeping.
    EXPECT_GT(rs.GetUsedBytes(), empty + Text("some text").GetUsedBytes() - 1);
}
} // namespace
