/*
 * Exercises ItemListbox with a look measured in whole pixels, so that item rectangles, click
 * points and scroll ranges can be worked out by hand. MakeItemList builds a list of selectable
 * rows 20 pixels high, ClickRow turns a row number into a screen point and sends a press and
 * release through the System, and Selected reads the result back as row numbers. The clicking
 * tests draw once before their first click. Row numbers match screen points only while the pane is
 * not scrolled.
 */
#include "ui/third/cegui/widgets/ItemListbox.h"
#include "tests/ui/third/cegui/widgets/TListboxFixture.h"
#include "ui/third/cegui/event/EventIds.h"
#include "ui/third/cegui/event/InputEvent.h"
#include "ui/third/cegui/widgets/ItemEntry.h"
#include "ui/third/cegui/widgets/Scrollbar.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The item list box: items stacked in its own scrolled pane, single and multiple selection by
// click with Control and Shift, the bars, items leaving, its renderer's areas and messages.
namespace
{
using namespace CEGUI;

class ItemListboxTest : public TListboxFixture
{
protected:
    // "T/Item": 100 x 20, green when selected. "T/ItemListbox": the items 5 pixels inside the
    // list, 25 from the right while the vertical bar shows; the bars of the list look.
    std::string ExtraLooks() const override
    {
        // In a list 200 wide the bar covers x 180 to 200. The narrowed item area ends at 175,
        // which leaves the same 5 pixels of margin beside the bar.
        const std::string vertArea = "<Area>" + Edge("LeftEdge", Rel("RightEdge", -20)) +
                                     Edge("TopEdge", Abs(0)) + Edge("Width", Abs(20)) +
                                     Edge("BottomEdge", Rel("BottomEdge", 0)) + "</Area>";
        const std::string horzArea =
            "<Area>" + Edge("LeftEdge", Abs(0)) + Edge("TopEdge", Rel("BottomEdge", -20)) +
            Edge("RightEdge", Rel("RightEdge", 0)) + Edge("Height", Abs(20)) + "</Area>";
        // The list finds its bars by the name suffixes, so these have to match the widget's. Both
        // children are of one scrollbar type, and the "VerticalScrollbar" property is what turns
        // the first one upright.
        return "<WidgetLook name=\"T/Item\"><NamedArea name=\"ContentSize\"><Area>" +
               Edge("LeftEdge", Abs(0)) + Edge("TopEdge", Abs(0)) + Edge("Width", Abs(100)) +
               Edge("Height", Abs(20)) + "</Area></NamedArea>" + Drawn("Enabled", "FF000001") +
               Drawn("Disabled", "FF000002") + Drawn("SelectedEnabled", "FF00FF00") +
               Drawn("SelectedDisabled", "FF00FF01") +
               "</WidgetLook><WidgetLook name=\"T/ItemListbox\">" +
               NamedArea("ItemRenderArea", Inset(5, 5, 5, 5)) +
               NamedArea("ItemRenderAreaVScroll", Inset(5, 5, 25, 5)) +
               "<Child type=\"CEGUI/Scrollbar\" nameSuffix=\"__auto_vscrollbar__\" "
               "renderer=\"Falagard/Scrollbar\" look=\"T/Scrollbar\">" +
               vertArea +
               "<Property name=\"VerticalScrollbar\" value=\"True\" /></Child>"
               "<Child type=\"CEGUI/Scrollbar\" nameSuffix=\"__auto_hscrollbar__\" "
               "renderer=\"Falagard/Scrollbar\" look=\"T/Scrollbar\">" +
               horzArea + "</Child>" + Drawn("Enabled", "FF0000E0") +
               Drawn("Disabled", "FF0000D0") + "</WidgetLook>";
    }

    // Each list is called "items" and its rows "item0", "item1" and so on, so a test can have only
    // one such list alive. The rows belong to the list once added. The log is cleared last, so a
    // test sees only the messages it causes itself.
    ItemListbox& MakeItemList(int items, bool skinned = true)
    {
        Window* made =
            WindowManager::getSingleton().createWindow(ItemListbox::WidgetTypeName, "items");
        auto& list = dynamic_cast<ItemListbox&>(*made);
        sheet->addChildWindow(&list);
        list.setArea(UDim(0, LIST_X), UDim(0, LIST_Y), UDim(0, 200), UDim(0, 100));
        if (skinned)
        {
            list.setWindowRenderer("Falagard/ItemListbox");
            list.setLookNFeel("T/ItemListbox");
        }
        for (int i = 0; i < items; ++i)
        {
            const std::string name = "item" + std::to_string(i);
            Window* item =
                WindowManager::getSingleton().createWindow("CEGUI/ItemEntry", name.c_str());
            item->setWindowRenderer("Falagard/ItemEntry");
            item->setLookNFeel("T/Item");
            // Without this a click would leave the row unselected.
            item->setProperty("Selectable", "True");
            list.addItem(dynamic_cast<ItemEntry*>(item));
        }
        log->Clear();
        return list;
    }

