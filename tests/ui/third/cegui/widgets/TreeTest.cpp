/*
 * Exercises the tree through injected mouse, touch and key input and through direct calls, with
 * items that record what happens to them. The items write to the fixture's `draws` and `deleted`,
 * so a test can check which rows were drawn where and how many items were destroyed. Ownership
 * runs through most of the tests: a holder deletes its auto-delete items and only lets go of the
 * others, which a test must then keep or add elsewhere. Tests that build several trees destroy
 * each one before making the next.
 */
#include "ui/third/cegui/widgets/Tree.h"
#include "tests/ui/third/cegui/widgets/TListboxFixture.h"
#include "ui/third/cegui/base/CodePage.h"
#include "ui/third/cegui/event/EventIds.h"
#include "ui/third/cegui/event/InputEvent.h"
#include "ui/third/cegui/image/Imageset.h"
#include "ui/third/cegui/image/ImagesetManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// The tree and its items: can-select honoured by presses, touches and both select forms; the
// open/close button; reset and removal of subtrees, which never leave the tree a last selected
// item that is gone; owners, sorted children, ANSI texts; the item's drawing; the tree renderer.
namespace
{
using namespace CEGUI;

// A tree item of a fixed size that journals its draws and its deletion.
class TRecordingTreeItem : public TreeItem
{
public:
    // The item owns neither pointer. Both targets must outlive it, since the destructor still
    // writes the counter; null switches that recording off.
    TRecordingTreeItem(const char* text, std::vector<TItemDraw>* journal, int* deleted)
        : TreeItem(text), m_journal(journal), m_deleted(deleted)
    {
    }
    ~TRecordingTreeItem() override
    {
        if (m_deleted)
            ++*m_deleted;
    }
    // A fixed height of 20 makes the rows independent of any font, which Row() relies on.
    Size getPixelSize() const override { return Size(60.0f, 20.0f); }
    // Adds no quads to the buffer, so quads found after rendering a tree come from the tree and
    // its look. A null clipper is recorded as a rectangle of -1s to tell it from a real one.
    void draw(GeometryBuffer&, const Rect& target, float alpha, const Rect* clipper, uint glyphType,
              float scale) const override
    {
        if (m_journal)
            m_journal->push_back({getText().c_str(), target, alpha,
                                  clipper ? *clipper : Rect(-1, -1, -1, -1), glyphType, scale});
    }

private:
    std::vector<TItemDraw>* m_journal;
    int* m_deleted;
};

class TreeTest : public TListboxFixture
{
protected:
    // "T/Tree": the list's item areas and scroll bars; the buttons' sections fill their
    // rectangle, "OpenTreeButton" in 0100FF01 and "CloseTreeButton" in 0200FF02.
    std::string ExtraLooks() const override
    {
        std::string look = ListLook();
        // 9 is the length of "T/Listbox". Only the first occurrence, the look's name, is replaced;
        // if it were absent, replace() would throw on npos.
        look.replace(look.find("T/Listbox"), 9, "T/Tree");
        const std::string sections = Section("OpenTreeButton", "0100FF01") +
                                     Section("CloseTreeButton", "0200FF02") + "</WidgetLook>";
        // The last closing tag, 13 characters long, gives way to the two sections, which bring
        // their own closing tag along.
        look.replace(look.rfind("</WidgetLook>"), 13, sections);
        return look;
    }

    // The window's name is fixed, so a test that calls this in a loop destroys the tree and cleans
    // the dead pool between calls. Pass false to leave the tree without renderer and look.
    Tree& MakeTree(bool skinned = true)
    {
        Window* made = WindowManager::getSingleton().createWindow("CEGUI/Tree", "tree");
        auto& tree = dynamic_cast<Tree&>(*made);
        sheet->addChildWindow(&tree);
        tree.setArea(UDim(0, LIST_X), UDim(0, LIST_Y), UDim(0, 200), UDim(0, 100));
        if (skinned)
        {
            tree.setWindowRenderer("Falagard/Tree");
            tree.setLookNFeel("T/Tree");
        }
        return tree;
    }
    // Returns an item nobody owns yet: the caller adds it to a holder, keeps it in a unique_ptr or
    // deletes it.
    TRecordingTreeItem* Item(const char* text)
    {
        return new TRecordingTreeItem(text, &draws, &deleted);
    }
    /// A screen point on row `row` (20 pixels each), `x` pixels into the item area.
    static Vector2 Row(int row, float x = 50.0f)
    {
        // 5 pixels below the row's top edge; Row(1) is 25 pixels into the area. The default x of
        // 50 lies right of the branch button, while a small x such as 2 falls on it.
        return Vector2(LIST_X + AREA_INSET + x, LIST_Y + AREA_INSET + 20.0f * row + 5.0f);
    }
    void Click(const Vector2& p)
    {
        System& system = System::getSingleton();
        // The position goes first because the button calls carry none.
        system.injectMousePosition(p.d_x, p.d_y);
        system.injectMouseButtonDown(LeftButton);
        system.injectMouseButtonUp(LeftButton);
    }
    void Tap(const Vector2& p)
    {
        // Down and up share the touch id 1 and the same point, so the pair is a tap and not a
        // drag.
        System::getSingleton().injectTouchDown(1, p.d_x, p.d_y);
        System::getSingleton().injectTouchUp(1, p.d_x, p.d_y);
    }

