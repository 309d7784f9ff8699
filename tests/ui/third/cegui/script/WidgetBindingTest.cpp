/*
 * Drives tree and button widgets from Lua and checks the outcome both through Lua getters and on
 * the C++ objects behind them. Fixtures create the widgets and give the chunks globals for them,
 * so a chunk and a C++ check look at the same object. Error handling is tested with subscribers
 * that throw while a bound method fires its event: the exception must end as a Lua error whose
 * text depends on the method and on the kind thrown. Several tests are sequences in which a later
 * step relies on the state an earlier one left, even one that raised an error.
 */
#include "engine/script/SToluaObjectCache.h"
#include "tests/ui/third/cegui/script/ToolkitScriptFixture.h"
#include "ui/third/cegui/base/Exceptions.h"
#include "ui/third/cegui/event/EventIds.h"
#include "ui/third/cegui/widgets/PushButton.h"
#include "ui/third/cegui/widgets/Tree.h"
#include "ui/third/cegui/widgets/TreeItem.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

namespace
{
using CEGUI::String;
using Lines = std::vector<std::string>;

// What a throwing subscriber throws.
enum class TThrow
{
    Nothing,
    Toolkit,
    Standard,
    // An int, outside the std::exception family, so only a catch-all can stop it.
    Other
};

// Subscribes to `id` of `window` a handler that throws what `mode` says when it is called.
void SubscribeThrower(CEGUI::Window* window, int id, const TThrow* mode)
{
    // The lambda keeps the pointer and reads the mode at each call, so a test can change what is
    // thrown between two chunks without subscribing again.
    window->subscribeEvent(id, CEGUI::Event::Subscriber(
                                   [mode](const CEGUI::EventArgs&) -> bool
                                   {
                                       switch (*mode)
                                       {
                                       case TThrow::Toolkit:
                                           // The %s has to arrive in Lua unchanged, which shows
                                           // that the message is not used as a format string on
                                           // its way into the error.
                                           throw CEGUI::InvalidRequestException("boom 50%s");
                                       case TThrow::Standard:
                                           throw std::runtime_error("std boom");
                                       case TThrow::Other:
                                           throw 7;
                                       case TThrow::Nothing:
                                           break;
                                       }
                                       return false;
                                   }));
}

// `tree` (200 x 100 on the sheet, not skinned) and three items kept by the test: `a` "alpha"
// (ID 0), `b` "beta" (ID 5) and `c` "beta" (ID 7), Lua globals of their names.
class TreeBindingTest : public ToolkitScriptFixture
{
protected:
    TreeBindingTest()
    {
        tree = static_cast<CEGUI::Tree*>(Make("tree", sheet, "CEGUI/Tree", "CEGUI::Tree"));
        tree->setArea(Box(10, 10, 200, 100));
        // Two items share the text "beta", so a text search has a second match to go on to, while
        // their IDs stay distinct.
        for (const auto& [name, text, id] :
             {std::tuple{"a", "alpha", 0u}, std::tuple{"b", "beta", 5u},
              std::tuple{"c", "beta", 7u}})
        {
            items.push_back(std::make_unique<CEGUI::TreeItem>(text, id, nullptr, false, false));
            // The global refers to the object held in items and not to a copy, so items[0],
            // items[1] and items[2] are a, b and c in the chunks.
            SToluaPushUserType(L, items.back().get(), "CEGUI::TreeItem");
            lua_setglobal(L, name);
        }
    }
    // This body runs before the members are destroyed, so the tree lets go of its item pointers
    // while the items still exist. Without it the tree would be left holding pointers to freed
    // items.
    ~TreeBindingTest() override { tree->resetList(); }

