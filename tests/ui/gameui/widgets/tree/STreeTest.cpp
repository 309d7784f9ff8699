/*
 * Tests the tree as a whole: properties, rows, selection, hover and the life of an in-place edit.
 * Touches and keys go straight to the tree's handlers through Tap, DoubleTap and Key, and results
 * are read from item state, event counters and recorded quads. Positions are given relative to the
 * tree, and Touch turns them into screen positions. STreeEditTest prepares a tree with one
 * editable row and one that is not, and its tests start an edit by double tap before ending it in
 * different ways.
 */
#include <gtest/gtest.h>

#include "tests/ui/gameui/widgets/tree/TTreeTest.h"

// The tree: its properties, row heights in drawing and hit testing, presses that open and
// select, selection by ID, hover, in-place editing and the edit box child.
namespace
{
using namespace CEGUI;

// Adds nothing to the base fixture but a suite name; STreeEditTest builds on it.
class STreeTest : public TTreeTest
{
};

TEST_F(STreeTest, PropertiesStartAtTheirDefaultsAndUseLineHeightStartsOn)
{
    STree* tree = MakeTree("t");
    EXPECT_EQ(String("0"), tree->getProperty("TreeLineHeight"));
    EXPECT_EQ(String("0"), tree->getProperty("ItemOffset"));
    // The starting value and the declared default differ for this property, so both are checked.
    EXPECT_EQ(String("True"), tree->getProperty("UseLineHeight"));
    EXPECT_EQ(String("False"), tree->getPropertyDefault("UseLineHeight"));
    EXPECT_EQ(String(), tree->getProperty("OpenButton"));
    tree->setProperty("OpenButton", "set:Frame image:Open");
    // Compares pointers: the "set: image:" string must resolve to the very image the fixture
    // defined.
    EXPECT_EQ(openImage, tree->GetOpenButton());
    tree->setProperty("TreeLineHeight", "40");
    EXPECT_FLOAT_EQ(40.0f, tree->GetLineHeight());
    EXPECT_EQ(1u, tree->GetDrawHover());
    EXPECT_TRUE(tree->testClassName("STree"));
    EXPECT_TRUE(tree->testClassName("Tree"));
}

TEST_F(STreeTest, LineHeightSetsTheRowsInDrawingAndHitTesting)
{
    STree* tree = MakeTree("t");
    auto* first = CreateSTreeItem("a");
    auto* second = CreateSTreeItem("b");
    tree->addItem(first);
    tree->addItem(second);
    const float own = first->getPixelSize().d_height;
    // Guards the test: were the items already 40 high, the line height would make no visible
    // difference.
    ASSERT_LT(own, 40.0f);
    tree->setProperty("TreeLineHeight", "40");

    EXPECT_FLOAT_EQ(80.0f, tree->GetTotalItemsInListHeight());
    // With rows of 40 the first covers 0 to 40 and the second 40 to 80, so 39 and 41 lie on either
    // side of the border and 81 is past the last row.
    EXPECT_EQ(first, tree->GetItemFromListAtPoint(Vector2(5.0f, 39.0f)));
    EXPECT_EQ(second, tree->GetItemFromListAtPoint(Vector2(5.0f, 41.0f)));
    EXPECT_EQ(nullptr, tree->GetItemFromListAtPoint(Vector2(5.0f, 81.0f)));
    // The second row's text is centred in a row starting at 40.
    float top = 1e9f;
    for (const auto& quad : Draw(tree))
        if (quad.rect.d_top > 40.0f)
            top = std::min(top, quad.rect.d_top);
    EXPECT_GT(top, 40.0f);
    EXPECT_LT(top, 80.0f);

    // TreeLineHeight is still 40 but no longer counts; rows fall back to the items' own height, so
    // own + 1 is already in the second row.
    tree->setProperty("UseLineHeight", "False");
    EXPECT_FLOAT_EQ(2.0f * own, tree->GetTotalItemsInListHeight());
    EXPECT_EQ(second, tree->GetItemFromListAtPoint(Vector2(5.0f, own + 1.0f)));
}

TEST_F(STreeTest, TapOpensAndSelectsThenClosesAndDeselects)
{
    STree* tree = MakeTree("t");
    tree->setProperty("OpenButton", "set:Frame image:Open");
    tree->setProperty("ItemOffset", "3");
    int opened = 0, closed = 0, selections = 0;
    Count(tree, EventBranchOpened, opened);
    Count(tree, EventBranchClosed, closed);
    Count(tree, EventSelectionChanged, selections);
    auto* group = CreateSTreeItem("g");
    auto* member = CreateSTreeItem("m");
    group->addItem(member);
    group->addItem(CreateSTreeItem("n"));
    tree->addItem(group);

    // Tap sends a touch down and nothing more, so opening and selecting happen on the press. At x
    // 150 it is well clear of the 12 pixel button.
    Tap(tree, 150.0f, 2.0f);
    EXPECT_TRUE(group->getIsOpen());
    EXPECT_TRUE(group->isSelected());
    EXPECT_EQ(group, tree->getLastSelectedItem());
    EXPECT_EQ(1, opened);
    EXPECT_EQ(1, selections);
    // Members indented by the open button, the item offset and 15.
    float memberLeft = 1e9f;
    // No TreeLineHeight is set, so the group's own height separates its row from the members'
    // rows.
    const float groupHeight = group->getPixelSize().d_height;
    for (const auto& quad : Draw(tree))
        if (quad.rect.d_top >= groupHeight)
            memberLeft = std::min(memberLeft, quad.rect.d_left);
    // The sum is 30, measured from the tree's own left edge: quads are relative to the tree, which
    // stands at x 100 of the sheet.
    EXPECT_FLOAT_EQ(12.0f + 3.0f + 15.0f, memberLeft);

    Tap(tree, 150.0f, 2.0f);
    EXPECT_FALSE(group->getIsOpen());
    EXPECT_FALSE(group->isSelected());
    EXPECT_EQ(nullptr, tree->getLastSelectedItem());
    // Closing fires its own event and leaves the opened count alone, whereas the selection event
    // fires for selecting and deselecting alike.
    EXPECT_EQ(1, opened);
    EXPECT_EQ(1, closed);
    EXPECT_EQ(2, selections);

    // Empty space clears a selection, with an event only when something changed.
    Tap(tree, 150.0f, 2.0f);
    // y 190 is inside the tree, which is 200 high, but below its rows. The tap before it made the
    // third selection change, and this one makes the fourth.
    Tap(tree, 150.0f, 190.0f);
    EXPECT_FALSE(group->isSelected());
    EXPECT_EQ(4, selections);
    Tap(tree, 150.0f, 190.0f);
    EXPECT_EQ(4, selections);
}

TEST_F(STreeTest, SelectionByIdSearchesDepthFirstAndSkipsWhatCannotBeSelected)
{
    STree* tree = MakeTree("t");
    int selections = 0;
    Count(tree, EventSelectionChanged, selections);
    auto* group = CreateSTreeItem("g", 1);
    auto* nested = CreateSTreeItem("n", 5);
    auto* later = CreateSTreeItem("l", 5);
    auto* locked = CreateSTreeItem("x", 9);
    // An item that cannot be selected is skipped even when its ID matches, and no event is fired,
    // just as for the unknown ID 77.
    locked->setCanSelect(false);
    group->addItem(nested);
    tree->addItem(group);
    tree->addItem(later);
    tree->addItem(locked);

    tree->SetItemSelectStateByID(9, true);
    tree->SetItemSelectStateByID(77, true);
    EXPECT_FALSE(locked->isSelected());
    EXPECT_EQ(0, selections);

    // Two items carry ID 5. The one inside the group wins because the group comes first and its
    // members are searched before the next top item, even though the group was never opened.
    tree->SetItemSelectStateByID(5, true);
    EXPECT_TRUE(nested->isSelected());
    EXPECT_FALSE(later->isSelected());
    EXPECT_EQ(nested, tree->getLastSelectedItem());
    EXPECT_EQ(1, selections);
    // Selecting the group drops the earlier selection, so one item at most stays selected here.
    tree->SetItemSelectStateByID(1, true);
    EXPECT_FALSE(nested->isSelected());
    tree->SetItemSelectStateByID(1, false);
    EXPECT_FALSE(group->isSelected());
    EXPECT_EQ(nullptr, tree->getLastSelectedItem());

    // The second argument names the parent to search in: null means the tree's top items, so the
    // nested item with the same ID is passed over.
    EXPECT_EQ(later, tree->FindTopItemWithID(5, nullptr));
    EXPECT_EQ(nested, tree->FindTopItemWithID(5, group));
    EXPECT_EQ(group, tree->FindFirstItemWithAnsiText("g"));
    EXPECT_EQ(nullptr, tree->FindFirstItemWithAnsiText(nullptr));
}

TEST_F(STreeTest, HoverFollowsTheFingerAndStaysOnTheLastItem)
{
    STree* tree = MakeTree("t");
    tree->setProperty("TreeLineHeight", "20");
    auto* first = CreateSTreeItem("a");
    auto* second = CreateSTreeItem("b");
    tree->addItem(first);
    tree->addItem(second);
    // Rows are 20 high, so 5 falls on the first item, 25 and 26 on the second, and 100 on none.
    const auto move = [&](float y)
    {
        TouchEventArgs args = Touch(tree, 10.0f, y);
        tree->onTouchMove(args);
    };
    move(5.0f);
    EXPECT_EQ(first, tree->GetHoverItem());
    EXPECT_EQ(1u, first->IsHovered());
    move(25.0f);
    EXPECT_EQ(second, tree->GetHoverItem());
    EXPECT_EQ(0u, first->IsHovered());
    EXPECT_EQ(1u, second->IsHovered());
    move(26.0f);
    EXPECT_EQ(second, tree->GetHoverItem());
    // Past the rows nothing is hovered; a removed item is let go.
    move(100.0f);
    EXPECT_EQ(nullptr, tree->GetHoverItem());
    // Hovers the second item again, so that it is removed while the tree still points at it.
    move(25.0f);
    tree->removeItem(second);
    EXPECT_EQ(nullptr, tree->GetHoverItem());
}

TEST_F(STreeTest, MissingEditBoxIsLoggedAndEditingNeverStarts)
{
    STree* tree = MakeTree("t", false);
    // MakeTree already called initialiseComponents, which logs the missing child once.
    EXPECT_EQ(1u, log.Count("STree::initialise: pEditBox is null. "));
    auto* item = CreateSTreeItem("a");
    // The item itself may be edited, so the missing box is what keeps the edit from starting.
    item->SetCanEdit(1);
    tree->addItem(item);
    DoubleTap(tree, 10.0f, 2.0f);
    EXPECT_EQ(nullptr, tree->GetEditedItem());
    EXPECT_EQ(nullptr, tree->getEditbox());
}

// Two rows of 20: "old" at 0 to 20 can be edited, "other" at 20 to 40 cannot. The counter is a
// member because the subscriber keeps a reference to it for as long as events can fire.
class STreeEditTest : public STreeTest
{
protected:
    STreeEditTest()
    {
        tree = MakeTree("t");
        tree->setProperty("TreeLineHeight", "20");
        Count(tree, SUIE_EditTreeItemFinished, finished);
        first = CreateSTreeItem("old");
        second = CreateSTreeItem("other");
        first->SetCanEdit(1);
        tree->addItem(first);
        tree->addItem(second);
    }
    // Asks the tree each time, so it gives null once the tree has lost its box.
    SEditBox* Box() const { return tree->getEditbox(); }

