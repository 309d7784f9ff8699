/*
 * Each test drives a real edit box through injected input or direct calls and then compares what
 * came out with exact expectations. Three channels are read: the journal of calls that reached the
 * layout, the list of event numbers gathered by the subscribed handlers, and the box's own
 * getters. Journal and event list pile up until they are taken, so a test drains them after its
 * set-up and just before the step it examines. The fixture's code page, metrics and layout pointer
 * are shared by the helpers and the test bodies.
 */
#include "ui/gameui/widgets/text/SEditBox.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/system/STime.h"
#include "tests/ui/gameui/layout/TFixedMetricsRender.h"
#include "tests/ui/gameui/widgets/text/TRecordingLayout.h"
#include "tests/ui/gameui/widgets/window/TCommonWindowTest.h"
#include "ui/gameui/layout/SLayout.h"
#include "ui/gameui/widgets/frame/SUIEventIds.h"
#include "ui/gameui/widgets/text/SFalEditBox.h"
#include "ui/third/cegui/base/CodePage.h"
#include "ui/third/cegui/event/EventIds.h"
#include "ui/third/cegui/event/InputEvent.h"

// The layout edit box over the toolkit's fake renderer, its layout measured by fixed metrics
// (every character 10 pixels wide, lines 20 high) and journalled: filters, the code-page test,
// the length limit, masks, keys, injected text, caret reports, activation and the texts it
// hands out.
namespace
{
using namespace CEGUI;

using Strings = std::vector<std::string>;

// Sets the UI code page for one test and puts the previous one back.
class TCodePage
{
public:
    // The old name is read in the initializer list, before the body sets the new one; the other
    // order would save the new name and restore nothing.
    explicit TCodePage(const char* name) : m_Previous(getCodePageName())
    {
        setCodePageName(String(name));
    }
    ~TCodePage() { setCodePageName(m_Previous); }
    // Changes the page again without touching the saved name, so the destructor still returns to
    // the page from before the test.
    void Use(const char* name) { setCodePageName(String(name)); }

private:
    String m_Previous;
};

// Supplies the box, the journal and the event list to the tests. `layout` points to the recorder
// of the box made last, so a test that makes two boxes loses the first one's journal.
class SEditBoxTest : public TCommonWindowTest
{
protected:
    /// A 200 x 30 box at (10, 20) in layout mode, its text area the whole window, its layout
    /// 200 pixels wide and journalled, focused.
    SEditBox* MakeBox(const char* name, Window* parent = nullptr, float width = 200.0f)
    {
        auto* box = static_cast<SEditBox*>(Make(SEditBox::WidgetTypeName, name,
                                                parent != nullptr ? parent : sheet, 10.0f, 20.0f,
                                                width, 30.0f));
        // Each pair is a share of the window's size plus pixels, so {1,0} is the full width or
        // height and follows the `width` argument.
        box->setProperty("EditTextArea", "{{0,0},{0,0},{1,0},{1,0}}");
        box->setProperty("LayoutWidth", "{1,0}");
        // The recorder wraps a real layout, so the calls are noted and still measured. It is
        // installed after the two properties, which keeps their effects out of the journal, but
        // before the activation, so tests drain the journal before they compare it whole. The
        // fixture keeps a raw pointer and does not delete it.
        layout = new TRecordingLayout(SLayout::Create(&metrics));
        box->SetLayout(layout);
        box->activate();
        return box;
    }
    static std::string Text(SEditBox* box) { return box->GetUtf8Text().c_str(); }
    static uint32_t Caret(SEditBox* box)
    {
        // The caret is the moving end of the selection; without a selection it equals the anchor.
        uint32_t anchor = 0;
        uint32_t caret = 0;
        box->GetLayout()->GetSelection(anchor, caret);
        return caret;
    }
    // Returns the anchor first and the caret second, so a selection made leftwards has the larger
    // number in front.
    static std::pair<uint32_t, uint32_t> Selection(SEditBox* box)
    {
        uint32_t anchor = 0;
        uint32_t caret = 0;
        box->GetLayout()->GetSelection(anchor, caret);
        return {anchor, caret};
    }
    /// Journals each firing of event `id` on `window` as its number.
    void Watch(Window* window, int id)
    {
        // The handler answers false so that watching an event does not mark it as handled and
        // change what an injection returns.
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
        // The swap hands over the events and empties the list in one step, so the next check sees
        // just what fired since.
        taken.swap(events);
        return taken;
    }
    /// `steps` time pulses of 50 ms (the System takes at most 66 ms per pulse).
    static void Pulse(int steps)
    {
        // 50 ms stays below the cap, so no time is lost and `steps` times 0.05 is the time that
        // passes: 12 steps are 0.6 s.
        for (int i = 0; i < steps; ++i)
            Sys().injectTimePulse(0.05f);
    }
    // Presses and releases at once and returns the answer to the press. A key that must stay down,
    // such as Shift, has to be injected directly.
    bool Key(uint scancode)
    {
        const bool handled = Sys().injectKeyDown(scancode);
        Sys().injectKeyUp(scancode);
        return handled;
    }

