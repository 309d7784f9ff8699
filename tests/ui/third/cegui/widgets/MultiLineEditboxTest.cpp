/*
 * Runs a real multi-line edit box inside a test window system and checks its text, line table,
 * caret, selection, messages and drawn colours. Tests create the box with MakeBox, set a text and
 * then act on it directly, through properties, or by injected touches and keys. The expected
 * indices count characters of the whole text, line feeds included, so each change to a sample text
 * shifts them. Touch points are worked out from the box position, the inset and the font's line
 * spacing, so they suit whichever font the box uses.
 */
#include "ui/third/cegui/widgets/MultiLineEditbox.h"
#include "engine/base/system/STime.h"
#include "tests/ui/third/cegui/widgets/TListboxFixture.h"
#include "ui/third/cegui/event/EventIds.h"
#include "ui/third/cegui/event/InputEvent.h"
#include "ui/third/cegui/falagard/FalagardMultiLineEditbox.h"
#include "ui/third/cegui/font/Font.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

// The multi-line edit box: the final line feed, lines by line feeds and by word wrap, the
// caret and selection by touch (press, drag, double tap), keys, the missing-renderer and
// invalid-index messages, the class table, and the renderer's states and text drawing.
namespace
{
using namespace CEGUI;

// Keeps the box geometry in constants, because MakeBox places the box with them and LineStart
// turns a line number back into a screen point; the two have to agree.
class MultiLineEditboxTest : public TListboxFixture
{
protected:
    static constexpr float BOX_X = 100.0f;
    static constexpr float BOX_Y = 200.0f;
    static constexpr float INSET = 5.0f;

    // The text and selection colours are properties of the look, while states and caret are drawn
    // parts. All have different values, so counting a colour in the buffer tells how often that
    // part was drawn.
    std::string ExtraLooks() const override
    {
        return "<WidgetLook name=\"T/MultiLineEditbox\">" +
               NamedArea("TextArea", Inset(INSET, INSET, INSET, INSET)) +
               "<PropertyDefinition name=\"NormalTextColour\" initialValue=\"FFFFFFFF\" />"
               "<PropertyDefinition name=\"SelectedTextColour\" initialValue=\"FF000000\" />"
               "<PropertyDefinition name=\"ActiveSelectionColour\" initialValue=\"FF00FF00\" />"
               "<PropertyDefinition name=\"InactiveSelectionColour\" initialValue=\"FF008000\" />" +
               Drawn("Enabled", "FF00E020") + Drawn("ReadOnly", "FF00E021") +
               Drawn("Disabled", "FF00D020") + Section("Carat", "FF0000CA") + "</WidgetLook>";
    }

    // Without a skin the box gets neither renderer nor look, which the message test needs. Pass
    // another name when a test makes a second box, since window names have to be unique.
    MultiLineEditbox& MakeBox(const char* name = "mle", bool skinned = true)
    {
        auto& box = static_cast<MultiLineEditbox&>(
            *WindowManager::getSingleton().createWindow(MultiLineEditbox::WidgetTypeName, name));
        sheet->addChildWindow(&box);
        box.setArea(UDim(0, BOX_X), UDim(0, BOX_Y), UDim(0, 300), UDim(0, 200));
        if (skinned)
        {
            box.setWindowRenderer(FalagardMultiLineEditbox::TypeName);
            box.setLookNFeel("T/MultiLineEditbox");
        }
        return box;
    }
    static float Spacing(const MultiLineEditbox& box)
    {
        return box.getFont(true)->getLineSpacing(static_cast<uchar>(box.getFontSize()),
                                                 box.getGlyphType());
    }
    /// The screen point at the start of line `line`, half a line down.
    static Vector2 LineStart(const MultiLineEditbox& box, int line)
    {
        // Half a pixel right of the text's left edge falls on the near side of the first
        // character, so the caret goes before it. Half a line down keeps the point clear of the
        // neighbouring lines. This holds only while the box is not scrolled.
        return Vector2(BOX_X + INSET + 0.5f, BOX_Y + INSET + Spacing(box) * (line + 0.5f));
    }
    static std::string Selected(const MultiLineEditbox& box)
    {
        // The conversion to std::string happens before the temporary substring is gone, so the
        // returned copy is independent of the box.
        return box.getText().substr(box.getSelectionStartIndex(), box.getSelectionLength()).c_str();
    }
};

TEST_F(MultiLineEditboxTest, TheTextAlwaysEndsWithALineFeedAndSplitsIntoLines)
{
    MultiLineEditbox& box = MakeBox();
    EXPECT_EQ(box.getText(), String("\n"));
    box.setText("one\ntwo words\nthree");
    EXPECT_EQ(box.getText(), String("one\ntwo words\nthree\n"));
    const auto& lines = box.getFormattedLines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1].d_startIdx, 4u);
    EXPECT_EQ(lines[1].d_length, 10u);
    EXPECT_EQ(box.getLineNumberFromIndex(5), 1u);
    EXPECT_EQ(box.getLineNumberFromIndex(19), 2u) << "the final line feed is on the last line";
}

