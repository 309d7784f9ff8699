/*
 * Checks what an edit box shows by rendering it into a buffer and comparing the colours and
 * rectangles of the quads that come out. Most tests make a box through the fixture, set its text,
 * caret, selection or properties, render it and read the quads back; blinking and hit-testing are
 * asked of the renderer and the box directly. State, highlight, text and caret have different
 * colours, so the order of colours in a result is the order of drawing. Expected positions are
 * built from the font's own measurements, so no glyph width is written down here.
 */
#include "ui/third/cegui/falagard/FalagardEditbox.h"
#include "tests/ui/third/cegui/widgets/TEditboxFixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

// The edit-box renderer on the skin's "Look/Editbox" (grey 404040 enabled, 505050 read-only,
// 202020 disabled; selection 0000FF active, 808080 inactive; a red 2-pixel caret; white text,
// yellow selected text) over DejaVu Sans 16: which state it draws, the text runs and their
// colours, the scroll rule, the alignment shift, the caret blink and hit-testing.
namespace
{
using namespace CEGUI;
using Colours = std::vector<std::string>;

constexpr const char* WHITE = "FFFFFFFF";
constexpr const char* YELLOW = "FFFFFF00";
constexpr const char* BLUE = "FF0000FF";
constexpr const char* GREY = "FF808080";
constexpr const char* RED = "FFFF0000";
constexpr const char* ENABLED = "FF404040";
constexpr const char* ALPHABET = "abcdefghijklmnopqrstuvwxyz";

// The colour-based helpers rest on one rule: QuadColours gives one entry per quad, in the order in
// which BufferOf holds the quads. If that pairing changed, the rectangles picked by colour would
// belong to other quads.
class FalagardEditboxTest : public TEditboxFixture
{
protected:
    /// Reads the extra looks of a test (the inside of a "Falagard" element).
    void ExtraLooks(const std::string& looks)
    {
        // The file name is the same on each call, so a later call in a test replaces the file. A
        // look has to be parsed here before a box is given its name.
        WriteFile("extra.looknfeel", "<Falagard>" + looks + "</Falagard>");
        WidgetLookManager::getSingleton().parseLookNFeelSpecification("extra.looknfeel", "files");
        // Drops whatever parsing logged, so a later Logged check can only match messages from the
        // rendering under test.
        log->Clear();
    }
    /// A look with the skin's text area and enabled state and, optionally, its caret; no text
    /// colour definitions.
    static std::string PartialLook(const char* name, bool withCaret)
    {
        // The image is stretched over its area and tinted by the Colour element that follows, so
        // each section yields a quad whose colour is the one written in the look.
        const std::string white =
            "<Image imageset=\"Look\" image=\"White\" />"
            "<VertFormat type=\"Stretched\" /><HorzFormat type=\"Stretched\" />";
        // The explicit std::string starts the chain because two plain character pointers cannot be
        // joined with +. The area is inset by 4 at the sides and 2 at top and bottom: a box 108
        // wide gets a text area from 4 to 104.
        std::string look = std::string("<WidgetLook name=\"") + name +
                           "\"><NamedArea name=\"EditTextArea\"><Area>"
                           "<Dim type=\"LeftEdge\"><AbsoluteDim value=\"4\" /></Dim>"
                           "<Dim type=\"TopEdge\"><AbsoluteDim value=\"2\" /></Dim>"
                           "<Dim type=\"RightEdge\"><UnifiedDim scale=\"1\" offset=\"-4\" "
                           "type=\"RightEdge\" /></Dim>"
                           "<Dim type=\"BottomEdge\"><UnifiedDim scale=\"1\" offset=\"-2\" "
                           "type=\"BottomEdge\" /></Dim></Area></NamedArea>"
                           "<ImagerySection name=\"back\"><ImageryComponent><Area>" +
                           WHOLE_AREA + "</Area>" + white +
                           "<Colour colour=\"FF404040\" /></ImageryComponent></ImagerySection>";
        // Leaving this section out is what drives the renderer into its missing-caret branch. With
        // it, the caret is 2 wide, as high as the area it is drawn in, and pure red.
        if (withCaret)
            look += "<ImagerySection name=\"Carat\"><ImageryComponent><Area>"
                    "<Dim type=\"LeftEdge\"><AbsoluteDim value=\"0\" /></Dim>"
                    "<Dim type=\"TopEdge\"><AbsoluteDim value=\"0\" /></Dim>"
                    "<Dim type=\"Width\"><AbsoluteDim value=\"2\" /></Dim>"
                    "<Dim type=\"Height\"><UnifiedDim scale=\"1\" type=\"Height\" /></Dim>"
                    "</Area>" +
                    white + "<Colour colour=\"FFFF0000\" /></ImageryComponent></ImagerySection>";
        return look + "<StateImagery name=\"Enabled\"><Layer><Section section=\"back\" />"
                      "</Layer></StateImagery></WidgetLook>";
    }