    STree* tree = nullptr;
    STreeItem* first = nullptr;
    STreeItem* second = nullptr;
    int finished = 0;
};

TEST_F(STreeEditTest, DoubleTapEditsOverTheItemAndReturnRenamesIt)
{
    ASSERT_NE(nullptr, Box());
    EXPECT_FALSE(Box()->isVisible());
    EXPECT_EQ(tree, Box()->getParent());
    // y 25 is the row of "other", which is not editable, so no edit starts.
    DoubleTap(tree, 10.0f, 25.0f);
    EXPECT_EQ(nullptr, tree->GetEditedItem());
    DoubleTap(tree, 10.0f, 5.0f);
    ASSERT_EQ(first, tree->GetEditedItem());
    EXPECT_TRUE(Box()->isVisible());
    EXPECT_EQ("old", Box()->GetElemsText());
    // While the edit runs the item's own text is empty and the box holds the name; ending the edit
    // has to put a text back.
    EXPECT_EQ(String(), first->getText());
    // The box reaches from its left edge to the right edge of the tree, which is 200 wide.
    EXPECT_FLOAT_EQ(200.0f - Box()->getXPosition().d_offset, Box()->getWidth().d_offset);

    Box()->Overwrite("new");
    Key(tree, 28);
    EXPECT_EQ(String("new"), first->getText());
    EXPECT_EQ(1, finished);
    EXPECT_FALSE(Box()->isVisible());
    EXPECT_EQ(nullptr, tree->GetEditedItem());
    EXPECT_EQ("", Box()->GetElemsText());
}

TEST_F(STreeEditTest, ReturnOnAnEmptyBoxAndEscapeRestoreTheOldText)
{
    DoubleTap(tree, 10.0f, 5.0f);
    // An empty name is refused: Return then ends like Escape (scancode 1), with the old text back
    // and no finished event.
    Box()->ClearText();
    Key(tree, 28);
    EXPECT_EQ(String("old"), first->getText());
    EXPECT_EQ(0, finished);

    DoubleTap(tree, 10.0f, 5.0f);
    Box()->Overwrite("typed");
    Key(tree, 1);
    EXPECT_EQ(String("old"), first->getText());
    EXPECT_EQ(0, finished);
    EXPECT_FALSE(Box()->isVisible());
}

TEST_F(STreeEditTest, TappingAnotherItemAcceptsOnlyWithSwitchEdit)
{
    DoubleTap(tree, 10.0f, 5.0f);
    Box()->Overwrite("kept");
    // The tap on the other row ends the edit either way; SetSwitchEdit decides whether the typed
    // text is kept or dropped.
    Tap(tree, 10.0f, 25.0f);
    EXPECT_EQ(String("old"), first->getText());
    EXPECT_EQ(0, finished);

    tree->SetSwitchEdit(true);
    DoubleTap(tree, 10.0f, 5.0f);
    Box()->Overwrite("kept");
    Tap(tree, 10.0f, 25.0f);
    EXPECT_EQ(String("kept"), first->getText());
    EXPECT_EQ(1, finished);

    // A tap on the edited item itself keeps the edit running.
    DoubleTap(tree, 10.0f, 5.0f);
    Tap(tree, 10.0f, 5.0f);
    EXPECT_EQ(first, tree->GetEditedItem());
}

TEST_F(STreeEditTest, RemovingTheEditedItemEndsTheEdit)
{
    DoubleTap(tree, 10.0f, 5.0f);
    tree->removeItem(first);
    EXPECT_EQ(nullptr, tree->GetEditedItem());
    EXPECT_FALSE(Box()->isVisible());
    // With no edit running, FinishEdit does nothing: no event is fired for the item that has gone.
    tree->FinishEdit(true);
    EXPECT_EQ(0, finished);
    tree->resetList();
    EXPECT_EQ(0u, tree->getItemCount());
}
} // namespace