    std::vector<TItemDraw> draws;
    int deleted = 0;
};

TEST_F(TreeTest, AnItemThatCannotBeSelectedIsNeverSelectedButItsButtonStillToggles)
{
    Tree& tree = MakeTree();
    TreeItem* parent = Item("parent");
    tree.addItem(parent);
    parent->addItem(Item("child"));
    parent->setCanSelect(false);
    // Drawn before any press, since the button's rectangle is worked out as the tree is drawn.
    Draw();
    for (int id : {EventSelectionChanged, EventBranchOpened, EventBranchClosed})
        Watch(tree, id);

    Click(Row(0));
    Tap(Row(0));
    EXPECT_FALSE(parent->isSelected());
    EXPECT_TRUE(events.empty());
    tree.setItemSelectState(parent, true);
    EXPECT_FALSE(parent->isSelected());
    tree.setItemSelectState(size_t(0), true);
    // Index 99 lies past the single top-level item, so the call is logged and changes nothing.
    tree.setItemSelectState(size_t(99), true);
    EXPECT_EQ(log->Messages(),
              (std::vector<std::string>{
                  "Tree::setItemSelectState - the specified TreeItem is not attached to this Tree "
                  "or not visible.",
                  "Tree::setItemSelectState - the value passed in the 'item_index' parameter is "
                  "out of range for this Tree."}));
    EXPECT_FALSE(parent->isSelected());

    Click(Row(0, 2.0f)); // inside the 10 x 10 button at the row's left
    EXPECT_TRUE(parent->getIsOpen());
    // The same spot toggles in both directions and by both kinds of input; neither press fires a
    // selection event.
    Tap(Row(0, 2.0f));
    EXPECT_FALSE(parent->getIsOpen());
    EXPECT_EQ(events, (std::vector<int>{EventBranchOpened, EventBranchClosed}));
}

TEST_F(TreeTest, PressesAndTouchesSelectLikeAListBox)
{
    Tree& tree = MakeTree();
    TreeItem* a = Item("a");
    TreeItem* b = Item("b");
    tree.addItem(a);
    tree.addItem(b);
    Draw();
    Watch(tree, EventSelectionChanged);
    Click(Row(0));
    // Without multiselect the tap moves the selection from a to b, and the whole swap counts as
    // one event.
    Tap(Row(1));
    EXPECT_FALSE(a->isSelected());
    EXPECT_TRUE(b->isSelected());
    EXPECT_EQ(tree.getLastSelectedItem(), b);
    tree.setMultiselectEnabled(true);
    // With multiselect on, a plain tap adds to the selection. That makes three events in all: a,
    // the swap to b, and a again.
    Tap(Row(0));
    EXPECT_TRUE(a->isSelected());
    EXPECT_TRUE(b->isSelected());
    EXPECT_EQ(events.size(), 3u);
    EXPECT_EQ(tree.getSelectedCount(), 2u);
}

TEST_F(TreeTest, ResetDeletesAutoDeleteChildrenAndLetsGoOfTheOthersWithoutTellingTheTree)
{
    Tree& tree = MakeTree();
    TreeItem* item = Item("item");
    tree.addItem(item);
    TreeItem* gone = Item("gone");
    TreeItem* kept = Item("kept");
    // Reset will not delete this item once auto-delete is off, so the test owns it.
    std::unique_ptr<TreeItem> keptOwner(kept);
    kept->setAutoDeleted(false);
    item->addItem(gone);
    item->addItem(kept);
    kept->addItem(Item("grandchild"));
    Watch(tree, EventListContentsChanged);

    // Reset works downwards: `gone` is deleted, while `kept` survives but is itself reset, which
    // deletes its auto-delete grandchild. Hence a count of 2.
    item->reset();
    EXPECT_EQ(deleted, 2) << "the auto-delete child and the kept child's own child";
    EXPECT_EQ(item->getItemCount(), 0u);
    EXPECT_EQ(item->getOwnerWindow(), nullptr);
    EXPECT_EQ(kept->getOwnerWindow(), nullptr);
    EXPECT_EQ(kept->getItemCount(), 0u);
    EXPECT_TRUE(events.empty());
}

TEST_F(TreeTest, ASubtreeLeavingTheTreeTakesTheLastSelectedItemWithIt)
{
    for (const bool byReset : {false, true})
    {
        SCOPED_TRACE(byReset ? "reset" : "removeItem");
        Tree& tree = MakeTree();
        TreeItem* root = Item("root");
        TreeItem* parent = Item("parent");
        TreeItem* grandchild = Item("grandchild");
        tree.addItem(root);
        root->addItem(parent);
        parent->addItem(grandchild);
        // Both levels are opened because setItemSelectState() accepts only items that are visible
        // in the tree.
        root->toggleIsOpen();
        parent->toggleIsOpen();
        tree.setMultiselectEnabled(true);
        tree.setItemSelectState(grandchild, true);
        // Makes sure there is a last selected item to lose; otherwise the null check below would
        // prove nothing.
        ASSERT_EQ(tree.getLastSelectedItem(), grandchild);

        // The two ways differ in what remains: reset() keeps `parent` and deletes its child, while
        // removeItem() takes `parent` out with everything under it. In both cases the selected
        // grandchild is gone.
        if (byReset)
            parent->reset();
        else
            root->removeItem(parent);
        EXPECT_EQ(tree.getLastSelectedItem(), nullptr);
        Draw();
        // A click with Shift held extends the selection from the last selected item, so a pointer
        // left to the deleted grandchild would be used here.
        System::getSingleton().injectKeyDown(Key::LeftShift);
        Click(Row(0));
        // Released before the next pass, which would otherwise start with Shift still down.
        System::getSingleton().injectKeyUp(Key::LeftShift);
        EXPECT_TRUE(root->isSelected());
        WindowManager::getSingleton().destroyWindow(&tree);
        // destroyWindow() only moves the window to the dead pool; cleaning the pool really deletes
        // it before the next pass reuses its name.
        WindowManager::getSingleton().cleanDeadPool();
    }
}

TEST_F(TreeTest, AnItemNeverTakesItselfOrAnAncestorAsAChild)
{
    // A chain of `length` items, each the child of the one before; the last one is then asked
    // to take the first. The walks that follow (search, drawing, reset) must end.
    struct Case
    {
        const char* name;
        int length;
    };
    const Case cases[] = {{"self", 1}, {"two steps", 2}, {"deep", 7}};
    for (const Case& c : cases)
    {
        for (const bool inTree : {true, false})
        {
            SCOPED_TRACE(std::string(c.name) + (inTree ? " in a tree" : " outside a tree"));
            Tree& tree = MakeTree();
            std::vector<TreeItem*> chain;
            for (int i = 0; i < c.length; ++i)
            {
                chain.push_back(Item(("i" + std::to_string(i)).c_str()));
                // Opened so that drawing descends the whole chain instead of stopping at a closed
                // branch.
                chain.back()->toggleIsOpen();
                if (i > 0)
                    chain[i - 1]->addItem(chain.back());
            }
            if (inTree)
                tree.addItem(chain.front());
            // Log and counter start afresh in each pass, because the previous chain's deletions
            // are still counted.
            log->Clear();
            deleted = 0;

            // For a length of 1, front and back are the same item; for 7, the ancestor is six
            // levels up. The refusal must come before anything is linked.
            chain.back()->addItem(chain.front());
            EXPECT_EQ(chain.back()->getItemCount(), 0u);
            EXPECT_EQ(log->Messages(),
                      (std::vector<std::string>{
                          "TreeItem::addItem - the item is this item or one of its ancestors."}));
            // True when the argument is the item itself or lies anywhere below it, so it also
            // holds for the chain of one.
            EXPECT_TRUE(chain.front()->isInSubtree(chain.back()));
            if (inTree)
            {
                EXPECT_TRUE(tree.isTreeItemInList(chain.back()));
                Draw();
                tree.resetList();
            }
            else
            {
                // With no tree to own it, the first item is deleted directly and takes its
                // descendants along.
                delete chain.front();
            }
            // Each item is deleted exactly once; a cycle would end in a wrong count or in no end
            // at all.
            EXPECT_EQ(deleted, c.length);
            WindowManager::getSingleton().destroyWindow(&tree);
            WindowManager::getSingleton().cleanDeadPool();
        }
    }
}

TEST_F(TreeTest, AnItemIsListedInOnePlaceOnly)
{
    // Listed twice, an item would be deleted twice by the resets of its two holders: it must
    // be taken out of one place before it is added to another.
    Tree& tree = MakeTree();
    TreeItem* a = Item("a");
    TreeItem* b = Item("b");
    tree.addItem(a);
    tree.addItem(b);
    TreeItem* c = Item("c");
    const std::string refused =
        "TreeItem::addItem - the item already belongs to a tree or an item.";
    const std::string refusedByTree =
        "Tree::addItem - the item already belongs to a tree or an item.";
    a->addItem(c);
    log->Clear();
    // Five attempts are refused: c again by its own holder, by another item, by the tree's add and
    // by its insert, and then a, which the tree already lists. The insert reports itself under the
    // name of addItem.
    a->addItem(c);
    b->addItem(c);
    tree.addItem(c);
    tree.insertItem(c, nullptr);
    b->addItem(a);
    EXPECT_EQ(a->getItemCount(), 1u);
    EXPECT_EQ(b->getItemCount(), 0u);
    EXPECT_EQ(tree.getItemCount(), 2u);
    EXPECT_EQ(log->Messages(),
              (std::vector<std::string>{refused, refused, refusedByTree, refusedByTree, refused}));

    // Taken out without being deleted, by each way out, it may be added again.
    c->setAutoDeleted(false);
    // Leaving a holder must clear the item's mark of belonging, or the next addItem() would refuse
    // it. The steps below try this for an item's removeItem(), an item's reset() and the tree's
    // removeItem().
    a->removeItem(c);
    b->addItem(c);
    EXPECT_EQ(b->getItemCount(), 1u);
    b->reset();
    tree.addItem(c);
    // a, b and c are now all top-level items.
    EXPECT_EQ(tree.getItemCount(), 3u);
    tree.removeItem(c);
    a->addItem(c);
    EXPECT_EQ(a->getItemCount(), 1u);
    // Here c leaves in a fourth way, through the deletion of its parent, and must be free to be
    // added again below.
    tree.removeItem(a);
    EXPECT_EQ(deleted, 1) << "a, auto-deleted, takes only itself: c is not auto-deleted";
    tree.addItem(c);
    // Auto-delete goes back on so that resetList() deletes c as well: b and c join the earlier a,
    // which makes 3.
    c->setAutoDeleted(true);
    tree.resetList();
    EXPECT_EQ(deleted, 3);
}

TEST_F(TreeTest, ItemsPassTheirOwnerDownAndSortedChildrenGoAfterEqualTexts)
{
    Tree& tree = MakeTree();
    TreeItem* root = Item("root");
    TreeItem* child = Item("a");
    TreeItem* grandchild = Item("g");
    // The branch is built before it meets the tree, so the owner has to travel down two levels
    // when the root is added.
    child->addItem(grandchild);
    root->addItem(child);
    EXPECT_EQ(grandchild->getOwnerWindow(), nullptr);
    tree.addItem(root);
    EXPECT_EQ(grandchild->getOwnerWindow(), &tree);
    // The index is zero-based, so the count itself is the first one out of range and gives null.
    EXPECT_EQ(root->getTreeItemFromIndex(root->getItemCount()), nullptr);

    tree.setSortingEnabled(true);
    // Sorting is set on the tree but also governs the children of its items. Adding c, b and a
    // second b after a must give a, b, b, c, with the later b behind the earlier one.
    root->addItem(Item("c"));
    TreeItem* b = Item("b");
    root->addItem(b);
    TreeItem* secondB = Item("b");
    root->addItem(secondB);
    ASSERT_EQ(root->getItemCount(), 4u);
    EXPECT_EQ(root->getTreeItemFromIndex(1), b);
    EXPECT_EQ(root->getTreeItemFromIndex(2), secondB);
    EXPECT_EQ(root->getTreeItemFromIndex(3)->getText(), String("c"));

    TreeItem* loose = Item("loose");
    // The insert below is refused, so the item never gets a holder and the test has to free it.
    std::unique_ptr<TreeItem> looseOwner(loose);
    tree.setSortingEnabled(false);
    // `child` is in the tree, but beneath `root`; as a position only a top-level item counts.
    // Searches such as findFirstItemWithText() do descend into branches.
    tree.insertItem(loose, child);
    EXPECT_EQ(log->Messages(),
              (std::vector<std::string>{"Tree::insertItem - the specified TreeItem for parameter "
                                        "'position' is not attached to this Tree."}));
    EXPECT_FALSE(tree.isTreeItemInList(loose));
    EXPECT_EQ(tree.findFirstItemWithText(String("g")), grandchild);
    // The qualified call bypasses the override and counts the window part alone.
    EXPECT_EQ(tree.GetUsedBytes(), tree.Window::GetUsedBytes() + 72);
}

TEST_F(TreeTest, AnsiTextsAndTooltipsComeFromTheCodePage)
{
    // The code page is a shared setting, so the old one is kept and put back at the end.
    const String previous = getCodePageName();
    System::getSingleton().setCodePage(String("GBK"));
    // In GBK these two bytes form the single character U+4E2D, so the length is 1, and converting
    // back must return the same bytes.
    TreeItem item("\xD6\xD0");
    ASSERT_EQ(item.getText().length(), 1u);
    EXPECT_EQ(item.getText()[0], 0x4E2Du);
    EXPECT_STREQ(item.getAnsiText(), "\xD6\xD0");
    // Null leaves the present text as it is instead of clearing it; the tooltip's setter does the
    // same.
    item.setAnsiText(nullptr);
    EXPECT_EQ(item.getText()[0], 0x4E2Du);
    item.setAnsiTooltipText("\xD6\xD0");
    EXPECT_EQ(item.getTooltipText()[0], 0x4E2Du);
    item.setAnsiTooltipText(nullptr);
    EXPECT_EQ(item.getTooltipText()[0], 0x4E2Du);
    // In GBK 0x81 is a lead byte that needs a second one. The incomplete pair yields an empty
    // text, which replaces the old tooltip.
    item.setAnsiTooltipText("\x81");
    EXPECT_TRUE(item.getTooltipText().empty());
    EXPECT_TRUE(item.canSelect());
    EXPECT_EQ(item.getFontSize(), 10);
    EXPECT_EQ(argb_t(item.getSelectionColours().d_top_left), 0xFFFFFFFFu);
    setCodePageName(previous);
}

TEST_F(TreeTest, AnIconTakesASquareOfTheRowAndTheBrushCoversTheTextRectangle)
{
    Imageset& brushes = ImagesetManager::getSingleton().create("TreeBrushes", *iconTexture);
    brushes.defineImage("Brush", Rect(20, 0, 30, 6), Point(0, 0));
    TreeItem item("Ag");
    item.setIcon(gold);
    item.setSelectionBrushImage(String("TreeBrushes"), String("Brush"));
    item.setSelectionColours(colour(0xFF102030));
    item.setSelected(true);
    // The row is 20 high, so the icon takes 0 to 20 and the brush the remaining 20 to 100. Alpha
    // 0.5 turns 0xFF into 127.5, cut to 0x7F.
    item.draw(buffer, Rect(0, 0, 100, 20), 0.5f, nullptr, 0, 1.0f);
    // Icon, brush and at least one quad of text, in that order; the assertion also guards the
    // indexing below.
    ASSERT_GE(buffer.Quads().size(), 3u);
    EXPECT_EQ(buffer.Quads()[0].rect, Rect(0, 0, 20, 20));
    EXPECT_EQ(argb_t(buffer.Quads()[0].colours[0]), 0x7FFFFFFFu);
    EXPECT_EQ(buffer.Quads()[1].rect, Rect(20, 0, 100, 20));
    EXPECT_EQ(argb_t(buffer.Quads()[1].colours[0]), 0x7F102030u);
    EXPECT_GE(buffer.Quads()[2].rect.d_left, 20.0f) << "the text starts after the icon";

    // A new glyph type parses once: each parse logs the unreadable tag.
    TreeItem tagged("[nosuchtag='1']x");
    // The glyph types are 0, 1 and 1: the first draw parses, the second parses again for the new
    // type, and the third reuses the result. Parsing on each draw would log three messages.
    tagged.draw(buffer, Rect(0, 0, 100, 20), 1.0f, nullptr, 0, 1.0f);
    tagged.draw(buffer, Rect(0, 0, 100, 20), 1.0f, nullptr, 1, 1.0f);
    tagged.draw(buffer, Rect(0, 0, 100, 20), 1.0f, nullptr, 1, 1.0f);
    EXPECT_EQ(log->Messages().size(), 2u);
}

TEST_F(TreeTest, TheRendererIndentsOpenBranchesAndDrawsTheirButtons)
{
    Tree& tree = MakeTree();
    TreeItem* root = Item("root");
    tree.addItem(root);
    root->addItem(Item("child"));
    tree.addItem(Item("last"));
    tree.setGlyphType(3);
    Render(tree);
    ASSERT_EQ(draws.size(), 2u);
    // The item area runs from 5 to 195; the first 20 pixels are kept for the button, so the item
    // starts at 25.
    EXPECT_EQ(draws[0].target, Rect(25, 5, 195, 25));
    EXPECT_EQ(draws[1].name, "last");
    EXPECT_EQ(draws[1].glyphType, 3u);
    // The last quad belongs to the branch, as "last" has no children and therefore no button.
    EXPECT_EQ(QuadColours(tree).back(), "0100FF01") << "the closed branch's open button";
    EXPECT_EQ(root->getButtonLocation(), Rect(5, 5, 15, 15));

    // Emptied so that the second pass is counted alone.
    draws.clear();
    root->toggleIsOpen();
    Render(tree);
    ASSERT_EQ(draws.size(), 3u);
    EXPECT_EQ(draws[1].name, "child");
    // The rectangle is shifted and not narrowed: both sides move by 20, so the right edge goes
    // from 195 to 215, past the area.
    EXPECT_EQ(draws[1].target, Rect(45, 25, 215, 45)) << "indented by 20";
    EXPECT_EQ(draws[2].target.d_top, 45.0f);
}

TEST_F(TreeTest, TheRendererLogsAMissingLook)
{
    Tree& tree = MakeTree(false);
    // A renderer without a look is the case under test: rendering must return after logging, and
    // the render area must come out as zeros.
    tree.setWindowRenderer("Falagard/Tree");
    log->Clear();
    Render(tree);
    EXPECT_EQ(tree.getTreeRenderArea(), Rect(0, 0, 0, 0));
    EXPECT_TRUE(Logged("FalagardTree::render: wlf is null. "));
    EXPECT_TRUE(Logged("FalagardTree::getTreeRenderArea: wlf is null. "));
}

TEST_F(TreeTest, TouchMovesSetTheTooltipOfTheItemUnderTheTouch)
{
    Tree& tree = MakeTree();
    TreeItem* a = Item("a");
    TreeItem* b = Item("b");
    a->setTooltipText("tip a");
    b->setTooltipText("tip b");
    tree.addItem(a);
    tree.addItem(b);
    tree.setProperty("TreeItemTooltips", "True");
    Draw();
    System& system = System::getSingleton();
    const Vector2 p0 = Row(0);
    const Vector2 p1 = Row(1);
    system.injectTouchDown(1, p0.d_x, p0.d_y);
    // The new point comes first and the previous one after it; each later call passes on the point
    // where the last one ended.
    system.injectTouchMove(1, p1.d_x, p1.d_y, p0.d_x, p0.d_y);
    EXPECT_EQ(tree.getTooltipText(), String("tip b"));
    // A marker written by hand: moving one pixel within the same row must leave it, while
    // rewriting the tooltip on each move would bring back "tip b".
    tree.setTooltipText("changed");
    system.injectTouchMove(1, p1.d_x + 1, p1.d_y, p1.d_x, p1.d_y);
    EXPECT_EQ(tree.getTooltipText(), String("changed")) << "set once per item change";
    system.injectTouchMove(1, p0.d_x, p0.d_y, p1.d_x + 1, p1.d_y);
    EXPECT_EQ(tree.getTooltipText(), String("tip a"));
    // Ends the touch so that id 1 is not left pressed.
    system.injectTouchUp(1, p0.d_x, p0.d_y);
}
} // namespace
