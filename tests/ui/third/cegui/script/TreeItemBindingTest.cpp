/*
 * Checks the Lua binding of CEGUI::TreeItem against a real tree. Tests change an item through a
 * script and read it back in C++, or the other way round, which shows whether Lua got a copy or
 * the item itself. Ownership runs through all of it: items made with new are auto-deleted when
 * their parent drops them, while the fixture's own item must never be. The later tests cover what
 * scripts could break with that, such as cycles, items listed twice and handles to deleted items.
 */
#include "engine/script/SToluaObjectCache.h"
#include "tests/ui/third/cegui/script/ToolkitScriptFixture.h"
#include "ui/third/cegui/widgets/Tree.h"
#include "ui/third/cegui/widgets/TreeItem.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
// `tree` (unskinned, on the sheet), an item `root` in it, and a loose item `loose` kept by the
// test (not auto-deleted), Lua globals of their names.
class TreeItemBindingTest : public ToolkitScriptFixture
{
protected:
    // The base fixture has already set up the System and the sheet, which Make needs. Adding root
    // to the tree gives it the tree as owner window.
    TreeItemBindingTest()
    {
        tree = static_cast<CEGUI::Tree*>(Make("tree", sheet, "CEGUI/Tree", "CEGUI::Tree"));
        root = new CEGUI::TreeItem("root", 1);
        tree->addItem(root);
        Push(root, "root");
        Push(&loose, "loose");
    }

    // Binds the item's address to a Lua global. Lua does not own the item, so whoever made it, or
    // the parent that auto-deletes it, must free it.
    void Push(CEGUI::TreeItem* item, const char* name)
    {
        SToluaPushUserType(L, item, "CEGUI::TreeItem");
        lua_setglobal(L, name);
    }

    CEGUI::Tree* tree = nullptr;
    CEGUI::TreeItem* root = nullptr;
    // A member, so it must not be auto-deleted by a parent. It is also destroyed before the base
    // fixture takes down the System, so a test that puts it under root has to take it out again.
    CEGUI::TreeItem loose{"loose", 2, nullptr, false, false};
};

// The full list of names makes any added or dropped binding fail here.
TEST_F(TreeItemBindingTest, TheClassTableHoldsTheRowsOverAnEmptyBase)
{
    EXPECT_EQ(Functions("CEGUI.TreeItem"),
              "addItem getButtonLocation getFont getID getIsOpen getItemCount getOwnerWindow "
              "getSelectionBrushImage getSelectionColours getText getTextColours getTooltipText "
              "getTreeItemFromIndex getUserData isAutoDeleted isDisabled isSelected removeItem "
              "reset setAnsiText setAnsiTooltipText setAutoDeleted setButtonLocation "
              "setCanSelect setDisabled setFont setID setIcon setOwnerWindow setSelected "
              "setSelectionBrushImage setSelectionColours setTextColours setUserData "
              "toggleIsOpen");
    EXPECT_EQ(Functions("CEGUI.TreeData"), "");
    // Scripts can neither create nor delete items, and garbage collection frees none, so the tests
    // make their items in C++.
    EXPECT_EQ(Eval("rawget(CEGUI.TreeItem, '.collector') == nil and CEGUI.TreeItem.new == nil "
                   "and CEGUI.TreeItem.delete == nil"),
              "true");
}

TEST_F(TreeItemBindingTest, TextsAreCopiesOfTheItemsStrings)
{
    EXPECT_EQ(Eval("tolua.type(loose:getText())"), "CEGUI::String");
    EXPECT_EQ(Eval("tolua.type(loose:getTooltipText())"), "CEGUI::String");
    // The global text is taken before the changes below and must keep the old string.
    ASSERT_TRUE(Run("text = loose:getText() loose:setAnsiText(nil)").ok);
    EXPECT_EQ(loose.getText(), CEGUI::String("loose")) << "nil leaves the text";
    // rawequal compares identity and skips any equality metamethod, so it tells two copies with
    // equal text apart.
    EXPECT_EQ(Eval("rawequal(text, loose:getText())"), "false") << "a copy each time";
    ASSERT_TRUE(Run("loose:setAnsiText('new') loose:setAnsiTooltipText('tip') "
                    "loose:setAnsiTooltipText(nil)")
                    .ok);
    EXPECT_EQ(Eval("text:c_str() .. ' ' .. loose:getText():c_str()"), "loose new")
        << "a copy outlives the item's change (and the item)";
    EXPECT_EQ(Eval("loose:getTooltipText():c_str()"), "tip");
    // Changing the text must leave the cached rendered string marked as stale, or the old text
    // would still be drawn.
    EXPECT_FALSE(loose.isRenderedStringValid());
}