    CEGUI::Tree* tree = nullptr;
    std::vector<std::unique_ptr<CEGUI::TreeItem>> items;
};

TEST_F(TreeBindingTest, TheClassTableHoldsTheRowsOnTopOfWindow)
{
    // Functions walks the class table itself, so only the tree's own methods are listed and those
    // inherited from Window are not. A method added to the binding has to be added here.
    EXPECT_EQ(Functions("CEGUI.Tree"),
              "addItem clearAllSelections ensureItemIsVisible findFirstItemWithID "
              "findFirstItemWithText findNextItemWithID findNextItemWithText getFirstSelectedItem "
              "getItemAtPoint getItemCount getLastSelectedItem getSelectedCount "
              "getTotalItemsHeight insertItem isItemTooltipsEnabled isMultiselectEnabled "
              "isSortEnabled isTreeItemInList removeItem resetList setItemSelectState "
              "setMultiselectEnabled setSortingEnabled");
    EXPECT_EQ(Eval("tree:getName() .. ' ' .. tolua.type(CEGUI.toTree(tree))"), "tree CEGUI::Tree");
    // With no constructor and no collector entry, scripts cannot create trees and Lua does not
    // destroy them. rawget keeps the first lookup in the tree's own table, so an entry of a base
    // class would not count.
    EXPECT_EQ(Eval("rawget(CEGUI.Tree, '.collector') == nil and CEGUI.Tree.new == nil"), "true");
    EXPECT_EQ(Eval("tree:getLastSelectedItem()"), "nil") << "a new tree";
    EXPECT_EQ(Eval("tree:getFirstSelectedItem()"), "nil");
}

TEST_F(TreeBindingTest, ItemsAreAddedFoundAndRemoved)
{
    ASSERT_TRUE(Run("tree:addItem(a) tree:addItem(b) tree:insertItem(c, b)").ok);
    // insertItem puts the new item before the given one, so the order is a, c, b. The searches
    // below depend on it.
    EXPECT_EQ(tree->getItemList(),
              (CEGUI::Tree::LBItemList{items[0].get(), items[2].get(), items[1].get()}));
    EXPECT_EQ(Eval("tree:getItemCount()"), "3");
    EXPECT_EQ(Eval("tree:findFirstItemWithText('beta') == c"), "true");
    // The search begins after the given item and does not wrap: after c comes b, and after b there
    // is nothing.
    EXPECT_EQ(Eval("tree:findNextItemWithText('beta', c) == b"), "true");
    EXPECT_EQ(Eval("tree:findNextItemWithText('beta', b)"), "nil");
    EXPECT_EQ(Eval("tree:findFirstItemWithText('gamma')"), "nil");
    EXPECT_EQ(Eval("tree:findFirstItemWithID(-1) == a"), "true") << "saturated to ID 0";
    EXPECT_EQ(Eval("tree:findFirstItemWithID(5) == b"), "true");
    // The start item itself is not a match, and no other item has ID 0.
    EXPECT_EQ(Eval("tree:findNextItemWithID(0, a)"), "nil");
    EXPECT_EQ(Eval("tree:isTreeItemInList(b)"), "true");
    EXPECT_EQ(Eval("tree:getItemAtPoint(CEGUI.Vector2(5000, 5000))"), "nil");
    // The cast drops the fraction to match the text Lua gives for a whole number, so the check
    // holds as long as the height is whole.
    EXPECT_EQ(Eval("tree:getTotalItemsHeight()"),
              std::to_string(static_cast<int>(tree->getTotalItemsHeight())));
    EXPECT_TRUE(Run("tree:ensureItemIsVisible(b)").ok);

    // Removing c only unlists it. The object stays alive in items, so the next chunk may still
    // pass it.
    ASSERT_TRUE(Run("tree:removeItem(c)").ok);
    EXPECT_EQ(Eval("tree:isTreeItemInList(c)"), "false");
    EXPECT_EQ(Eval("tree:getItemCount()"), "2");
    ASSERT_TRUE(Run("tree:resetList()").ok);
    EXPECT_EQ(Eval("tree:getItemCount()"), "0");
}

TEST_F(TreeBindingTest, SelectionByIndexOrItem)
{
    ASSERT_TRUE(Run("tree:addItem(a) tree:addItem(b) tree:addItem(c)").ok);
    // The items were added as a, b, c, so index 0 is a.
    ASSERT_TRUE(Run("tree:setItemSelectState(0, true)").ok) << "the index form";
    EXPECT_TRUE(items[0]->isSelected());
    EXPECT_EQ(Eval("tree:getFirstSelectedItem() == a"), "true");
    ASSERT_TRUE(Run("tree:setItemSelectState(c, true)").ok) << "an item falls back";
    EXPECT_FALSE(items[0]->isSelected()) << "single selection";
    EXPECT_TRUE(items[2]->isSelected());
    EXPECT_EQ(Eval("tree:getLastSelectedItem() == c"), "true");
    EXPECT_EQ(Eval("tree:getSelectedCount()"), "1");

    // The index 1.7 is cut to 1, which is b. In multiselect mode c keeps its selection, which
    // makes two.
    ASSERT_TRUE(Run("tree:setMultiselectEnabled(true) tree:setItemSelectState(1.7, true)").ok);
    EXPECT_TRUE(items[1]->isSelected()) << "index 1";
    EXPECT_EQ(Eval("tree:getSelectedCount()"), "2");
    log.lines.clear();
    // Valid indices are 0 to 2. Index 3 is logged and ignored instead of raised, and the log was
    // cleared just before so that this is its only line.
    ASSERT_TRUE(Run("tree:setItemSelectState(3, true)").ok);
    EXPECT_EQ(log.lines, (Lines{"Tolvek GameUI Tree::setItemSelectState - the value passed in the "
                                "'item_index' parameter is out of range for this Tree."}));
    ASSERT_TRUE(Run("tree:clearAllSelections()").ok);
    EXPECT_EQ(Eval("tree:getSelectedCount()"), "0");

    // The chain is false only when sorting is off, multiselect is on from the step above and
    // tooltips are off.
    EXPECT_EQ(Eval("tree:isSortEnabled() or tree:isMultiselectEnabled() == false or "
                   "tree:isItemTooltipsEnabled()"),
              "false");
    ASSERT_TRUE(Run("tree:setSortingEnabled(true)").ok);
    EXPECT_EQ(Eval("tree:isSortEnabled()"), "true");
    EXPECT_NE(ErrorOf("tree:setItemSelectState('x', true)")
                  .find("error in function 'setItemSelectState'."),
              std::string::npos);
}

TEST_F(TreeBindingTest, GuardsGiveTheTypedTextOrTheUnknownOne)
{
    // Nothing is thrown yet, so the first addItem succeeds and gives the insertItem cases an item
    // to stand before.
    TThrow mode = TThrow::Nothing;
    SubscribeThrower(tree, CEGUI::EventListContentsChanged, &mode);
    SubscribeThrower(tree, CEGUI::EventSelectionChanged, &mode);
    ASSERT_TRUE(Run("tree:addItem(a)").ok);

    struct Case
    {
        TThrow mode;
        const char* chunk;
        const char* error;
    };
    // The order of the cases matters, because the event fires after the tree has changed: a call
    // that raises has still done its work. Both insertItem calls therefore leave their item
    // listed, giving b, c, a, and index 0 is b. insertItem reports toolkit and standard exceptions
    // with their message and the index form of setItemSelectState does so for toolkit ones, while
    // the item form, removeItem and addItem give only the unknown text.
    const std::vector<Case> cases = {
        {TThrow::Toolkit, "tree:insertItem(b, a)",
         "Exception of type 'CEGUI::Exception' was thrown by function 'insertItem'\nMessage: "
         "boom 50%s"},
        {TThrow::Standard, "tree:insertItem(c, a)",
         "Exception of type 'std::exception' was thrown by function 'insertItem'\nMessage: std "
         "boom"},
        {TThrow::Other, "tree:setItemSelectState(0, true)",
         "Unknown exception thrown by function 'setItemSelectState'"},
        {TThrow::Toolkit, "tree:setItemSelectState(0, false)",
         "Exception of type 'CEGUI::Exception' was thrown by function "
         "'setItemSelectState'\nMessage: boom 50%s"},
        {TThrow::Toolkit, "tree:setItemSelectState(a, true)",
         "Unknown exception thrown by function 'setItemSelectState'"},
        {TThrow::Toolkit, "tree:removeItem(b)",
         "Unknown exception thrown by function 'removeItem'"},
        // c is listed already: it leaves first, or the tree would refuse it.
        {TThrow::Nothing, "tree:removeItem(c)", "(no error)"},
        {TThrow::Standard, "tree:addItem(c)", "Unknown exception thrown by function 'addItem'"},
    };
    for (const Case& c : cases)
    {
        mode = c.mode;
        EXPECT_EQ(ErrorOf(c.chunk), c.error) << c.chunk;
    }
    mode = TThrow::Nothing;
}

// A push button, a check box and a radio button on the sheet.
class ButtonBindingTest : public ToolkitScriptFixture
{
protected:
    ButtonBindingTest()
    {
        // The push button is exposed under its own class. The other two are made without a class
        // name, and the tests convert them with toCheckbox or toRadioButton before using button
        // methods.
        button = static_cast<CEGUI::ButtonBase*>(
            Make("pb", sheet, "CEGUI/PushButton", "CEGUI::PushButton"));
        Make("cb", sheet, "CEGUI/Checkbox");
        Make("rb", sheet, "CEGUI/RadioButton");
    }

