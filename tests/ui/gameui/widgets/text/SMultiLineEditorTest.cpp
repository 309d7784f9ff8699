/*
 * Drives the editor as a user would, with injected characters and key presses, and reads back its
 * text, selection, events and scroll offsets. The fixture builds an editor, attaches scrollbars if
 * asked, lets it find them, gives it a recorded layout and makes it active so that injected input
 * reaches it. Characters and keys are separate inputs here: typing sends no key press and a key
 * press sends no character. The font and the layout metrics agree on a line height of 20, on which
 * the scroll numbers rest.
 */
#include "ui/gameui/widgets/text/SMultiLineEditor.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/ui/gameui/layout/TFixedMetricsRender.h"
#include "tests/ui/gameui/widgets/text/TRecordingLayout.h"
#include "tests/ui/gameui/widgets/window/TCommonWindowTest.h"
#include "ui/gameui/layout/SLayout.h"
#include "ui/third/cegui/base/CodePage.h"
#include "ui/third/cegui/event/EventIds.h"
#include "ui/third/cegui/event/InputEvent.h"
#include "ui/third/cegui/font/Font.h"
#include "ui/third/cegui/widgets/Scrollbar.h"

// The multi-line editor over the toolkit's fake renderer, its layout measured by fixed metrics
// (every character 10 pixels wide, lines 20 high) and its font 20 pixels high: line keys, the
// key switches, the character filters, and the scrollbars following the caret's line.
namespace
{
using namespace CEGUI;

// Lines of 2 x size + glyph type pixels; glyphs have no extent.
class TEditorFont : public Font
{
public:
    TEditorFont() : Font("EditorFont", "Test", "", "", false, 640.0f, 480.0f) {}
    // At the size 10 that MakeEditor sets, glyph type 0 gives 2 x 10 + 0 = 20, the line height of
    // the layout metrics. Changing one without the other would break the scroll arithmetic in the
    // tests.
    float getLineSpacing(uchar fontSize, uint glyphType, float) const override
    {
        return 2.0f * fontSize + static_cast<float>(glyphType);
    }
    float getFontHeight(uchar fontSize, uint glyphType, float) const override
    {
        return 2.0f * fontSize + static_cast<float>(glyphType);
    }
    float getBaseline(uchar fontSize, uint, float) const override { return fontSize; }
    float getUnderlinePosition(uchar, uint, float) const override { return 0.0f; }

protected:
    void updateFont() override {}
    void writeXMLToStream_impl(XMLSerializer&) const override {}
};

class SMultiLineEditorTest : public TCommonWindowTest
{
protected:
    SMultiLineEditorTest()
    {
        setCodePageName("UTF-8");
        // The system is handed the address of a fixture member, so the destructor has to take it
        // back; its body runs before the members are destroyed.
        Sys().setDefaultFont(&font);
    }
    ~SMultiLineEditorTest() override
    {
        Sys().setDefaultFont(nullptr);
        setCodePageName(previousCodePage);
    }