TEST_F(TreeItemBindingTest, FieldsFlagsAndTheButtonRectangle)
{
    // The ID is given as 3.9 to show that the fraction is cut off: it reads back as 3, not 4.
    ASSERT_TRUE(Run("loose:setID(3.9) loose:setUserData(loose) loose:setDisabled(true) "
                    "loose:setAutoDeleted(true) loose:toggleIsOpen() loose:setIcon(nil)")
                    .ok);
    EXPECT_EQ(Eval("loose:getID()"), "3");
    // User data is kept as a plain pointer, so the very address of the item comes back.
    EXPECT_EQ(loose.getUserData(), &loose);
    EXPECT_EQ(Eval("loose:isDisabled() and loose:isAutoDeleted() and loose:getIsOpen()"), "true");
    // Auto-delete is switched off again because the item is a member and must not be passed to
    // delete.
    ASSERT_TRUE(Run("loose:setUserData(nil) loose:setAutoDeleted(false)").ok);
    EXPECT_EQ(Eval("loose:getUserData()"), "nil");

    // The assignment changes only the temporary rectangle. Moving the button takes
    // setButtonLocation with a whole Rect.
    ASSERT_TRUE(Run("loose:getButtonLocation().left = 5").ok);
    EXPECT_EQ(loose.getButtonLocation().d_left, 0.0f) << "a copy of the item's rectangle";
    ASSERT_TRUE(Run("loose:setButtonLocation(CEGUI.Rect(1, 2, 3, 4))").ok);
    EXPECT_EQ(loose.getButtonLocation(), CEGUI::Rect(1, 2, 3, 4));

    EXPECT_EQ(Eval("loose:getOwnerWindow()"), "nil");
    EXPECT_EQ(Eval("root:getOwnerWindow() == tree"), "true");
    EXPECT_EQ(Eval("loose:getSelectionBrushImage()"), "nil");
    EXPECT_EQ(Eval("loose:setFont('DejaVu')"), "DejaVu");
    // A new font makes the rendered string stale just as a new text does.
    EXPECT_FALSE(loose.isRenderedStringValid());
}

