/*
 * Builds one real tree with its edit box, then drives both from Lua snippets and checks each
 * outcome from Lua, from C++ or from both. The fixture gives scripts the tree as `t` and counts
 * two events in the Lua globals `finished` and `selected`, so a test can tell a silent change from
 * a reported one. Items come from the factories under CEGUI and belong to the tree once they are
 * added. Touches are sent as pixel positions worked out from a row number, which ties the helpers
 * to the line height set in the constructor.
 */
#include "tests/ui/gameui/scriptapi/TWidgetScriptFixture.h"
#include "ui/gameui/widgets/frame/SUIEventIds.h"
#include "ui/gameui/widgets/text/SEditBox.h"
#include "ui/gameui/widgets/tree/SLayoutTreeItem.h"
#include "ui/gameui/widgets/tree/SMultiColumnItem.h"
#include "ui/gameui/widgets/tree/STree.h"
#include "ui/gameui/widgets/tree/STreeItem.h"
#include "ui/third/cegui/event/EventIds.h"

#include <stdexcept>
#include <string>

// The tree's items, their factories and the tree driven from Lua against a real tree on the
// GUI sheet: entries and bases, the factories' defaults, searching, in-place editing and
// selecting by ID with the events reaching Lua subscribers.
namespace
{
using namespace CEGUI;

class TreeBindingTest : public TWidgetScriptFixture
{
protected:
    TreeBindingTest()
    {
        tree =
            Make<STree>(STree::WidgetTypeName, "t", "CEGUI::STree", 10.0f, 10.0f, 200.0f, 200.0f);
        // The editor's name is the tree's own name plus the tree's suffix, and it becomes a child
        // before `initialiseComponents` runs, so that the tree can find it by name while setting
        // up its parts.
        auto* box = static_cast<SEditBox*>(WindowManager::getSingleton().createWindow(
            SEditBox::WidgetTypeName, String("t") + String(STree::EditBoxNameSuffix)));
        box->setArea(UDim(0, 0), UDim(0, 0), UDim(0, 100), UDim(0, 20));
        box->SetLayout(NewLayout());
        tree->addChildWindow(box);
        tree->initialiseComponents();
        // DoubleTapRow and TouchRow calculate with this height, so a change here must be made in
        // both of them too.
        tree->setProperty("TreeLineHeight", "20");
        // The fixture is constructed anew for each test, so both counters start at 0 there. They
        // are Lua globals because later Run and Eval chunks read them, and a local would end with
        // this chunk.
        Run("finished = 0 selected = 0 "
            "t:subscribeEvent(CEGUI.SUIE_EditTreeItemFinished, "
            "function(e) finished = finished + 1 end) "
            "t:subscribeEvent(CEGUI.EventSelectionChanged, "
            "function(e) selected = selected + 1 end)");
    }

    /// A double tap on the tree's row `row` (rows are 20 pixels high).
    void DoubleTapRow(int row)
    {
        TouchEventArgs args(tree);
        // The extra 5 pixels put the point inside the row instead of on its border: row 2 gives 20
        // * 2 + 5 = 45, between its edges at 40 and 60.
        args.position = Vector2(tree->getUnclippedOuterRect().d_left + 10.0f,
                                tree->getUnclippedOuterRect().d_top + 20.0f * row + 5.0f);
        tree->onTouchDoubleClick(args);
    }

    /// A touch on the tree's row `row`: moved over it, or pressed and let go.
    void TouchRow(int row, bool press)
    {
        TouchEventArgs args(tree);
        args.position = Vector2(tree->getUnclippedOuterRect().d_left + 10.0f,
                                tree->getUnclippedOuterRect().d_top + 20.0f * row + 5.0f);
        // A press sends the touch-down event alone and a move sends the move event alone, so a
        // test that needs both calls this twice.
        if (press)
            tree->onTouchDown(args);
        else
            tree->onTouchMove(args);
    }

