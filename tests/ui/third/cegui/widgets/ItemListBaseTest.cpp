/*
 * Drives ItemListBase through a small concrete list that stacks its entries in a column and
 * records the clicks handed to it, so the base's own bookkeeping shows without panes or bars.
 * SetUp hangs a fresh 200 x 100 list at (100, 100) on the sheet; the tests make entries through
 * the window manager, add them, and compare texts, events and log lines. Entries still in the list
 * go down with it, while those left without a parent are destroyed by the test that made them.
 * Watched events of one test land in one shared vector, so their order counts too.
 */
#include "ui/third/cegui/widgets/ItemListBase.h"
#include "tests/ui/third/cegui/widgets/TListboxFixture.h"
#include "ui/third/cegui/event/EventIds.h"
#include "ui/third/cegui/event/InputEvent.h"
#include "ui/third/cegui/falagard/FalagardItemEntry.h"
#include "ui/third/cegui/widgets/ItemEntry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Item entries and the item-list base: joining and leaving the list as children, sorting,
// lookups of foreign items, resizing to the content, selection by click through the owner, the
// class tables, the entry renderer's states and size, and the messages without renderers.
namespace
{
using namespace CEGUI;

// A list laying its items out top to bottom at the item area's left, each as high as its
// renderer says; its content is the widest item by the sum of heights.
class TColumnList : public ItemListBase
{
public:
    TColumnList() : ItemListBase("T/ColumnList", "column") {}

    int layouts = 0;
    // The entries in the order their clicks reached the list. The pointers are only compared and
    // own nothing.
    std::vector<ItemEntry*> clicked;

protected:
    // Positions are absolute pixel offsets taken from the running sum of heights in d_listItems
    // order: two entries 20 high land at y 0 and y 20. An insertion or a sort therefore moves
    // entries on screen only once this has run again.
    void layoutItemWidgets() override
    {
        ++layouts;
        float y = 0.0f;
        for (ItemEntry* item : d_listItems)
        {
            const Size size = item->getItemPixelSize();
            item->setArea(UDim(0, 0), UDim(0, y), UDim(0, size.d_width), UDim(0, size.d_height));
            y += size.d_height;
        }
    }
    // Has to measure the same way layoutItemWidgets places: two entries of 60 x 20 give 60 x 40,
    // and an empty list gives 0 x 0. Automatic resizing builds on this result.
    Size getContentSize() const override
    {
        Size total(0.0f, 0.0f);
        for (const ItemEntry* item : d_listItems)
        {
            const Size size = item->getItemPixelSize();
            total.d_width = std::max(total.d_width, size.d_width);
            total.d_height += size.d_height;
        }
        return total;
    }
    // Records the click first and then passes it on, so the base's own handling still takes place.
    void notifyItemClicked(ItemEntry* item) override
    {
        clicked.push_back(item);
        ItemListBase::notifyItemClicked(item);
    }
};

class ItemListBaseTest : public TListboxFixture
{
protected:
    // The colours encode the state, so a single quad tells which imagery was drawn: E against D
    // for enabled or disabled, and a final 1 for selected.
    std::string ExtraLooks() const override
    {
        // "ContentSize" 60 x 20; each state its own colour.
        return "<WidgetLook name=\"T/ItemEntry\">" +
               NamedArea("ContentSize", "<Area>" + Edge("LeftEdge", Abs(0)) +
                                            Edge("TopEdge", Abs(0)) + Edge("Width", Abs(60)) +
                                            Edge("Height", Abs(20)) + "</Area>") +
               Drawn("Enabled", "FF00E000") + Drawn("Disabled", "FF00D000") +
               Drawn("SelectedEnabled", "FF00E001") + Drawn("SelectedDisabled", "FF00D001") +
               "</WidgetLook>";
    }

