/*
 * Tests Listbox, its text items and its look-based renderer through the public calls and through
 * input sent to the System. Recording items stand in for real ones in the list tests: they have a
 * fixed size, note how they were drawn in `draws`, and count their destruction in `deleted`.
 * Adding an item hands it to the list unless its auto-delete flag is off, in which case the test
 * keeps it and has to take it out before it dies. The text item tests mostly use items on the
 * stack, drawn straight into a fake geometry buffer and never added to a list.
 */
#include "ui/third/cegui/widgets/Listbox.h"
#include "tests/ui/third/cegui/widgets/TListboxFixture.h"
#include "ui/third/cegui/base/CodePage.h"
#include "ui/third/cegui/event/EventIds.h"
#include "ui/third/cegui/event/InputEvent.h"
#include "ui/third/cegui/falagard/FalagardListbox.h"
#include "ui/third/cegui/font/Font.h"
#include "ui/third/cegui/image/Imageset.h"
#include "ui/third/cegui/image/ImagesetManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// The list box: items by ID, position and point, quiet answers for foreign items and indices,
// insertion, sorting, removal, selection by mouse and touch, scroll bars and the wheel, item
// tooltips, its class table; the text item's ANSI text, colours, size and drawing; the list
// renderer's item area and item drawing.
namespace
{
using namespace CEGUI;

// Adds recording items to the shared list fixture. The list tests use rows of 20 pixels unless
// they say otherwise, and the click points below count on that.
class ListboxTest : public TListboxFixture
{
protected:
    /// A 100 x `height` recording item called `text`, journaling into `draws`.
    TRecordingItem* Item(const char* text, float height = 20.0f, uint id = 0)
    {
        // Allocated with new, since a list deletes its auto-delete items itself; an item that no
        // list takes has to be owned by the test.
        auto* item = new TRecordingItem(text, 100.0f, height, &draws, &deleted);
        item->setID(id);
        return item;
    }
    /// The screen point in the middle of row `row` of 20-pixel rows, scrolled to the top.
    static Vector2 RowPoint(int row)
    {
        // Row 1 is aimed at 20 + 10 = 30 pixels below the top of the item area, the middle of its
        // 20-pixel band.
        return Vector2(LIST_X + 50.0f, LIST_Y + AREA_INSET + 20.0f * row + 10.0f);
    }
    // One flag for each row in list order, so a single comparison also proves that no other row
    // changed.
    static std::vector<bool> Selection(const Listbox& list)
    {
        std::vector<bool> out;
        for (size_t i = 0; i < list.getItemCount(); ++i)
            out.push_back(list.isItemSelected(i));
        return out;
    }