    // The same object that scripts know as `t`; C++ uses it to send touches and to read state that
    // has no Lua getter.
    STree* tree = nullptr;
};

// Each list holds only the functions in the class's own table, sorted with capitals before small
// letters, which is why getEditbox comes last. Inherited names are left out: SetUserID shows under
// STreeItemBase and not under STreeItem, and a class that adds nothing gives an empty string.
TEST_F(TreeBindingTest, ClassesAndFactoriesAreRegisteredWithTheirBases)
{
    EXPECT_EQ(Functions("CEGUI.STreeItemBase"),
              "GetCanEdit GetType GetUserID Open SetBrushArea SetBtnOffset SetCanEdit "
              "SetFontSize SetFrameArea SetUserID");
    EXPECT_EQ(Functions("CEGUI.STreeItem"), "SetTextOffset SetUnderline");
    EXPECT_EQ(Functions("CEGUI.SMultiColumnItem"), "AddColItem SetColColor");
    EXPECT_EQ(Functions("CEGUI.STree"),
              "FindFirstItemWithAnsiText FindNextItemWidthAnsiText FindTopItemWithID FinishEdit "
              "GetHoverItem SetEditMaxLength SetIsDrawHover SetItemSelectStateByID "
              "SetSwitchEdit getEditbox");
    EXPECT_EQ(Functions("CEGUI.SLayoutTreeItem"), "");
    EXPECT_EQ(Functions("CEGUI.SCenterAlignedTreeItem"), "");
    EXPECT_EQ(Eval("(function() local i = CEGUI.CreateLayoutTreeItem('x') t:addItem(i) "
                   "return tolua.type(i) end)()"),
              "CEGUI::SLayoutTreeItem");
    // Items reach the tree's own entries through their bases; no item class has a collector,
    // so a collected handle leaves the item to the tree.
    EXPECT_EQ(Eval("(function() local i = CEGUI.CreateSTreeItem('a') t:addItem(i) "
                   "return i:getText():c_str() end)()"),
              "a");
    for (const char* type : {"CEGUI::STreeItemBase", "CEGUI::STreeItem", "CEGUI::SMultiColumnItem",
                             "CEGUI::SLayoutTreeItem", "CEGUI::SCenterAlignedTreeItem"})
    {
        // The raw read looks only at the type's own metatable, so a collector supplied through a
        // base could not be mistaken for its own. Two values are pushed for each type, the
        // metatable and the entry, hence the pop of 2.
        luaL_getmetatable(L, type);
        lua_pushstring(L, ".collector");
        lua_rawget(L, -2);
        EXPECT_TRUE(lua_isnil(L, -1)) << type;
        lua_pop(L, 2);
    }
    Run("collectgarbage('collect')");
    // The two items are the layout item and 'a' added above. Their handles were locals of finished
    // functions, so the full collection could take the handles, yet both items must still be in
    // the tree.
    EXPECT_EQ(2u, tree->getItemCount());
    EXPECT_EQ(Eval("CEGUI.TVK_TreeItemType_Layout"), "2");
    EXPECT_EQ(Eval("CEGUI.TVK_TreeItemType_Num"), "4");
}

// The calls show the order of the factories' arguments: text, ID, one passed here as nil,
// disabled, auto-delete. With only a text given, the item has ID 0, is enabled and is deleted by
// its owner.
TEST_F(TreeBindingTest, FactoriesGiveTheirKindsAndDefaults)
{
    EXPECT_EQ(All("local i = CEGUI.CreateSTreeItem('t') t:addItem(i) "
                  "return i:GetType(), i:GetCanEdit(), i:GetUserID(), i:getID(), "
                  "i:isDisabled(), i:isAutoDeleted()"),
              "0,0,0,0,false,true");
    // The fourth argument is true here and in the centre-aligned case below, but only the
    // centre-aligned item comes out disabled; the multi-column item stays enabled.
    EXPECT_EQ(All("local i = CEGUI.CreateSMultiColumnItem('m', 4, nil, true) t:addItem(i) "
                  "return i:GetType(), i:isDisabled(), i:getID()"),
              "1,false,4");
    EXPECT_EQ(All("local i = CEGUI.CreateCenterAlignedTreeItem('c', 0, nil, true) t:addItem(i) "
                  "return i:GetType(), i:isDisabled()"),
              "3,true");
    // A nil text is accepted and becomes an empty one, so the joined answer ends right after the
    // comma.
    EXPECT_EQ(All("local i = CEGUI.CreateLayoutTreeItem(nil) t:addItem(i) "
                  "return i:GetType(), i:getText():c_str()"),
              "2,");
    EXPECT_EQ(All("local i = CEGUI.CreateSTreeItem(nil) t:addItem(i) return i:getText():c_str()"),
              "");
    // The comma expression creates the item, pushes the global and then yields -1. All of it is
    // evaluated before `tolua_tousertype` is entered, so index -1 already names `kept`.
    auto* kept = static_cast<STreeItem*>(
        tolua_tousertype(L,
                         (Run("kept = CEGUI.CreateSTreeItem('k', 0, nil, false, false)"),
                          lua_getglobal(L, "kept"), -1),
                         nullptr));
    lua_pop(L, 1);
    // The item was made with auto-delete off and was never added to a tree, so nothing else frees
    // it and the test has to delete it.
    ASSERT_NE(nullptr, kept);
    EXPECT_FALSE(kept->isAutoDeleted());
    delete kept;
    // Nil passes as a text, as shown above, but a table is refused with an error that names the
    // argument and both types.
    EXPECT_EQ(Eval("CEGUI.CreateSTreeItem({})"),
              "error: run:1: error in function 'CreateSTreeItem'.\n"
              "     argument #1 is 'table'; 'string' expected.\n");
}

TEST_F(TreeBindingTest, ItemSettersKeepWhatTheyAreGiven)
{
    Run("i = CEGUI.CreateSTreeItem('t') t:addItem(i)");
    // The setter also returns the text it was given, so this line checks the returned value; the
    // stored area is read from C++ below.
    EXPECT_EQ(Eval("i:SetBrushArea('{{0,1},{0,2},{1,-3},{1,-4}}')"), "{{0,1},{0,2},{1,-3},{1,-4}}");
    Run("i:SetFrameArea('{{0,5},{0,6},{1,0},{1,0}}') i:SetFontSize(266) i:SetUserID(-7) "
        "i:SetCanEdit(1) i:SetUnderline(1) i:SetTextOffset(2, 3) i:SetBtnOffset(4, 5) i:Open()");
    // The areas, the font size and the open state have no getter among the item's own Lua
    // functions, so they are read from the C++ object.
    auto* item = static_cast<STreeItem*>(tree->getItemList().at(0));
    EXPECT_EQ(UVector2(UDim(0, 1), UDim(0, 2)), item->GetBrushArea().d_min);
    EXPECT_EQ(UVector2(UDim(1, -3), UDim(1, -4)), item->GetBrushArea().d_max);
    EXPECT_EQ(UVector2(UDim(0, 5), UDim(0, 6)), item->GetFrameArea().d_min);
    EXPECT_EQ(UVector2(UDim(1, 0), UDim(1, 0)), item->GetFrameArea().d_max);
    // 266 is kept as 10, which is 266 - 256: only the low eight bits of the size survive.
    EXPECT_EQ(10, item->getFontSize());
    EXPECT_TRUE(item->getIsOpen());
    // The user ID is signed, and the edit switch is answered as a number, not as a Lua boolean.
    EXPECT_EQ(All("return i:GetUserID(), i:GetCanEdit()"), "-7,1");
}

TEST_F(TreeBindingTest, MultiColumnEntriesIgnoreNilTextsAndMissingIndices)
{
    // The nil text adds no column, so 'b' follows 'a' directly and gets index 1. Colour index 99
    // names no column and must change nothing, without raising an error.
    Run("m = CEGUI.CreateSMultiColumnItem('m') t:addItem(m) "
        "m:AddColItem('a', 30) m:AddColItem(nil, 40) m:AddColItem('b', 50, 1) "
        "m:SetColColor(1, 0xFF00FF00) m:SetColColor(99, 0xFFFF0000)");
    auto* item = static_cast<SMultiColumnItem*>(tree->getItemList().at(0));
    // The assertion stops the test here if the count is wrong, because the checks below read
    // column 1.
    ASSERT_EQ(2u, item->GetColCount());
    EXPECT_FLOAT_EQ(50.0f, item->GetCol(1).width);
    EXPECT_EQ(1u, item->GetCol(1).underline);
    // Column indices start at 0, so SetColColor(1, ...) paints 'b'. Two opposite corners are
    // compared to show that the colour covers the whole rectangle, and column 0 must keep its own.
    EXPECT_EQ(colour(0xFF00FF00), item->GetCol(1).colours.d_top_left);
    EXPECT_EQ(colour(0xFF00FF00), item->GetCol(1).colours.d_bottom_right);
    EXPECT_NE(colour(0xFF00FF00), item->GetCol(0).colours.d_top_left);
}

TEST_F(TreeBindingTest, SearchesFindByTextDepthFirstAndByIdOnOneLevel)
{
    // The tree is a (text x, ID 1) with its child b (x, 2), followed by c (y, 3) at the top level.
    // Equal texts at two depths tell a depth-first search from one that stays on a level.
    Run("a = CEGUI.CreateSTreeItem('x', 1) b = CEGUI.CreateSTreeItem('x', 2) "
        "c = CEGUI.CreateSTreeItem('y', 3) t:addItem(a) a:addItem(b) t:addItem(c)");
    EXPECT_EQ(Eval("t:FindFirstItemWithAnsiText('x') == a"), "true");
    // The search goes on after the given item, and the next one in depth-first order is its child
    // b. With nil as the start it begins at the top again and finds a.
    EXPECT_EQ(Eval("t:FindNextItemWidthAnsiText('x', a) == b"), "true");
    EXPECT_EQ(Eval("t:FindNextItemWidthAnsiText('x', nil) == t:FindFirstItemWithAnsiText('x')"),
              "true");
    EXPECT_EQ(Eval("t:FindFirstItemWithAnsiText(nil)"), "nil");
    EXPECT_EQ(Eval("t:FindNextItemWidthAnsiText(nil, a)"), "nil");
    EXPECT_EQ(Eval("t:FindTopItemWithID(3) == c"), "true");
    // b has ID 2 but lies below a, and the search by ID looks at one level only. Passing a as the
    // parent moves that level to a's children, where b is found.
    EXPECT_EQ(Eval("t:FindTopItemWithID(2)"), "nil");
    EXPECT_EQ(Eval("t:FindTopItemWithID(2, a) == b"), "true");
    // A result keeps the more derived class the script already holds.
    EXPECT_EQ(Eval("tolua.type(t:FindTopItemWithID(3))"), "CEGUI::STreeItem");
}

TEST_F(TreeBindingTest, FinishEditRestoresOrTakesTheTextAndReportsOnlyAnAcceptedEdit)
{
    Run("i = CEGUI.CreateSTreeItem('old') i:SetCanEdit(1) t:addItem(i) t:SetEditMaxLength(5)");
    EXPECT_EQ(Eval("tolua.type(t:getEditbox())"), "CEGUI::SEditBox");
    EXPECT_EQ(5u, tree->getEditbox()->getMaxTextLength());
    // No edit is open yet, so finishing one must not raise the event, even with true.
    Run("t:FinishEdit(true)");
    EXPECT_EQ(Eval("finished"), "0");

    // While the editor is open the item's own text is empty. The old text therefore has to be kept
    // elsewhere, and the refused edit below shows that it comes back.
    DoubleTapRow(0);
    ASSERT_TRUE(tree->getEditbox()->isVisible());
    EXPECT_EQ(Eval("i:getText():c_str()"), "");
    tree->getEditbox()->Overwrite("new");
    Run("t:FinishEdit(false)");
    EXPECT_EQ(All("return i:getText():c_str(), finished"), "old,0");
    EXPECT_FALSE(tree->getEditbox()->isVisible());

    // The same steps again with true: the item takes the editor's text and the event is counted
    // once, the first since the test began.
    DoubleTapRow(0);
    tree->getEditbox()->Overwrite("new");
    Run("t:FinishEdit(true)");
    EXPECT_EQ(All("return i:getText():c_str(), finished"), "new,1");
}

TEST_F(TreeBindingTest, SelectingByIdSkipsWhatCannotBeSelectedAndReportsOnce)
{
    Run("a = CEGUI.CreateSTreeItem('a', 1) b = CEGUI.CreateSTreeItem('b', 2) "
        "t:addItem(a) a:addItem(b)");
    tree->getItemList().at(0)->getItemList().at(0)->setCanSelect(false);
    // Neither call may raise the event: b refuses selection, and no item has ID 9.
    Run("t:SetItemSelectStateByID(2, true) t:SetItemSelectStateByID(9, true)");
    EXPECT_EQ(All("return selected, b:isSelected()"), "0,false");
    Run("t:SetItemSelectStateByID(1, true)");
    EXPECT_EQ(All("return selected, a:isSelected()"), "1,true");

    // This subscriber throws a C++ exception while a Lua call is running. The binding must turn it
    // into a Lua error; its text names the function but not the exception's own message.
    tree->subscribeEvent(
        EventSelectionChanged,
        Event::Subscriber([](const EventArgs&) -> bool { throw std::runtime_error("no"); }));
    EXPECT_EQ(Eval("t:SetItemSelectStateByID(1, false)"),
              "error: Unknown exception thrown by function 'SetItemSelectStateByID'");
    // Called with a dot and nil in place of the tree, the method must give a Lua error before any
    // tree is used.
    EXPECT_EQ(Eval("CEGUI.STree.FinishEdit(nil, true)"),
              "error: run:1: invalid 'self' in function 'FinishEdit'");
}
} // namespace