    /// A 200 x 60 editor at (10, 20) whose text area is inset by (3, 4) on every side, its
    /// layout 190 pixels wide and journalled, focused; with its two scrollbars when asked.
    SMultiLineEditor* MakeEditor(const char* name, bool scrollbars = true)
    {
        auto* editor = static_cast<SMultiLineEditor*>(
            Make(SMultiLineEditor::WidgetTypeName, name, sheet, 10.0f, 20.0f, 200.0f, 60.0f));
        editor->setFontSize(10);
        // Leaves a text area of 200 - 6 = 194 by 60 - 8 = 52, and the width set next is 200 - 10 =
        // 190.
        editor->setProperty("EditTextArea", "{{0,3},{0,4},{1,-3},{1,-4}}");
        editor->setProperty("LayoutWidth", "{1,-10}");
        if (scrollbars)
        {
            // The bars carry the editor's name plus a fixed suffix and have to be children before
            // initialiseComponents runs, since that is when the editor picks them up.
            for (const char* suffix : {"__auto_hscrollbar__", "__auto_vscrollbar__"})
            {
                Window* bar = WindowManager::getSingleton().createWindow(Scrollbar::WidgetTypeName,
                                                                         String(name) + suffix);
                editor->addChildWindow(bar);
            }
        }
        editor->initialiseComponents();
        layout = new TRecordingLayout(SLayout::Create(&metrics));
        editor->SetLayout(layout);
        // Injected keys and characters go to the active window, so without this the tests would
        // type into nothing.
        editor->activate();
        return editor;
    }
    void Watch(Window* window, int id)
    {
        window->subscribeEvent(id, Event::Subscriber(
                                       [this, id](const EventArgs&)
                                       {
                                           events.push_back(id);
                                           return false;
                                       }));
    }
    std::vector<int> TakeEvents()
    {
        std::vector<int> taken;
        taken.swap(events);
        return taken;
    }
    // Sends each byte as one code point, so it suits plain ASCII only. The cast through unsigned
    // char keeps a byte above 127 from turning into a huge value by sign extension.
    static void Type(const char* text)
    {
        for (const char* c = text; *c != '\0'; ++c)
            Sys().injectChar(static_cast<utf32>(static_cast<unsigned char>(*c)));
    }
    // The method shares its name with the toolkit's class, yet Key::LeftShift still means the
    // class because lookup before :: skips functions. Shift is held around the whole press and
    // released after it.
    static void Key(uint scancode, bool shift = false)
    {
        if (shift)
            Sys().injectKeyDown(Key::LeftShift);
        Sys().injectKeyDown(scancode);
        Sys().injectKeyUp(scancode);
        if (shift)
            Sys().injectKeyUp(Key::LeftShift);
    }
    static std::string Text(SMultiLineEditor* editor) { return editor->GetUtf8Text().c_str(); }
    // Anchor first, then caret; the two are equal when nothing is selected.
    static std::pair<uint32_t, uint32_t> Selection(SMultiLineEditor* editor)
    {
        uint32_t anchor = 0;
        uint32_t caret = 0;
        editor->GetLayout()->GetSelection(anchor, caret);
        return {anchor, caret};
    }