namespace
{
TEST_F(STreeEditTest, EditBoxArrivingAfterTheTreeIsTakenOverAndItsLossEndsTheEdit)
{
    STree* late = MakeTree("late", false);
    // The name is the tree's name with the edit box suffix, as MakeTree builds it.
    Window* box = WindowManager::getSingleton().createWindow(SEditBox::WidgetTypeName,
                                                             "late__auto_editbox__");
    int starts = 0;
    // Subscribed before the box joins the tree, so the count shows whether the takeover removes
    // earlier subscribers.
    Count(box, SUIE_StartEdit, starts);
    late->addChildWindow(box);
    EXPECT_EQ(box, late->getEditbox());
    EXPECT_FALSE(box->isVisible());
    // Its own start-edit subscribers are gone; the tree's reports the event handled.
    WindowEventArgs args(box);
    box->fireEvent(SUIE_StartEdit, args);
    EXPECT_EQ(0, starts);
    EXPECT_NE(0u, args.handled);

    DoubleTap(tree, 10.0f, 5.0f);
    ASSERT_EQ(first, tree->GetEditedItem());
    // Destroys the box of the fixture's first tree in the middle of an edit. The tree must drop
    // its pointer and give the item its old text back, since nothing was accepted.
    WindowManager::getSingleton().destroyWindow(Box());
    EXPECT_EQ(nullptr, tree->getEditbox());
    EXPECT_EQ(nullptr, tree->GetEditedItem());
    EXPECT_EQ(String("old"), first->getText());
    tree->FinishEdit(true);
    EXPECT_EQ(0, finished);
}
} // namespace
