/*
 * Feeds markup to the rendered-string parser and checks the components, their settings and the
 * logged complaints. The usual path is Parse, then Describe, which turns the result into a short
 * layout text, and TextAt for the settings of a single component. Tags change a running state that
 * applies to the components after them, so the order of tags in a test string matters. The log
 * gathers messages over a whole test and is cleared wherever a later count must start from zero.
 * Later tests cover how long windows and shared text live, and the verbatim parser.
 */
#include "tests/ui/third/cegui/text/TTextFixture.h"
#include "ui/third/cegui/base/PropertyHelper.h"
#include "ui/third/cegui/text/DefaultRenderedStringParser.h"
#include "ui/third/cegui/window/WindowManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// The markup parser and the verbatim parser, with DejaVu Sans as the initial font.
namespace
{
using CEGUI::ColourRect;
using CEGUI::RenderedString;
using CEGUI::RenderedStringImageComponent;
using CEGUI::RenderedStringTextComponent;
using CEGUI::String;

class RenderedStringParserTest : public TTextFixture
{
protected:
    // The index runs over the components of all lines, and the result refers into rs, which must
    // stay alive while it is used.
    const RenderedStringTextComponent& TextAt(const RenderedString& rs, size_t index)
    {
        const auto* text = dynamic_cast<const RenderedStringTextComponent*>(rs.getComponent(index));
        EXPECT_NE(text, nullptr) << "component " << index;
        // Returned after the failure has been recorded, so the test can go on without a null
        // pointer. It is static because the caller keeps a reference to it.
        static const RenderedStringTextComponent none;
        return text ? *text : none;
    }