namespace
{
// The three deletions differ in what loses its owner window before p's children are destroyed:
// nothing, p itself, or the children h and e.
TEST_F(TreeBindingTest, ItemsAScriptDeletesUnderTheTreesHoverEditAndSelectionAreLetGo)
{
    // The tree holds its hovered, edited and last selected items; a script deletes them in ways
    // the tree is not told of. Its next move, key, drawing and answers reach no freed memory.
    const char* const deletions[] = {
        "p:reset()",
        "p:setOwnerWindow(nil) p:reset()",
        "h:setOwnerWindow(nil) e:setOwnerWindow(nil) p:reset()",
    };
    for (const char* deletion : deletions)
    {
        SCOPED_TRACE(deletion);
        // p is open, so its children have rows of their own: p is row 0, h row 1 and e row 2. The
        // list is emptied first, so every round starts from the same rows.
        Run("t:resetList() p = CEGUI.CreateSTreeItem('p') p:Open() t:addItem(p) "
            "h = CEGUI.CreateSTreeItem('h') p:addItem(h) "
            "e = CEGUI.CreateSTreeItem('e') e:SetCanEdit(1) p:addItem(e)");
        // The press selects h, the move hovers it and the double tap on row 2 opens e for editing.
        // Two different children are thus held in three ways, which the assertions confirm before
        // anything is deleted.
        TouchRow(1, true);
        TouchRow(1, false);
        DoubleTapRow(2);
        ASSERT_EQ(Eval("t:GetHoverItem() == h and t:getLastSelectedItem() == h"), "true");
        ASSERT_TRUE(tree->getEditbox()->isVisible());

        Run(deletion);
        EXPECT_EQ(Eval("t:GetHoverItem()"), "nil");
        EXPECT_EQ(Eval("t:getLastSelectedItem()"), "nil");
        EXPECT_EQ(nullptr, tree->GetEditedItem());
        // p itself survives every deletion, so the move over row 0 has an item to hover; the last
        // check of the round expects exactly that.
        TouchRow(0, false);
        // The edited item is gone, so accepting the edit only closes the box. The event must not
        // be counted, and `finished` stays 0 through all three rounds.
        Run("t:FinishEdit(true)");
        EXPECT_FALSE(tree->getEditbox()->isVisible());
        EXPECT_EQ(Eval("finished"), "0");
        tree->populateGeometryBuffer();
        EXPECT_EQ(Eval("t:GetHoverItem() == p"), "true");
    }
}
} // namespace
