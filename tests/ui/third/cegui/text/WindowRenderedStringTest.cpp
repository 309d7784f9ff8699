/*
 * Follows a window's text from the setters to the glyphs in its geometry buffer. A setter marks
 * the rendered string as out of date, the next request for it parses the text again with the
 * parser chosen at that moment, and drawing a frame makes such a request. The tests look at both
 * ends: the rendered string itself and the quads left after a frame. A parser that counts its
 * calls shows when parsing really takes place.
 */
#include "tests/ui/third/cegui/render/FakeGeometryQuery.h"
#include "tests/ui/third/cegui/text/TTextFixture.h"
#include "ui/third/cegui/text/DefaultRenderedStringParser.h"
#include "ui/third/cegui/text/LeftAlignedRenderedString.h"
#include "ui/third/cegui/window/Window.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// A window's text as a rendered string: parsed by the parser its settings choose, once per
// change, before its look is drawn.
namespace
{
using CEGUI::RenderedString;
using CEGUI::String;
using CEGUI::UDim;

// A window whose look is its rendered string, left aligned at its top-left corner.
class TRenderedTextWindow : public CEGUI::Window
{
public:
    explicit TRenderedTextWindow(const char* name) : Window(String("DefaultWindow"), String(name))
    {
    }

    /// A content change without a text change.
    void Redraw() { invalidateWithFlags(RR_CONTENT); }

protected:
    // Asking for the rendered string is what triggers a pending parse during a frame. The
    // formatter has to be formatted before it draws, and it lives for this one draw.
    void populateGeometryBuffer() override
    {
        CEGUI::LeftAlignedRenderedString formatter(getRenderedString());
        formatter.format(getPixelSize());
        formatter.draw(*getGeometryBuffer(), CEGUI::Vector2(0, 0), nullptr, nullptr, 0, 1.0f);
    }
};

// The markup parser, counting its parses.
class TCountingParser : public CEGUI::RenderedStringParser
{
public:
    RenderedString parse(const String& input, CEGUI::Font* font, CEGUI::uchar fontSize,
                         CEGUI::uint glyphType, const CEGUI::ColourRect* colours) override
    {
        // Counted before the work is passed on, so the result is the same as with the plain markup
        // parser.
        ++parses;
        return markup.parse(input, font, fontSize, glyphType, colours);
    }

    CEGUI::BasicRenderedStringParser markup;
    int parses = 0;
};

class WindowRenderedStringTest : public TTextFixture
{
protected:
    void SetUp() override
    {
        TTextFixture::SetUp();
        // The window is made after the base SetUp has the System and the fonts ready, and becomes
        // the root sheet so that rendering the GUI draws it.
        window = std::make_unique<TRenderedTextWindow>("text");
        window->setArea(UDim(0, 0), UDim(0, 0), UDim(0, 300), UDim(0, 60));
        CEGUI::System::getSingleton().setGUISheet(window.get());
    }
    void TearDown() override
    {
        // `counting` is a member of this fixture, so the System must stop pointing at it before it
        // goes away. The window is destroyed first and its memory released after that.
        CEGUI::System::getSingleton().setDefaultCustomRenderedStringParser(nullptr);
        window->destroy();
        window.reset();
    }

    void Frame() { CEGUI::System::getSingleton().renderGUI(); }

    /// The textured (glyph) quads of the window's buffer.
    std::vector<FakeGeometryBuffer::Quad> Glyphs() const
    {
        std::vector<FakeGeometryBuffer::Quad> glyphs;
        for (const auto& quad :
             static_cast<const FakeGeometryBuffer&>(*window->getGeometryBuffer()).Quads())
            if (quad.texture)
                glyphs.push_back(quad);
        return glyphs;
    }

    // Getting the string may parse it anew, so a reference obtained here should not be kept across
    // a setter; the tests call this again each time. If the first component is not text, the cast
    // throws std::bad_cast and the test fails.
    const CEGUI::RenderedStringTextComponent& FirstText() const
    {
        return dynamic_cast<const CEGUI::RenderedStringTextComponent&>(
            *window->getRenderedString().getComponent(0));
    }