    TCodePage codePage{"UTF-8"};
    // Handed by address to the layouts that MakeBox creates, so it has to outlive their use.
    tlayout::TFixedMetricsRender metrics;
    TRecordingLayout* layout = nullptr;
    std::vector<int> events;
};

TEST_F(SEditBoxTest, ANewBoxIsPlainWithItsPropertiesAtTheirStartingValues)
{
    // Made without MakeBox, which would install a layout and change several of the values checked
    // here.
    auto* box = static_cast<SEditBox*>(
        Make(SEditBox::WidgetTypeName, "Fresh", sheet, 0.0f, 0.0f, 100.0f, 20.0f));
    EXPECT_FALSE(box->IsUsingLayout());
    const std::pair<const char*, const char*> values[] = {
        {"LayoutWidth", "{0,0}"},
        {"EditUseLayout", "False"},
        {"InputNumberOnly", "False"},
        {"InputCharacterOnly", "False"},
        {"SelectionBrush", ""},
        {"SelectionColor", "tl:FF000000 tr:FF000000 bl:FF000000 br:FF000000"},
        {"EditTextArea", "{{0,0},{0,0},{0,0},{0,0}}"},
        {"TextColors", "tl:FFFFFFFF tr:FFFFFFFF bl:FFFFFFFF br:FFFFFFFF"},
        {"TextHorzAlignment", "left"},
        {"CanPasteElement", "True"},
    };
    for (const auto& [name, value] : values)
        EXPECT_EQ(std::string(box->getProperty(name).c_str()), value) << name;
    // Without a layout the layout's properties keep nothing.
    box->setProperty("SelectionBrush", "Frame/White");
    box->setProperty("TextColors", "tl:FFFF0000 tr:FFFF0000 bl:FFFF0000 br:FFFF0000");
    EXPECT_EQ(std::string(box->getProperty("SelectionBrush").c_str()), "");
    EXPECT_EQ(std::string(box->getProperty("TextColors").c_str()),
              "tl:FFFFFFFF tr:FFFFFFFF bl:FFFFFFFF br:FFFFFFFF");
    EXPECT_EQ(box->GetElemInfosCount(), 0);
    // The box is at y 0 and 20 high. The rule for a box with a layout, y plus one and a half line
    // heights, would give 30 here.
    EXPECT_EQ(box->GetLayoutScreenYOffset(), 20.0f);

    // Turning the mode on gives the box a layout, so the same brush that was dropped above is now
    // kept.
    box->setProperty("EditUseLayout", "True");
    EXPECT_TRUE(box->IsUsingLayout());
    box->setProperty("SelectionBrush", "Frame/White");
    EXPECT_EQ(std::string(box->getProperty("SelectionBrush").c_str()), "Frame/White");
    box->setProperty("EditUseLayout", "False");
    EXPECT_FALSE(box->IsUsingLayout());
}

TEST_F(SEditBoxTest, ARebuildLaysOutOneEmptySegmentOfTheBoxWidthAndAlignment)
{
    // An unusual width, so that the 123 in the journal can only come from this window.
    SEditBox* box = MakeBox("Edit", nullptr, 123.0f);
    box->Write("ab");
    layout->Take();
    box->ClearText();
    // The order matters as well as the content: the rebuild clears first, sets the markup, and
    // then applies mask mode, mask character (42 is an asterisk) and clip rectangle again.
    EXPECT_EQ(layout->Take(),
              (Strings{"Clear", "SetMarkup <Layout w=123><Seg tha=left></Seg></Layout>",
                       "SetMaskMode 0", "SetMaskChar 42", "SetClipRect 0 0 123 30"}));
    EXPECT_EQ(Text(box), "");

    box->Write("ab");
    // A value other than the plain left, center and right: it reads back as center, and the markup
    // carries center too.
    box->setProperty("TextHorzAlignment", "justify");
    EXPECT_EQ(std::string(box->getProperty("TextHorzAlignment").c_str()), "center");
    EXPECT_EQ(layout->Of("SetMarkup"),
              (Strings{"SetMarkup <Layout w=123><Seg tha=center></Seg></Layout>"}));
    EXPECT_EQ(Text(box), "") << "a new alignment empties the box";

    layout->Take();
    box->Write("ab");
    // Half of 123 plus 10 is 71.5, and the fraction is dropped, which gives 71. Like the
    // alignment, a new width rebuilds the layout and loses the text.
    box->setProperty("LayoutWidth", "{0.5,10}");
    EXPECT_EQ(layout->Of("SetMarkup"),
              (Strings{"SetMarkup <Layout w=71><Seg tha=center></Seg></Layout>"}));
    EXPECT_EQ(Text(box), "");
    box->setProperty("TextHorzAlignment", "right");
    EXPECT_EQ(std::string(box->getProperty("TextHorzAlignment").c_str()), "right");
}

TEST_F(SEditBoxTest, TheMaskCodePointReachesTheLayoutAsASignedByte)
{
    SEditBox* box = MakeBox("Edit");
    layout->Take();
    box->setTextMaskType(TMT_AllMark);
    box->setMaskCodePoint(0xB7);
    box->setMaskCodePoint(0x2022);
    // 0xB7 is 183, which as a signed byte is -73; widened to 16 bits that becomes 65536 - 73 =
    // 65463. Of 0x2022 just the low byte 0x22 is left, which is 34 and stays positive.
    EXPECT_EQ(layout->Take(), (Strings{"SetMaskMode 1", "SetMaskChar 65463", "SetMaskChar 34"}));
}

// One filter setting and its expected answers. The entries of `accepted` stand in the same order
// as `codePoints` in the test, so both arrays must change together.
struct TFilterCase
{
    const char* mode;
    bool numberOnly;
    bool characterOnly;
    // Whether each of 31, 32, 48, 65, 127, 128 goes in.
    bool accepted[6];
};

TEST_F(SEditBoxTest, TypedCharactersPassTheFiltersCharacterOnlyWinning)
{
    SEditBox* box = MakeBox("Edit");
    Watch(box, EventCharacterKey);
    // The values sit on the edges: 31 and 32 around the first printable character, 127 and 128
    // around the end of ASCII, with a digit and a letter between them.
    const utf32 codePoints[6] = {31, 32, 48, 65, 127, 128};
    const TFilterCase cases[] = {
        {"none", false, false, {false, true, true, true, true, true}},
        {"number only", true, false, {false, false, true, false, false, false}},
        {"character only", false, true, {false, true, true, true, true, false}},
        {"both", true, true, {false, true, true, true, true, false}},
    };
    for (const TFilterCase& c : cases)
    {
        // One box serves all cases, so both flags are set each time and nothing carries over from
        // the case before.
        box->SetNumberOnly(c.numberOnly);
        box->SetCharacterOnly(c.characterOnly);
        for (int i = 0; i < 6; ++i)
        {
            SCOPED_TRACE(std::string(c.mode) + " " + std::to_string(codePoints[i]));
            // Clearing comes before draining, so that whatever the clearing fires is not counted
            // for the character.
            box->ClearText();
            TakeEvents();
            EXPECT_EQ(Sys().injectChar(codePoints[i]), c.accepted[i]);
            // Built from the code point and compared as UTF-8, because 128 is a single character
            // but takes two bytes.
            String expected;
            if (c.accepted[i])
                expected.push_back(codePoints[i]);
            EXPECT_EQ(Text(box), expected.c_str());
            EXPECT_EQ(TakeEvents(),
                      c.accepted[i] ? std::vector<int>{EventCharacterKey} : std::vector<int>{});
        }
    }
}

TEST_F(SEditBoxTest, TypingNeedsFocusAWritableBoxAndTheCodePage)
{
    SEditBox* box = MakeBox("Edit");
    // Each condition is broken alone and restored before the next one, so a refusal has one
    // possible cause.
    box->setReadOnly(true);
    EXPECT_FALSE(Sys().injectChar('a'));
    box->setReadOnly(false);
    box->deactivate();
    EXPECT_FALSE(Sys().injectChar('a'));
    box->activate();
    codePage.Use("ISO-8859-1");
    EXPECT_FALSE(Sys().injectChar(0x4E2D)) << "outside the code page";
    // This character exists in ISO-8859-1, and it is handed out as the two UTF-8 bytes C3 A9
    // whatever the code page is.
    EXPECT_TRUE(Sys().injectChar(0xE9));
    EXPECT_EQ(Text(box), "\xC3\xA9");
    EXPECT_TRUE(box->IsCaretVisible());
}

TEST_F(SEditBoxTest, ACharacterBeyondTheBasicPlaneIsWrittenAsOnePair)
{
    SEditBox* box = MakeBox("Edit");
    EXPECT_TRUE(Sys().injectChar(0x1F600));
    EXPECT_EQ(Text(box), "\xF0\x9F\x98\x80");
    EXPECT_EQ(box->GetTextLength(), 2u) << "two layout units";
}

TEST_F(SEditBoxTest, TheMaximumLengthCutsTextsAndRefusesWhatHasNoRoom)
{
    SEditBox* box = MakeBox("Edit");
    box->setMaxTextLength(5);
    Watch(box, EventTextChanged);
    box->Write("abc");
    // Three of the five units are taken, so the text is cut to its first two characters, "de".
    box->Write("defghi");
    EXPECT_EQ(Text(box), "abcde");

    box->Overwrite("abc");
    // Marks "bc". Replacing it frees two units, so the room is 5 - 3 + 2 = 4, just enough for
    // "wxyz".
    box->SetSelection(1, 3);
    box->Write("wxyz");
    EXPECT_EQ(Text(box), "awxyz") << "the selection's room counts";

    TakeEvents();
    box->Write("q");
    EXPECT_EQ(Text(box), "awxyz");
    EXPECT_TRUE(TakeEvents().empty()) << "a refused write fires nothing";

    // Leaves exactly one free unit, so the element written next either fits as a single unit or
    // not at all.
    box->Overwrite("abcd");
    SLOElemInfo* image = SEditBox::GetNewElemInfo();
    image->SetElemType(SLOET_IMAGE);
    image->m_Content.SetUtf16(reinterpret_cast<const uint16_t*>(u"Frame/White"));
    box->Write(image);
    EXPECT_EQ(box->GetTextLength(), 5u) << "an image takes one unit";
    EXPECT_EQ(box->GetElemInfosCount(), 2);
    box->Write(image);
    EXPECT_EQ(box->GetElemInfosCount(), 2) << "no room for a second image";

    box->Overwrite("abcd");
    SLOElemInfo* described = SEditBox::GetNewElemInfo();
    described->SetElemType(SLOET_TEXT);
    // With this flag the element counts as one unit whatever the length of its content, so 4 + 1 =
    // 5 fits although the content has 12 characters.
    described->SetShowDes(true);
    described->m_Content.SetUtf16(reinterpret_cast<const uint16_t*>(u"long content"));
    box->Write(described);
    EXPECT_EQ(box->GetTextLength(), 5u);
    EXPECT_EQ(described->m_Content.Length(), 12u) << "a described element is never cut";
}

TEST_F(SEditBoxTest, AWriteTakesTheBoxColoursForWhiteAndTheWindowFontSize)
{
    SEditBox* box = MakeBox("Edit");
    box->setFontSize(266); // only the low byte reaches the element
    // Red for the box. The text written next has no colour of its own and takes it, while the
    // element coloured green below keeps green.
    box->setProperty("TextColors", "tl:FFFF0000 tr:FFFF0000 bl:FFFF0000 br:FFFF0000");
    box->Write("a");
    SLOElemInfo* green = SEditBox::GetNewElemInfo();
    SEditBox::SetElemInfoTextColor(green, "tl:FF00FF00 tr:FF00FF00 bl:FF00FF00 br:FF00FF00");
    green->m_Content.SetUtf16(reinterpret_cast<const uint16_t*>(u"b"));
    // The write replaces this 0 by 1, which is checked at the end of the block below.
    green->m_VertAlign = 0;
    box->Write(green);
    ASSERT_EQ(box->GetElemInfosCount(), 2);
    const SLOElemInfo* first = box->GetElemInfoByIdx(0);
    const SLOElemInfo* second = box->GetElemInfoByIdx(1);
    // An index past the end and a negative one both give null instead of an element.
    EXPECT_EQ(box->GetElemInfoByIdx(2), nullptr);
    EXPECT_EQ(box->GetElemInfoByIdx(-1), nullptr);
    EXPECT_FLOAT_EQ(first->m_Colours.m_TopLeft.g, 0.0f);
    EXPECT_FLOAT_EQ(first->m_Colours.m_TopLeft.r, 1.0f);
    EXPECT_FLOAT_EQ(second->m_Colours.m_TopLeft.g, 1.0f);
    EXPECT_FLOAT_EQ(second->m_Colours.m_TopLeft.r, 0.0f);
    EXPECT_EQ(first->GetFontSize(), 10);
    EXPECT_EQ(second->m_VertAlign, 1);

    // Null arguments are turned away with one log line each, and the test goes on afterwards.
    SEditBox::SetElemInfoTextColor(nullptr, "tl:FF00FF00");
    box->Write(static_cast<SLOElemInfo*>(nullptr));
    EXPECT_EQ(log.Count("error param at calling SEditBox::SetElemInfoTextColor. "), 1u);
    EXPECT_EQ(log.Count("error param at calling SEditBox::Write. "), 1u);
}

TEST_F(SEditBoxTest, SubmarkShowsATypedCharacterForOneSecondAndAScriptWriteNone)
{
    SEditBox* box = MakeBox("Edit");
    box->setTextMaskType(TMT_SubMark);
    layout->Take();
    Sys().injectChar('a');
    Sys().injectChar('b');
    // Each typed character sets the reveal mode again and moves the revealed position to itself,
    // and the time starts over at a full second.
    EXPECT_EQ(layout->Of("SetMaskMode"), (Strings{"SetMaskMode 2", "SetMaskMode 2"}));
    EXPECT_EQ(layout->Of("SetRevealIndex"), (Strings{"SetRevealIndex 0", "SetRevealIndex 1"}));
    EXPECT_FLOAT_EQ(box->GetRevealTime(), 1.0f);
    layout->Take();
    Pulse(12);
    EXPECT_TRUE(layout->Of("SetMaskMode").empty()) << "still readable after 0.6 s";
    // Together with the 12 pulses above this makes 22 x 0.05 = 1.1 s, past the one second, and the
    // mode falls back to the full mask in a single call.
    Pulse(10);
    EXPECT_EQ(layout->Take(), (Strings{"SetMaskMode 1"}));
    EXPECT_EQ(box->GetRevealTime(), 0.0f);

    // Text written by a call goes straight to the full mask, with no position revealed.
    box->Write("c");
    EXPECT_EQ(layout->Of("SetMaskMode"), (Strings{"SetMaskMode 1"}));
    EXPECT_TRUE(layout->Of("SetRevealIndex").empty());
    EXPECT_EQ(Text(box), "abc") << "the mask only changes the drawing";
}

TEST_F(SEditBoxTest, APasswordBoxNeverLogsTheBytesOfItsText)
{
    // A shift sequence shrinks to nothing, so fewer bytes come out than went in.
    const char* shrinking = "\x1b(B\x1b(B\x1b(Ba";
    codePage.Use("ISO-2022-JP");
    SEditBox* plain = MakeBox("Plain");
    plain->Write(shrinking);
    // The plain box proves that this text does trigger the log line, with the terminating zero
    // included. Without that proof the silence of the password box would mean nothing.
    EXPECT_EQ(log.Count("Miss characters. Converted str is: {0x61,0x0}"), 1u);
    SEditBox* password = MakeBox("Password");
    password->setTextMaskType(TMT_AllMark);
    // The plain box's line is still in the log and would make the loop below fail.
    log.lines.clear();
    password->Write(shrinking);
    EXPECT_EQ(Text(password), "a");
    for (const std::string& line : log.lines)
        EXPECT_EQ(line.find("Miss characters"), std::string::npos) << line;
}

TEST_F(SEditBoxTest, KeysEditTheLayoutAndNeverReachTheToolkitsHandling)
{
    SEditBox* box = MakeBox("Edit");
    Watch(box, EventTextChanged);
    Watch(box, EventTextAccepted);
    box->Write("abc");
    TakeEvents();

    // The two names do not clash: a call finds the fixture's helper, while a name in front of ::
    // is looked up among types and namespaces alone, so it finds the toolkit's scan codes.
    EXPECT_TRUE(Key(Key::Home));
    EXPECT_EQ(Caret(box), 0u);
    EXPECT_TRUE(Key(Key::Backspace));
    EXPECT_EQ(Text(box), "abc");
    EXPECT_EQ(TakeEvents(), std::vector<int>{EventTextChanged}) << "fires even with nothing gone";

    EXPECT_TRUE(Key(Key::End));
    // Held down by a direct injection, since the helper would release it before the arrows are
    // pressed.
    Sys().injectKeyDown(Key::LeftShift);
    Key(Key::ArrowLeft);
    Key(Key::ArrowLeft);
    Sys().injectKeyUp(Key::LeftShift);
    EXPECT_EQ(Selection(box), std::make_pair(3u, 1u)) << "Shift keeps the anchor";
    // Without Shift the selection collapses and the caret still takes its step, from 1 to 0; it
    // does not stop at the selection's edge.
    Key(Key::ArrowLeft);
    EXPECT_EQ(Selection(box), std::make_pair(0u, 0u));
    Key(Key::ArrowLeft);
    EXPECT_EQ(Selection(box), std::make_pair(0u, 0u)) << "not below 0";
    // Two steps put the caret at 2. Backspace then removes the "b" before it and leaves the caret
    // at 1, where Delete removes the "c".
    Key(Key::ArrowRight);
    Key(Key::ArrowRight);
    Key(Key::Backspace);
    EXPECT_EQ(Text(box), "ac");
    Key(Key::Delete);
    EXPECT_EQ(Text(box), "a");
    TakeEvents();
    Key(Key::Delete);
    EXPECT_EQ(Text(box), "a");
    EXPECT_EQ(TakeEvents(), std::vector<int>{EventTextChanged}) << "Delete at the end";

    // The letter keys are reported as handled but change nothing, because characters arrive by
    // their own injection and not by scan code.
    for (uint key : {Key::C, Key::V, Key::X})
        EXPECT_TRUE(Key(key));
    EXPECT_EQ(Text(box), "a");
    EXPECT_TRUE(TakeEvents().empty());

    Key(Key::Return);
    Key(Key::NumpadEnter);
    EXPECT_EQ(TakeEvents(), (std::vector<int>{EventTextAccepted, EventTextAccepted}));
}

TEST_F(SEditBoxTest, AReadOnlyBoxKeepsItsContentUnderEditingKeys)
{
    SEditBox* box = MakeBox("Edit");
    Watch(box, EventTextChanged);
    box->Write("abc");
    box->setReadOnly(true);
    TakeEvents();
    // The caret stands behind the "c", so there is something to remove, and the unchanged text
    // shows that the key was refused.
    EXPECT_FALSE(Key(Key::Backspace)) << "a read-only box does not take keys";
    Key(Key::Home);
    Key(Key::Delete);
    EXPECT_EQ(Text(box), "abc");
    EXPECT_EQ(Caret(box), 0u) << "moving still works";
    EXPECT_TRUE(TakeEvents().empty());
}

TEST_F(SEditBoxTest, WithoutALayoutKeysDoNothingAndCharactersGoToTheWindowText)
{
    // Held as the toolkit's own edit box type, because the test works on the window text and its
    // caret index and not on a layout.
    auto* box = static_cast<Editbox*>(
        Make(SEditBox::WidgetTypeName, "Plain", sheet, 0.0f, 0.0f, 100.0f, 20.0f));
    box->setText("abc");
    box->setCaratIndex(3);
    box->activate();
    // At index 3 the toolkit's own handling would remove the "c" and then move to 0, so unchanged
    // values show that neither key got that far.
    Key(Key::Backspace);
    Key(Key::Home);
    EXPECT_EQ(std::string(box->getText().c_str()), "abc");
    EXPECT_EQ(box->getCaratIndex(), 3u);
}

TEST_F(SEditBoxTest, InjectedTextReplacesTheContentOrLeavesTheBoxEmpty)
{
    Window* parent = Make("DefaultWindow", "Parent", sheet, 0.0f, 0.0f, 400.0f, 300.0f);
    SEditBox* box = MakeBox("Edit", parent);
    // A modal parent counts what reaches it as handled: the injection's answer shows whether
    // the text went on.
    parent->setModalState(true);
    // Injected text goes to the focused window, so the box is activated again after the parent
    // became modal.
    box->activate();
    Watch(box, EventTextChanged);
    box->Write("old");
    TakeEvents();
    // Injected text is a zero-terminated run of UTF-16 units. The replacement counts as one change
    // however many units it has.
    const uint16_t fits[] = {'n', 'e', 'w', 0};
    EXPECT_TRUE(Sys().injectStringInput(fits));
    EXPECT_EQ(Text(box), "new");
    EXPECT_EQ(TakeEvents(), std::vector<int>{EventTextChanged});

    codePage.Use("ISO-8859-1");
    // One character outside the code page refuses the whole text, the "a" included. The old
    // content "new" is gone as well, and no change is reported.
    const uint16_t foreign[] = {'a', 0x4E2D, 0};
    EXPECT_FALSE(Sys().injectStringInput(foreign)) << "not passed to the parent";
    EXPECT_EQ(Text(box), "");
    EXPECT_TRUE(TakeEvents().empty());
}

TEST_F(SEditBoxTest, CaretReportsFireOnlyOnAMoveAndWindowMovesFireBoth)
{
    SEditBox* box = MakeBox("Edit");
    Watch(box, SUIE_CaratXPositionChanged);
    Watch(box, SUIE_CaratYPositionChanged);
    box->Write("ab");
    // Two characters move the caret from 0 to 20 pixels on the same line, so just the horizontal
    // report fires.
    EXPECT_EQ(TakeEvents(), std::vector<int>{SUIE_CaratXPositionChanged});
    box->SetSelection(2, 2);
    EXPECT_TRUE(TakeEvents().empty());
    Key(Key::ArrowLeft);
    EXPECT_EQ(TakeEvents(), std::vector<int>{SUIE_CaratXPositionChanged});

    box->setPosition(UVector2(UDim(0, 30), UDim(0, 40)));
    // How often one move of the window reports is left open. What counts is that the reports come
    // in pairs, horizontal first.
    const std::vector<int> moved = TakeEvents();
    ASSERT_GE(moved.size(), 2u);
    EXPECT_EQ(moved.size() % 2, 0u);
    for (size_t i = 0; i < moved.size(); i += 2)
    {
        EXPECT_EQ(moved[i], SUIE_CaratXPositionChanged);
        EXPECT_EQ(moved[i + 1], SUIE_CaratYPositionChanged);
    }

    box->setReadOnly(true);
    // The caret stood at 1 after the arrow key, so this is a real move that a writable box would
    // report.
    box->SetSelection(0, 0);
    EXPECT_TRUE(TakeEvents().empty()) << "a read-only box reports nothing";
}

TEST_F(SEditBoxTest, TheCaretStaysInsideTheTextArea)
{
    SEditBox* box = MakeBox("Edit");
    // Wide enough to keep the 25 characters, 250 pixels, on one line. The area is 200 wide, so the
    // layout has to shift by 200 - 250 = -50.
    box->setProperty("LayoutWidth", "{0,1000}");
    std::string text(25, 'a');
    box->Write(text.c_str());
    EXPECT_EQ(box->GetScrollX(), -50) << "the caret at 250 pulled to the right edge";
    Key(Key::Home);
    EXPECT_EQ(box->GetScrollX(), 0);

    // Insets of 5 at the sides and 4 at top and bottom leave an area of 190 x 22 pixels, and the
    // vertical offset becomes its top edge.
    box->setProperty("EditTextArea", "{{0,5},{0,4},{1,-5},{1,-4}}");
    EXPECT_EQ(box->GetScrollY(), 4);

    // Centred in a 400-pixel layout and a 190-pixel area: a caret right of the area ends on its
    // right edge, the empty box's caret (at 200) as well as one behind 30 characters.
    box->setProperty("LayoutWidth", "{0,400}");
    // The new alignment also empties the box, so the caret of the empty line stands in the middle
    // of the 400 pixels.
    box->setProperty("TextHorzAlignment", "center");
    int32_t cx = 0;
    int32_t cy = 0;
    box->GetLayout()->GetCaretPos(cx, cy);
    EXPECT_EQ(cx, 200);
    // The caret position is relative to the layout; adding the scroll offset gives its place in
    // the box, here 195.
    EXPECT_EQ(box->GetScrollX() + cx, 5 + 190);
    // 300 pixels of text centred in 400 start at 50 and end at 350, so the offset that puts the
    // caret on 195 is -155.
    box->Write(std::string(30, 'b').c_str());
    box->GetLayout()->GetCaretPos(cx, cy);
    EXPECT_EQ(cx, 350);
    EXPECT_EQ(box->GetScrollX() + cx, 5 + 190);
    // Back left of the middle, the layout is centred in the area again.
    Key(Key::Home);
    EXPECT_EQ(box->GetScrollX(), 190 / 2 - 400 / 2);
}

TEST_F(SEditBoxTest, TouchesPlaceTheCaretDragTheSelectionAndStartEditing)
{
    // Taps are told apart by the millisecond clock.
    struct TTestClock
    {
        TTestClock() { STimeSetTestMilliSecondes(10000); }
        ~TTestClock() { STimeClearTestClock(); }
    } clock;
    SEditBox* box = MakeBox("Edit");
    box->Write("abcdef");
    // The box must start out without focus, or the touch would have no editing to start.
    box->deactivate();
    Watch(box, SUIE_StartEdit);
    layout->Take();
    EXPECT_TRUE(Sys().injectTouchDown(1, 10.0f + 25.0f, 25.0f));
    // The touch at (35, 25) minus the box's corner (10, 20) gives 25 and 5. The last number is 0
    // when the caret is placed afresh and 1 when a drag extends the selection.
    EXPECT_EQ(layout->Of("SetCaretAtPoint"), (Strings{"SetCaretAtPoint 25 5 0"}));
    EXPECT_FALSE(box->IsCaretVisible()) << "the blink starts over";
    Sys().injectTouchMove(1, 10.0f + 45.0f, 25.0f, 35.0f, 25.0f);
    // Of() reads the journal without emptying it, so the entry of the first touch is still listed.
    EXPECT_EQ(layout->Of("SetCaretAtPoint"),
              (Strings{"SetCaretAtPoint 25 5 0", "SetCaretAtPoint 45 5 1"}));
    // Drained between move and release, which ties the start of editing to the finger going up.
    TakeEvents();
    Sys().injectTouchUp(1, 10.0f + 45.0f, 25.0f);
    EXPECT_EQ(TakeEvents(), std::vector<int>{SUIE_StartEdit});
    EXPECT_FALSE(box->isCapturedByThis());

    // A double tap at unit 4 (40 pixels in), well after the first touch.
    box->setWantsMultiClickEvents(true);
    STimeAdvanceTestMilliSecondes(1000);
    // The clock stands still between the two taps, so they count as one double tap. The second
    // touch id keeps them apart from the drag.
    for (int tap = 0; tap < 2; ++tap)
    {
        Sys().injectTouchDown(2, 10.0f + 40.0f, 25.0f);
        Sys().injectTouchUp(2, 10.0f + 40.0f, 25.0f);
    }
    const auto selection = Selection(box);
    // The text has six characters and the taps hit position 4, so the result cannot be mistaken
    // for the whole text being selected.
    EXPECT_EQ(selection.first, 0u) << "a double click selects from the start to the caret";
    EXPECT_EQ(selection.second, 4u);
}

TEST_F(SEditBoxTest, ActivationStartsAndEndsEditingAndChoosesTheInputMethod)
{
    SEditBox* box = MakeBox("Edit");
    // Ends the editing that MakeBox began before the watching starts, so that the journal opens
    // with the activation below.
    box->deactivate();
    for (int id : {SUIE_StartEdit, SUIE_EndEdit, SUIE_EnableIME, SUIE_DisableIME})
        Watch(box, id);
    box->activate();
    EXPECT_EQ(TakeEvents(), (std::vector<int>{SUIE_StartEdit, SUIE_EnableIME}));
    box->deactivate();
    EXPECT_EQ(TakeEvents(), std::vector<int>{SUIE_EndEdit});
    box->SetNumberOnly(true);
    box->activate();
    EXPECT_EQ(TakeEvents(), (std::vector<int>{SUIE_StartEdit, SUIE_DisableIME}));
    // Switching to read-only and back ends and restarts the editing of a focused box, but makes no
    // new choice of input method.
    box->setReadOnly(true);
    box->setReadOnly(false);
    EXPECT_EQ(TakeEvents(), (std::vector<int>{SUIE_EndEdit, SUIE_StartEdit}));
    // The single end of editing below comes from this call; losing and gaining the focus while
    // read-only adds nothing.
    box->setReadOnly(true);
    box->deactivate();
    box->activate();
    EXPECT_EQ(TakeEvents(), std::vector<int>{SUIE_EndEdit}) << "read-only: only the change";
}

TEST_F(SEditBoxTest, TheCaretBlinksInHalfSecondPhasesWhileEditing)
{
    SEditBox* box = MakeBox("Edit");
    Sys().injectChar('a');
    EXPECT_TRUE(box->IsCaretVisible());
    // After typing the caret is shown for 0.5 s. The checks fall at 0.4, 0.6 and 1.2 s, inside a
    // phase and not on its edge, so rounding of the summed pulses cannot flip them.
    Pulse(8);
    EXPECT_TRUE(box->IsCaretVisible());
    Pulse(4);
    EXPECT_FALSE(box->IsCaretVisible());
    Pulse(12);
    EXPECT_TRUE(box->IsCaretVisible());
}

TEST_F(SEditBoxTest, TheEditMaskAndTheTextsHandedOut)
{
    SEditBox* box = MakeBox("Edit");
    box->setProperty("InputNumberOnly", "True");
    box->setTextMaskType(TMT_AllMark);
    // The number filter and the mask together give 6 and the character filter adds 1, so all three
    // give 7 and the character filter alone gives 1.
    EXPECT_EQ(box->GetEditMask(), 6);
    box->setProperty("InputCharacterOnly", "True");
    EXPECT_EQ(box->GetEditMask(), 7);
    box->setTextMaskType(TMT_Normal);
    box->SetNumberOnly(false);
    EXPECT_EQ(box->GetEditMask(), 1);

    const uint16_t smile[] = {'a', 0xD83D, 0xDE00, 0};
    Sys().injectStringInput(smile);
    SLOElemInfo* image = SEditBox::GetNewElemInfo();
    image->SetElemType(SLOET_IMAGE);
    image->m_Content.SetUtf16(reinterpret_cast<const uint16_t*>(u"Frame/White"));
    box->Write(image);
    SLOElemInfo* lone = SEditBox::GetNewElemInfo();
    // Half a pair without its partner. It counts as one unit but cannot be written as UTF-8, so
    // the replacement character EF BF BD stands for it in the text.
    const uint16_t loneText[] = {0xD800, 'b', 0};
    lone->m_Content.SetUtf16(loneText);
    box->Write(lone);
    // The literal is split because "b" is also a hex digit and would be read as part of the escape
    // before it. The image adds no text.
    EXPECT_EQ(Text(box), "a\xF0\x9F\x98\x80\xEF\xBF\xBD"
                         "b");
    // One for the "a", two for the pair, one for the image and two for the last element.
    EXPECT_EQ(box->GetTextLength(), 6u);
    box->Overwrite("plain");
    EXPECT_EQ(box->GetElemsText(), "plain");
}

TEST_F(SEditBoxTest, TheLayoutScreenOffsetFallsBackToTheWindowHeightWithoutAFont)
{
    SEditBox* box = MakeBox("Edit");
    box->Write("a");
    // No font exists on the fake renderer: the window's height stands in for it.
    EXPECT_FLOAT_EQ(box->GetLayoutScreenYOffset(), 20.0f + 1.5f * 30.0f);
}
} // namespace