TEST_F(MultiLineEditboxTest, WordWrapBreaksAtTheLastSpaceThatFits)
{
    MultiLineEditbox& box = MakeBox();
    const Font& font = *box.getFont(true);
    (void)font;
    // The insets are added to the width so that exactly 60 pixels are left for text, the limit
    // checked for each wrapped line.
    box.setArea(UDim(0, BOX_X), UDim(0, BOX_Y), UDim(0, 60 + 2 * INSET), UDim(0, 200));
    box.setText("aaa bbb ccc ddd");
    const auto& lines = box.getFormattedLines();
    ASSERT_GT(lines.size(), 1u);
    // The last line is left out because it ends with the line feed and not with a space.
    for (size_t i = 0; i + 1 < lines.size(); ++i)
    {
        EXPECT_LE(lines[i].d_extent, 60.0f) << i;
        EXPECT_EQ(box.getText()[lines[i].d_startIdx + lines[i].d_length - 1], utf32(' ')) << i;
    }
    box.setWordWrapping(false);
    // Without wrapping only line feeds split the text, and the final one is the only one here.
    EXPECT_EQ(box.getFormattedLines().size(), 1u);
}

TEST_F(MultiLineEditboxTest, TouchesPlaceTheCaretDragSelectAndADoubleTapSelectsTheWord)
{
    MultiLineEditbox& box = MakeBox();
    box.setText("one\ntwo words\nthree");
    // Without this setting CEGUI treats a quick second press as another single press, and the word
    // selection at the end would not happen.
    box.setWantsMultiClickEvents(true);
    Draw();
    System& system = System::getSingleton();
    const Vector2 second = LineStart(box, 1);
    system.injectTouchDown(1, second.d_x, second.d_y);
    EXPECT_EQ(box.getCaratIndex(), 4u);
    EXPECT_EQ(box.getSelectionLength(), 0u);
    const Vector2 third = LineStart(box, 2);
    // The new point comes first and the previous one second. The press at index 4 stays the anchor
    // while the caret moves to 14, so the ten characters between them, line feed included, are
    // selected.
    system.injectTouchMove(1, third.d_x, third.d_y, second.d_x, second.d_y);
    EXPECT_EQ(box.getCaratIndex(), 14u);
    EXPECT_EQ(Selected(box), "two words\n");
    system.injectTouchUp(1, third.d_x, third.d_y);
    // The press captures input so that a drag can go on outside the box; the release has to give
    // it back.
    EXPECT_EQ(Window::getCaptureWindow(), nullptr);

    // Later, a tap on "two", then a second tap there: the word is selected.
    STimeSetTestMilliSecondes(1000000);
    // The clock moves 100 ms before each press, so the gap between the taps is fixed and does not
    // depend on the speed of the machine.
    for (int tap = 0; tap < 2; ++tap)
    {
        STimeAdvanceTestMilliSecondes(100);
        system.injectTouchDown(1, second.d_x, second.d_y);
        system.injectTouchUp(1, second.d_x, second.d_y);
    }
    // Has to be reached whenever the test clock was set, so put no ASSERT between the two calls:
    // it would leave the test early with the clock still replaced.
    STimeClearTestClock();
    // Only the beginning is compared, so a selection that also takes in the space after the word
    // passes.
    EXPECT_EQ(Selected(box).rfind("two", 0), 0u) << Selected(box);
    EXPECT_EQ(box.getSelectionStartIndex(), 4u);
}

TEST_F(MultiLineEditboxTest, KeysEditAcrossLines)
{
    MultiLineEditbox& box = MakeBox();
    box.setText("ab\ncd");
    // CEGUI sends keys to the active window, so without this the injected keys would not reach the
    // box.
    box.activate();
    box.setCaratIndex(1);
    System& system = System::getSingleton();
    system.injectKeyDown(Key::Return);
    EXPECT_EQ(box.getText(), String("a\nb\ncd\n"));
    // The line feed goes in at index 1 and the caret moves behind it, to the start of "b".
    EXPECT_EQ(box.getCaratIndex(), 2u);
    system.injectKeyDown(Key::ArrowDown);
    EXPECT_EQ(box.getLineNumberFromIndex(box.getCaratIndex()), 2u);
    system.injectKeyDown(Key::End);
    // The text is a, LF, b, LF, c, d, LF at indices 0 to 6, so the end of the line is 6, before
    // the final line feed and not after it.
    EXPECT_EQ(box.getCaratIndex(), 6u);
    system.injectKeyDown(Key::Backspace);
    EXPECT_EQ(box.getText(), String("a\nb\nc\n"));
    box.setReadOnly(true);
    system.injectKeyDown(Key::Backspace);
    EXPECT_EQ(box.getText(), String("a\nb\nc\n"));
    EXPECT_EQ(box.getProperty("MultiLineReadOnly"), String("True"));

    // The maximum length counts the text without its final line feed.
    box.setReadOnly(false);
    Watch(box, EventEditboxFull);
    // "a\nb\nc" is already five characters long, so one more has to be refused: the text stays as
    // it is and the full event fires once.
    box.setMaxTextLength(5);
    system.injectChar('x');
    EXPECT_EQ(box.getText(), String("a\nb\nc\n"));
    EXPECT_EQ(events, (std::vector<int>{EventEditboxFull}));
}