    void SetUp() override
    {
        TListboxFixture::SetUp();
        list = new TColumnList();
        sheet->addChildWindow(list);
        list->setArea(UDim(0, 100), UDim(0, 100), UDim(0, 200), UDim(0, 100));
    }
    // The list was made with new and not by the window manager, so it is taken down by hand: off
    // the sheet, then destroy(), then delete, all while the fixture's system still stands.
    void TearDown() override
    {
        sheet->removeChildWindow(list);
        list->destroy();
        delete list;
        TListboxFixture::TearDown();
    }

    // The name has to be free among the living windows. With `skinned` false the entry gets
    // neither renderer nor look, and its item size is then 0 x 0 with a log line. The caller owns
    // the entry until it gets a parent.
    ItemEntry& Entry(const char* name, const char* text, bool skinned = true)
    {
        auto& entry = dynamic_cast<ItemEntry&>(
            *WindowManager::getSingleton().createWindow(ItemEntry::WidgetTypeName, name));
        entry.setText(text);
        if (skinned)
        {
            entry.setWindowRenderer(FalagardItemEntry::TypeName);
            entry.setLookNFeel("T/ItemEntry");
        }
        return entry;
    }
    std::vector<std::string> Texts() const
    {
        std::vector<std::string> texts;
        for (size_t i = 0; i < list->getItemCount(); ++i)
            texts.emplace_back(list->getItemFromIndex(i)->getText().c_str());
        return texts;
    }

    TColumnList* list = nullptr;
};

// Shows that addItem and addChildWindow are two ways into the same list, and that leaving the pane
// as a child also ends the ownership by the list.
TEST_F(ItemListBaseTest, EntriesJoinAsChildrenAndLeaveWhenRemovedFromThePane)
{
    Watch(*list, EventListContentsChanged);
    ItemEntry& a = Entry("a", "alpha");
    ItemEntry& b = Entry("b", "beta");
    list->addItem(&a);
    list->addChildWindow(&b);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"alpha", "beta"}));
    EXPECT_EQ(a.getOwnerList(), list);
    EXPECT_EQ(b.getParent(), list);
    EXPECT_EQ(b.getYPosition().d_offset, 20.0f) << "laid out below the first";
    EXPECT_EQ(events, (std::vector<int>{EventListContentsChanged, EventListContentsChanged}));

    ItemEntry& c = Entry("c", "gamma");
    list->insertItem(&c, &b);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"alpha", "gamma", "beta"}));
    // Taking the child out only detaches it: `c` lives on without an owner and serves below as a
    // foreign position.
    list->removeChildWindow(&c);
    EXPECT_EQ(c.getOwnerList(), nullptr);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"alpha", "beta"}));

    // A foreign position leaves the item out; a foreign item is answered with its message.
    ItemEntry& d = Entry("d", "delta");
    list->insertItem(&d, &c);
    EXPECT_FALSE(list->isItemInList(&d));
    log->Clear();
    // The answer for a foreign entry, 0, is also the index of a real first entry, so only the log
    // line or isItemInList tells the two apart.
    EXPECT_EQ(list->getItemIndex(&d), 0u);
    EXPECT_EQ(list->getItemIndex(&b), 1u);
    EXPECT_EQ(log->Messages(), (std::vector<std::string>{
                                   "ItemListBase::getItemIndex - the specified ItemEntry is not "
                                   "attached to this ItemListBase."}));
    // A null start searches from the first entry; a start that is not in the list finds nothing,
    // even though "beta" is there.
    EXPECT_EQ(list->findItemWithText("beta", nullptr), &b);
    EXPECT_EQ(list->findItemWithText("beta", &d), nullptr);
    EXPECT_EQ(list->getItemFromIndex(2), nullptr);

    // Removal and reset destroy the entries destroyed by their parent.
    list->removeItem(&a);
    // removeItem has destroyed the window, so the reference `a` must not be used from here on.
    EXPECT_FALSE(WindowManager::getSingleton().isWindowPresent("a"));
    list->resetList();
    EXPECT_EQ(list->getItemCount(), 0u);
    EXPECT_FALSE(WindowManager::getSingleton().isWindowPresent("b"));
    // These two had no parent when the list was reset, so the reset did not reach them.
    WindowManager::getSingleton().destroyWindow(&c);
    WindowManager::getSingleton().destroyWindow(&d);
}

