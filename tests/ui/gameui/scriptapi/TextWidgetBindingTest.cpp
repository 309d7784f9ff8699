/*
 * Builds widgets in C++, exposes each one as a Lua global and drives it with chunks, then compares
 * the results Lua returns with the state of the C++ object. Eval takes one expression, All a whole
 * chunk with its results joined by commas, ErrorOf gives the message of a failing chunk, and
 * TakeLog empties the log lines gathered so far. Layout results are exact because text is measured
 * by fixed metrics, 10 pixels a character and 20 a line. Time passes only through Pulse, so
 * rolling text and key presses are repeatable.
 */
#include "tests/ui/gameui/scriptapi/TWidgetScriptFixture.h"
#include "ui/gameui/layout/ILayout.h"
#include "ui/gameui/layout/SLOElemInfo.h"
#include "ui/gameui/widgets/frame/SUIEventIds.h"
#include "ui/gameui/widgets/text/SCenterAlignedTextItem.h"
#include "ui/gameui/widgets/text/SEditBox.h"
#include "ui/gameui/widgets/text/SLable.h"
#include "ui/gameui/widgets/text/SMultiLineEditor.h"
#include "ui/third/cegui/event/InputEvent.h"

#include <memory>
#include <string>
#include <vector>

// The rich-text edit box, the multi-line editor, the label and the centred list item driven
// from Lua: each class's entries and base, what crosses (numbers for yes/no, engine-owned
// elements, Lua-owned colour copies, texts handed back), the overload order of Write and the
// edge cases of the widgets as the scripts see them.
namespace
{
using namespace CEGUI;
using Strings = std::vector<std::string>;

// Adds ready-made edit boxes and labels to the shared script fixture. Their positions and sizes
// matter, since the expected offsets, picked points and pixel sizes in the tests are worked out
// from them.
class TextWidgetBindingTest : public TWidgetScriptFixture
{
protected:
    /// A 200 x 30 edit box `name` whose layout, 200 pixels wide, is measured by the fixed
    /// metrics, focused; the Lua global `name`.
    SEditBox* MakeBox(const char* name, const char* type = SEditBox::WidgetTypeName,
                      const char* luaType = "CEGUI::SEditBox")
    {
        auto* box = Make<SEditBox>(type, name, luaType, 10.0f, 20.0f, 200.0f, 30.0f);
        // The text area fills the whole window, so the relative layout width {1,0} comes to the
        // box's full 200 pixels.
        box->setProperty("EditTextArea", "{{0,0},{0,0},{1,0},{1,0}}");
        box->setProperty("LayoutWidth", "{1,0}");
        box->SetLayout(NewLayout());
        // Injected keys go to the active window, so the key tests depend on this.
        box->activate();
        return box;
    }
    /// A 300 x 100 label `name` at (10, 20) with a layout over the fixed metrics.
    SLable* MakeLable(const char* name)
    {
        auto* lable = Make<SLable>(SLable::WidgetTypeName, name, "CEGUI::SLable", 10.0f, 20.0f,
                                   300.0f, 100.0f);
        lable->SetLayout(NewLayout());
        return lable;
    }
    /// The object the Lua global `name` holds.
    template <class T> T* Global(const char* name)
    {
        lua_getglobal(L, name);
        // The cast is unchecked: T must match what the global really holds. A global that holds no
        // object gives the null default.
        auto* object = static_cast<T*>(tolua_tousertype(L, -1, nullptr));
        // Popping keeps the Lua stack level. The object is still referenced by the global, so the
        // pointer stays usable.
        lua_pop(L, 1);
        return object;
    }
    /// A key pressed and released, a second after the last one (never a double press).
    static void Key(uint scancode)
    {
        Pulse(1.0f);
        System::getSingleton().injectKeyDown(scancode);
        System::getSingleton().injectKeyUp(scancode);
    }
};

TEST_F(TextWidgetBindingTest, EachClassHasItsEntriesAndReachesItsBase)
{
    // The list holds the class's own entries; those inherited from a base are checked by calling
    // them below.
    EXPECT_EQ(Functions("CEGUI.SEditBox"),
              "ClearText GetEditMask GetElemInfoByIdx GetElemInfosCount GetLayoutScreenYOffset "
              "GetNewElemInfo GetTextLength GetUtf8Text Overwrite SetElemInfoTextColor "
              "SetSelection SetTextColor Write");
    EXPECT_EQ(Functions("CEGUI.SMultiLineEditor"), "SetKeyFuncEnable");
    EXPECT_EQ(Functions("CEGUI.SLable"),
              "GetNormalTextColor IsRollingText IsUsingLayout PickupElem RollText SetAutoResize "
              "SetNormalTextColor SetResizeMode StopRollText");
    EXPECT_EQ(Functions("CEGUI.SCenterAlignedTextItem"), "SetTextColours");
    EXPECT_EQ(Eval("type(CEGUI.SCreateCenterAlignedTextItem)"), "function");

    // The editor reaches the edit box's entries, those the stock edit box's and the window's.
    MakeBox("Multi", SMultiLineEditor::WidgetTypeName, "CEGUI::SMultiLineEditor");
    EXPECT_EQ(All("Multi:setMaxTextLength(7) return Multi:getMaxTextLength(), "
                  "Multi:GetTextLength(), Multi:getName(), tolua.type(Multi)"),
              "7,0,Multi,CEGUI::SMultiLineEditor");
    MakeLable("Lable");
    EXPECT_EQ(Eval("Lable:getName()"), "Lable");
    // A nil self is reported on its own, whereas an object of the wrong class is reported as a
    // mismatch of argument #1.
    EXPECT_EQ(ErrorOf("Multi.SetKeyFuncEnable(nil, 28, 0)"),
              "run:1: invalid 'self' in function 'SetKeyFuncEnable'");
    EXPECT_EQ(ErrorOf("CEGUI.SEditBox.GetTextLength(Lable)"),
              "run:1: error in function 'GetTextLength'.\n     argument #1 is 'CEGUI::SLable'; "
              "'CEGUI::SEditBox' expected.\n");
    // Casting up to the base class is accepted as self, so the failure above comes from the
    // label's class and not from calling through the class table.
    EXPECT_EQ(Eval("CEGUI.SEditBox.GetTextLength(tolua.cast(Multi, 'CEGUI::SEditBox'))"), "0");
    // The label lies on another branch, so the method is simply not found and Lua itself raises
    // the error.
    EXPECT_EQ(ErrorOf("Lable:SetKeyFuncEnable(28, 0)"),
              "run:1: attempt to call method 'SetKeyFuncEnable' (a nil value)");
}

// GetNewElemInfo hands out one shared scratch element and resets it first. A script must finish
// with it before asking again, since the earlier handle is the same object: a font size of 30 set
// through a is gone once b is fetched.
TEST_F(TextWidgetBindingTest, TheScratchElementIsOneEngineObjectResetByEachCall)
{
    EXPECT_EQ(All("local a = CEGUI.SEditBox:GetNewElemInfo() a:SetFontSize(30) "
                  "local b = CEGUI.SEditBox:GetNewElemInfo() "
                  "return a == b, tolua.type(a), b:GetFontSize() == 30"),
              "true,SLOElemInfo,false");
    // The program's own object: Lua's collector never frees it.
    EXPECT_EQ(ErrorOf("tolua.takeownership(CEGUI.SEditBox:GetNewElemInfo())"),
              "run:1: tolua.takeownership: the program owns this SLOElemInfo; only what a script "
              "made with new can be handed to Lua");
    // The function is called on the class with a colon, which passes the class table as argument
    // #1. With a dot that argument is absent.
    EXPECT_EQ(ErrorOf("CEGUI.SEditBox.GetNewElemInfo()"),
              "run:1: error in function 'GetNewElemInfo'.\n     argument #1 is '[no object]'; "
              "'CEGUI::SEditBox' expected.\n");

    // The element's colours from colour-rectangle text; the text comes back.
    EXPECT_EQ(All("e = SLayout.SLOElemInfo() "
                  "return CEGUI.SEditBox:SetElemInfoTextColor(e, 'tl:FF000000 tr:FFFF0000 "
                  "bl:FF00FF00 br:FF0000FF')"),
              "tl:FF000000 tr:FFFF0000 bl:FF00FF00 br:FF0000FF");
    // A reference into the element that the global e keeps alive, so the checks after the next
    // call see its new colours without fetching them again.
    const SLOColourRect& colours = Global<SLOElemInfo>("e")->m_Colours;
    EXPECT_EQ(colours.m_TopLeft.r, 0.0f);
    EXPECT_EQ(colours.m_TopRight.r, 1.0f);
    EXPECT_EQ(colours.m_BottomLeft.g, 1.0f);
    EXPECT_EQ(colours.m_BottomRight.b, 1.0f);
    EXPECT_EQ(colours.m_BottomRight.r, 0.0f);
    // A single colour applies to all four corners. Of the two corners read below, the bottom right
    // one proves it, as its green goes from 0 to 1.
    EXPECT_EQ(All("return CEGUI.SEditBox:SetElemInfoTextColor(e, 'FF00FF00')"), "FF00FF00");
    EXPECT_EQ(colours.m_TopLeft.r, 0.0f);
    EXPECT_EQ(colours.m_BottomRight.g, 1.0f);
    EXPECT_TRUE(TakeLog().empty());

    // The type of the element is checked before anything is written, so a colour object passed in
    // its place raises an error, while nil passes that check and is dealt with by the function.
    EXPECT_EQ(ErrorOf("CEGUI.SEditBox:SetElemInfoTextColor(CEGUI.colour(), 'FFFFFFFF')"),
              "run:1: error in function 'SetElemInfoTextColor'.\n     argument #2 is "
              "'CEGUI::colour'; 'SLOElemInfo' expected.\n");

    // No element: logged, the text still comes back.
    EXPECT_EQ(All("return CEGUI.SEditBox:SetElemInfoTextColor(nil, 'FFFFFFFF')"), "FFFFFFFF");
    EXPECT_EQ(TakeLog(), (Strings{"error param at calling SEditBox::SetElemInfoTextColor. "}));
}

// A text that is too long is cut to the free room instead of being refused. With 8 of 10
// characters used, '12345' puts in '12', and once the box is full nothing more goes in.
TEST_F(TextWidgetBindingTest, WriteInsertsWhatTheMaximumLengthLeavesRoomFor)
{
    SEditBox* box = MakeBox("Box");
    // The index looks into a list that GetElemInfosCount fills, so that call has to come first.
    EXPECT_EQ(Eval("Box:GetElemInfoByIdx(0)"), "nil") << "no element list taken yet";
    ASSERT_EQ(All("Box:setMaxTextLength(10) Box:Write('abcdefgh') "
                  "return Box:GetTextLength(), Box:GetUtf8Text()"),
              "8,abcdefgh");
    EXPECT_EQ(All("Box:Write('12345') return Box:GetTextLength(), Box:GetUtf8Text()"),
              "10,abcdefgh12");
    EXPECT_EQ(All("Box:Write('z') return Box:GetTextLength(), Box:GetUtf8Text()"), "10,abcdefgh12");

    // A selection counts as room: the written text replaces it.
    EXPECT_EQ(All("Box:SetSelection(2, 10) Box:Write('xyz') "
                  "return Box:GetTextLength(), Box:GetUtf8Text()"),
              "5,abxyz");
    // The selection from 2 to 10 frees 8 characters: 10 - 8 leaves 'ab', and 'xyz' makes 5.
    EXPECT_EQ(box->GetUtf8Text(), String("abxyz"));

    // Elements of the list belong to the box and are taken again by GetElemInfosCount.
    EXPECT_EQ(All("n = Box:GetElemInfosCount() first = Box:GetElemInfoByIdx(0) "
                  "return n, tolua.type(first), Box:GetElemInfoByIdx(n) == nil, "
                  "first == Box:GetElemInfoByIdx(0)"),
              "1,SLOElemInfo,true,true");
    // Lua holds the box's element itself, not a copy, so both sides give the same address.
    EXPECT_EQ(Global<SLOElemInfo>("first"), box->GetElemInfoByIdx(0));
}

TEST_F(TextWidgetBindingTest, AnElementWrittenTakesTheBoxColoursOnlyWhenAllWhite)
{
    SEditBox* box = MakeBox("Box");
    // The picture's name must be known to the metrics, with a size, before an element refers to
    // it.
    metrics.AddImage(u"pic", 10, 20);
    ASSERT_EQ(All("return Box:SetTextColor('FF00FF00')"), "FF00FF00");
    // 4294901760 is 0xFFFF0000, opaque red. The white element should turn to the box's green,
    // while the red one must keep its own colour.
    ASSERT_TRUE(Run("white = SLayout.SLOElemInfo() white:SetElemType(SLayout.SLOET_TEXT) "
                    "white:SetContent('ab') Box:Write(white) "
                    "red = SLayout.SLOElemInfo() red:SetElemType(SLayout.SLOET_TEXT) "
                    "red:SetContent('cd') red:SetColorNum(4294901760) Box:Write(red) "
                    "pic = SLayout.SLOElemInfo() pic:SetElemType(SLayout.SLOET_IMAGE) "
                    "pic:SetContent('pic') Box:Write(pic) Box:Write('ef')")
                    .ok);
    // The element passed is changed itself before the box takes its copy.
    const SLOElemInfo* white = Global<SLOElemInfo>("white");
    // White has red at 1, so red at 0 with green at 1 shows that the script's own element was
    // recoloured.
    EXPECT_EQ(white->m_Colours.m_TopLeft.r, 0.0f);
    EXPECT_EQ(white->m_Colours.m_TopLeft.g, 1.0f);
    EXPECT_EQ(Global<SLOElemInfo>("red")->m_Colours.m_BottomRight.r, 1.0f);
    EXPECT_EQ(Global<SLOElemInfo>("red")->m_Colours.m_BottomRight.g, 0.0f);

    // Text, text, picture, text: the picture adds a unit, nothing to the text.
    EXPECT_EQ(All("return Box:GetElemInfosCount(), Box:GetTextLength(), Box:GetUtf8Text()"),
              "4,7,abcdef");
    // 'ab' and 'cd' stay two elements because their colours differ, and the picture separates 'cd'
    // from 'ef', which makes four. The length is 2 + 2 + 1 + 2 = 7, though the text has six
    // characters.
    EXPECT_EQ(box->GetElemInfoByIdx(0)->m_Colours.m_TopRight.g, 1.0f);
    EXPECT_EQ(box->GetElemInfoByIdx(0)->m_Colours.m_TopRight.r, 0.0f);
    EXPECT_EQ(box->GetElemInfoByIdx(1)->m_Colours.m_TopRight.r, 1.0f);
    EXPECT_EQ(box->GetElemInfoByIdx(2)->GetElemType(), SLOET_IMAGE);

    // Cleared, then overwritten.
    EXPECT_EQ(All("Box:ClearText() return Box:GetTextLength(), Box:GetElemInfosCount()"), "0,0");
    // Overwrite replaces the whole content, where Write would have added to it.
    EXPECT_EQ(All("Box:Write('abc') Box:Overwrite('x') return Box:GetUtf8Text()"), "x");
}

// Write has two forms, one for an element and one for text. An argument that fits neither is
// reported by the text form, which is why the messages expect a 'string' even for a table.
TEST_F(TextWidgetBindingTest, WriteTriesTheElementFirstAndReportsTheText)
{
    MakeBox("Box");
    // nil fits the element form: logged, nothing written.
    EXPECT_EQ(All("Box:Write(nil) return Box:GetTextLength()"), "0");
    EXPECT_EQ(TakeLog(), (Strings{"error param at calling SEditBox::Write. "}));
    EXPECT_EQ(All("Box:Write(12) return Box:GetUtf8Text()"), "12") << "a number is its text";

    EXPECT_EQ(ErrorOf("Box:Write({})"),
              "run:1: error in function 'Write'.\n     argument #2 is 'table'; 'string' "
              "expected.\n");
    // A surplus argument is refused rather than dropped, and '[no object]' stands for the end of
    // the argument list.
    EXPECT_EQ(ErrorOf("Box:Write('a', 'b')"),
              "run:1: error in function 'Write'.\n     argument #3 is 'string'; '[no object]' "
              "expected.\n");
    EXPECT_EQ(ErrorOf("Box.Write(nil, 'a')"), "run:1: invalid 'self' in function 'Write'");
    // Both forms check self, so a nil box gives the same message whether text or an element
    // follows.
    EXPECT_EQ(ErrorOf("Box.Write(nil, SLayout.SLOElemInfo())"),
              "run:1: invalid 'self' in function 'Write'");
}

// Without a layout the rich-text calls leave the content alone and log nothing. GetUtf8Text is
// then empty, while GetTextLength and getAnsiText still answer for the text set with setText.
TEST_F(TextWidgetBindingTest, APlainBoxTakesNoElements)
{
    auto* box = Make<SEditBox>(SEditBox::WidgetTypeName, "Plain", "CEGUI::SEditBox");
    box->setText("plain");
    EXPECT_EQ(All("Plain:Write('abc') Plain:Write(SLayout.SLOElemInfo()) Plain:ClearText() "
                  "Plain:Overwrite('x') "
                  "return Plain:GetTextLength(), Plain:GetElemInfosCount(), Plain:GetUtf8Text(), "
                  "Plain:SetTextColor('FF00FF00'), Plain:GetLayoutScreenYOffset(), "
                  "Plain:getAnsiText()"),
              "5,0,,FF00FF00,30,plain");
    EXPECT_TRUE(TakeLog().empty());
    // Selection does not depend on a layout, so it still takes effect on the plain box.
    EXPECT_EQ(All("Plain:SetSelection(1, 3) return Plain:getSelectionStartIndex(), "
                  "Plain:getSelectionEndIndex()"),
              "1,3");
}

// Character-only input gives 1. Number-only input together with either of the two mark types gives
// 6, which is 2 + 4, so the lowest bit must be clear there.
TEST_F(TextWidgetBindingTest, TheEditMaskIsANumberOfThreeBits)
{
    MakeBox("Box");
    const std::pair<const char*, const char*> cases[] = {
        {"", "0"},
        {"Box:setProperty('InputCharacterOnly', 'True')", "1"},
        {"Box:setProperty('InputNumberOnly', 'True') Box:setTextMaskType(SLayout.SLOMTT_ALLMARK)",
         "6"},
        {"Box:setProperty('InputNumberOnly', 'True') Box:setTextMaskType(SLayout.SLOMTT_SUBMARK)",
         "6"},
    };
    for (const auto& [setup, mask] : cases)
    {
        // The cases share one box, so each begins by undoing what the one before may have set; the
        // setup runs after that in the same chunk.
        ASSERT_TRUE(Run("Box:setProperty('InputCharacterOnly', 'False') "
                        "Box:setProperty('InputNumberOnly', 'False') Box:setTextMaskType(0) " +
                        std::string(setup))
                        .ok);
        EXPECT_EQ(Eval("Box:GetEditMask()"), mask) << setup;
    }
}

// With the box's top at 20 and its height at 30, the offset is 20 + 1.5 * 30 = 65.
TEST_F(TextWidgetBindingTest, TheScreenOffsetIsOneAndAHalfLinesBelowTheCaret)
{
    MakeBox("Box");
    // No font of the caret's name: one and a half times the box's height below the caret's
    // top, which is the box's top (20) on the first line.
    EXPECT_EQ(Eval("Box:GetLayoutScreenYOffset()"), "65");
}

TEST_F(TextWidgetBindingTest, TheEditorsLineKeysAreSwitchedByScanCode)
{
    SEditBox* editor =
        MakeBox("Editor", SMultiLineEditor::WidgetTypeName, "CEGUI::SMultiLineEditor");
    ASSERT_TRUE(Run("Editor:Write('ab')").ok);
    // In front of :: only types and namespaces are looked up, so Key::Return finds CEGUI's scan
    // codes even though the fixture has a function called Key.
    Key(Key::Return);
    // Two letters and one break make 3.
    EXPECT_EQ(editor->GetTextLength(), 3u) << "Return writes a line break";

    // Switching the key off takes away the editor's line function, and the press then falls to the
    // edit box's own handling.
    ASSERT_TRUE(Run("Editor:SetKeyFuncEnable(CEGUI.Key.Return, 0)").ok);
    Key(Key::Return);
    EXPECT_EQ(editor->GetTextLength(), 3u) << "the edit box's Return writes nothing";

    // Only 1 switches a key on; a key without a line function is not added.
    ASSERT_TRUE(Run("Editor:SetKeyFuncEnable(CEGUI.Key.Return, 2)").ok);
    // The value 2 must not count as yes, so the length stays at 3.
    Key(Key::Return);
    EXPECT_EQ(editor->GetTextLength(), 3u);
    ASSERT_TRUE(Run("Editor:SetKeyFuncEnable(CEGUI.Key.Return, 1) "
                    "Editor:SetKeyFuncEnable(CEGUI.Key.Tab, 0)")
                    .ok);
    Key(Key::Return);
    EXPECT_EQ(editor->GetTextLength(), 4u);
    // Of the four presses the first and the last took effect, hence two line breaks after 'ab'.
    EXPECT_EQ(Eval("Editor:GetUtf8Text()"), "ab\n\n");
}

// The layout's draw limit is the roll's progress: RollText sets it to 0, and a unit is added for
// every 2 seconds. A long pulse catches up, so 4 seconds add two units and take the limit from 1
// to 3, the length of 'abc', at which point the event is sent.
TEST_F(TextWidgetBindingTest, ALabelRollsOneUnitPerIntervalAndTellsOnce)
{
    SLable* lable = MakeLable("Lable");
    // Watching starts before the roll, so an event sent too early would be recorded as well.
    Watch(lable, SUIE_RollTextFinished);
    lable->setAnsiText("<Layout w=300><Seg a=b><a>abc</a></Seg></Layout>");
    ILayout* layout = lable->GetLayout();
    EXPECT_EQ(All("Lable:RollText() return Lable:IsRollingText(), Lable:IsUsingLayout()"), "1,1");
    EXPECT_EQ(layout->GetDrawLimit(), 0u);
    Pulse(2.0f);
    EXPECT_EQ(layout->GetDrawLimit(), 1u);
    Pulse(4.0f);
    EXPECT_EQ(layout->GetDrawLimit(), 3u);
    EXPECT_EQ(events, (std::vector<int>{SUIE_RollTextFinished}));
    // Pins the number itself, so that renumbering the enumeration is noticed.
    EXPECT_EQ(events.front(), 185);
    EXPECT_EQ(Eval("Lable:IsRollingText()"), "0");
    Pulse(4.0f);
    // More time after the end must not send the event again.
    EXPECT_EQ(events.size(), 1u);

    // Stopped half way: everything shown, no event.
    events.clear();
    ASSERT_TRUE(Run("Lable:RollText()").ok);
    Pulse(2.0f);
    EXPECT_EQ(All("Lable:StopRollText() return Lable:IsRollingText()"), "0");
    // All bits set means no limit, so the text is complete at once.
    EXPECT_EQ(layout->GetDrawLimit(), 0xFFFFFFFFu);
    // Long enough to have finished the roll, had it still been running.
    Pulse(6.0f);
    EXPECT_TRUE(events.empty());
}

// Hits and misses use one element that belongs to the label, so a script should read what it needs
// before the next pick. After a miss the earlier handle shows the reset element and its id goes
// from 77 to 0.
TEST_F(TextWidgetBindingTest, PickupElemHandsOutTheLabelsOwnElement)
{
    metrics.AddImage(u"pic", 10, 20);
    SLable* lable = MakeLable("Lable");
    // Three characters of 10 pixels put the picture at x 30 to 40 in the label, which is 40 to 50
    // on the screen, so the point (41, 21) lies just inside its corner.
    lable->setAnsiText(
        "<Layout w=300><Seg a=b><a>abc</a><b t=pic gt=c1 id0=77>pic</b></Seg></Layout>");
    // The label stands at (10, 20): the picture at (30, 0) of it.
    EXPECT_EQ(All("hit = Lable:PickupElem(41, 21) "
                  "return tolua.type(hit), hit:GetElemType() == SLayout.SLOET_IMAGE, "
                  "hit:GetGameObjIdByIdx(0)"),
              "SLOElemInfo,true,77");
    // x 250 is 240 into the label, far past the 40 pixels of content, so nothing is hit.
    EXPECT_EQ(All("miss = Lable:PickupElem(250, 21) return miss == hit, hit:GetGameObjIdByIdx(0)"),
              "true,0");

    // Without a layout: the reset element, nothing picked.
    lable->SetLayout(nullptr);
    EXPECT_EQ(All("local e = Lable:PickupElem(41, 21) "
                  "return e == hit, e:GetGameObjIdByIdx(0), Lable:IsUsingLayout()"),
              "true,0,0");
}

// A handle points into storage that its widget may replace or free. The binding marks such handles
// as destroyed, so a late use raises a Lua error instead of reading freed memory.
TEST_F(TextWidgetBindingTest, ElementHandlesDieWithTheStorageTheyPointInto)
{
    MakeBox("Box");
    // Two writes in the same colour join into one element, hence the count of 1 below.
    ASSERT_TRUE(Run("Box:Write('abc') Box:Write('def')").ok);
    ASSERT_EQ(All("n = Box:GetElemInfosCount() first = Box:GetElemInfoByIdx(0) "
                  "return n, first:GetElemType() == SLayout.SLOET_TEXT"),
              "1,true");
    // The next copy replaces the list the handle pointed into.
    EXPECT_EQ(All("return Box:GetElemInfosCount()"), "1");
    // The handle first was taken before the second GetElemInfosCount and must now be refused,
    // although the box still lives and has an equal element at index 0.
    EXPECT_NE(
        ErrorOf("return first:GetElemType()").find("attempt to use the destroyed SLOElemInfo"),
        std::string::npos)
        << ErrorOf("return first:GetElemType()");
    // Fetching the element again gives a new handle, so the dead one is not revived even if the
    // new list should reuse the old address.
    EXPECT_EQ(All("again = Box:GetElemInfoByIdx(0) return rawequal(again, first), "
                  "again:GetElemType() == SLayout.SLOET_TEXT"),
              "false,true");

    metrics.AddImage(u"pic", 10, 20);
    SLable* lable = MakeLable("Lable");
    lable->setAnsiText(
        "<Layout w=300><Seg a=b><a>abc</a><b t=pic gt=c1 id0=77>pic</b></Seg></Layout>");
    ASSERT_EQ(All("hit = Lable:PickupElem(41, 21) return hit:GetGameObjIdByIdx(0)"), "77");

    // The box and the label go: so do the elements inside them.
    WindowManager::getSingleton().destroyWindow("Box");
    WindowManager::getSingleton().destroyWindow("Lable");
    // destroyWindow only moves a window to the dead pool; this call really deletes it, and with it
    // the elements inside.
    WindowManager::getSingleton().cleanDeadPool();
    for (const char* use : {"return again:GetElemType()", "return hit:GetGameObjIdByIdx(0)"})
        EXPECT_NE(ErrorOf(use).find("attempt to use the destroyed SLOElemInfo"), std::string::npos)
            << use << ": " << ErrorOf(use);
}

TEST_F(TextWidgetBindingTest, TheLabelsColourComesBackAsACopyLuaOwns)
{
    SLable* lable = MakeLable("Lable");
    ASSERT_TRUE(Run("Lable:SetNormalTextColor(CEGUI.colour(1, 0, 0, 1))").ok);
    EXPECT_EQ(lable->GetNormalTextColor().getARGB(), 0xFFFF0000u);
    // The alpha is set to 0 on the copy, and the label still reports 1, so a script has to pass a
    // colour back through SetNormalTextColor to change it.
    EXPECT_EQ(All("local c = Lable:GetNormalTextColor() c:setAlpha(0) "
                  "return tolua.type(c), Lable:GetNormalTextColor():getAlpha(), "
                  "c == Lable:GetNormalTextColor()"),
              "CEGUI::colour,1,false");
    EXPECT_EQ(lable->GetNormalTextColor().getARGB(), 0xFFFF0000u);
    // The colour is taken by value, so there is nothing nil could stand for and it is refused.
    EXPECT_EQ(ErrorOf("Lable:SetNormalTextColor(nil)"),
              "run:1: error in function 'SetNormalTextColor'.\n     argument #2 is 'nil'; "
              "'value' expected.\n");
    // Many copies are collected with their userdata.
    EXPECT_TRUE(Run("for i = 1, 1000 do Lable:GetNormalTextColor() end collectgarbage()").ok);
}

// Both settings are made before the text because they act when a text is set. The mode is kept as
// any string, without a check.
TEST_F(TextWidgetBindingTest, TheResizeSettingsAreStoredForTheNextText)
{
    SLable* lable = MakeLable("Lable");
    lable->setArea(UDim(0, 10), UDim(0, 20), UDim(0, 300), UDim(0, 100));
    EXPECT_EQ(All("Lable:SetAutoResize(1) return Lable:SetResizeMode('anything')"), "anything");
    EXPECT_EQ(lable->GetResizeMode(), String("anything"));
    EXPECT_TRUE(lable->GetAutoResize());
    // Not "Complete": the measured extent.
    lable->setAnsiText("<Layout w=150><Seg a=b><a>abcd</a></Seg></Layout>");
    // Four characters of 10 pixels give 40, not the 150 asked for in the markup nor the former
    // 300; the height is one line of 20.
    EXPECT_EQ(lable->getPixelSize().d_width, 40.0f);
    EXPECT_EQ(lable->getPixelSize().d_height, 20.0f);
}

TEST_F(TextWidgetBindingTest, TheCentredItemFactoryTakesFlagsAsNumbers)
{
    // The items are in no list that would free them, so these pointers do it when the test ends.
    std::vector<std::unique_ptr<SCenterAlignedTextItem>> items;
    const auto take = [&](const char* name)
    { items.emplace_back(Global<SCenterAlignedTextItem>(name)); };
    // The last two numbers are the disabled and the auto-delete flag. Only 1 means yes, so the 2
    // given for 'two' leaves it enabled, and flags left out are off.
    ASSERT_TRUE(Run("two = CEGUI.SCreateCenterAlignedTextItem('t', 5, nil, 2) "
                    "one = CEGUI.SCreateCenterAlignedTextItem('u', 6, nil, 1, 1) "
                    "plain = CEGUI.SCreateCenterAlignedTextItem('v')")
                    .ok);
    // Taken over straight after creation, so a failed check further down leaks nothing. The order
    // fixes the indexes used below: 0 is two, 1 is one, 2 is plain.
    take("two");
    take("one");
    take("plain");
    EXPECT_EQ(All("return tolua.type(two), two:getID(), two:isDisabled(), two:isAutoDeleted(), "
                  "two:getAnsiText()"),
              "CEGUI::SCenterAlignedTextItem,5,false,false,t");
    EXPECT_EQ(All("return one:isDisabled(), one:isAutoDeleted(), plain:getID()"), "true,true,0");
    // An item starts out opaque white until SetTextColours changes it.
    EXPECT_EQ(items[2]->GetTextColours().d_top_left.getARGB(), 0xFFFFFFFFu);

    EXPECT_EQ(All("return two:SetTextColours('FF00FF00')"), "FF00FF00");
    // One colour in the text fills all corners, and the bottom right one stands for them here.
    EXPECT_EQ(items[0]->GetTextColours().d_bottom_right.getARGB(), 0xFF00FF00u);
    EXPECT_EQ(ErrorOf("CEGUI.SCreateCenterAlignedTextItem()"),
              "run:1: error in function 'SCreateCenterAlignedTextItem'.\n     argument #1 is "
              "'[no object]'; 'string' expected.\n");
}
} // namespace