    std::unique_ptr<TRenderedTextWindow> window;
    TCountingParser counting;
};

TEST_F(WindowRenderedStringTest, MarkupColoursTheDrawnGlyphs)
{
    window->setText("[colour='FF00FF00']x");
    Frame();
    const auto glyphs = Glyphs();
    // One glyph for the 'x': the tag colours it and is not drawn itself.
    ASSERT_EQ(glyphs.size(), 1u);
    for (const CEGUI::colour& corner : glyphs[0].colours)
        EXPECT_EQ(CEGUI::argb_t(corner), 0xFF00FF00u);
}

TEST_F(WindowRenderedStringTest, WithoutTextParsingTheTextDrawsVerbatim)
{
    window->setTextParsingEnabled(false);
    window->setText("[colour='FF00FF00']x\ny");
    Frame();
    // The line feed stays inside the single text component and does not start a new line,
    // otherwise a "/" would stand in its place.
    EXPECT_EQ(Describe(window->getRenderedString()), "[colour='FF00FF00']x\ny");
    const auto glyphs = Glyphs();
    // The tag alone has 19 characters: two brackets, "colour", the equals sign, two quotes and
    // eight digits.
    EXPECT_GE(glyphs.size(), 19u) << "the brackets, quotes and letters are drawn";
    for (const auto& glyph : glyphs)
        EXPECT_EQ(CEGUI::argb_t(glyph.colours[0]), 0xFFFFFFFFu);
    window->setTextParsingEnabled(true);
    // The text was not set again: switching the parsing mode is enough to have it parsed anew,
    // this time with the tag consumed and the line feed turned into a line break.
    EXPECT_EQ(Describe(window->getRenderedString()), "x/y");
}

TEST_F(WindowRenderedStringTest, TheTextIsParsedOncePerChange)
{
    CEGUI::System::getSingleton().setDefaultCustomRenderedStringParser(&counting);
    window->setText("abc");
    Frame();
    EXPECT_EQ(counting.parses, 1);
    const size_t drawn = Glyphs().size();
    ASSERT_EQ(drawn, 3u);

    // This draws the content again without touching the text, so the glyphs are rebuilt while the
    // parse count must stay at 1.
    window->Redraw();
    Frame();
    EXPECT_EQ(counting.parses, 1) << "redrawn from the valid rendered string";
    EXPECT_EQ(Glyphs().size(), drawn);

    window->setText("abcd");
    EXPECT_EQ(counting.parses, 1) << "parsed when drawn, not when set";
    Frame();
    EXPECT_EQ(counting.parses, 2);
    EXPECT_EQ(Glyphs().size(), 4u);
    // The size is passed to the parser and ends up in the components, so changing it makes the old
    // result useless just as new text does.
    window->setFontSize(20);
    Frame();
    EXPECT_EQ(counting.parses, 3);
}

TEST_F(WindowRenderedStringTest, TheParserFollowsTheWindowsSettings)
{
    window->setText("[colour='FFFF0000']a");
    EXPECT_NE(dynamic_cast<CEGUI::BasicRenderedStringParser*>(&window->getRenderedStringParser()),
              nullptr);
    // The parser is looked up when asked for, so a custom one set after the text still takes
    // effect.
    CEGUI::System::getSingleton().setDefaultCustomRenderedStringParser(&counting);
    EXPECT_EQ(&window->getRenderedStringParser(), &counting);
    window->setTextParsingEnabled(false);
    EXPECT_NE(dynamic_cast<CEGUI::DefaultRenderedStringParser*>(&window->getRenderedStringParser()),
              nullptr)
        << "verbatim even with a custom parser";
    // Forces a parse, to prove that the verbatim parser is really the one used and not just the
    // one returned.
    window->getRenderedString();
    EXPECT_EQ(counting.parses, 0);
}

TEST_F(WindowRenderedStringTest, TheWindowsFontSizeAndGlyphTypeReachTheText)
{
    window->setText("a");
    EXPECT_EQ(FirstText().getFont(), sans) << "the System's default font";
    EXPECT_EQ(FirstText().getFontSize(), window->getFontSize());
    window->setFont(mono);
    window->setFontSize(21);
    window->setGlyphType(CEGUI::GT_BoldBordered);
    EXPECT_EQ(FirstText().getFont(), mono);
    // The text is set once, before the three setters, so the new values can reach the component
    // only through another parse.
    EXPECT_EQ(FirstText().getFontSize(), 21);
    EXPECT_EQ(FirstText().getGlyphType(), CEGUI::uint(CEGUI::GT_BoldBordered));
    for (const CEGUI::colour* corner :
         {&FirstText().getColours().d_top_left, &FirstText().getColours().d_bottom_right})
        EXPECT_EQ(CEGUI::argb_t(*corner), 0xFFFFFFFFu) << "no colours given";
}
} // namespace
