/*
 * Exercises the edit box by two routes: argument objects built by the fixture's helpers and handed
 * straight to the box's handlers, and input injected through the System, which also shows capture
 * and whether the input counted as handled. Tests call Watch for the ids they care about, act, and
 * compare the recorded list, so both missing and surplus events fail. Most boxes are made with
 * false as the second argument of MakeBox, which leaves them without a window renderer; the
 * pointer tests need one, because finding a text index from a position depends on it.
 */
#include "ui/third/cegui/widgets/Editbox.h"
#include "tests/ui/third/cegui/widgets/TEditboxFixture.h"
#include "ui/third/cegui/event/EventIds.h"
#include "ui/third/cegui/factory/WindowFactoryManager.h"
#include "ui/third/cegui/window/WindowManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The edit box: its state and class table, the mask types, the refused validation string, the
// caret and selection by pointer (mouse and touch, directly and injected), typing with the glyph
// fetched first, and the stock keys, which never reach the parent.
namespace
{
using namespace CEGUI;
using Events = std::vector<int>;

// Compared with the log word for word, so the text must match the box's message exactly.
constexpr const char* NO_REGEX = "Editbox::setValidationString: Unable to set validation string "
                                 "because CEGUI was compiled without regular expression support";

class EditboxTest : public TEditboxFixture
{
protected:
    // Returns a std::string, so that comparisons and failure output work on the characters and not
    // on pointers.
    static std::string Get(const Window& window, const char* name)
    {
        return window.getProperty(name).c_str();
    }
    static std::string Text(const Window& window) { return window.getText().c_str(); }
    // Both ends as one pair, so a single comparison covers the selection; equal ends mean that
    // nothing is selected.
    static std::pair<size_t, size_t> Selection(const Editbox& box)
    {
        return {box.getSelectionStartIndex(), box.getSelectionEndIndex()};
    }
    // The arguments go directly to a handler, so `sysKeys` must carry the modifier bits itself; no
    // key state from the System fills them in.
    static KeyEventArgs Key(Window& window, uint scancode, uint sysKeys = 0)
    {
        KeyEventArgs args(&window);
        args.scancode = scancode;
        args.sysKeys = sysKeys;
        return args;
    }
    static KeyEventArgs Char(Window& window, utf32 codePoint)
    {
        KeyEventArgs args(&window);
        args.codepoint = codePoint;
        return args;
    }
    static TouchEventArgs Touch(Window& window, float x, float y)
    {
        TouchEventArgs args(&window);
        args.position = Vector2(x, y);
        return args;
    }
    // The left button is set for moves too, so the same helper serves presses, moves and multiple
    // clicks.
    static MouseEventArgs Mouse(Window& window, float x, float y)
    {
        MouseEventArgs args(&window);
        args.position = Vector2(x, y);
        args.button = LeftButton;
        return args;
    }
    /// The screen point in the middle of the text area's height at `x`.
    static constexpr float ROW = BOX_Y + 15.0f;
};

TEST_F(EditboxTest, ANewBoxStartsWithTheStockStateAndItsClassTable)
{
    TEditbox& box = MakeBox("", false);
    EXPECT_FALSE(box.isReadOnly());
    EXPECT_EQ(box.getTextMaskType(), TMT_Normal);
    EXPECT_EQ(box.getMaskCodePoint(), 42u);
    EXPECT_EQ(box.getMaxTextLength(), 1073741824u) << "what the property's default says";
    EXPECT_EQ(box.getCaratIndex(), 0u);
    EXPECT_EQ(box.getSelectionLength(), 0u);
    EXPECT_EQ(box.getValidationString(), ".*");
    EXPECT_TRUE(box.isTextValid());
    EXPECT_FALSE(box.isTextParsingEnabled()) << "typed text is not markup";
    EXPECT_TRUE(box.testClassName("Editbox"));
    EXPECT_TRUE(box.testClassName("Window"));

    // A plain window with the same type name gives the base count, and the edit box must report
    // exactly 80 bytes more. A change to the size the box reports has to be matched here.
    Window plain(String(Editbox::WidgetTypeName), String("box"));
    EXPECT_EQ(box.GetUsedBytes(), plain.GetUsedBytes() + 80);

    struct Row
    {
        const char* name;
        const char* type;
        const char* defaultText;
        const char* value;
    };
    // A new box reads every property's declared default.
    const Row rows[] = {{"EditReadOnly", "bool", "False", "False"},
                        {"MaskText", "string", "normal", "normal"},
                        {"MaskCodepoint", "uint", "42", "42"},
                        {"ValidationString", "string", ".*", ".*"},
                        {"CaratIndex", "uint", "0", "0"},
                        {"SelectionStart", "uint", "0", "0"},
                        {"SelectionLength", "uint", "0", "0"},
                        {"MaxTextLength", "uint", "1073741824", "1073741824"}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        const Property* property = box.findProperty(row.name);
        // Stops the test on a missing property, since the lines below dereference the pointer.
        ASSERT_NE(property, nullptr);
        EXPECT_EQ(std::string(property->getDataType().c_str()), row.type);
        // The declared default and the current value are checked apart: the first comes from the
        // property table, the second from the box's state, and the two could drift apart.
        EXPECT_EQ(std::string(box.getPropertyDefault(row.name).c_str()), row.defaultText);
        EXPECT_EQ(Get(box, row.name), row.value);
    }
    EXPECT_EQ(box.findProperty("ReadOnly"), nullptr) << "the stock name is not registered";
}

TEST_F(EditboxTest, TheSystemMakesEditBoxesByType)
{
    Window* made = WindowManager::getSingleton().createWindow("CEGUI/Editbox", "made");
    ASSERT_NE(made, nullptr);
    // The cast proves that the factory made a real Editbox and not just a window carrying that
    // type name.
    EXPECT_NE(dynamic_cast<Editbox*>(made), nullptr);
    // Made by the window manager and not by MakeBox, so the test destroys it itself.
    WindowManager::getSingleton().destroyWindow(made);
}

TEST_F(EditboxTest, MaskTextTakesOnlyTheTwoExactWordsAndReportsAnyOtherTypeAsSubmark)
{
    TEditbox& box = MakeBox("secret", false);
    Watch(box, EventMaskedRenderingModeChanged);
    struct Step
    {
        const char* set;
        TextMaskType stored;
        const char* read;
        size_t events;
    };
    // The steps share one box, so their order matters: an event is expected only when the stored
    // type differs from the one the step before left. The words are case sensitive, so "AllMark"
    // stores submark with one event, and "Normal" at the end stores submark again with none.
    const Step steps[] = {
        {"allmark", TMT_AllMark, "allmark", 1}, {"allmark", TMT_AllMark, "allmark", 0},
        {"AllMark", TMT_SubMark, "submark", 1}, {"normal", TMT_Normal, "normal", 1},
        {"", TMT_SubMark, "submark", 1},        {"submark", TMT_SubMark, "submark", 0},
        {"Normal", TMT_SubMark, "submark", 0},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(std::string("\"") + step.set + "\"");
        events.clear();
        box.setProperty("MaskText", step.set);
        EXPECT_EQ(box.getTextMaskType(), step.stored);
        EXPECT_EQ(Get(box, "MaskText"), step.read);
        EXPECT_EQ(events.size(), step.events);
    }

    events.clear();
    // The setter stores a value outside the enumeration as it is. Reading the property gives
    // "submark" for it, as for any type that is neither normal nor allmark.
    box.setTextMaskType(static_cast<TextMaskType>(7));
    EXPECT_EQ(static_cast<uint32>(box.getTextMaskType()), 7u);
    EXPECT_EQ(Get(box, "MaskText"), "submark");
    box.setTextMaskType(static_cast<TextMaskType>(7));
    EXPECT_EQ(events, (Events{EventMaskedRenderingModeChanged})) << "the same type again";
}

TEST_F(EditboxTest, NotificationsRedrawOnlyWhenTheLookChanges)
{
    TEditbox& box = MakeBox("abc", false);
    // Tells whether a change asks for new content. Drawing first clears the reasons left by
    // earlier changes; without it, one redraw would make the later checks true as well.
    const auto redrawn = [&](auto change)
    {
        box.drawSelf(true);
        change();
        return (box.getRedrawReasons() & Window::RR_CONTENT) != 0;
    };
    // Watches a whole range of ids, which relies on the box's events being numbered in one run
    // from the first to the last named here.
    for (int id = EventReadOnlyModeChanged; id <= EventTextAccepted; ++id)
        Watch(box, id);

    // The order of these calls matters: the mask character is changed once before masking is
    // switched on and once after. Both changes fire their event, but only the second alters what
    // is drawn.
    EXPECT_FALSE(redrawn([&] { box.setMaskCodePoint('#'); })) << "unmasked";
    EXPECT_TRUE(redrawn([&] { box.setTextMaskType(TMT_AllMark); }));
    EXPECT_TRUE(redrawn([&] { box.setMaskCodePoint('+'); })) << "masked";
    EXPECT_TRUE(redrawn([&] { box.setReadOnly(true); }));
    EXPECT_TRUE(redrawn([&] { box.setCaratIndex(2); }));
    EXPECT_TRUE(redrawn([&] { box.setSelection(0, 1); }));
    // The new maximum of 10 is above the text's 3 characters, so nothing is cut and nothing needs
    // redrawing.
    EXPECT_FALSE(redrawn([&] { box.setMaxTextLength(10); }));
    EXPECT_EQ(events, (Events{EventMaskCodePointChanged, EventMaskedRenderingModeChanged,
                              EventMaskCodePointChanged, EventReadOnlyModeChanged, EventCaratMoved,
                              EventTextSelectionChanged, EventMaximumTextLengthChanged}));
    // 43 is the code of '+', the last mask character set.
    EXPECT_EQ(Get(box, "MaskCodepoint"), "43");
    EXPECT_EQ(Get(box, "EditReadOnly"), "True");
}

TEST_F(EditboxTest, AValidationStringIsRefusedWithItsMessageAndTypingStaysFree)
{
    TEditbox& box = MakeBox("", false);
    Watch(box, EventValidationStringChanged);
    // Tries both ways in, the property and the setter; each must log the message once, leave ".*"
    // in place and fire no event.
    box.setProperty("ValidationString", "[0-9]*");
    box.setValidationString("[a-z]*");

    EXPECT_EQ(log->Messages(), (std::vector<std::string>{NO_REGEX, NO_REGEX}));
    EXPECT_EQ(Get(box, "ValidationString"), ".*");
    EXPECT_TRUE(events.empty());

    box.activate();
    for (utf32 c : {utf32('a'), utf32('b'), utf32('7')})
    {
        KeyEventArgs args = Char(box, c);
        box.onCharacter(args);
        EXPECT_EQ(args.handled, 1u);
    }
    // Neither refused pattern would match "ab7" as a whole, so the full text shows that neither is
    // in force.
    EXPECT_EQ(Text(box), "ab7");
}

TEST_F(EditboxTest, WithoutARendererNoIndexIsFoundAndTheMessageSaysWhy)
{
    TEditbox& box = MakeBox("abc", false);
    // The index falls back to 0, which looks like a real position, so the log message is what
    // tells the two apart.
    EXPECT_EQ(box.getTextIndexFromPosition(Point(150, 110)), 0u);
    EXPECT_EQ(log->Messages(),
              (std::vector<std::string>{"Editbox::getTextIndexFromPosition: This function must be "
                                        "implemented by the window renderer"}));
}

TEST_F(EditboxTest, CaretAndSelectionAreClampedOrderedAndSetThroughProperties)
{
    TEditbox& box = MakeBox("abcdef", false);
    Watch(box, EventCaratMoved);
    Watch(box, EventTextSelectionChanged);

    // 99 is past the end of six characters and becomes 6. Setting 6 again is then no change and
    // fires nothing.
    box.setCaratIndex(99);
    EXPECT_EQ(box.getCaratIndex(), 6u);
    box.setCaratIndex(6);
    // The ends may come in either order: 4 and 1 are stored as 1 and 4, so the call with 1 and 4
    // below changes nothing.
    box.setSelection(4, 1);
    EXPECT_EQ(Selection(box), std::make_pair(size_t(1), size_t(4)));
    box.setSelection(1, 4);
    EXPECT_EQ(events, (Events{EventCaratMoved, EventTextSelectionChanged}))
        << "no change, no event";

    // The start moves from 1 to 3 and the length of 3 is kept, which puts the end at 6. Setting
    // the length to 2 afterwards keeps the start, giving 3 to 5.
    box.setProperty("SelectionStart", "3");
    EXPECT_EQ(Selection(box), std::make_pair(size_t(3), size_t(6))) << "length kept, end clamped";
    box.setProperty("SelectionLength", "2");
    EXPECT_EQ(Get(box, "SelectionStart"), "3");
    EXPECT_EQ(Get(box, "SelectionLength"), "2");
    box.setProperty("CaratIndex", "2");
    EXPECT_EQ(Get(box, "CaratIndex"), "2");

    // A text change drops the selection and keeps the caret inside the text.
    box.setCaratIndex(6);
    box.setText("ab");
    EXPECT_EQ(box.getSelectionLength(), 0u);
    EXPECT_EQ(box.getCaratIndex(), 2u);
}

TEST_F(EditboxTest, ALowerMaximumCutsTheTextAndAFullBoxRefusesMore)
{
    TEditbox& box = MakeBox("abcdef", false);
    Watch(box, EventMaximumTextLengthChanged);
    Watch(box, EventEditboxFull);
    box.setProperty("MaxTextLength", "3");
    EXPECT_EQ(Text(box), "abc");
    EXPECT_EQ(Get(box, "MaxTextLength"), "3");

    box.activate();
    box.setCaratIndex(3);
    // With three characters and a maximum of 3 there is no room, so the key fires the full event
    // and is left unhandled.
    KeyEventArgs full = Char(box, 'x');
    box.onCharacter(full);
    EXPECT_EQ(Text(box), "abc");
    EXPECT_EQ(full.handled, 0u);

    // Typing over a selection makes room first.
    box.setSelection(1, 2);
    KeyEventArgs over = Char(box, 'x');
    box.onCharacter(over);
    EXPECT_EQ(Text(box), "axc");
    EXPECT_EQ(box.getCaratIndex(), 2u);
    EXPECT_EQ(events, (Events{EventMaximumTextLengthChanged, EventEditboxFull}));
}

TEST_F(EditboxTest, TypingFetchesTheGlyphFirstAndRefusesACodePointNoFontHas)
{
    TEditbox& box = MakeBox("", false);
    box.activate();
    for (int id : {EventInvalidEntryAttempted, EventTextChanged, EventCharacterKey})
        Watch(box, id);

    // "é" was never drawn at this size: the font makes its glyph when typing asks for it.
    EXPECT_TRUE(System::getSingleton().injectChar(0xE9));
    // The two bytes are the UTF-8 form of 0xE9. The cast picks the String constructor that takes
    // UTF-8, and the caret at 1 confirms that a single code point was inserted.
    EXPECT_EQ(box.getText(), String(reinterpret_cast<const utf8*>("\xC3\xA9")));
    EXPECT_EQ(box.getCaratIndex(), 1u);
    // The character event comes before the text change it leads to.
    EXPECT_EQ(events, (Events{EventCharacterKey, EventTextChanged}));

    // A CJK ideograph is in no DejaVu file: refused as stock refuses it, silently.
    events.clear();
    KeyEventArgs args = Char(box, 0x4E00);
    box.onCharacter(args);
    EXPECT_EQ(args.handled, 0u);
    EXPECT_EQ(box.getText().length(), 1u);
    // The character event still fires for a refused code point, but neither a text change nor an
    // invalid entry event follows.
    EXPECT_EQ(events, (Events{EventCharacterKey}));
}

TEST_F(EditboxTest, TypingNeedsFocusAndAWritableBox)
{
    TEditbox& box = MakeBox("", false);
    // The first attempt fails for lack of focus. The box is then activated and made read only, so
    // the two later attempts fail for that reason alone.
    KeyEventArgs unfocused = Char(box, 'a');
    box.onCharacter(unfocused);
    box.activate();
    box.setProperty("EditReadOnly", "True");
    KeyEventArgs readOnly = Char(box, 'a');
    box.onCharacter(readOnly);
    KeyEventArgs end = Key(box, CEGUI::Key::End);
    box.onKeyDown(end);
    EXPECT_EQ(Text(box), "");
    // The counts are unsigned, so a sum of 0 means that none of the three keys was handled.
    EXPECT_EQ(unfocused.handled + readOnly.handled + end.handled, 0u);
}

TEST_F(EditboxTest, StockKeysEditAndMoveTheCaret)
{
    // One key press with the state before it and the state expected after it. Start and end both 0
    // mean no selection before the key; afterwards an empty selection is expected at the caret, so
    // both ends repeat the caret's index.
    struct KeyCase
    {
        const char* label;
        const char* text;
        size_t caret;
        size_t selStart;
        size_t selEnd;
        uint scancode;
        uint sysKeys;
        const char* resultText;
        size_t resultCaret;
        size_t resultSelStart;
        size_t resultSelEnd;
    };
    // Control moves by words: from 5 in "ab  cd" left goes to 4, the start of "cd", and from 0
    // right goes to 4 as well, past both spaces. With Shift and Control in "ab cd", left from 5
    // stops at 3 and selects 3 to 5. Keys with nothing to do, such as backspace at 0, are in the
    // table because they still count as handled.
    const KeyCase cases[] = {
        {"backspace", "abcd", 2, 0, 0, CEGUI::Key::Backspace, 0, "acd", 1, 1, 1},
        {"backspace at 0", "abcd", 0, 0, 0, CEGUI::Key::Backspace, 0, "abcd", 0, 0, 0},
        {"backspace selection", "abcd", 3, 1, 3, CEGUI::Key::Backspace, 0, "ad", 1, 1, 1},
        {"delete", "abcd", 2, 0, 0, CEGUI::Key::Delete, 0, "abd", 2, 2, 2},
        {"delete at end", "abcd", 4, 0, 0, CEGUI::Key::Delete, 0, "abcd", 4, 4, 4},
        {"delete selection", "abcd", 1, 1, 3, CEGUI::Key::Delete, 0, "ad", 1, 1, 1},
        {"left", "abcd", 2, 0, 0, CEGUI::Key::ArrowLeft, 0, "abcd", 1, 1, 1},
        {"right", "abcd", 2, 0, 0, CEGUI::Key::ArrowRight, 0, "abcd", 3, 3, 3},
        {"right clears", "abcd", 2, 1, 3, CEGUI::Key::ArrowRight, 0, "abcd", 3, 3, 3},
        {"control left", "ab  cd", 5, 0, 0, CEGUI::Key::ArrowLeft, Control, "ab  cd", 4, 4, 4},
        {"control right", "ab  cd", 0, 0, 0, CEGUI::Key::ArrowRight, Control, "ab  cd", 4, 4, 4},
        {"home", "abcd", 3, 0, 0, CEGUI::Key::Home, 0, "abcd", 0, 0, 0},
        {"end", "abcd", 1, 0, 0, CEGUI::Key::End, 0, "abcd", 4, 4, 4},
        // Shift (bit 4) selects from the anchor the Shift key set at the caret.
        {"shift end", "abcd", 1, 0, 0, CEGUI::Key::End, Shift, "abcd", 4, 1, 4},
        {"shift home", "abcd", 3, 0, 0, CEGUI::Key::Home, Shift, "abcd", 0, 0, 3},
        {"shift control left", "ab cd", 5, 0, 0, CEGUI::Key::ArrowLeft, Shift | Control, "ab cd", 3,
         3, 5},
    };
    for (const KeyCase& c : cases)
    {
        SCOPED_TRACE(c.label);
        TEditbox& box = MakeBox(c.text, false);
        box.activate();
        box.setCaratIndex(c.caret);
        // Set after the caret and before the Shift key, because that key takes its anchor from the
        // state it finds.
        box.setSelection(c.selStart, c.selEnd);
        // Sent in every case, also those without the Shift bit. It fixes the anchor at the caret,
        // so Shift with End from caret 1 selects 1 to 4, and it must leave an existing selection
        // alone, or the cases that delete one would fail.
        KeyEventArgs shift = Key(box, CEGUI::Key::LeftShift);
        box.onKeyDown(shift);
        KeyEventArgs args = Key(box, c.scancode, c.sysKeys);
        box.onKeyDown(args);
        EXPECT_EQ(args.handled, 1u);
        EXPECT_EQ(Text(box), c.resultText);
        EXPECT_EQ(box.getCaratIndex(), c.resultCaret);
        EXPECT_EQ(Selection(box), std::make_pair(c.resultSelStart, c.resultSelEnd));
        // The box is destroyed before its entry is removed, as back() is the way to reach it; the
        // next case then starts with a fresh box.
        boxes.back()->destroy();
        boxes.pop_back();
    }
}

TEST_F(EditboxTest, AcceptingKeysFireTextAcceptedAndOtherKeysStopAtTheBox)
{
    TEditbox& box = MakeBox("abc", false);
    box.activate();
    Watch(box, EventTextAccepted);
    // Watching the sheet reveals any key that travels on from the box to its parent.
    Watch(*sheet, EventKeyDown);
    for (uint key : {CEGUI::Key::Tab, CEGUI::Key::Return, CEGUI::Key::NumpadEnter})
        EXPECT_TRUE(System::getSingleton().injectKeyDown(key));
    EXPECT_EQ(events, (Events{EventTextAccepted, EventTextAccepted, EventTextAccepted}));

    events.clear();
    // The two routes show different things: the direct call shows that the box leaves the key
    // unhandled, the injected one that the System reports it so and the sheet still gets no event.
    KeyEventArgs other = Key(box, CEGUI::Key::F1);
    box.onKeyDown(other);
    EXPECT_EQ(other.handled, 0u);
    EXPECT_FALSE(System::getSingleton().injectKeyDown(CEGUI::Key::F2));
    EXPECT_TRUE(events.empty()) << "the parent never sees the box's keys";
}

TEST_F(EditboxTest, APressPlacesTheCaretAndADragSelectsFromThere)
{
    TEditbox& box = MakeBox("abcdef");
    box.activate();
    Draw();
    // Selects everything first, so that the press has a selection to clear.
    box.setSelection(0, 6);

    // Touches injected through the System: down at index 1, moved to index 4, up.
    const float x1 = HitX("abcdef", 1);
    const float x4 = HitX("abcdef", 4);
    System::getSingleton().injectTouchDown(1, x1, ROW);
    EXPECT_EQ(box.getCaratIndex(), 1u);
    EXPECT_EQ(box.getSelectionLength(), 0u) << "the press cleared the selection";
    EXPECT_EQ(Window::getCaptureWindow(), &box);
    // The earlier point is passed along with the new one. The selection runs from the pressed
    // index 1 to 4, and the caret follows the moving end.
    System::getSingleton().injectTouchMove(1, x4, ROW, x1, ROW);
    EXPECT_EQ(Selection(box), std::make_pair(size_t(1), size_t(4)));
    EXPECT_EQ(box.getCaratIndex(), 4u);
    System::getSingleton().injectTouchUp(1, x4, ROW);
    EXPECT_EQ(Window::getCaptureWindow(), nullptr);

    // The mouse does the same with the left button; a lost capture ends the drag.
    MouseEventArgs down = Mouse(box, HitX("abcdef", 5), ROW);
    box.onMouseButtonDown(down);
    EXPECT_EQ(down.handled, 2u) << "the window's own count and the box's";
    EXPECT_EQ(box.getCaratIndex(), 5u);
    // Reports the loss directly to the box. If the drag were still on, the move to index 1 would
    // select 1 to 5 and take the caret along; instead both stay as the press left them.
    WindowEventArgs lost(&box);
    box.onCaptureLost(lost);
    MouseEventArgs move = Mouse(box, x1, ROW);
    box.onMouseMove(move);
    EXPECT_EQ(box.getSelectionLength(), 0u);
    EXPECT_EQ(box.getCaratIndex(), 5u);
}

TEST_F(EditboxTest, DoubleTapSelectsTheWordOrAllOfAMaskedText)
{
    TEditbox& box = MakeBox("ab cd");
    // Asks for multiple click events, which the double tap below depends on.
    box.setWantsMultiClickEvents(true);
    box.activate();
    Draw();
    const float x = HitX("ab cd", 1);
    const auto doubleTap = [&]
    {
        for (int tap = 0; tap < 2; ++tap)
        {
            // Moves the test clock on by 100 ms before each tap, so the two presses are close
            // enough to count as a double tap without real waiting.
            STimeAdvanceTestMilliSecondes(100);
            System::getSingleton().injectTouchDown(1, x, ROW);
            System::getSingleton().injectTouchUp(1, x, ROW);
        }
    };

    // The stock word rule from caret 1: the word's start, to the next word's start.
    doubleTap();
    // The word begins at 0 and the next one at 3, so the space after "ab" is selected too.
    EXPECT_EQ(Selection(box), std::make_pair(size_t(0), size_t(3)));

    // A long pause separates the pairs; otherwise the next tap could count as a further click of
    // the last one.
    STimeAdvanceTestMilliSecondes(1000);
    box.setProperty("MaskText", "allmark");
    doubleTap();
    // With the text masked, the space no longer divides it and all 5 characters are selected.
    EXPECT_EQ(Selection(box), std::make_pair(size_t(0), size_t(5)));

    // Mouse double and triple clicks on a plain box.
    box.setProperty("MaskText", "normal");
    // The caret is put in "cd" while the mouse arguments point at index 1. The result of 3 to 5
    // shows that the double click handler takes the word at the caret, not the one under the
    // pointer.
    box.setCaratIndex(4);
    MouseEventArgs twice = Mouse(box, x, ROW);
    box.onMouseDoubleClicked(twice);
    EXPECT_EQ(Selection(box), std::make_pair(size_t(3), size_t(5)));
    box.setCaratIndex(1);
    // Empties the selection, so that the full range below can only come from the triple click.
    box.setSelection(1, 1);
    MouseEventArgs thrice = Mouse(box, x, ROW);
    box.onMouseTripleClicked(thrice);
    EXPECT_EQ(Selection(box), std::make_pair(size_t(0), size_t(5)));
}
} // namespace