    // Grows with each rendering and is not emptied by it, so a test that renders twice clears it
    // in between.
    std::vector<TItemDraw> draws;
    // The items hold the address of this counter and raise it when they are destroyed.
    int deleted = 0;
};

TEST_F(ListboxTest, ItemsAreFoundAndSelectedByTheirFirstID)
{
    Listbox& list = MakeList();
    TRecordingItem* first = Item("a", 20, 7);
    TRecordingItem* second = Item("b", 20, 7);
    list.addItem(first);
    list.addItem(second);
    Watch(list, EventSelectionChanged);

    // Both items have ID 7; the search stops at the first, so "b" cannot be reached by its ID.
    EXPECT_EQ(list.getListboxItemByID(7), first);
    EXPECT_EQ(list.getListboxItemByID(9), nullptr);
    list.setItemSelectStateByID(9, true);
    EXPECT_TRUE(events.empty());
    list.setItemSelectStateByID(7, true);
    EXPECT_EQ(Selection(list), (std::vector<bool>{true, false}));
    EXPECT_EQ(events, (std::vector<int>{EventSelectionChanged}));
    list.setItemSelectStateByID(7, true);
    EXPECT_EQ(events.size(), 1u) << "no change, no event";
}

TEST_F(ListboxTest, ForeignItemsAndIndicesOutOfRangeAreAnsweredQuietly)
{
    Listbox& list = MakeList();
    Listbox& other = MakeList("other");
    TRecordingItem* mine = Item("mine");
    TRecordingItem* foreign = Item("foreign");
    list.addItem(mine);
    other.addItem(foreign);
    // Owned here because the insertion below is refused. Had the list taken it, it would be
    // deleted twice.
    std::unique_ptr<TRecordingItem> loose(new TRecordingItem("loose", 10, 10, nullptr));
    Watch(list, EventListContentsChanged);
    Watch(list, EventSelectionChanged);

    // The largest 32-bit unsigned value stands for "not found", so it cannot be mistaken for a
    // real position.
    EXPECT_EQ(list.getItemIndex(foreign), 4294967295u);
    EXPECT_EQ(list.getItemIndex(mine), 0u);
    EXPECT_EQ(list.getListboxItemFromIndex(99), nullptr);
    EXPECT_FALSE(list.isItemSelected(99));
    EXPECT_EQ(list.getNextSelected(foreign), nullptr);
    EXPECT_EQ(list.findItemWithText(String("mine"), foreign), nullptr);
    // The cast chooses the overload that takes an index over the one that takes an item pointer.
    list.setItemSelectState(size_t(99), true);
    list.setItemSelectState(foreign, true);
    list.removeItem(foreign);
    list.ensureItemIsVisible(foreign);
    list.insertItem(loose.get(), foreign);
    EXPECT_FALSE(list.isListboxItemInList(loose.get()));
    EXPECT_EQ(list.getItemCount(), 1u);
    EXPECT_FALSE(foreign->isSelected());
    // The removal was asked of the wrong list, so the item neither left its own list nor was
    // deleted.
    EXPECT_TRUE(other.isListboxItemInList(foreign));
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(log->Messages().empty());
}

TEST_F(ListboxTest, InsertionGoesBeforeThePositionOrInTextOrderWhenSorted)
{
    Listbox& list = MakeList();
    TRecordingItem* c = Item("c");
    list.addItem(c);
    list.insertItem(Item("a"), nullptr);
    list.insertItem(Item("b"), c);
    // The texts are single characters, so joining them gives the whole order as one string.
    auto texts = [&list]
    {
        std::string out;
        for (size_t i = 0; i < list.getItemCount(); ++i)
            out += list.getListboxItemFromIndex(i)->getText().c_str();
        return out;
    };
    // A null position means the front: "c", then "ac", then "b" before `c` gives "abc".
    EXPECT_EQ(texts(), "abc");

    list.insertItem(Item("0"), nullptr);
    list.addItem(Item("b"));
    EXPECT_EQ(texts(), "0abcb");
    Watch(list, EventSortModeChanged);
    // Turning the sort on orders the rows already there, "0abcb" to "0abbc", and raises a single
    // event.
    list.setProperty("ListboxSort", "True");
    EXPECT_EQ(texts(), "0abbc");
    EXPECT_EQ(events, (std::vector<int>{EventSortModeChanged}));
    // While sorted, the given position is ignored: the new "a" goes beside the other one and not
    // in front of `c`.
    list.insertItem(Item("a"), c);
    EXPECT_EQ(texts(), "0aabbc");
}

TEST_F(ListboxTest, RemovingAndResettingDeleteOnlyAutoDeleteItems)
{
    Listbox& list = MakeList();
    TRecordingItem* kept = Item("kept");
    kept->setAutoDeleted(false);
    // Not auto-deleted, so the test owns it. The pointer frees it at the end of the test body,
    // before the list goes in TearDown, so the list must have let go of it by then, which the
    // reset below does.
    std::unique_ptr<TRecordingItem> keptOwner(kept);
    TRecordingItem* gone = Item("gone");
    list.addItem(kept);
    list.addItem(gone);
    list.addItem(Item("third"));
    EXPECT_EQ(kept->getOwnerWindow(), &list);
    Watch(list, EventListContentsChanged);

    list.removeItem(gone);
    EXPECT_EQ(deleted, 1);
    list.resetList();
    // The reset deletes "third" but only releases `kept`, which raises the count from 1 to 2.
    EXPECT_EQ(deleted, 2);
    EXPECT_EQ(kept->getOwnerWindow(), nullptr);
    // Resetting an empty list reports nothing, so the two events come from removeItem and the
    // first reset.
    list.resetList();
    EXPECT_EQ(events, (std::vector<int>(2, EventListContentsChanged)));
    EXPECT_EQ(list.getItemCount(), 0u);
}

TEST_F(ListboxTest, PointsFindTheRowInsideTheItemAreaOnly)
{
    Listbox& list = MakeList();
    for (const char* text : {"r0", "r1", "r2"})
        list.addItem(Item(text));
    // The points are relative to the window. The item area starts 5 pixels in, so row 0 covers y 5
    // up to but not including 25, and the three rows end at 65. A null `expected` means that no
    // row may be hit.
    const struct
    {
        float x, y;
        const char* expected;
    } cases[] = {
        {10, 5, "r0"}, // the area's top edge is inside
        {10, 24.9f, "r0"}, {10, 25, "r1"},
        {10, 64.9f, "r2"}, {10, 65, nullptr}, // below the last item
        {2, 10, nullptr},                     // inside the window, left of the area
        {10, 2, nullptr},                     // above the area
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
        const ListboxItem* hit = list.getItemAtPoint(Vector2(c.x, c.y));
        if (!c.expected)
            EXPECT_EQ(hit, nullptr);
        else
            EXPECT_STREQ(hit ? hit->getText().c_str() : "(none)", c.expected);
    }
    // The same lookup from screen coordinates: 30 below the list's top is 25 into the item area,
    // which is row 1.
    const Vector2 screen(LIST_X + 10, LIST_Y + 30);
    EXPECT_EQ(list.getItemAtScreenPoint(&screen), list.getListboxItemFromIndex(1));
    EXPECT_TRUE(log->Messages().empty());
    EXPECT_EQ(list.getItemAtScreenPoint(nullptr), nullptr);
    EXPECT_EQ(log->Messages(),
              (std::vector<std::string>{"error param at calling Listbox::getItemAtScreenPoint. "}));
}

TEST_F(ListboxTest, WithoutRendererOrScrollBarsTheListIsQuietOrLogged)
{
    Listbox& bare = MakeList("bare", false);
    bare.addItem(Item("a"));
    // With no renderer the area is empty, which also leaves no point that could hit an item;
    // neither answer is logged.
    EXPECT_EQ(bare.getListRenderArea(), Rect(0, 0, 0, 0));
    EXPECT_EQ(bare.getItemAtPoint(Vector2(0, 0)), nullptr);
    EXPECT_TRUE(log->Messages().empty());
    // Called by hand on a list without a look, and so without bar children. Each missing bar gets
    // its own line, and scrolling to an item then reports the missing vertical bar once more.
    bare.initialiseComponents();
    bare.ensureItemIsVisible(size_t(0));
    EXPECT_EQ(log->Messages(), (std::vector<std::string>{
                                   "Listbox::initialiseComponents(void): vertScrollbar is null. ",
                                   "Listbox::initialiseComponents(void): horzScrollbar is null. ",
                                   "Listbox::ensureItemIsVisible: vertScrollbar is null. "}));
}

TEST_F(ListboxTest, TheClassTableHasTheProgramsNames)
{
    Listbox& list = MakeList();
    const char* names[] = {"ListboxSort", "ListBoxMultiSelect", "ListForceHorzScrollbar",
                           "ListForceVertScrollbar", "ListboxItemTooltips"};
    // The properties are switched on one after the other and stay on, which is what the getters
    // after the loop read.
    for (const char* name : names)
    {
        SCOPED_TRACE(name);
        ASSERT_TRUE(list.isPropertyPresent(name));
        EXPECT_EQ(list.getProperty(name), String("False"));
        list.setProperty(name, "True");
        EXPECT_EQ(list.getProperty(name), String("True"));
    }
    EXPECT_TRUE(list.isMultiselectEnabled());
    EXPECT_TRUE(list.isItemTooltipsEnabled());
    EXPECT_TRUE(list.isVertScrollbarAlwaysShown());
    for (const char* stock : {"Sort", "MultiSelect", "ItemTooltips", "ForceVertScrollbar"})
        EXPECT_FALSE(list.isPropertyPresent(stock)) << stock;
}

TEST_F(ListboxTest, TouchesSelectLikeTheLeftButtonWithoutKeys)
{
    Listbox& list = MakeList();
    for (const char* text : {"r0", "r1", "r2", "r3"})
        list.addItem(Item(text));
    Draw();
    Watch(list, EventSelectionChanged);
    auto tap = [](int row)
    {
        // Press and lift use the same touch number and point, so the touch is a tap and not a
        // drag.
        const Vector2 p = RowPoint(row);
        System::getSingleton().injectTouchDown(1, p.d_x, p.d_y);
        System::getSingleton().injectTouchUp(1, p.d_x, p.d_y);
    };

    tap(0);
    tap(1);
    EXPECT_EQ(Selection(list), (std::vector<bool>{false, true, false, false}));
    EXPECT_EQ(events.size(), 2u);

    // Multiselect: no clearing, and a range from the last selected item.
    list.setMultiselectEnabled(true);
    // Row 1 is still the last selected item, so the tap selects 1 to 3.
    tap(3);
    EXPECT_EQ(Selection(list), (std::vector<bool>{false, true, true, true}));
    // Row 3 is now the last selected item itself; the range shrinks to that row, and nothing is
    // cleared or toggled.
    tap(3);
    EXPECT_EQ(Selection(list), (std::vector<bool>{false, true, true, true}))
        << "the range from the last selected item includes it";
}

TEST_F(ListboxTest, TheLeftButtonTogglesWithControlAndExtendsWithShift)
{
    Listbox& list = MakeList();
    for (const char* text : {"r0", "r1", "r2", "r3"})
        list.addItem(Item(text));
    list.setMultiselectEnabled(true);
    Draw();
    System& system = System::getSingleton();
    auto click = [&system](int row)
    {
        const Vector2 p = RowPoint(row);
        system.injectMousePosition(p.d_x, p.d_y);
        system.injectMouseButtonDown(LeftButton);
        system.injectMouseButtonUp(LeftButton);
    };

    click(0);
    click(2);
    // Even with multiple selection on, a plain click clears the others, which a tap does not.
    EXPECT_EQ(Selection(list), (std::vector<bool>{false, false, true, false}));
    system.injectKeyDown(Key::LeftControl);
    click(0);
    EXPECT_EQ(Selection(list), (std::vector<bool>{true, false, true, false}));
    click(2);
    // Taking row 2 out also forgets it as the start for a later range, although row 0 is still
    // selected.
    EXPECT_EQ(Selection(list), (std::vector<bool>{true, false, false, false}));
    system.injectKeyUp(Key::LeftControl);
    system.injectKeyDown(Key::LeftShift);
    // With no start to extend from, Shift acts like a plain click: row 0 is cleared and only row 3
    // is selected.
    click(3);
    EXPECT_EQ(Selection(list), (std::vector<bool>{false, false, false, true}))
        << "the last selected item was cleared by Control's toggle";
    system.injectKeyUp(Key::LeftShift);
    // A plain click sets a new start, so the same Shift click now gives rows 1 to 3.
    click(1);
    system.injectKeyDown(Key::LeftShift);
    click(3);
    EXPECT_EQ(Selection(list), (std::vector<bool>{false, true, true, true}));
    system.injectKeyUp(Key::LeftShift);
}

TEST_F(ListboxTest, RemovingTheLastSelectedItemForgetsItForShiftRanges)
{
    Listbox& list = MakeList();
    for (const char* text : {"r0", "r1", "r2"})
        list.addItem(Item(text));
    list.setMultiselectEnabled(true);
    Draw();
    System& system = System::getSingleton();
    const Vector2 p = RowPoint(2);
    system.injectMousePosition(p.d_x, p.d_y);
    system.injectMouseButtonDown(LeftButton);
    system.injectMouseButtonUp(LeftButton);
    // Deletes the item that was selected last. A pointer kept to it would be dangling when the
    // Shift click looks for the start of its range.
    list.removeItem(list.getListboxItemFromIndex(2));
    // The new row takes the place of the removed one under the pointer, which has not moved, so
    // the next press hits it.
    list.addItem(Item("r3"));
    system.injectKeyDown(Key::LeftShift);
    system.injectMouseButtonDown(LeftButton);
    system.injectMouseButtonUp(LeftButton);
    system.injectKeyUp(Key::LeftShift);
    // Only the clicked row is selected, as after a plain click, since there was no start for a
    // range.
    EXPECT_EQ(Selection(list), (std::vector<bool>{false, false, true}));
}

TEST_F(ListboxTest, ItemsBeyondTheAreaShowTheVerticalBarAndAShadedBarFades)
{
    Listbox& list = MakeList();
    Scrollbar* vert = list.getVertScrollbar();
    Scrollbar* horz = list.getHorzScrollbar();
    ASSERT_NE(vert, nullptr);
    ASSERT_NE(horz, nullptr);
    EXPECT_FALSE(vert->isVisible());
    for (int i = 0; i < 4; ++i)
        list.addItem(Item("row"));
    EXPECT_FALSE(vert->isVisible()) << "80 pixels fit the 90 of the area";
    // The fifth row makes 100 pixels against the 90 of the area, so the vertical bar appears and
    // the area's right edge moves from 195 to 175.
    list.addItem(Item("row"));
    EXPECT_TRUE(vert->isVisible());
    EXPECT_FALSE(horz->isVisible());
    EXPECT_EQ(list.getListRenderArea(), Rect(5, 5, 175, 95));
    EXPECT_EQ(vert->getDocumentSize(), 100.0f);
    EXPECT_EQ(vert->getPageSize(), 90.0f);
    // The step is a tenth of the page, 90 / 10.
    EXPECT_EQ(vert->getStepSize(), 9.0f);

    // 300 pixels exceed the 170 left beside the vertical bar, so the horizontal bar joins it and
    // the area's bottom moves from 95 up to 75.
    list.addItem(new TRecordingItem("wide", 300, 20, nullptr));
    EXPECT_TRUE(horz->isVisible());
    EXPECT_EQ(list.getListRenderArea(), Rect(5, 5, 175, 75)) << "the second naming's area";

    vert->setShadeAlphaEnabled(true);
    // Each refresh takes a tenth off the shaded bar's alpha: 1.0 to 0.9, then to 0.8.
    list.handleUpdatedItemData();
    EXPECT_FLOAT_EQ(vert->getAlpha(), 0.9f);
    list.handleUpdatedItemData();
    EXPECT_FLOAT_EQ(vert->getAlpha(), 0.8f);
}

TEST_F(ListboxTest, TheWheelScrollsTheVerticalBarByItsStep)
{
    Listbox& list = MakeList();
    for (int i = 0; i < 10; ++i)
        list.addItem(Item("row"));
    Draw();
    System& system = System::getSingleton();
    system.injectMousePosition(RowPoint(1).d_x, RowPoint(1).d_y);
    // The ten rows give a page of 90 and a step of 9. Two notches towards the user scroll down two
    // steps, so the sign is turned round: -2 becomes +18.
    system.injectMouseWheelChange(-2.0f);
    EXPECT_FLOAT_EQ(list.getVertScrollbar()->getScrollPosition(), 18.0f);
    EXPECT_EQ(list.getItemAtPoint(Vector2(10, 5)), list.getListboxItemFromIndex(0))
        << "18 pixels down, the top row is still row 0";
    // A point 2 pixels into the area, with 18 scrolled away, is at 20 in the document, the first
    // pixel of row 1.
    EXPECT_EQ(list.getItemAtPoint(Vector2(10, 7)), list.getListboxItemFromIndex(1));

    // Scrolls just far enough to bring the row's bottom edge to the area's: 200 - 90 = 110.
    list.ensureItemIsVisible(size_t(9));
    EXPECT_FLOAT_EQ(list.getVertScrollbar()->getScrollPosition(), 110.0f);
    list.ensureItemIsVisible(size_t(0));
    EXPECT_FLOAT_EQ(list.getVertScrollbar()->getScrollPosition(), 0.0f);
}

TEST_F(ListboxTest, TooltipsFollowTheItemUnderTheTouch)
{
    Listbox& list = MakeList();
    for (const char* text : {"r0", "r1"})
        list.addItem(Item(text));
    list.getListboxItemFromIndex(0)->setTooltipText("tip 0");
    list.getListboxItemFromIndex(1)->setTooltipText("tip 1");
    list.setItemTooltipsEnabled(true);
    Draw();
    System& system = System::getSingleton();
    const Vector2 start = RowPoint(0);
    system.injectTouchDown(1, start.d_x, start.d_y);
    const Vector2 second = RowPoint(1);
    // A move carries the new point first and then the one it came from.
    system.injectTouchMove(1, second.d_x, second.d_y, start.d_x, start.d_y);
    EXPECT_EQ(list.getTooltipText(), String("tip 1"));
    // Row 3 does not exist, so this point is inside the list but below its items, and the earlier
    // tip has to go.
    const Vector2 below = RowPoint(3);
    system.injectTouchMove(1, below.d_x, below.d_y, second.d_x, second.d_y);
    EXPECT_EQ(list.getTooltipText(), String(""));
    system.injectTouchUp(1, below.d_x, below.d_y);
}

// ---- The renderer --------------------------------------------------------------------------

TEST_F(ListboxTest, TheRendererDrawsVisibleRowsScrolledAndClippedInTheListsGlyphTypeAndScale)
{
    Listbox& list = MakeList();
    for (const char* text : {"r0", "r1", "r2", "r3", "r4", "r5"})
        list.addItem(Item(text, 30.0f));
    // Six rows of 30 make 180 pixels against a page of 90, so 40 is within the range of the bar.
    list.getVertScrollbar()->setScrollPosition(40.0f);
    list.setGlyphType(2);
    list.setAlpha(0.5f);
    Render(list);
    // The list's own back is the first quad; an alpha of 0.5 turns FF into 7F.
    EXPECT_EQ(QuadColours(list).front(), "7F0000E0");

    // Rows of 30 from 5 - 40: r0 above the area is skipped, r1 and r4 are cut.
    ASSERT_EQ(draws.size(), 4u);
    EXPECT_EQ(draws[0].name, "r1");
    EXPECT_EQ(draws[0].target, Rect(5, -5, 175, 25));
    EXPECT_EQ(draws[0].clipper, Rect(5, 5, 175, 25));
    EXPECT_EQ(draws[3].name, "r4");
    EXPECT_EQ(draws[3].clipper, Rect(5, 85, 175, 95));
    EXPECT_FLOAT_EQ(draws[0].alpha, 0.5f);
    EXPECT_EQ(draws[0].glyphType, 2u);
    EXPECT_FLOAT_EQ(draws[0].scale, 1.0f);

    draws.clear();
    list.setScale(0.5f);
    Render(list);
    ASSERT_FALSE(draws.empty());
    EXPECT_FLOAT_EQ(draws[0].scale, 0.5f);
}

TEST_F(ListboxTest, TheRendererLogsAMissingLook)
{
    Listbox& list = MakeList("bare", false);
    list.setWindowRenderer("Falagard/Listbox");
    list.addItem(Item("r0"));
    // Drops what the set-up logged, so the lines found below come from the rendering and the area
    // query.
    log->Clear();
    Render(list);
    EXPECT_TRUE(draws.empty());
    EXPECT_EQ(list.getListRenderArea(), Rect(0, 0, 0, 0));
    EXPECT_TRUE(Logged("FalagardListbox::cacheListboxBaseImagery: wlf is null. "));
    EXPECT_TRUE(Logged("FalagardListbox::getListRenderArea: wlf is null. "));
}

TEST_F(ListboxTest, TheSystemMakesListsByType)
{
    for (const char* type : {"CEGUI/Listbox", "CEGUI/ComboDropList", "CEGUI/Combobox"})
    {
        SCOPED_TRACE(type);
        Window* made = WindowManager::getSingleton().createWindow(type, "made");
        ASSERT_NE(made, nullptr);
        // Cuts the six characters "CEGUI/" off, since the class name is known without the prefix.
        EXPECT_TRUE(made->testClassName(std::string(type).substr(6).c_str()));
        // Frees the name "made" for the next type in the loop.
        WindowManager::getSingleton().destroyWindow(made);
    }
}

// ---- Text items ----------------------------------------------------------------------------

class ListboxTextItemTest : public ListboxTest
{
protected:
    // The code page outlives a single test, so it is put back here even when an assertion ended
    // the test early.
    void TearDown() override
    {
        setCodePageName(previousCodePage);
        ListboxTest::TearDown();
    }
    // Initialised when the fixture is built, before SetUp and the test body, so it holds the code
    // page from before the test.
    String previousCodePage = getCodePageName();
};

TEST_F(ListboxTextItemTest, AnsiTextIsConvertedFromTheCodePage)
{
    System::getSingleton().setCodePage(String("GBK"));
    // The code page is set first because the constructor converts at once. In GBK these two bytes
    // are one character, U+4E2D, and reading the text back gives the same bytes.
    ListboxTextItem item("\xD6\xD0", 3);
    ASSERT_EQ(item.getText().length(), 1u);
    EXPECT_EQ(item.getText()[0], 0x4E2Du);
    EXPECT_STREQ(item.getAnsiText(), "\xD6\xD0");
    EXPECT_EQ(item.getID(), 3u);
    EXPECT_TRUE(item.isAutoDeleted());
    EXPECT_FALSE(item.isDisabled());

    // A null text is ignored and leaves the old one in place, whereas text that cannot be
    // converted empties it.
    item.setAnsiText(nullptr);
    EXPECT_EQ(item.getText()[0], 0x4E2Du);
    item.setAnsiText("\x81");
    EXPECT_TRUE(item.getText().empty()) << "a lead byte alone does not convert";
    ListboxTextItem none(nullptr);
    EXPECT_STREQ(none.getAnsiText(), "");
}

TEST_F(ListboxTextItemTest, NewItemsStartWhiteAtFontSizeTen)
{
    std::unique_ptr<ListboxTextItem> item(createListboxTextItem("x", 4, &deleted, true, false));
    EXPECT_EQ(item->getID(), 4u);
    EXPECT_EQ(item->getUserData(), &deleted);
    EXPECT_TRUE(item->isDisabled());
    EXPECT_FALSE(item->isAutoDeleted());
    EXPECT_EQ(item->getFontSize(), 10);
    // The four corners combined with "and" give FFFFFFFF only if each of them is opaque white.
    for (const ColourRect& cols : {item->getSelectionColours(), item->getTextColours()})
        EXPECT_EQ(argb_t(cols.d_top_left) & argb_t(cols.d_top_right) & argb_t(cols.d_bottom_left) &
                      argb_t(cols.d_bottom_right),
                  0xFFFFFFFFu);
    EXPECT_EQ(item->getSelectionBrushImage(), nullptr);
    EXPECT_EQ(item->getFont(), sans) << "the System's default without an owner";
    // The font is looked up on each call: the System's default without an owner, then the owner's,
    // and the item's own before both.
    Listbox& list = MakeList();
    list.setFont(mono);
    list.addItem(item.get());
    EXPECT_EQ(item->getFont(), mono);
    item->setFont(String("Sans"));
    EXPECT_EQ(item->getFont(), sans);
    // The item is not auto-deleted and dies with `item` at the end of the body, while the list
    // lives until TearDown, so it has to leave the list first.
    list.removeItem(item.get());
}

TEST_F(ListboxTextItemTest, ColourStringsSetAllCornersOrTheNamedOnes)
{
    ListboxTextItem item("x");
    const struct
    {
        const char* text;
        argb_t tl, tr, bl, br;
    } cases[] = {
        {"FF00FF00", 0xFF00FF00, 0xFF00FF00, 0xFF00FF00, 0xFF00FF00},
        {"tl:FFFF0000", 0xFFFF0000, 0xFF000000, 0xFF000000, 0xFF000000},
        {"tl:11111111 tr:22222222 bl:33333333 br:44444444", 0x11111111, 0x22222222, 0x33333333,
         0x44444444},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        // Measuring parses the text and makes the parsed string valid, so the check after the
        // setter proves that the setter discarded it.
        item.getPixelSize();
        ASSERT_TRUE(item.isRenderedStringValid());
        item.setTextColoursByString(String(c.text));
        EXPECT_FALSE(item.isRenderedStringValid());
        const ColourRect& cols = item.getTextColours();
        EXPECT_EQ(argb_t(cols.d_top_left), c.tl);
        EXPECT_EQ(argb_t(cols.d_top_right), c.tr);
        EXPECT_EQ(argb_t(cols.d_bottom_left), c.bl);
        EXPECT_EQ(argb_t(cols.d_bottom_right), c.br);
    }
}

TEST_F(ListboxTextItemTest, EachLineCountsTwoPixelsMoreAndNoFontMeansNoSize)
{
    ListboxTextItem item("[image-size='w:30 h:20'][image='set:Icons image:Gold']\n"
                         "[image='set:Icons image:Gold']");
    const Size size = item.getPixelSize();
    EXPECT_FLOAT_EQ(size.d_width, 30.0f);
    // Two lines, each with an image 20 high and 2 pixels of spacing: 2 x 22 = 44.
    EXPECT_FLOAT_EQ(size.d_height, 44.0f);

    System::getSingleton().setDefaultFont(nullptr);
    ListboxTextItem fontless("text");
    EXPECT_EQ(fontless.getPixelSize(), Size(0, 0));
    std::vector<TDrawCall> none;
    fontless.draw(buffer, Rect(0, 0, 100, 20), 1.0f, nullptr, 0, 1.0f);
    EXPECT_TRUE(buffer.Quads().empty());
    // The default font belongs to the System and not to this test, so it is put back for whatever
    // still runs.
    System::getSingleton().setDefaultFont(sans);
}

TEST_F(ListboxTextItemTest, TheBrushKeepsItsSizeAndTheTextSitsHalfTheSpacingLower)
{
    Imageset& brushes = ImagesetManager::getSingleton().create("Brushes", *iconTexture);
    brushes.defineImage("Brush", Rect(20, 0, 30, 6), Point(0, 0));
    ListboxTextItem item("Ag");
    item.setSelectionBrushImage(String("Brushes"), String("Brush"));
    ASSERT_NE(item.getSelectionBrushImage(), nullptr);
    item.setSelectionColours(colour(0xFF102030));
    item.setSelected(true);
    // Ends at y 10, above the brush's lower edge at 13, so clipping of the brush would show in its
    // rectangle.
    const Rect clip(0, 0, 100, 10);
    item.draw(buffer, Rect(0, 0, 100, 20), 0.5f, &clip, 0, 1.0f);

    ASSERT_FALSE(buffer.Quads().empty());
    const FakeGeometryBuffer::Quad brush = buffer.Quads().front();
    // The 10 x 6 image sits 5 pixels left of the row's centre: 50 - 5 - 5 = 40 across, and 10 - 3
    // = 7 down. Being the first quad, it lies under the text.
    EXPECT_EQ(brush.rect, Rect(40, 7, 50, 13)) << "unstretched and not clipped";
    EXPECT_EQ(argb_t(brush.colours[0]), 0x7F102030u);

    // The text: the parsed string drawn at half of (spacing - height) below the top, in white
    // faded by the alpha, with the clipper.
    const float offset =
        (sans->getLineSpacing(10, 0, 1.0f) - sans->getFontHeight(10, 0, 1.0f)) / 2.0f;
    FakeGeometryBuffer expected{"expected", nullptr};
    ColourRect white(colour(0xFFFFFFFF));
    white.modulateAlpha(0.5f);
    parser.parse(String("Ag"), sans, 10, 0, &item.getTextColours())
        .draw(0, expected, Vector2(0, offset), &white, &clip, 0.0f, 0, 1.0f);
    FakeGeometryBuffer drawn{"drawn", nullptr};
    // Without the selection no brush is drawn, so the buffer holds the text alone and can be
    // compared whole with the expected one.
    item.setSelected(false);
    item.draw(drawn, Rect(0, 0, 100, 20), 0.5f, &clip, 0, 1.0f);
    EXPECT_EQ(Dump(drawn), Dump(expected));
    // Guards against the comparison passing because both buffers are empty.
    EXPECT_FALSE(Dump(drawn).empty());
}

TEST_F(ListboxTextItemTest, TheTextIsParsedAgainOnlyAfterAChange)
{
    // Each parse logs the tag it cannot read once.
    ListboxTextItem item("[nosuchtag='1']x");
    // The unreadable tag makes the number of log lines equal the number of parses, so the cached
    // string can be watched from outside.
    auto parses = [this] { return log->Messages().size(); };
    item.draw(buffer, Rect(0, 0, 100, 20), 1.0f, nullptr, 0, 1.0f);
    EXPECT_EQ(parses(), 1u);
    item.draw(buffer, Rect(0, 0, 100, 20), 1.0f, nullptr, 0, 1.0f);
    // Measuring uses the same parsed string as drawing and adds no parse.
    item.getPixelSize();
    EXPECT_EQ(parses(), 1u);
    // The glyph type is part of what the parsed string was made for, so going from 0 to 1 needs a
    // new parse and staying at 1 does not.
    item.draw(buffer, Rect(0, 0, 100, 20), 1.0f, nullptr, 1, 1.0f);
    EXPECT_EQ(parses(), 2u);
    item.draw(buffer, Rect(0, 0, 100, 20), 1.0f, nullptr, 1, 1.0f);
    EXPECT_EQ(parses(), 2u);
    item.setTextColoursByString(String("FF00FF00"));
    item.draw(buffer, Rect(0, 0, 100, 20), 1.0f, nullptr, 1, 1.0f);
    EXPECT_EQ(parses(), 3u);
    // Two changes before one drawing cost one parse, since the setters only mark the string as out
    // of date. The new text keeps the unreadable tag, so that this parse is counted as well.
    item.setFont(mono);
    item.setAnsiText("[nosuchtag='1']y");
    item.draw(buffer, Rect(0, 0, 100, 20), 1.0f, nullptr, 1, 1.0f);
    EXPECT_EQ(parses(), 4u);
}
} // namespace
