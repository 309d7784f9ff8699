/*
 * Drives list items, list boxes and combo boxes from Lua and checks the results both through Lua
 * and on the C++ objects. Ownership runs through all of it: Lua never frees an item, a list frees
 * the auto-deleted items it holds, and the first fixture frees items that reach no list. The list
 * box and combo box fixtures build their windows from named parts, and their tests then share Lua
 * globals from one chunk to the next. Many checks combine several conditions with "and" in one Lua
 * expression, so a failure shows only that one of them did not hold.
 */
#include "tests/ui/third/cegui/script/ToolkitScriptFixture.h"
#include "ui/third/cegui/event/EventIds.h"
#include "ui/third/cegui/widgets/ComboDropList.h"
#include "ui/third/cegui/widgets/Combobox.h"
#include "ui/third/cegui/widgets/Editbox.h"
#include "ui/third/cegui/widgets/Listbox.h"
#include "ui/third/cegui/widgets/ListboxTextItem.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace
{
// The item factory and list items from Lua. Items the scripts make and never hand to a list are
// the script's leak; the test frees them from C++ (`Loose`).
class ListItemBindingTest : public ToolkitScriptFixture
{
protected:
    // Deletes the collected items directly, so an item that a list has taken over must not be in
    // the vector, or it would be deleted twice.
    ~ListItemBindingTest() override
    {
        for (CEGUI::ListboxItem* item : loose)
            delete item;
    }

    /// The item in the Lua global `name`, freed at teardown.
    CEGUI::ListboxTextItem* Loose(const char* name)
    {
        // Call this once per item, since each call adds the pointer to the vector that is deleted
        // at teardown. A global that holds nil gives a null pointer, which is not stored; callers
        // check for it with ASSERT_NE. Popping the value does not endanger the pointer, because
        // the userdata has no collector.
        lua_getglobal(L, name);
        auto* item = static_cast<CEGUI::ListboxTextItem*>(tolua_tousertype(L, -1, nullptr));
        lua_pop(L, 1);
        if (item)
            loose.push_back(item);
        return item;
    }

    std::vector<CEGUI::ListboxItem*> loose;
};

TEST_F(ListItemBindingTest, TheClassTablesHoldTheRowsWithoutConstructorOrCollector)
{
    EXPECT_EQ(Functions("CEGUI.ListboxItem"),
              "getAnsiText getID getOwnerWindow getPixelSize getSelectionBrushImage "
              "getSelectionColours getUserData isAutoDeleted isDisabled isSelected setAnsiText "
              "setAutoDeleted setDisabled setID setOwnerWindow setSelected "
              "setSelectionBrushImage setSelectionColours setUserData");
    // Lists the class's own rows alone: getAnsiText is missing here, yet works on a text item
    // through the base class.
    EXPECT_EQ(Functions("CEGUI.ListboxTextItem"),
              "getFont getTextColours setFont setTextColours setTextColoursByString");
    // The collector is read with rawget, but delete and new are read normally, so an inherited one
    // would be noticed as well.
    EXPECT_EQ(Eval("rawget(CEGUI.ListboxItem, '.collector') == nil and "
                   "rawget(CEGUI.ListboxTextItem, '.collector') == nil and "
                   "CEGUI.ListboxTextItem.delete == nil and CEGUI.ListboxItem.new == nil"),
              "true");
}

TEST_F(ListItemBindingTest, TheFactoryReadsItsArgumentsWithTheirDefaults)
{
    // With the text alone, the other arguments take their defaults: ID 0, no user data, enabled
    // and auto-deleted.
    ASSERT_TRUE(Run("plain = CEGUI.createListboxTextItem('text')").ok);
    CEGUI::ListboxTextItem* plain = Loose("plain");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(Eval("tolua.type(plain)"), "CEGUI::ListboxTextItem");
    // The metatable is the class table itself, so there is no separate one through which Lua could
    // free the item.
    EXPECT_EQ(Eval("getmetatable(plain) == CEGUI.ListboxTextItem"), "true") << "no collector";
    EXPECT_EQ(Eval("plain:getAnsiText()"), "text");
    EXPECT_EQ(Eval("plain:getID()"), "0");
    EXPECT_EQ(Eval("plain:getUserData()"), "nil");
    EXPECT_EQ(Eval("plain:isDisabled()"), "false");
    EXPECT_EQ(Eval("plain:isAutoDeleted()"), "true");
    EXPECT_EQ(Eval("plain:isSelected()"), "false");
    EXPECT_EQ(Eval("plain:getOwnerWindow()"), "nil") << "never added to a list";

    // The arguments after the text are ID, user data, disabled and auto-delete; both flags are
    // given the opposite of their defaults here.
    ASSERT_TRUE(Run("full = CEGUI.createListboxTextItem('t', 7, nil, true, false)").ok);
    CEGUI::ListboxTextItem* full = Loose("full");
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(full->getID(), 7u);
    EXPECT_TRUE(full->isDisabled());
    EXPECT_FALSE(full->isAutoDeleted());

    // Leaving out the last argument means true, as for "plain", but passing nil there means false.
    // A script that forwards an unset variable therefore makes an item its list will not free.
    ASSERT_TRUE(Run("explicit = CEGUI.createListboxTextItem('t', 0, nil, false, nil)").ok);
    ASSERT_NE(Loose("explicit"), nullptr);
    EXPECT_FALSE(loose.back()->isAutoDeleted()) << "an explicit nil reads as false";

    ASSERT_TRUE(Run("none = CEGUI.createListboxTextItem(nil)").ok);
    ASSERT_NE(Loose("none"), nullptr);
    EXPECT_EQ(loose.back()->getText(), CEGUI::String(""));
    // A number is accepted where text is expected and is converted, so 5 becomes "5".
    ASSERT_TRUE(Run("five = CEGUI.createListboxTextItem(5)").ok);
    ASSERT_NE(Loose("five"), nullptr);
    EXPECT_EQ(loose.back()->getText(), CEGUI::String("5"));

    const std::string mismatch = "run:1: error in function 'createListboxTextItem'.";
    // The four calls miss the text, pass a table as text, pass a word as the ID and pass one
    // argument too many.
    for (const char* call : {"CEGUI.createListboxTextItem()", "CEGUI.createListboxTextItem({})",
                             "CEGUI.createListboxTextItem('t', 'x')",
                             "CEGUI.createListboxTextItem('t', 0, nil, false, true, 1)"})
        EXPECT_EQ(ErrorOf(call).rfind(mismatch, 0), 0u) << call;
}

TEST_F(ListItemBindingTest, TheTreeItemFactoryChecksTheSameArgumentsAndYieldsNil)
{
    // Even a full set of valid arguments yields nil, so a script cannot tell success from the
    // result; only bad arguments raise an error.
    EXPECT_EQ(Eval("CEGUI.createTreeItem('t')"), "nil");
    EXPECT_EQ(Eval("CEGUI.createTreeItem('t', 7, nil, true, false)"), "nil");
    EXPECT_EQ(
        ErrorOf("CEGUI.createTreeItem()").rfind("run:1: error in function 'createTreeItem'.", 0),
        0u);
}

TEST_F(ListItemBindingTest, ItemFieldsFromLua)
{
    ASSERT_TRUE(Run("item = CEGUI.createListboxTextItem('a')").ok);
    CEGUI::ListboxTextItem* item = Loose("item");
    // The item is its own user data here, which lets the check below compare the stored pointer
    // with a known object.
    ASSERT_TRUE(Run("item:setID(3.9) item:setUserData(item) item:setDisabled(true) "
                    "item:setSelected(true) item:setAutoDeleted(false) item:setAnsiText('b')")
                    .ok);
    EXPECT_EQ(Eval("item:getID()"), "3") << "fraction dropped";
    EXPECT_EQ(item->getUserData(), item);
    EXPECT_TRUE(item->isDisabled() && item->isSelected() && !item->isAutoDeleted());
    EXPECT_EQ(item->getText(), CEGUI::String("b"));
    EXPECT_FALSE(item->isRenderedStringValid()) << "a new text is laid out again";
    ASSERT_TRUE(Run("item:setUserData(nil)").ok);
    EXPECT_EQ(Eval("item:getUserData()"), "nil");

    // The owner is set by hand without adding the item to any list, and it is put back to nil
    // before the item is freed.
    ASSERT_TRUE(Run("item:setOwnerWindow(sheet)").ok);
    EXPECT_EQ(Eval("item:getOwnerWindow() == sheet"), "true");
    ASSERT_TRUE(Run("item:setOwnerWindow(nil)").ok);
    EXPECT_EQ(Eval("item:getSelectionBrushImage()"), "nil");
    ASSERT_TRUE(Run("item:setSelectionBrushImage(nil)").ok);
    EXPECT_EQ(ErrorOf("item:setSelectionBrushImage(1)")
                  .rfind("run:1: error in function 'setSelectionBrushImage'.", 0),
              0u);
}

TEST_F(ListItemBindingTest, SelectionColoursTakeAColourFourColoursOrARectangle)
{
    ASSERT_TRUE(Run("item = CEGUI.createListboxTextItem('a')").ok);
    CEGUI::ListboxTextItem* item = Loose("item");
    // A single colour fills all four corners. The Lua arguments are red, green, blue and alpha,
    // while getARGB puts alpha first: (0, 1, 0, 1) becomes FF00FF00.
    ASSERT_TRUE(Run("item:setSelectionColours(CEGUI.colour(0, 1, 0, 1))").ok);
    EXPECT_EQ(item->getSelectionColours().d_bottom_right.getARGB(), 0xFF00FF00u);
    ASSERT_TRUE(Run("item:setSelectionColours(CEGUI.colour(1, 0, 0, 1), CEGUI.colour(0, 1, 0, 1), "
                    "CEGUI.colour(0, 0, 1, 1), CEGUI.colour(0, 0, 0, 0))")
                    .ok);
    // The four arguments go to top left, top right, bottom left and bottom right, in that order.
    // Four different colours are used so that swapped corners would show.
    const CEGUI::ColourRect four = item->getSelectionColours();
    EXPECT_EQ(four.d_top_left.getARGB(), 0xFFFF0000u);
    EXPECT_EQ(four.d_top_right.getARGB(), 0xFF00FF00u);
    EXPECT_EQ(four.d_bottom_left.getARGB(), 0xFF0000FFu);
    EXPECT_EQ(four.d_bottom_right.getARGB(), 0x00000000u);
    ASSERT_TRUE(Run("item:setSelectionColours(CEGUI.ColourRect(CEGUI.colour(0, 0, 1, 1)))").ok)
        << "the rectangle form, tried last";
    EXPECT_EQ(item->getSelectionColours().d_top_left.getARGB(), 0xFF0000FFu);
    EXPECT_EQ(ErrorOf("item:setSelectionColours(1)")
                  .rfind("run:1: error in function 'setSelectionColours'.", 0),
              0u);

    // Copies: changing what the getters return leaves the item.
    ASSERT_TRUE(Run("local c = item:getSelectionColours() c:setAlpha(0) "
                    "local t = item:getTextColours() t:setAlpha(0) "
                    "local s = item:getPixelSize() s.width = 999")
                    .ok);
    // Had the getter returned the item's own colours, setAlpha(0) would have left 000000FF here.
    EXPECT_EQ(item->getSelectionColours().d_top_left.getARGB(), 0xFF0000FFu);
    EXPECT_EQ(item->getTextColours().d_top_left.getARGB(), 0xFFFFFFFFu);
    EXPECT_NE(item->getPixelSize().d_width, 999.0f);
}

TEST_F(ListItemBindingTest, TextColoursByNumberFormsAndByString)
{
    ASSERT_TRUE(Run("item = CEGUI.createListboxTextItem('a')").ok);
    CEGUI::ListboxTextItem* item = Loose("item");
    ASSERT_TRUE(Run("item:setTextColours(CEGUI.colour(1, 0, 0, 1))").ok);
    EXPECT_EQ(item->getTextColours().d_bottom_left.getARGB(), 0xFFFF0000u);
    ASSERT_TRUE(Run("item:setTextColours(CEGUI.ColourRect(CEGUI.colour(0, 0, 1, 1)))").ok);
    EXPECT_EQ(item->getTextColours().d_top_right.getARGB(), 0xFF0000FFu);
    ASSERT_TRUE(Run("local c = CEGUI.colour(0, 1, 0, 1) item:setTextColours(c, c, c, c)").ok);
    EXPECT_EQ(item->getTextColours().d_top_right.getARGB(), 0xFF00FF00u);
    EXPECT_EQ(
        ErrorOf("item:setTextColours('x')").rfind("run:1: error in function 'setTextColours'.", 0),
        0u);

    // The string is returned as given, and a bare value without a corner name sets all four
    // corners.
    EXPECT_EQ(Eval("item:setTextColoursByString('FF00FF00')"), "FF00FF00");
    for (const CEGUI::colour& corner :
         {item->getTextColours().d_top_left, item->getTextColours().d_top_right,
          item->getTextColours().d_bottom_left, item->getTextColours().d_bottom_right})
        EXPECT_EQ(corner.getARGB(), 0xFF00FF00u);
    // A string that names only the top left does not keep the other corners: they were green from
    // the call above and become opaque black, FF000000.
    EXPECT_EQ(Eval("item:setTextColoursByString('tl:FFFF0000')"), "tl:FFFF0000");
    const CEGUI::ColourRect cols = item->getTextColours();
    EXPECT_EQ(cols.d_top_left.getARGB(), 0xFFFF0000u);
    EXPECT_EQ(cols.d_top_right.getARGB(), 0xFF000000u);
    EXPECT_EQ(cols.d_bottom_left.getARGB(), 0xFF000000u);
    EXPECT_EQ(cols.d_bottom_right.getARGB(), 0xFF000000u);
    EXPECT_EQ(Eval("item:getFont() == nil"), "true") << "no font in this System";
}

// A list box `lb` with a vertical scrollbar part, a second list box `other`, and (on request)
// items `a` "a" (ID 5), `b` "b" (ID 5), `c` "a" (ID 9) made from Lua.
class ListboxBindingTest : public ToolkitScriptFixture
{
protected:
    // Parts are found by name, the window's name followed by a fixed suffix. "lb" gets a vertical
    // scrollbar but no horizontal one, and "other" gets neither; tests below rely on both gaps.
    ListboxBindingTest()
    {
        list = static_cast<CEGUI::Listbox*>(Make("lb", sheet, "CEGUI/Listbox", "CEGUI::Listbox"));
        list->setArea(Box(10, 10, 200, 100));
        Make("lb__auto_vscrollbar__", list, "CEGUI/Scrollbar", "CEGUI::Scrollbar");
        other =
            static_cast<CEGUI::Listbox*>(Make("other", sheet, "CEGUI/Listbox", "CEGUI::Listbox"));
    }

    /// Makes the items; each test hands them to a list, which frees them.
    void MakeItems()
    {
        // a and b share an ID, and a and c share a text, so lookups by either have to choose
        // between two items. A failing ASSERT leaves only this helper; the calling test goes on.
        ASSERT_TRUE(Run("a = CEGUI.createListboxTextItem('a', 5) "
                        "b = CEGUI.createListboxTextItem('b', 5) "
                        "c = CEGUI.createListboxTextItem('a', 9)")
                        .ok);
    }

    /// Makes the items and adds a, b, c in that order.
    void Fill()
    {
        MakeItems();
        ASSERT_TRUE(Run("lb:addItem(a) lb:addItem(b) lb:addItem(c)").ok);
    }

    CEGUI::Listbox* list = nullptr;
    CEGUI::Listbox* other = nullptr;
};

TEST_F(ListboxBindingTest, TheClassTablesHoldTheRows)
{
    EXPECT_EQ(Functions("CEGUI.Listbox"),
              "addItem clearAllSelections ensureItemIsVisible findItemWithText "
              "getFirstSelectedItem getHorzScrollbar getItemAtScreenPoint getItemCount "
              "getItemIndex getListRenderArea getListboxItemByID getListboxItemFromIndex "
              "getNextSelected getSelectedCount getTotalItemsHeight getVertScrollbar "
              "getWidestItemWidth handleUpdatedItemData insertItem isHorzScrollbarAlwaysShown "
              "isItemSelected isListboxItemInList isMultiselectEnabled isSortEnabled "
              "isVertScrollbarAlwaysShown removeItem resetList setItemSelectState "
              "setItemSelectStateByID setMultiselectEnabled setShowHorzScrollbar "
              "setShowVertScrollbar setSortingEnabled");
    // The drop list adds four methods of its own; those of the list box reach it by inheritance
    // and so do not appear here.
    EXPECT_EQ(Functions("CEGUI.ComboDropList"), "isArmed isAutoArmEnabled setArmed "
                                                "setAutoArmEnabled");
    EXPECT_EQ(Eval("CEGUI.toListbox(lb) == lb and rawget(CEGUI.Listbox, '.collector') == nil"),
              "true");
}

TEST_F(ListboxBindingTest, LookupsByIndexIdTextAndItem)
{
    Fill();
    EXPECT_EQ(Eval("lb:getItemCount()"), "3");
    // An index equal to the count is one past the last item and answers nil instead of raising.
    EXPECT_EQ(Eval("lb:getListboxItemFromIndex(lb:getItemCount())"), "nil");
    // The fraction is dropped, not rounded: 1.9 becomes index 1, which is b.
    EXPECT_EQ(Eval("lb:getListboxItemFromIndex(1.9) == b"), "true");
    // An item that no script created reaches Lua under the base type, so the methods of the text
    // item are not offered for it.
    list->addItem(new CEGUI::ListboxTextItem("from C++"));
    EXPECT_EQ(Eval("tolua.type(lb:getListboxItemFromIndex(3))"), "CEGUI::ListboxItem");
    EXPECT_EQ(Eval("lb:isItemSelected(lb:getItemCount())"), "false");
    EXPECT_EQ(Eval("lb:getListboxItemByID(5) == a"), "true") << "the earlier of two";
    EXPECT_EQ(Eval("lb:getListboxItemByID(6)"), "nil");
    EXPECT_EQ(Eval("lb:getItemIndex(c)"), "2");
    // Giving the item to "other" makes that list its owner, so it needs no Loose call.
    ASSERT_TRUE(Run("foreign = CEGUI.createListboxTextItem('x') other:addItem(foreign)").ok);
    // An item that is not in the list gives the largest 32-bit unsigned number, not nil or -1, so
    // scripts have to compare with that value.
    EXPECT_EQ(Eval("lb:getItemIndex(foreign)"), "4294967295");
    EXPECT_EQ(Eval("lb:isListboxItemInList(foreign)"), "false");
    // A nil start searches from the top. With a start item the search begins after it, so from a
    // it finds c, and from c it finds nothing.
    EXPECT_EQ(Eval("lb:findItemWithText('a', nil) == a"), "true");
    EXPECT_EQ(Eval("lb:findItemWithText('a', a) == c"), "true") << "skips the start";
    EXPECT_EQ(Eval("lb:findItemWithText('a', c)"), "nil");
    EXPECT_EQ(Eval("a:getOwnerWindow() == lb"), "true");
    log.lines.clear();
    EXPECT_EQ(Eval("lb:getItemAtScreenPoint(nil)"), "nil");
    EXPECT_EQ(log.lines,
              (std::vector<std::string>{
                  "Tolvek GameUI error param at calling Listbox::getItemAtScreenPoint. "}));
    EXPECT_EQ(Eval("lb:getItemAtScreenPoint(CEGUI.Vector2(5000, 5000))"), "nil");
    // The height is written into the Lua text and compared as a number, so the trailing zeros from
    // std::to_string do not matter.
    EXPECT_EQ(Eval("lb:getTotalItemsHeight() == " + std::to_string(list->getTotalItemsHeight())),
              "true");
    // Only lower bounds are checked, so the test does not depend on measured text sizes.
    EXPECT_EQ(Eval("lb:getWidestItemWidth() >= 0 and lb:getListRenderArea():getWidth() >= 0"),
              "true");
    EXPECT_EQ(Eval("lb:getVertScrollbar():getName()"), "lb__auto_vscrollbar__");
    EXPECT_EQ(Eval("tolua.type(lb:getVertScrollbar())"), "CEGUI::Scrollbar");
    EXPECT_EQ(Eval("lb:getHorzScrollbar()"), "nil");
}

TEST_F(ListboxBindingTest, SelectionByIndexItemAndId)
{
    Fill();
    // Without multiselect, selecting index 1 takes the selection away from index 0.
    ASSERT_TRUE(Run("lb:setItemSelectState(0, true) lb:setItemSelectState(1, true)").ok);
    EXPECT_EQ(Eval("a:isSelected()"), "false") << "single selection";
    // Lua's "and" gives its last operand when the first is true, so the result is the count "1";
    // if b were not the first selected item, it would be "false".
    EXPECT_EQ(Eval("lb:getFirstSelectedItem() == b and lb:getSelectedCount()"), "1");
    ASSERT_TRUE(Run("lb:setMultiselectEnabled(true) lb:setItemSelectState(c, true)").ok)
        << "an item falls back to the item form";
    EXPECT_EQ(Eval("lb:getSelectedCount()"), "2");
    // The search begins after the given item, or at the top for nil: b is at index 1 and c at
    // index 2.
    EXPECT_EQ(Eval("lb:getNextSelected(b) == c and lb:getNextSelected(nil) == b"), "true");
    EXPECT_EQ(Eval("lb:isMultiselectEnabled()"), "true");
    ASSERT_TRUE(Run("lb:setItemSelectState(7, true)").ok) << "ignored";
    ASSERT_TRUE(Run("lb:clearAllSelections() lb:setItemSelectStateByID(5, true)").ok);
    EXPECT_EQ(Eval("a:isSelected() and not b:isSelected()"), "true") << "the earlier of two";
    // No item has ID 77, and the call leaves the selection as it was, so the count is still 1.
    ASSERT_TRUE(Run("lb:setItemSelectStateByID(77, true)").ok);
    EXPECT_EQ(Eval("lb:getSelectedCount()"), "1");
    EXPECT_EQ(ErrorOf("lb:setItemSelectState('x', true)")
                  .rfind("run:1: error in function 'setItemSelectState'.", 0),
              0u);
}

TEST_F(ListboxBindingTest, InsertRemoveResetAndOwnership)
{
    MakeItems();
    // nil as the position means the front, and an item as the position means directly before it:
    // a, then b a, then b c a. Adding nil does nothing, so the count stays 3.
    ASSERT_TRUE(Run("lb:addItem(a) lb:insertItem(b, nil) lb:insertItem(c, a) lb:addItem(nil)").ok);
    EXPECT_EQ(Eval("lb:getListboxItemFromIndex(0) == b and lb:getListboxItemFromIndex(1) == c and "
                   "lb:getListboxItemFromIndex(2) == a and lb:getItemCount() == 3"),
              "true");
    // The last argument turns auto-delete off for "keep". Removing c brings the four items back to
    // three.
    ASSERT_TRUE(Run("keep = CEGUI.createListboxTextItem('k', 0, nil, false, false) "
                    "lb:addItem(keep) lb:removeItem(c)")
                    .ok);
    EXPECT_EQ(Eval("lb:getItemCount()"), "3") << "c removed and deleted";
    // The reset deletes a and b but only lets go of "keep", which is why the test can still use it
    // and add it again below.
    ASSERT_TRUE(Run("lb:resetList()").ok);
    EXPECT_EQ(Eval("lb:getItemCount()"), "0");
    EXPECT_EQ(Eval("keep:getAnsiText()"), "k") << "not auto-deleted: still usable";
    ASSERT_TRUE(Run("lb:setSortingEnabled(true) lb:addItem(keep) "
                    "z = CEGUI.createListboxTextItem('a') lb:insertItem(z, keep)")
                    .ok);
    EXPECT_EQ(Eval("lb:isSortEnabled() and lb:getListboxItemFromIndex(0) == z"), "true")
        << "sorted insertion";
    // Both flags are kept although there is no horizontal scrollbar part. ensureItemIsVisible is
    // called with an item and with an index, and index 1 is "keep", since z was sorted before it.
    ASSERT_TRUE(Run("lb:setShowVertScrollbar(true) lb:setShowHorzScrollbar(true) "
                    "lb:handleUpdatedItemData() lb:ensureItemIsVisible(keep) "
                    "lb:ensureItemIsVisible(1)")
                    .ok);
    EXPECT_EQ(Eval("lb:isVertScrollbarAlwaysShown() and lb:isHorzScrollbarAlwaysShown()"), "true");
    log.lines.clear();
    // "other" was built without a scrollbar, so the call logs a line and returns instead of
    // raising.
    ASSERT_TRUE(Run("other:ensureItemIsVisible(0)").ok);
    EXPECT_EQ(log.lines,
              (std::vector<std::string>{
                  "Tolvek GameUI Listbox::ensureItemIsVisible: vertScrollbar is null. "}));
    // `keep` is freed with the list (auto-delete set again).
    ASSERT_TRUE(Run("keep:setAutoDeleted(true)").ok);
}

TEST_F(ListboxBindingTest, ThrowingMembersRaiseTheirOwnTexts)
{
    // The handlers throw only while this is 1, so filling the list and preparing each case can
    // fire the same events without harm.
    int mode = 0;
    list->subscribeEvent(CEGUI::EventListContentsChanged,
                         CEGUI::Event::Subscriber(
                             [&mode](const CEGUI::EventArgs&) -> bool
                             {
                                 if (mode == 1)
                                     throw std::runtime_error("boom");
                                 return false;
                             }));
    list->subscribeEvent(CEGUI::EventSelectionChanged, CEGUI::Event::Subscriber(
                                                           [&mode](const CEGUI::EventArgs&) -> bool
                                                           {
                                                               // An int is thrown here and a std::runtime_error in
                                                               // the other handler. Both end in the same "Unknown
                                                               // exception" text, so "boom" does not reach the
                                                               // script.
                                                               if (mode == 1)
                                                                   throw 7;
                                                               return false;
                                                           }));
    Fill();
    struct Case
    {
        const char* chunk;
        const char* error;
    };
    // Adding, inserting and removing fire the contents event; the last two calls change the
    // selection and fire the other one.
    const std::vector<Case> cases = {
        {"lb:addItem(CEGUI.createListboxTextItem('n'))",
         "Unknown exception thrown by function 'addItem'"},
        {"lb:insertItem(CEGUI.createListboxTextItem('n'), a)",
         "Unknown exception thrown by function 'insertItem'"},
        {"lb:removeItem(b)", "Unknown exception thrown by function 'removeItem'"},
        {"lb:clearAllSelections()", "Unknown exception thrown by function 'clearAllSelections'"},
        {"lb:setItemSelectStateByID(9, true)",
         "Unknown exception thrown by function 'setItemSelectStateByID'"},
    };
    for (const Case& c : cases)
    {
        // Index 0 is selected again with throwing switched off, so that clearAllSelections has
        // something to clear and fires its event.
        mode = 0;
        ASSERT_TRUE(Run("lb:setItemSelectState(0, true)").ok);
        mode = 1;
        EXPECT_EQ(ErrorOf(c.chunk), c.error) << c.chunk;
    }
    mode = 0;
}

// A combo box `combo` with its three parts.
class ComboboxBindingTest : public ToolkitScriptFixture
{
protected:
    // The three parts must exist under these names before initialiseComponents runs, because it
    // looks them up and connects them. The list and edit methods tested below are passed on to
    // these parts.
    ComboboxBindingTest()
    {
        combo = static_cast<CEGUI::Combobox*>(
            Make("combo", sheet, "CEGUI/Combobox", "CEGUI::Combobox"));
        Make("combo__auto_editbox__", combo, "CEGUI/Editbox");
        Make("combo__auto_droplist__", combo, "CEGUI/ComboDropList");
        Make("combo__auto_button__", combo, "CEGUI/PushButton");
        combo->initialiseComponents();
    }

    CEGUI::Combobox* combo = nullptr;
};

TEST_F(ComboboxBindingTest, ListMethodsForwardToTheDropList)
{
    EXPECT_EQ(Eval("combo:getSelectedItem()"), "nil") << "empty";
    // Inserting at nil puts b in front, so b has index 0 and a has index 1; the index checks below
    // build on this order.
    ASSERT_TRUE(Run("a = CEGUI.createListboxTextItem('a') b = CEGUI.createListboxTextItem('b') "
                    "combo:addItem(a) combo:insertItem(b, nil)")
                    .ok);
    EXPECT_EQ(Eval("combo:getItemCount()"), "2");
    EXPECT_EQ(Eval("combo:getDropList():getItemCount() == combo:getItemCount()"), "true");
    EXPECT_EQ(Eval("tolua.type(combo:getDropList())"), "CEGUI::ComboDropList");
    ASSERT_TRUE(Run("combo:setItemSelectState(0, true)").ok);
    EXPECT_EQ(Eval("combo:getSelectedItem() == b and combo:isItemSelected(0)"), "true");
    // The argument may be an index or an item. The drop list allows a single selection, so
    // choosing a replaces b.
    ASSERT_TRUE(Run("combo:setItemSelectState(a, true)").ok) << "the item form";
    EXPECT_EQ(Eval("combo:getSelectedItem() == a"), "true");
    EXPECT_EQ(Eval("combo:getItemIndex(a)"), "1");
    EXPECT_EQ(Eval("combo:findItemWithText('a', nil) == a"), "true");
    EXPECT_EQ(Eval("combo:getListboxItemFromIndex(2)"), "nil");
    EXPECT_EQ(Eval("combo:isListboxItemInList(b)"), "true");
    // b was made with the default auto-delete, so removing it also deletes it. Lua still holds the
    // global b, which is why the next call can test a handle whose object is gone.
    ASSERT_TRUE(Run("combo:removeItem(b)").ok);
    EXPECT_EQ(Eval("combo:getItemCount()"), "1");
    EXPECT_EQ(ErrorOf("combo:getItemIndex(b)"),
              "run:1: error in function 'getItemIndex'.\n     argument #2 is 'destroyed "
              "object'; 'const CEGUI::ListboxItem' expected.\n")
        << "b was deleted: its handle is dead";
    ASSERT_TRUE(Run("combo:setSortingEnabled(true) combo:setShowVertScrollbar(true) "
                    "combo:setShowHorzScrollbar(false) combo:handleUpdatedListItemData()")
                    .ok);
    EXPECT_EQ(Eval("combo:isSortEnabled() and combo:isVertScrollbarAlwaysShown() and "
                   "not combo:isHorzScrollbarAlwaysShown()"),
              "true");
    ASSERT_TRUE(Run("combo:clearAllSelections()").ok);
    EXPECT_EQ(Eval("combo:getSelectedItem()"), "nil");
    ASSERT_TRUE(Run("combo:showDropList()").ok);
    EXPECT_EQ(Eval("combo:isDropDownListVisible()"), "true");
    ASSERT_TRUE(Run("combo:hideDropList() combo:resetList()").ok);
    // The expression is false only if the list is hidden and empty, so it covers both calls above.
    EXPECT_EQ(Eval("combo:isDropDownListVisible() or combo:getItemCount() ~= 0"), "false");

    // The drop list answers the list box methods and its own.
    ASSERT_TRUE(Run("local d = combo:getDropList() d:setArmed(true) d:setAutoArmEnabled(true)").ok);
    EXPECT_EQ(Eval("combo:getDropList():isArmed() and combo:getDropList():isAutoArmEnabled()"),
              "true");
    EXPECT_EQ(Eval("combo:getDropList():isMultiselectEnabled()"), "false");
}

TEST_F(ComboboxBindingTest, EditSettingsForwardToTheEditBox)
{
    combo->getEditbox()->setText("abcdef");
    // The ends are given in reverse and are put in order: 5 and 2 become start 2 and end 5, a
    // length of 3.
    ASSERT_TRUE(Run("combo:setSelection(5, 2) "
                    "combo:setReadOnly(true) combo:setSingleClickEnabled(true)")
                    .ok);
    EXPECT_EQ(Eval("combo:getSelectionStartIndex() .. '-' .. combo:getSelectionEndIndex() .. '/' "
                   ".. combo:getSelectionLength()"),
              "2-5/3");
    EXPECT_EQ(Eval("combo:isReadOnly() and combo:getSingleClickEnabled()"), "true");
    // The text has six letters and the carat stands at 4, so lowering the limit to 3 has to pull
    // the carat back as well.
    ASSERT_TRUE(Run("combo:setCaratIndex(4) combo:setMaxTextLength(3)").ok);
    EXPECT_EQ(Eval("combo:getMaxTextLength()"), "3");
    EXPECT_EQ(Eval("combo:getCaratIndex() <= 3"), "true");
    log.lines.clear();
    // The call succeeds but changes nothing: the pattern read back is still ".*". That is also why
    // the text counts as valid, since its letters would not match [0-9]*.
    ASSERT_TRUE(Run("combo:setValidationString('[0-9]*')").ok);
    EXPECT_EQ(Eval("combo:getValidationString()"), ".*") << "kept";
    EXPECT_EQ(Eval("combo:isTextValid()"), "true");
    EXPECT_EQ(Eval("combo:hasInputFocus()"), "false");
    // This checks only that the call raises no error; the focus is not read again afterwards.
    ASSERT_TRUE(Run("combo:activateEditbox()").ok);
}
} // namespace