TEST_F(ItemListBaseTest, SortingKeepsTextOrderInEachMode)
{
    for (const char* text : {"m", "z", "a"})
        list->addItem(&Entry(text, text));
    EXPECT_EQ(Texts(), (std::vector<std::string>{"m", "z", "a"}));
    // Both watches write to the same vector. Enabling the sort adds one event, each of the two
    // mode changes adds one, and the sorted insertion of "k" adds neither kind.
    Watch(*list, EventSortEnabledChanged);
    Watch(*list, EventSortModeChanged);
    list->setSortEnabled(true);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"a", "m", "z"}));
    list->addItem(&Entry("k", "k"));
    EXPECT_EQ(Texts(), (std::vector<std::string>{"a", "k", "m", "z"}));
    list->setProperty("SortMode", "Descending");
    EXPECT_EQ(Texts(), (std::vector<std::string>{"z", "m", "k", "a"}));
    EXPECT_EQ(list->getProperty("SortMode"), String("Descending"));
    // Puts "k" before every other entry and calls the rest equal. Testing both names keeps it
    // false for "k" against itself, as a strict ordering needs. Since the others may come in any
    // order, only the front is checked.
    list->setSortCallback([](const ItemEntry* a, const ItemEntry* b)
                          { return a->getName() == "k" && b->getName() != "k"; });
    list->setSortMode(ItemListBase::UserSort);
    EXPECT_EQ(Texts().front(), "k");
    EXPECT_EQ(events, (std::vector<int>{EventSortEnabledChanged, EventSortModeChanged,
                                        EventSortModeChanged}));
}

TEST_F(ItemListBaseTest, AutoResizeFitsTheContentAroundTheItemArea)
{
    list->addItem(&Entry("a", "a"));
    list->addItem(&Entry("b", "b"));
    // Without an item renderer the item area is empty and logged: the content is the size.
    log->Clear();
    list->setAutoResizeEnabled(true);
    // With an item area of 0 x 0 the whole 200 x 100 of the list counts as the surround, and the
    // content of two 60 x 20 entries, 60 x 40, is added to it: 260 x 140.
    EXPECT_EQ(list->getPixelSize(), Size(60.0f + 200.0f, 40.0f + 100.0f));
    EXPECT_EQ(log->Messages().front(), "ItemListBase::getItemRenderArea - This function must be "
                                       "implemented by the window renderer module");
}

TEST_F(ItemListBaseTest, AClickTogglesASelectableEntryThroughItsOwner)
{
    ItemEntry& loose = Entry("loose", "loose");
    sheet->addChildWindow(&loose);
    // Far from the list, which covers (100, 100) to (300, 200), so a click at (410, 410) can only
    // be meant for this entry.
    loose.setArea(UDim(0, 400), UDim(0, 400), UDim(0, 60), UDim(0, 20));
    ItemEntry& owned = Entry("owned", "owned");
    list->addItem(&owned);
    Draw();
    System& system = System::getSingleton();
    auto click = [&](float x, float y)
    {
        system.injectMousePosition(x, y);
        system.injectMouseButtonDown(LeftButton);
        system.injectMouseButtonUp(LeftButton);
    };

    click(410, 410);
    EXPECT_FALSE(loose.isSelected()) << "not selectable";
    loose.setProperty("Selectable", "True");
    // Watched after the entry became selectable and before the click, so the one event expected
    // below comes from the click alone.
    Watch(loose, EventSelectionChanged);
    click(410, 410);
    EXPECT_TRUE(loose.isSelected());
    EXPECT_EQ(loose.getProperty("ItemEntrySelected"), String("True"));
    EXPECT_EQ(events, (std::vector<int>{EventSelectionChanged}));
    loose.setSelectable(false);
    EXPECT_FALSE(loose.isSelected()) << "deselected on the way";

    owned.setSelectable(true);
    click(110, 110);
    // The point is 10 pixels inside the list's corner and so on the 60 x 20 entry there. An owned
    // entry reports the click to its list and leaves its own selection alone.
    EXPECT_EQ(list->clicked, (std::vector<ItemEntry*>{&owned}));
    EXPECT_FALSE(owned.isSelected()) << "the owner decides";
}