    CEGUI::ButtonBase* button = nullptr;
};

TEST_F(ButtonBindingTest, TheSelectedStateChangesOnceAndIsTheSelectedProperty)
{
    EXPECT_EQ(Functions("CEGUI.ButtonBase"), "isHovering isPushed isSelected setSelected");
    EXPECT_EQ(Eval("pb:isSelected() or pb:isHovering() or pb:isPushed()"), "false");
    // Counts the events, so a call that changes nothing can be told from one that does.
    int changes = 0;
    button->subscribeEvent(CEGUI::EventSelectStateChanged, CEGUI::Event::Subscriber(
                                                               [&changes](const CEGUI::EventArgs&)
                                                               {
                                                                   ++changes;
                                                                   return false;
                                                               }));
    // The second call finds the button selected already and must not fire, so the count stays at
    // 1.
    ASSERT_TRUE(Run("pb:setSelected(true) pb:setSelected(true)").ok);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(Eval("pb:isSelected()"), "true");
    EXPECT_EQ(button->getProperty("Selected"), String("True"));
    ASSERT_TRUE(Run("pb:setSelected(false)").ok);
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(button->getProperty("Selected"), String("False"));

    // Check boxes and radio buttons reach the members through their base.
    ASSERT_TRUE(
        Run("CEGUI.toCheckbox(cb):setSelected(true) CEGUI.toRadioButton(rb):setSelected(true)").ok);
    EXPECT_EQ(Eval("CEGUI.toCheckbox(cb):isSelected() and CEGUI.toRadioButton(rb):isSelected()"),
              "true");
    // The call with a dot passes nil as self, which must end in a Lua error and not in a use of a
    // null pointer.
    EXPECT_EQ(ErrorOf("CEGUI.ButtonBase.isSelected(nil)"),
              "run:1: invalid 'self' in function 'isSelected'");
}

// Buttons reach the methods of their bases as the class tables hold them now: the functions
// found are the class tables' own; a window method a script replaces or removes where the
// buttons found it is what they find next, and one a script adds to the window class they reach
// too. Windows of four classes called in turn each answer for themselves, and a wrong object is
// refused as before.
TEST_F(ButtonBindingTest, ButtonsReachTheMethodsTheirBasesHoldNow)
{
    Make("check", sheet, "CEGUI/Checkbox", "CEGUI::Checkbox");
    CEGUI::Window* edit = Make("edit", sheet, "CEGUI/Editbox", "CEGUI::Editbox");
    // Recorded before the class tables are touched and compared again at the end, so the tampering
    // in between must not alter how a wrong object is refused.
    const std::string refusal = ErrorOf("CEGUI.PushButton.getAlpha(CEGUI.Vector2(1, 2))");
    EXPECT_EQ(Eval("rawequal(pb.getAlpha, CEGUI.Window.getAlpha) and "
                   "rawequal(check.getAlpha, CEGUI.Window.getAlpha) and "
                   "rawequal(pb.isSelected, CEGUI.ButtonBase.isSelected)"),
              "true");
    // Two alphas of 1 joined as text, not the number eleven.
    EXPECT_EQ(Eval("pb:getAlpha() .. check:getAlpha()"), "11");
    // The original is kept in a global, since this assignment overwrites the entry and the test
    // has to put it back later.
    ASSERT_TRUE(
        Run("saved = CEGUI.Window.getAlpha CEGUI.Window.getAlpha = function() return 3 end").ok);
    EXPECT_EQ(Eval("pb:getAlpha() .. check:getAlpha() .. edit:getAlpha() .. sheet:getAlpha()"),
              "3333");
    // After the removal the lookup must give nil. A function remembered from an earlier lookup
    // would still be found here.
    ASSERT_TRUE(Run("CEGUI.Window.getAlpha = nil").ok);
    EXPECT_EQ(Eval("pb.getAlpha == nil and check.getAlpha == nil and sheet.getAlpha == nil"),
              "true");
    ASSERT_TRUE(Run("CEGUI.Window.getAlpha = saved").ok);
    EXPECT_EQ(Eval("pb:getAlpha() .. check:getAlpha()"), "11");
    // The new method calls getAlpha through self, so each window gives 2 * 1 and the joined text
    // is 222.
    ASSERT_TRUE(Run("function CEGUI.Window:twiceAlpha() return 2 * self:getAlpha() end").ok);
    EXPECT_EQ(Eval("pb:twiceAlpha() .. check:twiceAlpha() .. edit:twiceAlpha()"), "222");

    // The index i % 4 + 1 changes the window at every step: 1 picks pb, 2 check, 3 edit and 4
    // sheet. Sixteenths are exact in a float, so multiplying by 16 gives whole numbers back. The
    // last values set are 9 for pb, 10 for check, 11 for edit and 12 for sheet, which the C++
    // checks below confirm.
    EXPECT_EQ(Eval("(function() local ws, out = {sheet, pb, check, edit}, {} "
                   "for i = 1, 12 do local w = ws[i % 4 + 1] w:setAlpha(i / 16) "
                   "out[#out + 1] = w:getAlpha() * 16 end return table.concat(out, ' ') end)()"),
              "1 2 3 4 5 6 7 8 9 10 11 12");
    EXPECT_EQ(sheet->getAlpha(), 12.0f / 16);
    EXPECT_EQ(button->getAlpha(), 9.0f / 16);
    EXPECT_EQ(edit->getAlpha(), 11.0f / 16);
    EXPECT_EQ(ErrorOf("CEGUI.PushButton.getAlpha(CEGUI.Vector2(1, 2))"), refusal);
    EXPECT_NE(refusal, "");
}

TEST_F(ButtonBindingTest, SetSelectedGivesTheToolkitTextAndNothingElseCrossesLua)
{
    // The calls alternate between true and false because setting the present state fires nothing.
    // The second call can only throw if the first one changed the state in spite of its error.
    TThrow mode = TThrow::Toolkit;
    SubscribeThrower(button, CEGUI::EventSelectStateChanged, &mode);
    EXPECT_EQ(ErrorOf("pb:setSelected(true)"),
              "Exception of type 'CEGUI::Exception' was thrown by function "
              "'setSelected'\nMessage: boom 50%s");
    // Unlike insertItem of the tree, setSelected does not pass on the message of a standard
    // exception.
    mode = TThrow::Standard;
    EXPECT_EQ(ErrorOf("pb:setSelected(false)"),
              "Unknown exception thrown by function 'setSelected'");
    mode = TThrow::Other;
    EXPECT_EQ(ErrorOf("pb:setSelected(true)"),
              "Unknown exception thrown by function 'setSelected'");
    mode = TThrow::Nothing;
}
} // namespace