// The setters take an ARGB number, one colour, four corner colours or a ColourRect. A single value
// fills all four corners.
TEST_F(TreeItemBindingTest, ColourForms)
{
    ASSERT_TRUE(Run("loose:setTextColours(0xFFFF0000)").ok);
    const CEGUI::ColourRect red = loose.getTextColours();
    for (const CEGUI::colour& corner :
         {red.d_top_left, red.d_top_right, red.d_bottom_left, red.d_bottom_right})
        EXPECT_EQ(corner.getARGB(), 0xFFFF0000u);
    ASSERT_TRUE(Run("loose:setTextColours(CEGUI.colour(0, 1, 0, 1))").ok);
    // The components come in the order red, green, blue, alpha, so (0, 1, 0, 1) is opaque green,
    // 0xFF00FF00 in ARGB.
    EXPECT_EQ(loose.getTextColours().d_top_left.getARGB(), 0xFF00FF00u);
    ASSERT_TRUE(Run("local c = CEGUI.colour(0, 0, 1, 1) loose:setTextColours(c, c, c, c)").ok);
    EXPECT_EQ(loose.getTextColours().d_bottom_right.getARGB(), 0xFF0000FFu);
    // Only the start of the message is compared, as the rest depends on which overload reports.
    EXPECT_EQ(
        ErrorOf("loose:setTextColours('x')").rfind("run:1: error in function 'setTextColours'.", 0),
        0u);
    ASSERT_TRUE(Run("local t = loose:getTextColours() t:setAlpha(0)").ok);
    EXPECT_EQ(loose.getTextColours().d_bottom_right.getARGB(), 0xFF0000FFu) << "a copy";

    ASSERT_TRUE(Run("loose:setSelectionColours(CEGUI.ColourRect(CEGUI.colour(1, 0, 0, 1)))").ok);
    EXPECT_EQ(loose.getSelectionColours().d_top_right.getARGB(), 0xFFFF0000u);
    ASSERT_TRUE(Run("loose:setSelectionColours(CEGUI.colour(0, 1, 0, 1))").ok);
    // Eval returns text, so the expected value is written in decimal, 4278255360. The top bit is
    // set, and the number must still come back positive.
    EXPECT_EQ(Eval("loose:getSelectionColours().bottom_left:getARGB()"),
              std::to_string(0xFF00FF00u));
    EXPECT_EQ(ErrorOf("loose:setSelectionBrushImage('a', 'b')")
                  .rfind("run:1: error in function 'setSelectionBrushImage'.", 0),
              0u);
    ASSERT_TRUE(Run("loose:setSelectionBrushImage(nil)").ok);
}

// Follows children through adding, removing and reset, first under an item without a tree and then
// under root, where the owner window is passed on.
TEST_F(TreeItemBindingTest, ChildrenInATreeAndOutsideOne)
{
    EXPECT_EQ(Eval("loose:getTreeItemFromIndex(0)"), "nil");
    // Outside a tree: the child joins the item's list only (no tree to tell).
    auto* child = new CEGUI::TreeItem("child");
    Push(child, "child");
    // Adding nil is accepted and does nothing, so the count below is 1 and not 2.
    ASSERT_TRUE(Run("loose:addItem(child) loose:addItem(nil)").ok);
    EXPECT_EQ(Eval("loose:getItemCount()"), "1");
    EXPECT_EQ(Eval("loose:getTreeItemFromIndex(0) == child"), "true");
    // With one child the only valid index is 0; the count itself is one past the end and gives
    // nil.
    EXPECT_EQ(Eval("loose:getTreeItemFromIndex(loose:getItemCount())"), "nil");
    EXPECT_EQ(Eval("child:getOwnerWindow()"), "nil");
    ASSERT_TRUE(Run("loose:removeItem(root) loose:removeItem(child)").ok)
        << "a non-child is ignored; the auto-deleted child is deleted";
    EXPECT_EQ(Eval("loose:getItemCount()"), "0");

    // In a tree: children take its owner and reset deletes the auto-deleted ones.
    ASSERT_TRUE(Run("root:addItem(loose)").ok);
    EXPECT_EQ(Eval("loose:getOwnerWindow() == tree"), "true");
    // This must come before root:reset() and the end of the test, since the item belongs to the
    // fixture and not to root.
    ASSERT_TRUE(Run("root:removeItem(loose)").ok);
    EXPECT_EQ(Eval("loose:getOwnerWindow()"), "nil") << "not auto-deleted: kept";
    for (const char* text : {"x", "y"})
        root->addItem(new CEGUI::TreeItem(text));
    ASSERT_TRUE(Run("root:reset()").ok);
    EXPECT_EQ(Eval("root:getItemCount()"), "0");
    // reset clears the owner window of the item itself as well as its children, so the next line
    // sets it again.
    EXPECT_EQ(Eval("root:getOwnerWindow()"), "nil");
    root->setOwnerWindow(tree);
    // The owner may be any window, not just a tree: the sheet is a plain DefaultWindow.
    ASSERT_TRUE(Run("loose:setOwnerWindow(sheet)").ok);
    EXPECT_EQ(Eval("loose:getOwnerWindow() == sheet"), "true");
    ASSERT_TRUE(Run("loose:setOwnerWindow(nil)").ok);
}