TEST_F(ItemListBaseTest, TheEntryRendererDrawsItsStateAndMeasuresItsContent)
{
    ItemEntry& entry = Entry("e", "e");
    entry.setArea(UDim(0, 0), UDim(0, 0), UDim(0, 80), UDim(0, 30));
    // The size comes from the look's "ContentSize" area, 60 x 20, and not from the 80 x 30 the
    // window was given.
    EXPECT_EQ(entry.getItemPixelSize(), Size(60.0f, 20.0f));
    Render(entry);
    EXPECT_EQ(QuadColours(entry), (std::vector<std::string>{"FF00E000"}));
    entry.setSelectable(true);
    entry.setSelected(true);
    Render(entry);
    EXPECT_EQ(QuadColours(entry), (std::vector<std::string>{"FF00E001"}));
    entry.setEnabled(false);
    Render(entry);
    EXPECT_EQ(QuadColours(entry), (std::vector<std::string>{"FF00D001"}));

    // Goes through the two incomplete set-ups in turn: no renderer at all, then a renderer without
    // a look. Each answers with an empty size, and the log lines below follow the order of the
    // calls.
    ItemEntry& bare = Entry("bare", "bare", false);
    log->Clear();
    EXPECT_EQ(bare.getItemPixelSize(), Size(0.0f, 0.0f));
    bare.setWindowRenderer(FalagardItemEntry::TypeName);
    EXPECT_EQ(bare.getItemPixelSize(), Size(0.0f, 0.0f));
    bare.getWindowRenderer()->render();
    // The look manager adds its own line about the missing look.
    std::vector<std::string> ours;
    // rfind with position 0 can match only at the start of the line, which makes it a prefix test.
    for (const std::string& line : log->Messages())
        if (line.rfind("WidgetLookManager", 0) != 0)
            ours.push_back(line);
    EXPECT_EQ(ours, (std::vector<std::string>{"ItemEntry::getItemPixelSize - This function must be "
                                              "implemented by the window renderer module",
                                              "FalagardItemEntry::getItemPixelSize: wlf is null. ",
                                              "FalagardItemEntry::render: wlf is null. "}));
    WindowManager::getSingleton().destroyWindow(&entry);
    WindowManager::getSingleton().destroyWindow(&bare);
}

TEST_F(ItemListBaseTest, TheClassTablesHaveTheProgramsNames)
{
    ItemEntry& entry = Entry("e", "e", false);
    EXPECT_EQ(entry.getProperty("Selectable"), String("False"));
    EXPECT_EQ(entry.getProperty("ItemEntrySelected"), String("False"));
    EXPECT_FALSE(entry.isPropertyPresent("Selected"));
    EXPECT_TRUE(entry.testClassName("ItemEntry"));
    EXPECT_EQ(list->getProperty("AutoResizeEnabled"), String("False"));
    EXPECT_EQ(list->getProperty("SortEnabled"), String("False"));
    EXPECT_EQ(list->getProperty("SortMode"), String("Ascending"));
    // An unknown word ends in Ascending, which was also the mode before the call.
    list->setProperty("SortMode", "Sideways");
    EXPECT_EQ(list->getSortMode(), ItemListBase::Ascending);
    WindowManager::getSingleton().destroyWindow(&entry);
}
} // namespace