    /// Left click on row `row`, with `key` held (0 for none).
    static void ClickRow(int row, uint key = 0)
    {
        System& system = System::getSingleton();
        if (key)
            system.injectKeyDown(key);
        // For row 2 the point is 5 + 40 + 10 = 55 pixels below the list's top: the inset of the
        // item area, two full rows and half a row. The key is held around both press and release,
        // so it counts whichever of them the list acts on.
        system.injectMousePosition(LIST_X + 50.0f, LIST_Y + 5.0f + 20.0f * row + 10.0f);
        system.injectMouseButtonDown(LeftButton);
        system.injectMouseButtonUp(LeftButton);
        if (key)
            system.injectKeyUp(key);
    }

    // Walks by index, so the rows come out ascending whatever order they were selected in.
    static std::vector<int> Selected(const ItemListbox& list)
    {
        std::vector<int> rows;
        for (size_t i = 0; i < list.getItemCount(); ++i)
            if (list.isItemSelected(i))
                rows.push_back(static_cast<int>(i));
        return rows;
    }
};

TEST_F(ItemListboxTest, ItemsStackInTheListsOwnPaneAtTheItemArea)
{
    ItemListbox& list = MakeItemList(3);
    const Window* pane = list.getContentPane();
    ASSERT_NE(pane, &list);
    EXPECT_EQ(std::string(pane->getName().c_str()), "items__auto_content_pane__");
    for (int i = 0; i < 3; ++i)
    {
        const ItemEntry* item = list.getItemFromIndex(static_cast<size_t>(i));
        EXPECT_EQ(item->getParent(), pane);
        // Rows are stretched to the item area's width, 5 to 195, although their look measures 100.
        // Row 1 spans y 25 to 45 below the list's top.
        EXPECT_EQ(item->getUnclippedOuterRect(),
                  Rect(LIST_X + 5, LIST_Y + 5 + 20 * i, LIST_X + 195, LIST_Y + 25 + 20 * i));
    }
    // Three rows need 60 of the 90 pixels available.
    EXPECT_FALSE(list.getVertScrollbar()->isVisible(true));
}

TEST_F(ItemListboxTest, AClickSelectsOneItemAlone)
{
    ItemListbox& list = MakeItemList(4);
    Watch(list, EventSelectionChanged);
    Draw();
    ClickRow(0);
    ClickRow(2);
    EXPECT_EQ(Selected(list), std::vector<int>{2});
    EXPECT_EQ(list.getSelectedCount(), 1u);
    EXPECT_EQ(list.getFirstSelectedItem(), list.getItemFromIndex(2));
    ClickRow(2, Key::LeftControl);
    EXPECT_EQ(Selected(list), std::vector<int>{2}) << "Control means nothing without multi";
    // One event for each click: moving the selection from row 0 to row 2 reports once, not once
    // for each row, and the third click reports although the selection stays as it was.
    EXPECT_EQ(events.size(), 3u);
}

TEST_F(ItemListboxTest, ControlTogglesOneItemAndShiftSelectsARange)
{
    ItemListbox& list = MakeItemList(5);
    list.setProperty("ItemListMultiSelect", "True");
    Draw();
    ClickRow(0);
    ClickRow(2, Key::LeftControl);
    EXPECT_EQ(Selected(list), (std::vector<int>{0, 2}));
    // Control on a selected row takes only that row out and keeps row 2.
    ClickRow(0, Key::LeftControl);
    EXPECT_EQ(Selected(list), std::vector<int>{2});
    ClickRow(1);
    EXPECT_EQ(Selected(list), std::vector<int>{1}) << "a plain click selects one alone";
    // The range runs from row 1, the last one selected by a plain click, to the clicked row 3,
    // both included.
    ClickRow(3, Key::LeftShift);
    EXPECT_EQ(Selected(list), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(list.getSelectedCount(), 3u);
    EXPECT_EQ(list.getNextSelectedItemAfter(list.getItemFromIndex(1)), list.getItemFromIndex(2));
    list.clearAllSelections();
    EXPECT_TRUE(Selected(list).empty());
}

TEST_F(ItemListboxTest, SelectingInCodeKeepsOneSelectionWithoutMultiSelect)
{
    ItemListbox& list = MakeItemList(3);
    list.getItemFromIndex(0)->setSelected(true);
    // Selecting through the item itself also goes by the list's rule, so row 0 is dropped without
    // any click being involved.
    list.getItemFromIndex(1)->setSelected(true);
    EXPECT_EQ(Selected(list), std::vector<int>{1});
    list.setMultiSelectEnabled(true);
    list.getItemFromIndex(2)->setSelected(true);
    EXPECT_EQ(Selected(list), (std::vector<int>{1, 2}));
    // Index 5 is cut to the last row, 2, and the ends are then swapped, which gives 0 to 2.
    list.selectRange(5, 0);
    EXPECT_EQ(Selected(list), (std::vector<int>{0, 1, 2})) << "clamped and ordered";
}

TEST_F(ItemListboxTest, ItemsBeyondTheAreaBringTheBarWhichScrollsThePane)
{
    ItemListbox& list = MakeItemList(8);
    Scrollbar* vert = list.getVertScrollbar();
    EXPECT_TRUE(vert->isVisible(true));
    // Eight rows of 20 make the document; the page is the list's height of 100 less 5 at the top
    // and 5 at the bottom.
    EXPECT_EQ(vert->getDocumentSize(), 160.0f);
    EXPECT_EQ(vert->getPageSize(), 90.0f);
    EXPECT_EQ(list.getItemRenderArea(), Rect(5, 5, 175, 95));
    vert->setScrollPosition(30.0f);
    // Scrolling moves the whole pane up by the scroll position, and the items follow as its
    // children.
    EXPECT_EQ(list.getContentPane()->getUnclippedOuterRect().d_top, LIST_Y + 5 - 30);
    EXPECT_EQ(list.getItemFromIndex(0)->getUnclippedOuterRect().d_right, LIST_X + 175)
        << "items as wide as the narrowed area";
}

TEST_F(ItemListboxTest, AnItemDestroyedElsewhereLeavesTheList)
{
    ItemListbox& list = MakeItemList(3);
    ItemEntry* middle = list.getItemFromIndex(1);
    middle->setSelected(true);
    // The window goes through the manager, not through the list, while it is selected. The list
    // has to drop its own pointers to it, or the last selected item would point to a dead window.
    WindowManager::getSingleton().destroyWindow(middle);
    EXPECT_EQ(list.getItemCount(), 2u);
    EXPECT_EQ(list.getLastSelectedItem(), nullptr);
    EXPECT_EQ(list.getSelectedCount(), 0u);
    // The former third row moves up from 45 to 25 pixels below the list's top.
    EXPECT_EQ(list.getItemFromIndex(1)->getUnclippedOuterRect().d_top, LIST_Y + 25)
        << "the rest close up";
}

TEST_F(ItemListboxTest, ForcedBarsShowAndTheClassTablesHaveTheirNames)
{
    ItemListbox& list = MakeItemList(1);
    list.setProperty("ItemForceVertScrollbar", "True");
    // A single row of 20 pixels would need no bar, so it is the forced setting that shows it once
    // the list has worked out its bars again.
    list.handleUpdatedItemData();
    EXPECT_TRUE(list.getVertScrollbar()->isVisible(true));
    EXPECT_EQ(std::string(list.getProperty("ItemForceHorzScrollbar").c_str()), "False");
    EXPECT_EQ(std::string(list.getProperty("ItemListMultiSelect").c_str()), "False");
    for (const char* gone : {"MultiSelect", "ForceVertScrollbar", "ForceHorzScrollbar"})
        EXPECT_FALSE(list.isPropertyPresent(gone)) << gone;
}

TEST_F(ItemListboxTest, WithoutALookTheRendererLogsAndAnswersEmpty)
{
    ItemListbox& list = MakeItemList(0, false);
    list.setWindowRenderer("Falagard/ItemListbox");
    log->Clear();
    list.getWindowRenderer()->render();
    // Asked after render(), because the expected log lines below are in that order.
    EXPECT_EQ(list.getItemRenderArea(), Rect(0, 0, 0, 0));
    // The look manager reports the missing look in its own words first each time.
    std::vector<std::string> own;
    for (const std::string& line : log->Messages())
        if (line.rfind("Falagard", 0) == 0)
            own.push_back(line);
    EXPECT_EQ(own,
              (std::vector<std::string>{"FalagardItemListbox::render: wlf is null. ",
                                        "FalagardItemListbox::getItemRenderArea: wlf is null. "}));
}

TEST_F(ItemListboxTest, TheListDrawsItsStateAndTheSelectedItemItsOwn)
{
    ItemListbox& list = MakeItemList(2);
    list.getItemFromIndex(1)->setSelected(true);
    // Draws the whole sheet, since the list and the item each keep their quads in their own
    // geometry.
    Draw();
    EXPECT_EQ(QuadColours(list), std::vector<std::string>{"FF0000E0"});
    EXPECT_EQ(QuadColours(*list.getItemFromIndex(1)), std::vector<std::string>{"FF00FF00"});
}
} // namespace