TEST_F(MultiLineEditboxTest, InvalidIndicesAndAMissingRendererAreLogged)
{
    // Cleared before the box is made, so creating it is covered by the silence check too.
    log->Clear();
    MultiLineEditbox& bare = MakeBox("bare", false);
    bare.setText("quiet\nformatting");
    EXPECT_TRUE(log->Messages().empty()) << "formatting without a renderer is quiet";
    EXPECT_EQ(bare.getTextRenderArea(), Rect(0, 0, 0, 0));
    EXPECT_EQ(log->Messages(), (std::vector<std::string>{
                                   "MultiLineEditbox::getTextRenderArea - This function must be "
                                   "implemented by the window renderer module"}));
    MultiLineEditbox& box = MakeBox();
    box.setText("x\ny");
    log->Clear();
    // Zero is also the number of a real line, so only the logged message tells an invalid index
    // from the first line.
    EXPECT_EQ(box.getLineNumberFromIndex(999), 0u);
    EXPECT_EQ(log->Messages(), (std::vector<std::string>{
                                   "MultiLineEditbox::getLineNumberFromIndex - Unable to identify "
                                   "a line from the given, invalid, index."}));
}

TEST_F(MultiLineEditboxTest, TheClassTableHasTheProgramsNames)
{
    MultiLineEditbox& box = MakeBox();
    const std::pair<const char*, const char*> rows[] = {
        {"MultiLineReadOnly", "False"},
        {"WordWrap", "True"},
        {"CaratIndex", "0"},
        {"SelectionStart", "0"},
        {"SelectionLength", "0"},
        {"MaxTextLength", "1073741824"},
        {"SelectionBrushImage", ""},
        {"ForceVertScrollbar", "False"},
        {"BlinkCaret", "False"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(box.getProperty(row.first), String(row.second)) << row.first;
    // The read-only flag is registered under MultiLineReadOnly only; the shorter name must not
    // exist on this class.
    EXPECT_FALSE(box.isPropertyPresent("ReadOnly"));
    box.setText("hello world");
    box.setProperty("SelectionLength", "5");
    EXPECT_EQ(Selected(box), "hello") << "from the caret";
    // Moving the start keeps the length of 5, so the selection covers indices 6 to 10.
    box.setProperty("SelectionStart", "6");
    EXPECT_EQ(Selected(box), "world");
}

TEST_F(MultiLineEditboxTest, TheRendererDrawsItsStateTheSelectionBrushAndTheCaret)
{
    MultiLineEditbox& box = MakeBox();
    box.setText("ab\ncd");
    Render(box);
    const std::vector<std::string> plain = QuadColours(box);
    ASSERT_FALSE(plain.empty());
    // The state imagery has to be the first quad, since later quads are drawn over it and the text
    // must stay visible.
    EXPECT_EQ(plain.front(), "FF00E020");
    EXPECT_EQ(std::count(plain.begin(), plain.end(), "FF0000CA"), 0) << "no caret unfocused";

    box.activate();
    box.setProperty("SelectionBrushImage", "set:Icons image:Gold");
    // Selects "ab" on a single line, hence one brush quad and at least two glyphs in the selected
    // text colour.
    box.setSelection(0, 2);
    Render(box);
    const std::vector<std::string> focused = QuadColours(box);
    EXPECT_EQ(std::count(focused.begin(), focused.end(), "FF0000CA"), 1) << "the caret";
    EXPECT_EQ(std::count(focused.begin(), focused.end(), "FF00FF00"), 1) << "the active brush";
    EXPECT_GE(std::count(focused.begin(), focused.end(), "FF000000"), 2) << "selected glyphs";

    box.setReadOnly(true);
    Render(box);
    const std::vector<std::string> readOnly = QuadColours(box);
    EXPECT_EQ(readOnly.front(), "FF00E021");
    // The test never deactivates the box, so read-only alone is enough to switch the brush to its
    // inactive colour and to drop the caret.
    EXPECT_EQ(std::count(readOnly.begin(), readOnly.end(), "FF008000"), 1) << "inactive brush";
    EXPECT_EQ(std::count(readOnly.begin(), readOnly.end(), "FF0000CA"), 0) << "no caret";
}
} // namespace
