/*
 * Checks the script bindings of the progress bar, scroll bar, edit box and radio button, together
 * with the widget rules that show through them. Lua snippets change a widget by its global name,
 * and Eval reads the state back as text, so numbers are compared as strings. Subscribers added
 * from C++ count events or throw in the middle of a bound call; a throw must reach the script as a
 * Lua error, whose text ErrorOf returns. State carries over from one snippet to the next within a
 * test, so the order of the steps matters.
 */
#include "tests/ui/third/cegui/script/ToolkitScriptFixture.h"
#include "ui/third/cegui/base/Exceptions.h"
#include "ui/third/cegui/event/EventIds.h"
#include "ui/third/cegui/widgets/Editbox.h"
#include "ui/third/cegui/widgets/ProgressBar.h"
#include "ui/third/cegui/widgets/RadioButton.h"
#include "ui/third/cegui/widgets/Scrollbar.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace
{
// A progress bar `pb`, a scroll bar `sb`, an edit box `eb` and radio buttons `r1`, `r2` on
// the sheet.
class SimpleWidgetBindingTest : public ToolkitScriptFixture
{
protected:
    SimpleWidgetBindingTest()
    {
        // The casts are unchecked: the type names passed to Make have to agree with the pointer
        // type, or the tests would work on the wrong class.
        progress = static_cast<CEGUI::ProgressBar*>(
            Make("pb", sheet, "CEGUI/ProgressBar", "CEGUI::ProgressBar"));
        scroll = static_cast<CEGUI::Scrollbar*>(
            Make("sb", sheet, "CEGUI/Scrollbar", "CEGUI::Scrollbar"));
        edit = static_cast<CEGUI::Editbox*>(Make("eb", sheet, "CEGUI/Editbox", "CEGUI::Editbox"));
        Make("r1", sheet, "CEGUI/RadioButton", "CEGUI::RadioButton");
        Make("r2", sheet, "CEGUI/RadioButton", "CEGUI::RadioButton");
    }

    // Raw pointers that this class does not free. They let a test subscribe or read on the C++
    // side what the script changes under the names `pb`, `sb` and `eb`.
    CEGUI::ProgressBar* progress = nullptr;
    CEGUI::Scrollbar* scroll = nullptr;
    CEGUI::Editbox* edit = nullptr;
};

TEST_F(SimpleWidgetBindingTest, TheClassTablesHoldTheRows)
{
    // The lists hold a class's own functions in alphabetical order, so adding, renaming or
    // dropping a binding has to be matched here.
    EXPECT_EQ(Functions("CEGUI.RadioButton"), "getGroupID getSelectedButtonInGroup setGroupID");
    // setSelected is missing from the RadioButton list above, yet a radio button finds it: the
    // look-up goes on to the base class and yields the very same function.
    EXPECT_EQ(Eval("r1.setSelected == CEGUI.ButtonBase.setSelected"), "true");
    EXPECT_EQ(Functions("CEGUI.Scrollbar"),
              "getDocumentSize getOverlapSize getPageSize getScrollPosition getStepSize "
              "setDocumentSize setOverlapSize setPageSize setScrollPosition setStepSize");
    EXPECT_EQ(Functions("CEGUI.ProgressBar"),
              "adjustProgress getProgress getStep setProgress setStepSize step");
    EXPECT_EQ(Functions("CEGUI.Editbox"),
              "getCaratIndex getMaskCodePoint getMaxTextLength getSelectionEndIndex "
              "getSelectionLength getSelectionStartIndex getTextMaskType getValidationString "
              "hasInputFocus isReadOnly isTextValid setCaratIndex setMaskCodePoint "
              "setMaxTextLength setReadOnly setSelection setTextMaskType setValidationString");
}

TEST_F(SimpleWidgetBindingTest, ProgressIsClampedAndStepped)
{
    int events = 0;
    progress->subscribeEvent(CEGUI::EventProgressChanged,
                             CEGUI::Event::Subscriber(
                                 [&events](const CEGUI::EventArgs&) -> bool
                                 {
                                     ++events;
                                     return false;
                                 }));
    ASSERT_TRUE(Run("pb:setProgress(1.5)").ok);
    EXPECT_EQ(Eval("pb:getProgress()"), "1");
    ASSERT_TRUE(Run("pb:setProgress(-1)").ok);
    EXPECT_EQ(Eval("pb:getProgress()"), "0");
    // Drops what the setProgress calls above have counted, so that the next check measures
    // setStepSize alone.
    events = 0;
    ASSERT_TRUE(Run("pb:setStepSize(0.25)").ok);
    EXPECT_EQ(events, 0) << "the step size alone";
    EXPECT_EQ(Eval("pb:getStep()"), "0.25");
    // 0.95 + 0.1 would be 1.05, so the step ends at the upper limit of 1. Below, 1 - 2 = -1 ends
    // at 0 in the same way.
    ASSERT_TRUE(Run("pb:setProgress(0.95) pb:setStepSize(0.1) pb:step()").ok);
    EXPECT_EQ(Eval("pb:getProgress()"), "1");
    ASSERT_TRUE(Run("pb:adjustProgress(-2)").ok);
    EXPECT_EQ(Eval("pb:getProgress()"), "0");
}

TEST_F(SimpleWidgetBindingTest, SetProgressRaisesTheToolkitTextAndCatchesTheRest)
{
    // Chooses what the subscriber does: 0 returns normally, 1 throws a toolkit exception, 2 throws
    // a standard one.
    int mode = 0;
    progress->subscribeEvent(CEGUI::EventProgressChanged,
                             CEGUI::Event::Subscriber(
                                 [&mode](const CEGUI::EventArgs&) -> bool
                                 {
                                     if (mode == 1)
                                         throw CEGUI::InvalidRequestException("bad 50%s");
                                     if (mode == 2)
                                         throw std::runtime_error("std");
                                     return false;
                                 }));
    mode = 1;
    // The `%s` has to come through untouched, which fails if the message is ever used as a format
    // string instead of as plain text.
    EXPECT_EQ(ErrorOf("pb:setProgress(0.5)"),
              "Exception of type 'CEGUI::Exception' was thrown by function 'setProgress'\n"
              "Message: bad 50%s");
    mode = 2;
    // A standard exception gets the general text without its message. The value differs from both
    // 0 and 0.5, so the call is a real change wherever the first throw left the progress.
    EXPECT_EQ(ErrorOf("pb:setProgress(0.25)"),
              "Unknown exception thrown by function 'setProgress'");
    mode = 0;
}

TEST_F(SimpleWidgetBindingTest, ScrollPositionIsClampedAndShadesTheAlpha)
{
    ASSERT_TRUE(Run("sb:setDocumentSize(100) sb:setPageSize(30) sb:setStepSize(5) "
                    "sb:setOverlapSize(2)")
                    .ok);
    EXPECT_EQ(Eval("sb:getDocumentSize() .. ' ' .. sb:getPageSize() .. ' ' .. sb:getStepSize() "
                   ".. ' ' .. sb:getOverlapSize()"),
              "100 30 5 2");
    // The highest position is document size minus page size, 100 - 30 = 70, so 90 is cut to 70.
    ASSERT_TRUE(Run("sb:setScrollPosition(90)").ok);
    EXPECT_EQ(Eval("sb:getScrollPosition()"), "70");
    ASSERT_TRUE(Run("sb:setScrollPosition(-5)").ok);
    EXPECT_EQ(Eval("sb:getScrollPosition()"), "0");

    int alphaEvents = 0;
    scroll->subscribeEvent(CEGUI::EventAlphaChanged,
                           CEGUI::Event::Subscriber(
                               [&alphaEvents](const CEGUI::EventArgs&) -> bool
                               {
                                   ++alphaEvents;
                                   return false;
                               }));
    scroll->setAlpha(1.0f);
    scroll->setShadeAlphaEnabled(true);
    // Counting starts only here, as setting the alpha and switching the shading on may fire the
    // event themselves.
    alphaEvents = 0;
    // The position is already 0, so setting it ten more times must not fire a single alpha event.
    ASSERT_TRUE(Run("for i = 1, 10 do sb:setScrollPosition(0) end").ok);
    EXPECT_NEAR(scroll->getAlpha(), 0.0f, 1e-5f);
    EXPECT_EQ(alphaEvents, 0);
    ASSERT_TRUE(Run("sb:setScrollPosition(10)").ok);
    EXPECT_NEAR(scroll->getAlpha(), 0.1f, 1e-5f) << "moving fades it in";

    // The document is now smaller than the page: 10 - 30 is negative, so the upper limit becomes 0
    // and 20 is cut to 0.
    ASSERT_TRUE(Run("sb:setDocumentSize(10) sb:setScrollPosition(20)").ok);
    EXPECT_EQ(Eval("sb:getScrollPosition()"), "0");
}

TEST_F(SimpleWidgetBindingTest, ScrollAndGroupGuardsRaiseTheUnknownText)
{
    scroll->subscribeEvent(
        CEGUI::EventScrollPositionChanged,
        CEGUI::Event::Subscriber([](const CEGUI::EventArgs&) -> bool { throw 7; }));
    // The document size comes first to make room for position 50; a set that is clamped back to
    // the old position would not test the throw.
    EXPECT_EQ(ErrorOf("sb:setDocumentSize(100) sb:setScrollPosition(50)"),
              "Unknown exception thrown by function 'setScrollPosition'");

    // Joining a group deselects its other selected button, whose subscriber throws.
    CEGUI::Window* r2 = sheet->getChild("r2");
    // r2 moves to group 1 before either button is selected, so r1 in group 0 can be selected
    // beside it. In one shared group the second selection would clear the first.
    ASSERT_TRUE(Run("r2:setGroupID(1) r2:setSelected(true) r1:setSelected(true)").ok);
    // Subscribed only after the set-up, so that the first change to reach it is the deselection
    // caused by r1 joining group 1.
    r2->subscribeEvent(CEGUI::EventSelectStateChanged,
                       CEGUI::Event::Subscriber([](const CEGUI::EventArgs&) -> bool
                                                { throw std::runtime_error("std"); }));
    EXPECT_EQ(ErrorOf("r1:setGroupID(1)"), "Unknown exception thrown by function 'setGroupID'");
}

TEST_F(SimpleWidgetBindingTest, RadioGroups)
{
    EXPECT_EQ(Eval("r1:getSelectedButtonInGroup()"), "nil");
    // The group number is cut to an integer: 3.7 gives 3.
    ASSERT_TRUE(Run("r1:setGroupID(3.7) r2:setSelected(true)").ok);
    EXPECT_EQ(Eval("r1:getGroupID()"), "3");
    EXPECT_EQ(Eval("r1:getSelectedButtonInGroup()"), "nil") << "r2 is in group 0";
    EXPECT_EQ(Eval("r2:getSelectedButtonInGroup() == r2"), "true");
    // Both buttons are selected while in different groups. When they meet in group 3 the newcomer
    // keeps its selection and r1 loses its own.
    ASSERT_TRUE(Run("r1:setSelected(true) r2:setGroupID(3)").ok);
    EXPECT_EQ(Eval("r1:isSelected()"), "false") << "r2 joins group 3 selected";
    // The result must reach the script as a radio button, not as a base class, or the group
    // functions could not be called on it.
    EXPECT_EQ(Eval("tolua.type(r1:getSelectedButtonInGroup())"), "CEGUI::RadioButton");
}

TEST_F(SimpleWidgetBindingTest, EditBoxSelectionLengthsAndMasks)
{
    edit->setText("abcdef");
    // The ends are given in reverse and get swapped: 5 and 2 become 2 to 5, with length 3.
    ASSERT_TRUE(Run("eb:setSelection(5, 2)").ok);
    EXPECT_EQ(Eval("eb:getSelectionStartIndex() .. '-' .. eb:getSelectionEndIndex() .. '/' .. "
                   "eb:getSelectionLength()"),
              "2-5/3");
    // An end past the text is cut to its length, 6 for "abcdef". The carat follows the same limit
    // below, so it may stand behind the last character.
    ASSERT_TRUE(Run("eb:setSelection(0, 100)").ok);
    EXPECT_EQ(Eval("eb:getSelectionStartIndex() .. '-' .. eb:getSelectionEndIndex()"), "0-6");
    ASSERT_TRUE(Run("eb:setCaratIndex(100)").ok);
    EXPECT_EQ(Eval("eb:getCaratIndex()"), "6");

    ASSERT_TRUE(Run("eb:setTextMaskType(1) eb:setMaskCodePoint(35) eb:setReadOnly(true)").ok);
    EXPECT_EQ(Eval("eb:getTextMaskType() .. ' ' .. eb:getMaskCodePoint()"), "1 35");
    EXPECT_EQ(Eval("eb:isReadOnly() and not eb:hasInputFocus()"), "true");

    // Emptied so that the comparison below can demand exactly one line.
    log.lines.clear();
    // The refusal is only logged: the snippet still succeeds, and the former pattern stays in
    // force.
    ASSERT_TRUE(Run("eb:setValidationString('[a-z]*')").ok);
    EXPECT_EQ(log.lines, (std::vector<std::string>{
                             "Tolvek GameUI Editbox::setValidationString: Unable to set "
                             "validation string because CEGUI was compiled without regular "
                             "expression support"}));
    EXPECT_EQ(Eval("eb:getValidationString()"), ".*") << "kept";
    EXPECT_EQ(Eval("eb:isTextValid()"), "true");

    // Lowering the limit also shortens text that is already there: "abcdef" becomes "abc".
    ASSERT_TRUE(Run("eb:setMaxTextLength(3)").ok);
    EXPECT_EQ(Eval("eb:getMaxTextLength()"), "3");
    EXPECT_EQ(edit->getText(), CEGUI::String("abc"));
}
} // namespace