    // Corners are numbered top left, top right, bottom left, bottom right. The index is not
    // checked, so it must be 0 to 3.
    static CEGUI::argb_t Corner(const ColourRect& colours, int corner)
    {
        const CEGUI::colour* corners[] = {&colours.d_top_left, &colours.d_top_right,
                                          &colours.d_bottom_left, &colours.d_bottom_right};
        return CEGUI::argb_t(*corners[corner]);
    }
};

TEST_F(RenderedStringParserTest, MarkupBecomesLinesOfComponents)
{
    struct Case
    {
        const char* text;
        // The notation of Describe: '/' stands for a line break and '|' for the border between two
        // components on a line.
        const char* layout;
        size_t logLines;
    };
    // A tag ends the running component even when it is unknown: "g[foo='1']h" gives "g|h" and one
    // message. The image size tags replace only their own dimension, so a 20 x 10 image with a
    // width of 30 becomes 30 x 10. An unknown image or window still yields an empty component and
    // is not logged, unlike an unknown tag or a tag without a value.
    const Case cases[] = {
        {"plain", "plain", 0},
        {"", "", 0},
        {"a\nb", "a/b", 0},
        {"a\n\nb", "a//b", 0},
        {"\\[x]", "[x]", 0},
        {"x\\[y]z", "x[y]z", 0},
        {"a]b", "a]b", 0},
        {"ab[cd", "abab[cd", 0}, // an unclosed '[' repeats the text before it
        {"x\n[cd", "x/x/[cd", 0},
        {"[nope='1']x", "x", 1},
        {"[colour]x", "x", 1},
        {"[colour='FF00FF00']g[foo='1']h", "g|h", 1},
        {"a[colour='FF00FF00']b\nc", "a|b/c", 0},
        {"[vert-alignment='middle']x", "x", 1},
        {"[image='set:Icons image:Gold']", "<img 20 x 10>", 0},
        {"[image-size='w:16 h:16'][image='set:Icons image:Gold']", "<img 16 x 16>", 0},
        {"[image-width='30'][image='set:Icons image:Gold']", "<img 30 x 10>", 0},
        {"[image-height='4'][image='set:Icons image:Gold'] 100", "<img 20 x 4>| 100", 0},
        {"[image='set:Icons image:Nothing']", "<img 0 x 0>", 0},
        {"[window='nobody']", "<win>", 0},
        {"[='1']x", "x", 1},
    };
    for (const Case& c : cases)
    {
        // The log is shared by the cases, so it is emptied to count the messages of this text
        // alone.
        log->Clear();
        const RenderedString rs = Parse(c.text);
        EXPECT_EQ(Describe(rs), c.layout) << c.text;
        EXPECT_EQ(log->Messages().size(), c.logLines) << c.text;
    }
}

TEST_F(RenderedStringParserTest, BadTagsAreLoggedWithTheStockTexts)
{
    // Three different mistakes: a tag without '=', an unknown name with blanks around the '=', and
    // a known tag with a bad value.
    Parse("[colour]x[nope = '1'][vert-alignment='middle']");
    // In the order of the tags. The blanks around "nope" are trimmed before the name is quoted.
    EXPECT_EQ(log->Messages(),
              (std::vector<std::string>{
                  "BasicRenderedStringParser::processControlString: unable to make sense of "
                  "control string 'colour'.  Ignoring!",
                  "BasicRenderedStringParser::processControlString: unknown control variable in "
                  "string: 'nope'.  Ignoring!",
                  "BasicRenderedStringParser::handleVertAlignment: unknown vertical alignment "
                  "'middle'.  Ignoring!"}));
}

TEST_F(RenderedStringParserTest, TagsSetTheStateOfWhatFollows)
{
    const RenderedString rs =
        Parse("a[colour='FFFF0000'][padding='l:1 t:2 r:3 b:4'][vert-alignment='top']b"
              "[top-padding='7'][right-padding='8'][font='Mono'][aspect-lock='true']c"
              "[vert-alignment='middle']d");
    // Tags that follow one another directly leave no empty components between the letters.
    ASSERT_EQ(rs.getComponentCount(), 4u);
    const RenderedStringTextComponent& a = TextAt(rs, 0);
    EXPECT_EQ(a.getFont(), sans);
    EXPECT_EQ(a.getFontSize(), SIZE);
    // Bottom is the alignment before any tag is read; the later tags must not reach back to "a".
    EXPECT_EQ(a.getVerticalFormatting(), CEGUI::VF_BOTTOM_ALIGNED);
    EXPECT_EQ(a.getPadding(), CEGUI::Rect(0, 0, 0, 0));
    for (int corner = 0; corner < 4; ++corner)
    {
        EXPECT_EQ(Corner(a.getColours(), corner), 0xFFFFFFFFu);
        EXPECT_EQ(Corner(TextAt(rs, 1).getColours(), corner), 0xFFFF0000u);
    }
    EXPECT_EQ(TextAt(rs, 1).getPadding(), CEGUI::Rect(1, 2, 3, 4));
    EXPECT_EQ(TextAt(rs, 1).getVerticalFormatting(), CEGUI::VF_TOP_ALIGNED);
    // The aspect-lock tag comes after "b", so "b" does not have it.
    EXPECT_FALSE(TextAt(rs, 1).getAspectLock());
    const RenderedStringTextComponent& c = TextAt(rs, 2);
    // Sides are left, top, right, bottom. The single-side tags change 2 to 7 and 3 to 8, and the 1
    // and the 4 stay from the earlier padding tag.
    EXPECT_EQ(c.getPadding(), CEGUI::Rect(1, 7, 8, 4));
    EXPECT_EQ(c.getFont(), mono);
    EXPECT_TRUE(c.getAspectLock());
    // "middle" is not a known name, so the top alignment set before "b" remains; it does not fall
    // back to the bottom alignment of the start.
    EXPECT_EQ(TextAt(rs, 3).getVerticalFormatting(), CEGUI::VF_TOP_ALIGNED) << "bad value kept";
}

TEST_F(RenderedStringParserTest, EveryVerticalAlignmentNameIsRead)
{
    const std::pair<const char*, CEGUI::VerticalFormatting> cases[] = {
        {"top", CEGUI::VF_TOP_ALIGNED},
        {"bottom", CEGUI::VF_BOTTOM_ALIGNED},
        {"centre", CEGUI::VF_CENTRE_ALIGNED},
        {"stretch", CEGUI::VF_STRETCHED},
    };
    for (const auto& [name, formatting] : cases)
    {
        // The alignment is set to top first, so the "bottom" case cannot pass merely because
        // bottom is where the parser starts.
        const RenderedString rs =
            Parse(("[vert-alignment='top'][vert-alignment='" + std::string(name) + "']x").c_str());
        EXPECT_EQ(TextAt(rs, 0).getVerticalFormatting(), formatting) << name;
    }
}

TEST_F(RenderedStringParserTest, ColourTagColoursAllFourCorners)
{
    const RenderedString rs = Parse("[colour='FFFF0000']ab");
    ASSERT_EQ(Describe(rs), "ab");
    for (int corner = 0; corner < 4; ++corner)
        EXPECT_EQ(Corner(TextAt(rs, 0).getColours(), corner), 0xFFFF0000u) << corner;
}

TEST_F(RenderedStringParserTest, QuotesDecideWhereTheValueEnds)
{
    struct Case
    {
        const char* text;
        CEGUI::argb_t colour;
    };
    // The value lies between single quotes, and blanks around the name and the '=' do not matter.
    // The last two rows expect opaque black rather than the initial white, which shows that the
    // tag still takes effect, with an empty value.
    const Case cases[] = {
        {"[colour='FF00FF00']x", 0xFF00FF00},   {"[ colour = 'FF00FF00' ]x", 0xFF00FF00},
        {"[colour='FF00FF00]x", 0xFF00FF00},    // no closing quote: the rest of the tag
        {"[colour=\"FF00FF00\"]x", 0xFF000000}, // double quotes do not work: empty value
        {"[colour=FF00FF00]x", 0xFF000000},     // no quote at all: empty value
    };
    for (const Case& c : cases)
    {
        const RenderedString rs = Parse(c.text);
        ASSERT_EQ(Describe(rs), "x") << c.text;
        EXPECT_EQ(Corner(TextAt(rs, 0).getColours(), 0), c.colour) << c.text;
    }
    // Ties the black of those rows to the conversion of an empty text instead of to the parser.
    EXPECT_EQ(CEGUI::argb_t(CEGUI::PropertyHelper::stringToColour("")), 0xFF000000u);
}

TEST_F(RenderedStringParserTest, TagNamesAndValuesStopAt127Characters)
{
    // Well over the limit, so both the cut and the absence of an overrun are put to the test.
    const std::string value(200, 'v');
    Parse(("[vert-alignment='" + value + "']").c_str());
    ASSERT_EQ(log->Messages().size(), 1u);
    // The message quotes what was kept: 127 of the 200 letters, with no sign of the cut.
    EXPECT_EQ(log->Messages()[0],
              "BasicRenderedStringParser::handleVertAlignment: unknown vertical alignment '" +
                  std::string(127, 'v') + "'.  Ignoring!");
    log->Clear();
    // The same limit applies to the name in front of the '='.
    const std::string name(200, 'n');
    Parse(("[" + name + "='1']").c_str());
    ASSERT_EQ(log->Messages().size(), 1u);
    EXPECT_EQ(log->Messages()[0],
              "BasicRenderedStringParser::processControlString: unknown control variable in "
              "string: '" +
                  std::string(127, 'n') + "'.  Ignoring!");
}

TEST_F(RenderedStringParserTest, EveryParseStartsFromTheInitialState)
{
    // The result is dropped; the call is there to leave the parser with changed colours, padding,
    // font and image size.
    Parse("[colour='FFFF0000'][padding='l:1 t:1 r:1 b:1'][font='Mono'][image-size='w:5 h:5']");
    const RenderedString rs = Parse("x[image='set:Icons image:Gold']");
    // 20 x 10 is the image's own size; a leftover image-size would have made it 5 x 5.
    EXPECT_EQ(Describe(rs), "x|<img 20 x 10>");
    EXPECT_EQ(Corner(TextAt(rs, 0).getColours(), 0), 0xFFFFFFFFu);
    EXPECT_EQ(TextAt(rs, 0).getFont(), sans);
    EXPECT_EQ(TextAt(rs, 0).getPadding(), CEGUI::Rect(0, 0, 0, 0));
}

TEST_F(RenderedStringParserTest, GivenFontSizeTypeAndColoursReachTheText)
{
    const ColourRect blue(CEGUI::colour(0xFF0000FF));
    // The line break splits the text into two components, which shows that the arguments outlast
    // the first line.
    const RenderedString rs = parser.parse("a\nb", mono, 22, CEGUI::GT_Bordered, &blue);
    for (size_t i = 0; i < 2; ++i)
    {
        EXPECT_EQ(TextAt(rs, i).getFont(), mono);
        EXPECT_EQ(TextAt(rs, i).getFontSize(), 22);
        EXPECT_EQ(TextAt(rs, i).getGlyphType(), CEGUI::uint(CEGUI::GT_Bordered));
        EXPECT_EQ(Corner(TextAt(rs, i).getColours(), 3), 0xFF0000FFu);
    }
    // Without a font the parser's own initial font is taken; none means the default at draw.
    CEGUI::BasicRenderedStringParser named("Mono", ColourRect(CEGUI::colour(0xFF123456)));
    // With a null font and null colours, the font name and colours from the parser's constructor
    // take over.
    const RenderedString own = named.parse("x", nullptr, SIZE, 0, nullptr);
    EXPECT_EQ(TextAt(own, 0).getFont(), mono);
    EXPECT_EQ(Corner(TextAt(own, 0).getColours(), 0), 0xFF123456u);
    // The parsed string is a temporary that lives until the end of this statement, so the
    // reference from TextAt is still good when the font is read.
    EXPECT_EQ(TextAt(parser.parse("x", nullptr, SIZE, 0, nullptr), 0).getFont(), nullptr);
}

TEST_F(RenderedStringParserTest, WindowTagNamesAnExistingWindow)
{
    CEGUI::Window* window =
        CEGUI::WindowManager::getSingleton().createWindow("DefaultWindow", "w1");
    ASSERT_NE(window, nullptr);
    const RenderedString rs = Parse("[padding='l:2 t:0 r:0 b:0'][window='w1']");
    EXPECT_EQ(Describe(rs), "<win w1>");
    // The padding state applies to window components just as it does to text.
    EXPECT_EQ(rs.getComponent(0)->getPadding().d_left, 2.0f);
    // A destroyed window leaves an empty component behind, not a dangling one.
    CEGUI::WindowManager::getSingleton().destroyWindow(window);
    // Destroying puts the window in the dead pool and cleaning the pool frees it, so from here on
    // a kept raw pointer would dangle.
    CEGUI::WindowManager::getSingleton().cleanDeadPool();
    EXPECT_EQ(Describe(rs), "<win>");
    // Not even the left padding of 2 is counted once the window is gone.
    EXPECT_EQ(rs.getPixelSize(0), CEGUI::Size(0, 0));
}

// The components read their characters from the text they were parsed from, which they share:
// the text changed, replaced or gone after the parse, the components, copies of them and the
// parts a split cuts off hold, measure and draw what was parsed; each holds what a component of
// its own text holds by its estimate.
TEST_F(RenderedStringParserTest, ComponentsKeepTheirTextWhenTheParsedTextChangesOrGoes)
{
    // Held by pointer so that the test can free it. The escaped bracket makes the component's text
    // differ from the characters of the source.
    auto input = std::make_unique<String>("ab[colour='FF00FF00']cd \\[x] ef gh\nij kl");
    RenderedString rs = parser.parse(*input, sans, SIZE, 0, nullptr);
    ASSERT_EQ(rs.getComponentCount(), 3u);
    // Compared with a component built from its own text: the estimate must not charge for the
    // longer parsed text.
    EXPECT_EQ(TextAt(rs, 1).GetUsedBytes(), Text("cd [x] ef gh").GetUsedBytes());
    EXPECT_EQ(TextAt(rs, 2).GetUsedBytes(), Text("ij kl").GetUsedBytes());
    // Empties the buffer first, so that dumps of two draws can be compared; lines are placed 20
    // pixels apart.
    auto drawAll = [this](const RenderedString& string)
    {
        buffer.reset();
        for (size_t line = 0; line < string.getLineCount(); ++line)
            string.draw(line, buffer, CEGUI::Vector2(0, 20.0f * static_cast<float>(line)), nullptr,
                        nullptr, 0, 0, 1.0f);
        return Dump(buffer);
    };
    // Dump and size are taken while the parsed text is intact, as the reference for the
    // comparisons below.
    const std::string drawn = drawAll(rs);
    const CEGUI::Size size = rs.getPixelSize(0);

    (*input)[0] = 'X';
    *input += String("more");
    // The text has been written to in place and appended to by now; neither change may show
    // through.
    EXPECT_EQ(Describe(rs), "ab|cd [x] ef gh/ij kl");
    *input = String("other");
    input.reset();
    EXPECT_EQ(Describe(rs), "ab|cd [x] ef gh/ij kl");
    // Measured and drawn again after the parsed text has been freed.
    EXPECT_EQ(rs.getPixelSize(0), size);
    EXPECT_EQ(drawAll(rs), drawn);

    // A copy outlives the string it was copied from; a split of it cuts parts of the shared text.
    auto copy = std::make_unique<RenderedString>(rs);
    // Drops the components the copy was made from, so the copy must keep the text alive by itself.
    rs = RenderedString();
    RenderedString left;
    // The width ends right after the blank that follows "[x]". The split drops that blank: left
    // keeps "cd [x]", and the remainder in copy starts with "ef".
    copy->split(0, Extent("ab") + Extent("cd [x] "), left);
    EXPECT_EQ(Describe(left), "ab|cd [x]");
    EXPECT_EQ(Describe(*copy), "ef gh/ij kl");
    // Left is now the last holder of the shared text.
    copy.reset();
    EXPECT_EQ(Describe(left), "ab|cd [x]");
    // A part that was cut off counts as a component of its own short text, not as the text it was
    // cut from.
    EXPECT_EQ(TextAt(left, 1).GetUsedBytes(), Text("cd [x]").GetUsedBytes());
}

TEST_F(RenderedStringParserTest, VerbatimParserKeepsEverythingInOneComponent)
{
    CEGUI::DefaultRenderedStringParser verbatim;
    const ColourRect green(CEGUI::colour(0xFF00FF00));
    struct Case
    {
        const char* text;
        const ColourRect* colours;
    };
    // A line break, a valid tag and an empty text: none may be interpreted, and the empty one
    // still gives one component.
    const Case cases[] = {{"a\nb", nullptr}, {"[colour='FFFF0000']x", &green}, {"", nullptr}};
    for (const Case& c : cases)
    {
        const RenderedString rs = verbatim.parse(c.text, mono, 12, CEGUI::GT_BoldNormal, c.colours);
        ASSERT_EQ(rs.getLineCount(), 1u) << c.text;
        ASSERT_EQ(rs.getComponentCount(), 1u) << c.text;
        EXPECT_EQ(TextAt(rs, 0).getText(), String(c.text));
        EXPECT_EQ(TextAt(rs, 0).getFont(), mono);
        EXPECT_EQ(TextAt(rs, 0).getFontSize(), 12);
        EXPECT_EQ(TextAt(rs, 0).getGlyphType(), CEGUI::uint(CEGUI::GT_BoldNormal));
        // The given colours win over the tag in the text, which stays plain characters; null
        // colours mean white.
        EXPECT_EQ(Corner(TextAt(rs, 0).getColours(), 0), c.colours ? 0xFF00FF00u : 0xFFFFFFFFu);
    }
    // The tag did not even cause a complaint, since brackets have no meaning here.
    EXPECT_TRUE(log->Messages().empty());
}
} // namespace