TEST_F(TreeItemBindingTest, ScriptsCannotCloseACycleOrListAnItemTwice)
{
    // The cases scripts can write: the item itself, a two-step cycle, a deep one, and an item
    // added a second time. Each is refused; the walks afterwards end.
    for (const char* name : {"a", "b", "c"})
        Push(new CEGUI::TreeItem(name), name);
    // Builds the chain root, a, b, c, each the only child of the one before.
    ASSERT_TRUE(Run("root:addItem(a) a:addItem(b) b:addItem(c)").ok);
    // In order: root into itself, a two-step cycle, a cycle back to root, a shorter one to a, then
    // b under a second parent and b again under its own parent.
    ASSERT_TRUE(Run("root:addItem(root) b:addItem(a) c:addItem(root) c:addItem(a) "
                    "root:addItem(b) a:addItem(b)")
                    .ok);
    // The counts are joined as text: root, a and b still have one child each and c has none,
    // giving 1110.
    EXPECT_EQ(Eval("root:getItemCount() .. a:getItemCount() .. b:getItemCount() .. "
                   "c:getItemCount()"),
              "1110");
    EXPECT_TRUE(tree->isTreeItemInList(root->getTreeItemFromIndex(0)));
    // Each of the six refusals logs one line. The base fixture emptied the log after its own
    // setup, so nothing else is counted.
    EXPECT_EQ(log.lines.size(), 6u);
    // The reset deletes down the chain; with a cycle in it the walk would not end or would delete
    // an item twice.
    ASSERT_TRUE(Run("root:reset()").ok);
    EXPECT_EQ(Eval("root:getItemCount()"), "0");
}

// Lua globals keep their handles after the C++ items are deleted, so the binding has to mark those
// handles as dead.
TEST_F(TreeItemBindingTest, AnItemDeletedUnderAScriptIsDeadToIt)
{
    // removeItem and reset delete auto-deleted items a script may still hold: what it does
    // with them afterwards reaches no freed memory.
    for (const char* name : {"gone", "child", "grandchild"})
        Push(new CEGUI::TreeItem(name), name);
    ASSERT_TRUE(Run("root:addItem(gone) root:addItem(child) child:addItem(grandchild)").ok);
    ASSERT_TRUE(Run("root:removeItem(gone)").ok);
    EXPECT_EQ(Eval("root:getItemCount()"), "1");
    for (const char* use : {"root:addItem(gone)", "loose:addItem(gone)", "root:removeItem(gone)"})
        EXPECT_NE(ErrorOf(use).find("argument #2 is 'destroyed object'"), std::string::npos)
            << use << ": a dead handle is refused as an argument";
    // The error comes from looking up the method name, before any method runs, which is why it
    // names the field.
    EXPECT_EQ(ErrorOf("gone:getText()"),
              "run:1: attempt to use the destroyed CEGUI::TreeItem (field 'getText')");
    ASSERT_TRUE(Run("root:reset()").ok);
    EXPECT_EQ(Eval("root:getItemCount()"), "0");
    // The reset of root also deleted the grandchild, two levels down, and its handle is dead as
    // well.
    EXPECT_EQ(ErrorOf("grandchild:setID(1)"),
              "run:1: attempt to use the destroyed CEGUI::TreeItem (field 'setID')");
    // An item Lua never saw goes without a trace; one it holds and that lives stays usable.
    root->addItem(new CEGUI::TreeItem("unseen"));
    root->reset();
    EXPECT_EQ(Eval("loose:getID()"), "2");
}

// Selection through the tree respects setCanSelect, while setSelected on the item writes the flag
// directly and does not look at it.
TEST_F(TreeItemBindingTest, CanSelectStopsTheTreeButNotTheFlag)
{
    ASSERT_TRUE(Run("root:setCanSelect(false) tree:setItemSelectState(root, true)").ok);
    EXPECT_EQ(Eval("root:isSelected()"), "false");
    ASSERT_TRUE(Run("root:setSelected(true)").ok);
    EXPECT_EQ(Eval("root:isSelected()"), "true");
}
} // namespace