    String previousCodePage = getCodePageName();
    TEditorFont font;
    tlayout::TFixedMetricsRender metrics;
    TRecordingLayout* layout = nullptr;
    std::vector<int> events;
};

TEST_F(SMultiLineEditorTest, ReturnWritesALineBreakUntilItsKeyIsSwitchedOff)
{
    SMultiLineEditor* editor = MakeEditor("Edit");
    Watch(editor, EventTextAccepted);
    Watch(editor, EventKeyDown);
    Type("ab");
    Key(Key::Return);
    Key(Key::NumpadEnter);
    Type("c");
    EXPECT_EQ(Text(editor), "ab\n\nc");
    // While the editor writes the break itself it keeps the key press for itself, so neither event
    // gets out.
    EXPECT_TRUE(TakeEvents().empty()) << "no text accepted, no key event";

    struct TCase
    {
        uint32_t scancode;
        uint32_t enable;
        bool breaks;
    };
    // Only 1 enables; a key without an entry is left alone.
    const TCase cases[] = {{Key::Return, 0, false},
                           {Key::Return, 1, true},
                           {Key::Return, 2, false},
                           {999, 0, false},
                           {Key::Return, 1, true}};
    for (const TCase& c : cases)
    {
        editor->SetKeyFuncEnable(c.scancode, c.enable);
        editor->ClearText();
        // Clears whatever the switch and ClearText may have fired, leaving only the events of the
        // key press.
        TakeEvents();
        Key(Key::Return);
        EXPECT_EQ(Text(editor), c.breaks ? "\n" : "") << c.scancode << " " << c.enable;
        // With the switch off, Return falls back to ordinary handling: the text is accepted first
        // and the key event follows.
        const std::vector<int> fired =
            c.breaks ? std::vector<int>() : std::vector<int>({EventTextAccepted, EventKeyDown});
        EXPECT_EQ(TakeEvents(), fired) << c.scancode << " " << c.enable;
    }
}

TEST_F(SMultiLineEditorTest, TypedCharactersPassTheEditorsOwnFilters)
{
    struct TCase
    {
        utf32 codePoint;
        bool plain;
        bool characterOnly;
        bool numberOnly;
    };
    // Character-only mode takes digits as well as letters but refuses '_', '@' and the accented
    // 0xE9. Both filters drop the line feed, and a tab is refused even without a filter.
    const TCase cases[] = {{'z', true, true, false},   {'0', true, true, true},
                           {'_', true, false, false},  {'@', true, false, false},
                           {'a', true, true, false},   {'Z', true, true, false},
                           {10, true, false, false},   {9, false, false, false},
                           {0xE9, true, false, false}, {0x1F600, true, false, false}};
    SMultiLineEditor* editor = MakeEditor("Edit");
    for (const TCase& c : cases)
    {
        for (int mode = 0; mode < 3; ++mode)
        {
            // Both switches are set on every pass, since the editor is reused and would carry over
            // the mode before. Mode 0 has neither filter.
            editor->SetCharacterOnly(mode == 1);
            editor->SetNumberOnly(mode == 2);
            editor->ClearText();
            Sys().injectChar(c.codePoint);
            const bool expected = mode == 0 ? c.plain : mode == 1 ? c.characterOnly : c.numberOnly;
            // Length counts UTF-16 units, so 0x1F600, being above 0xFFFF, adds 2 where the others
            // add 1.
            EXPECT_EQ(editor->GetTextLength(), expected ? (c.codePoint > 0xFFFF ? 2u : 1u) : 0u)
                << c.codePoint << " in mode " << mode;
        }
    }
    // A line feed typed counts as a line break; the caret may stand on the empty line after it.
    editor->SetCharacterOnly(false);
    editor->SetNumberOnly(false);
    editor->ClearText();
    Sys().injectChar(10);
    EXPECT_EQ(Text(editor), "\n");
}

TEST_F(SMultiLineEditorTest, WithoutALayoutKeysAndCharactersAreIgnored)
{
    SMultiLineEditor* editor = MakeEditor("Edit");
    editor->SetLayout(nullptr);
    Watch(editor, EventKeyDown);
    Watch(editor, EventCharacterKey);
    Watch(editor, EventTextAccepted);
    Type("ab");
    Key(Key::Return);
    Key(Key::ArrowLeft);
    // Without a layout the input vanishes altogether: not even the plain key and character events
    // are passed on.
    EXPECT_TRUE(TakeEvents().empty());
    EXPECT_EQ(editor->getText(), String(""));
}

TEST_F(SMultiLineEditorTest, LineKeysMoveTheCaretByLines)
{
    SMultiLineEditor* editor = MakeEditor("Edit");
    // Offsets: "abc" is 0 to 2, the break 3 and "defg" 4 to 7, so the caret ends at 8 and the
    // second line starts at 4.
    Type("abc\ndefg");
    EXPECT_EQ(Selection(editor), std::make_pair(8u, 8u));
    Key(Key::Home);
    EXPECT_EQ(Selection(editor), std::make_pair(4u, 4u)) << "the first unit of the line";
    Key(Key::End);
    EXPECT_EQ(Selection(editor).second, 8u);
    Key(Key::Home, true);
    EXPECT_EQ(Selection(editor), std::make_pair(8u, 4u)) << "Shift keeps the anchor";

    // From offset 4, column 0 of the second line, the caret goes to column 0 of the first; without
    // Shift the anchor comes along.
    Key(Key::ArrowUp);
    EXPECT_EQ(Selection(editor), std::make_pair(0u, 0u));
    Key(Key::ArrowDown, true);
    EXPECT_EQ(Selection(editor), std::make_pair(0u, 4u));
    // Starts from the caret at 4 and drops the selection, giving 5. Going up from column 1 then
    // lands on offset 1, with the anchor left at 5.
    Key(Key::ArrowRight);
    Key(Key::ArrowUp, true);
    EXPECT_EQ(Selection(editor), std::make_pair(5u, 1u));
}

TEST_F(SMultiLineEditorTest, ScrollbarsShowOnlyWhileTheTextOutgrowsTheArea)
{
    SMultiLineEditor* editor = MakeEditor("Edit");
    Scrollbar* horizontal = editor->GetHScrollbar();
    Scrollbar* vertical = editor->GetVScrollbar();
    ASSERT_NE(horizontal, nullptr);
    ASSERT_NE(vertical, nullptr);

    // The area is 52 high: two lines of 20 fit.
    Type("ab");
    Key(Key::Return);
    Type("cd");
    EXPECT_FALSE(horizontal->isVisible());
    EXPECT_FALSE(vertical->isVisible());
    // As long as everything fits, the offsets are just the insets of the text area, 3 and 4.
    EXPECT_EQ(editor->GetScrollX(), 3);
    EXPECT_EQ(editor->GetScrollY(), 4);

    // A third line is one too many: the bar shows the end.
    Key(Key::Return);
    Type("ef");
    EXPECT_TRUE(vertical->isVisible());
    EXPECT_FALSE(horizontal->isVisible());
    // The position is not in pixels: 0 is the top, with an offset of 4, and 1 is the end, with an
    // offset of -4.
    EXPECT_FLOAT_EQ(vertical->getScrollPosition(), 1.0f);
    // Area top 4 plus height 52, less the 40 of the two lines above and the 20 of the caret's own,
    // is -4. Three lines from -4 end at 56, exactly the bottom of the area.
    EXPECT_EQ(editor->GetScrollY(), 4 + 52 - 40 - 20);

    // Moving the bar moves the text; back at the top the first line shows.
    vertical->setScrollPosition(0.0f);
    EXPECT_EQ(editor->GetScrollY(), 4);
    // The caret was still on the third line. Both lines it moves to are already in view, so the
    // offset and the bar stay as they are.
    Key(Key::ArrowUp);
    Key(Key::ArrowUp);
    EXPECT_EQ(editor->GetScrollY(), 4);
    EXPECT_FLOAT_EQ(vertical->getScrollPosition(), 0.0f);
}

TEST_F(SMultiLineEditorTest, MissingScrollbarsAreLoggedAndLeaveTheEditorWorking)
{
    SMultiLineEditor* editor = MakeEditor("Bare", false);
    EXPECT_EQ(log.Count("SMultiLineEditor::initialiseComponents: m_HScrollbar is null. "), 1u);
    EXPECT_EQ(editor->GetHScrollbar(), nullptr);
    EXPECT_EQ(editor->GetVScrollbar(), nullptr);
    Type("ab");
    Key(Key::Return);
    Type("cd");
    Key(Key::Return);
    Type("ef");
    EXPECT_EQ(Text(editor), "ab\ncd\nef");
    // The same -4 as with scrollbars, so following the caret does not depend on a bar being there.
    EXPECT_EQ(editor->GetScrollY(), 4 + 52 - 40 - 20) << "the caret's line stays in the area";

    // Only the horizontal one: the vertical one is missed.
    auto* half = static_cast<SMultiLineEditor*>(
        Make(SMultiLineEditor::WidgetTypeName, "Half", sheet, 0.0f, 0.0f, 100.0f, 50.0f));
    half->addChildWindow(WindowManager::getSingleton().createWindow(Scrollbar::WidgetTypeName,
                                                                    "Half__auto_hscrollbar__"));
    half->initialiseComponents();
    // The log still holds the first editor's entries, so a count of 1 shows that with both bars
    // missing only the horizontal one was reported.
    EXPECT_EQ(log.Count("SMultiLineEditor::initialiseComponents: m_VScrollbar is null. "), 1u);
    EXPECT_NE(half->GetHScrollbar(), nullptr);
    EXPECT_EQ(half->GetVScrollbar(), nullptr);
}
} // namespace