    /// The rectangles of the quads drawn in `colour`.
    static std::vector<Rect> QuadsIn(const Window& window, const char* colour)
    {
        std::vector<Rect> rects;
        const Colours colours = QuadColours(window);
        for (size_t i = 0; i < colours.size(); ++i)
        {
            // The index found in the colour list is used directly on the quad list. Matches keep
            // their drawing order, and no match gives an empty vector.
            if (colours[i] == colour)
                rects.push_back(BufferOf(window).Quads()[i].rect);
        }
        return rects;
    }
    /// The colours with each run of equal neighbours folded into one.
    static Colours Runs(const Window& window)
    {
        Colours runs;
        for (const std::string& colour : QuadColours(window))
        {
            // Only neighbours are folded, so a colour that returns later counts again: white,
            // yellow, yellow, white becomes white, yellow, white. This frees a test from the
            // number of characters in each run.
            if (runs.empty() || runs.back() != colour)
                runs.push_back(colour);
        }
        return runs;
    }
    // Uses the size and zero spacing that the expected text is drawn with, so sums of extents can
    // be compared with quad edges.
    float Extent(const String& text) const { return sans->getTextExtent(text, SIZE, 0); }
    static std::string Get(const Window& window, const char* name)
    {
        return window.getProperty(name).c_str();
    }
};

TEST_F(FalagardEditboxTest, ThreePropertiesJoinTheWindowAndOnlyANewFormattingRedraws)
{
    TEditbox& box = MakeBox("abc");
    struct Row
    {
        const char* name;
        const char* type;
        const char* defaultText;
    };
    for (const Row& row :
         {Row{"BlinkCaret", "bool", "False"}, Row{"BlinkCaretTimeout", "float", "0.66"},
          Row{"TextHorzFormatting", "string", "LeftAligned"}})
    {
        SCOPED_TRACE(row.name);
        const Property* property = box.findProperty(row.name);
        // Stops the test at a missing property, since the lines below go through the pointer.
        ASSERT_NE(property, nullptr);
        EXPECT_EQ(std::string(property->getDataType().c_str()), row.type);
        EXPECT_EQ(Get(box, row.name), row.defaultText);
        EXPECT_TRUE(property->isDefault(&box));
    }

    const auto redraws = [&](const char* name, const char* value)
    {
        // Drawing first clears the pending redraw reasons, so the content flag read after
        // setProperty can only come from that one call. Without it the flag of an earlier row
        // would still be set.
        box.drawSelf(true);
        box.setProperty(name, value);
        return (box.getRedrawReasons() & Window::RR_CONTENT) != 0;
    };
    // The blink settings change no quad by themselves, so storing them must leave the content flag
    // clear.
    EXPECT_FALSE(redraws("BlinkCaret", "True"));
    EXPECT_FALSE(redraws("BlinkCaretTimeout", "0.25"));
    EXPECT_EQ(Get(box, "BlinkCaret"), "True");
    EXPECT_EQ(Get(box, "BlinkCaretTimeout"), "0.25");

    struct Formatting
    {
        const char* set;
        const char* read;
        bool redraw;
    };
    // The rows depend on their order, as each starts from the value the previous one left. The
    // second RightAligned changes nothing and so asks for no redraw. HorzJustified is read back as
    // LeftAligned, which differs from HorzCentred and redraws; Centred ends as LeftAligned too,
    // which is already the value, so it does not.
    for (const Formatting& f : {Formatting{"RightAligned", "RightAligned", true},
                                Formatting{"RightAligned", "RightAligned", false},
                                Formatting{"HorzCentred", "HorzCentred", true},
                                Formatting{"HorzJustified", "LeftAligned", true},
                                Formatting{"Centred", "LeftAligned", false}})
    {
        SCOPED_TRACE(f.set);
        EXPECT_EQ(redraws("TextHorzFormatting", f.set), f.redraw);
        EXPECT_EQ(Get(box, "TextHorzFormatting"), f.read);
    }
}

TEST_F(FalagardEditboxTest, TheStateDrawnIsDisabledThenReadOnlyThenEnabled)
{
    struct StateCase
    {
        const char* label;
        bool sheetDisabled;
        bool readOnly;
        const char* colour;
    };
    // The last row sets both conditions, which proves the order of the checks: disabled wins over
    // read-only.
    for (const StateCase& c : {StateCase{"enabled", false, false, ENABLED},
                               StateCase{"read-only", false, true, "FF505050"},
                               StateCase{"disabled by an ancestor", true, false, "FF202020"},
                               StateCase{"disabled and read-only", true, true, "FF202020"}})
    {
        SCOPED_TRACE(c.label);
        // Empty text and no focus leave the state's quad as the only one, so the whole colour list
        // can be compared.
        TEditbox& box = MakeBox("");
        // The box's own enabled flag is not touched; it must pick up the disabled state from its
        // parent.
        sheet->setEnabled(!c.sheetDisabled);
        box.setReadOnly(c.readOnly);
        Render(box);
        EXPECT_EQ(QuadColours(box), Colours{c.colour});
        // Each row gets a fresh box, so the old one is destroyed and taken off the fixture's list
        // before the next is made.
        boxes.back()->destroy();
        boxes.pop_back();
    }
    sheet->setEnabled(true);
}

TEST_F(FalagardEditboxTest, AMissingLookOrCaretIsLoggedAndNoTextIsDrawn)
{
    ExtraLooks(PartialLook("T/NoCaret", false));
    TEditbox& bare = MakeBox("abc", false);
    // The false passed to MakeBox leaves the renderer and look to the test. Here only the renderer
    // is set, so there is no look to draw from.
    bare.setWindowRenderer(FalagardEditbox::TypeName);
    Render(bare);
    EXPECT_TRUE(QuadColours(bare).empty());
    EXPECT_TRUE(Logged("FalagardEditbox::render: wlf is null. "));

    // Cleared so that the next check cannot be met by the first box's messages.
    log->Clear();
    TEditbox& box = MakeBox("abc", false);
    box.setWindowRenderer(FalagardEditbox::TypeName);
    box.setLookNFeel("T/NoCaret");
    // Focus would normally bring a caret and text. The lone state quad shows that the state is
    // drawn before the caret imagery is looked up, and that its absence ends the drawing there.
    box.activate();
    Render(box);
    EXPECT_TRUE(Logged("FalagardEditbox::render: caratImagery is null. "));
    EXPECT_EQ(QuadColours(box), Colours{ENABLED}) << "the state only";
}

TEST_F(FalagardEditboxTest, TheTextIsDrawnInThreeRunsOverTheSelectionWithTheCaretLast)
{
    TEditbox& box = MakeBox("abcd");
    box.activate();
    box.setCaratIndex(3);
    // Selection 1 to 3 of "abcd" splits the text into "a", "bc" and "d". That gives one white
    // glyph, two yellow and one white, with the highlight beneath them and the caret on top.
    box.setSelection(1, 3);
    Render(box);
    EXPECT_EQ(QuadColours(box), (Colours{ENABLED, BLUE, WHITE, YELLOW, YELLOW, WHITE, RED}));

    // The highlight spans the selected characters' extents from the area's left.
    const std::vector<Rect> highlight = QuadsIn(box, BLUE);
    ASSERT_EQ(highlight.size(), 1u);
    EXPECT_FLOAT_EQ(highlight[0].d_left, AREA_LEFT + Extent("a"));
    EXPECT_FLOAT_EQ(highlight[0].d_right, AREA_LEFT + Extent("abc"));
    EXPECT_FLOAT_EQ(highlight[0].d_top, 2.0f);
    EXPECT_FLOAT_EQ(highlight[0].d_bottom, 28.0f);
    const std::vector<Rect> caret = QuadsIn(box, RED);
    ASSERT_EQ(caret.size(), 1u);
    // Caret index 3 stands before the fourth character, so its left edge is the extent of the
    // first three and meets the highlight's right edge.
    EXPECT_FLOAT_EQ(caret[0].d_left, AREA_LEFT + Extent("abc"));

    // Without focus: the inactive highlight and no caret.
    box.deactivate();
    Render(box);
    EXPECT_EQ(QuadColours(box), (Colours{ENABLED, GREY, WHITE, YELLOW, YELLOW, WHITE}));

    // Read-only and focused: inactive too, and still no caret.
    box.activate();
    // Focus alone is not enough for the active highlight: a read-only box keeps the grey one even
    // when active.
    box.setReadOnly(true);
    Render(box);
    EXPECT_EQ(Runs(box), (Colours{"FF505050", GREY, WHITE, YELLOW, WHITE}));
}

TEST_F(FalagardEditboxTest, TextColoursTakeTheWindowsAlphaAndDefaultToOpaqueBlack)
{
    TEditbox& box = MakeBox("ab");
    box.setAlpha(0.5f);
    Render(box);
    char half[16];
    // Formats the expected colour through the library's own conversion, so the rounding of alpha
    // 0.5 to a byte matches. Eight hex digits and the terminator fit in the 16 characters.
    std::snprintf(half, sizeof half, "%08X", argb_t(colour(1.0f, 1.0f, 1.0f, 0.5f)));
    const Colours colours = QuadColours(box);
    // One quad for the state and one per letter; the assertion guards the indexing below.
    ASSERT_EQ(colours.size(), 3u);
    EXPECT_EQ(colours[1], half);
    EXPECT_EQ(colours[2], half);

    // This look defines no text colours, so the black glyphs come from the renderer's fallback. It
    // does need the caret section, or no text would be drawn at all, even without focus.
    ExtraLooks(PartialLook("T/Plain", true));
    TEditbox& plain = MakeBox("ab", false);
    plain.setWindowRenderer(FalagardEditbox::TypeName);
    plain.setLookNFeel("T/Plain");
    Render(plain);
    EXPECT_EQ(QuadColours(plain), (Colours{ENABLED, "FF000000", "FF000000"}));
}

TEST_F(FalagardEditboxTest, TheTextIsCentredVerticallyInTheArea)
{
    TEditbox& box = MakeBox("ab");
    Render(box);
    const Rect area(AREA_LEFT, AREA_TOP, 196.0f, 28.0f);
    // Half of the height left over goes above the text. For example, in the area from 2 to 28 a
    // font 20 high would start at 2 + (26 - 20) / 2 = 5.
    const float top = AREA_TOP + (area.getHeight() - sans->getFontHeight(SIZE, 0)) * 0.5f;
    // Draws the same text straight through the font into the fixture's own buffer, with the area
    // as clip rectangle, as the reference to compare with.
    sans->drawText(buffer, "ab", Vector2(AREA_LEFT, top), &area, ColourRect(colour(0xFFFFFFFF)),
                   SIZE, 0);
    std::istringstream drawn(Dump(BufferOf(box)));
    std::string glyphs;
    for (std::string line; std::getline(drawn, line);)
    {
        // Drops the state's quad, recognised by its colour in the dump line, so only glyph lines
        // are left for the comparison.
        if (line.find(ENABLED) == std::string::npos)
            glyphs += line + "\n";
    }
    EXPECT_EQ(glyphs, Dump(buffer));
}

TEST_F(FalagardEditboxTest, FocusedTextScrollsToKeepTheCaretInsideAndKeepsItsOffsetWithoutFocus)
{
    // A 100-pixel area (4 to 104) and a text far wider than it.
    TEditbox& box = MakeBox(ALPHABET, true, 108.0f);
    const float full = Extent(ALPHABET);
    // The scroll figures below hold only if the text overflows its 100 pixels, so this is made
    // certain first.
    ASSERT_GT(full, 200.0f);
    box.activate();
    // Index 26 is the end of the text, the caret position that needs the largest scroll.
    box.setCaratIndex(26);
    Render(box);

    // The caret's width is its section's bounding rectangle, which always holds the window's
    // origin: with the area's left at 4 a 2-pixel caret counts as 6.
    const float offset = 100.0f - full - 6.0f;
    EXPECT_FLOAT_EQ(RendererOf(box).getLastTextOffset(), offset);
    const std::vector<Rect> caret = QuadsIn(box, RED);
    ASSERT_EQ(caret.size(), 1u);
    // The caret stands at 4 + offset + full = 4 + 100 - 6 = 98. It therefore ends at 100, four
    // pixels short of the area's right edge at 104.
    EXPECT_FLOAT_EQ(caret[0].d_left, 98.0f);
    EXPECT_FLOAT_EQ(caret[0].d_right, 100.0f);

    // Without focus the offset stays, whatever the text.
    box.deactivate();
    // "abc" would fit without scrolling, so an offset that is still negative shows that nothing is
    // recomputed while unfocused.
    box.setText("abc");
    Render(box);
    EXPECT_FLOAT_EQ(RendererOf(box).getLastTextOffset(), offset);

    // Focused again with the caret at the start: scrolled back so that it shows.
    box.activate();
    box.setText(ALPHABET);
    box.setCaratIndex(0);
    Render(box);
    EXPECT_FLOAT_EQ(RendererOf(box).getLastTextOffset(), 0.0f);
}

TEST_F(FalagardEditboxTest, AlignmentMovesTheAreaByTheRealTextsWidthBeforeScrolling)
{
    // Centred, wider than the area: moved left by half the overflow.
    TEditbox& box = MakeBox(ALPHABET, true, 108.0f);
    box.setProperty("TextHorzFormatting", "HorzCentred");
    // Selecting the whole text makes the highlight's left edge the start of the text. The box is
    // not focused, so the highlight is grey and no caret scrolling mixes with the alignment shift.
    box.setSelection(0, 26);
    Render(box);
    const float full = Extent(ALPHABET);
    std::vector<Rect> highlight = QuadsIn(box, GREY);
    ASSERT_EQ(highlight.size(), 1u);
    // The free width is negative here. With a text 240 wide the shift would be (100 - 240) / 2 =
    // -70, and the text would start at -66.
    EXPECT_FLOAT_EQ(highlight[0].d_left, AREA_LEFT + (100.0f - full) * 0.5f);

    // Right aligned and masked: placed by the real text, drawn as mask characters.
    TEditbox& masked = MakeBox("iiii", true, 108.0f);
    masked.setProperty("TextHorzFormatting", "RightAligned");
    masked.setProperty("MaskText", "allmark");
    masked.setSelection(0, 4);
    Render(masked);
    highlight = QuadsIn(masked, GREY);
    ASSERT_EQ(highlight.size(), 1u);
    // The start is found from the width of "iiii", but the highlight's width from "****". As the
    // mask characters are wider, the right edge lies beyond the area's right edge.
    const float left = AREA_LEFT + 100.0f - Extent("iiii");
    EXPECT_FLOAT_EQ(highlight[0].d_left, left);
    EXPECT_FLOAT_EQ(highlight[0].d_right, left + Extent("****"));
}

TEST_F(FalagardEditboxTest, TheCaretBlinksOnlyWhenAskedAndTheBoxIsEditableAndFocused)
{
    struct BlinkCase
    {
        const char* label;
        bool blink;
        bool readOnly;
        bool focused;
        std::vector<bool> shown;
    };
    // With steps of 0.3 and a timeout of 0.66, the elapsed time reaches 0.9 on the third update
    // and the caret hides. Counting restarts from zero, so it shows again on the sixth; carrying
    // over the extra 0.24 would bring it back on the fifth.
    const BlinkCase cases[] = {
        {"blinking", true, false, true, {true, true, false, false, false, true}},
        {"read-only", true, true, true, {true, true, true, true, true, true}},
        {"unfocused", true, false, false, {true, true, true, true, true, true}},
        {"blinking off", false, false, true, {true, true, true, true, true, true}},
    };
    for (const BlinkCase& c : cases)
    {
        SCOPED_TRACE(c.label);
        TEditbox& box = MakeBox("ab");
        box.setProperty("BlinkCaret", c.blink ? "True" : "False");
        box.setProperty("BlinkCaretTimeout", "0.66");
        box.setReadOnly(c.readOnly);
        if (c.focused)
            box.activate();
        std::vector<bool> shown;
        for (size_t step = 0; step < c.shown.size(); ++step)
        {
            RendererOf(box).update(0.3f);
            // This is the blink phase, not whether a caret is drawn: it stays true for the
            // unfocused and read-only boxes, which draw none.
            shown.push_back(RendererOf(box).isCaretShown());
        }
        EXPECT_EQ(shown, c.shown);
        boxes.back()->destroy();
        boxes.pop_back();
    }

    // A hidden caret is not drawn; the toggle asks for a redraw.
    TEditbox& box = MakeBox("ab");
    box.setProperty("BlinkCaret", "True");
    box.activate();
    // Clears the redraw reasons left by creation and activation, so the flag tested below belongs
    // to the blink toggle.
    box.drawSelf(true);
    // No timeout is set, so the default of 0.66 applies and the third update, at 0.9, hides the
    // caret.
    for (int step = 0; step < 3; ++step)
        RendererOf(box).update(0.3f);
    EXPECT_NE(box.getRedrawReasons() & Window::RR_CONTENT, 0u);
    Render(box);
    EXPECT_TRUE(QuadsIn(box, RED).empty());
}

TEST_F(FalagardEditboxTest, HitTestingCountsFromTheWindowsLeftLessTheOffsetOnTheShownText)
{
    TEditbox& box = MakeBox(ALPHABET, true, 108.0f);
    box.activate();
    box.setCaratIndex(26);
    Render(box);
    const float offset = RendererOf(box).getLastTextOffset();
    // Makes sure the text really is scrolled; with an offset near zero the next checks would pass
    // even if it were ignored.
    ASSERT_LT(offset, -50.0f);
    EXPECT_EQ(box.getTextIndexFromPosition(Point(HitX(ALPHABET, 20) + offset, 110.0f)), 20u);
    // One pixel left of the scrolled text's start, which is outside the window, is clamped to the
    // first index.
    EXPECT_EQ(box.getTextIndexFromPosition(Point(BOX_X + offset - 1.0f, 110.0f)), 0u);

    // The alignment shift is not applied; a masked text is measured on its mask characters.
    TEditbox& masked = MakeBox("iiii");
    masked.setProperty("TextHorzFormatting", "RightAligned");
    Render(masked);
    // The point is where the fourth "i" would be without alignment. Getting 3 from a right-aligned
    // box shows that hit-testing leaves the shift out.
    const Point onFourthI(HitX("iiii", 3), 110.0f);
    EXPECT_EQ(masked.getTextIndexFromPosition(onFourthI), 3u);
    masked.setProperty("MaskText", "allmark");
    // Asks the font for the index at the same distance over "****". The check that it differs from
    // 3 proves that masking changes the answer, so the comparison after it means something.
    const size_t onMask = sans->getCharAtPixel(String("****"), 0, SIZE, 0, onFourthI.d_x - BOX_X);
    EXPECT_NE(onMask, 3u) << "a mask character is wider than an i";
    EXPECT_EQ(masked.getTextIndexFromPosition(onFourthI), onMask);
    EXPECT_EQ(masked.getTextIndexFromPosition(Point(HitX("**", 2), 110.0f)), 2u);
}
} // namespace