namespace
{
TEST_F(SEditBoxTest, TheRendererDrawsOnlyBoxesInLayoutModeAndNeedsALook)
{
    // The factory has to be registered before the box can be given this renderer by its type name.
    CEGUI::WindowRendererManager::getSingleton()
        .addFactory<CEGUI::TplWindowRendererFactory<CEGUI::SFalEditBox>>();
    CEGUI::SEditBox* box = MakeBox("Edit");
    box->setWindowRenderer(CEGUI::SFalEditBox::TypeName);
    box->Write("ab");
    layout->Take();
    box->getWindowRenderer()->render();
    EXPECT_EQ(log.Count("SFalEditBox::render: wlf is null. "), 1u);
    EXPECT_TRUE(layout->Of("Draw").empty()) << "a box without its look is not drawn";

    // With the mode off the renderer leaves before it asks for a look, so the count stays at the
    // one line logged above.
    box->SetUseLayout(false);
    box->getWindowRenderer()->render();
    EXPECT_EQ(log.Count("SFalEditBox::render: wlf is null. "), 1u) << "a plain box: nothing";
}

TEST_F(SEditBoxTest, DrawingShowsTheCaretOnlyWhileEditingAndScrolled)
{
    CEGUI::SEditBox* box = MakeBox("Edit");
    box->setProperty("EditTextArea", "{{0,3},{0,4},{1,0},{1,0}}");
    box->setFontSize(300);
    // Typed and not written by a call, because typing is what makes the caret visible for the
    // draw.
    Sys().injectChar('a');
    layout->Take();
    box->DrawLayout();
    // The font size keeps its low byte, 300 - 256 = 44, and the layout is drawn at the corner of
    // the text area. Caret and size are set before the draw, so they hold for it.
    EXPECT_EQ(layout->Take(), (Strings{"ShowCaret 1", "SetCaretFontSize 44", "Draw 3 4"}));
    box->setReadOnly(true);
    box->DrawLayout();
    EXPECT_EQ(layout->Of("ShowCaret"), (Strings{"ShowCaret 0"}));
}
} // namespace
