/*
 * Tests a combo box as the coordinator of an edit box, a drop list and a push button, which its
 * look creates as children. The fixture builds that look with fixed pixel areas, so tests can
 * click on the button or on a list row by calculated screen points. Text and selection are
 * followed in both directions, and the order of the recorded events is checked as well as their
 * number. A combo box made without a look has no parts and serves for the null cases.
 */
#include "ui/third/cegui/widgets/Combobox.h"
#include "tests/ui/third/cegui/widgets/TListboxFixture.h"
#include "ui/third/cegui/event/EventIds.h"
#include "ui/third/cegui/event/InputEvent.h"
#include "ui/third/cegui/widgets/ComboDropList.h"
#include "ui/third/cegui/widgets/Editbox.h"
#include "ui/third/cegui/widgets/PushButton.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The combo box and its drop list: parts found by suffix, the messages of a combo box without
// them, choosing from the list by mouse, the text following the selection, the button opening
// the list, the class table.
namespace
{
using namespace CEGUI;

class ComboboxTest : public TListboxFixture
{
protected:
    // Screen position of the combo box, from which the tests derive the points they click.
    static constexpr float COMBO_X = 100.0f;
    static constexpr float COMBO_Y = 300.0f;

    // "T/Combobox": the edit box along the top, 20 high, less the 20 x 20 button at the right;
    // the drop list (the list look) under them, 200 x 100.
    std::string ExtraLooks() const override
    {
        // Writes an area in absolute pixels, relative to the combo box, so that the click points
        // stay simple sums.
        auto box = [](float left, float top, float width, float height)
        {
            return "<Area>" + Edge("LeftEdge", Abs(left)) + Edge("TopEdge", Abs(top)) +
                   Edge("Width", Abs(width)) + Edge("Height", Abs(height)) + "</Area>";
        };
        // Each suffix is appended to the combo box's name, so "combo" gets a list called
        // "combo__auto_droplist__". The combo box finds its parts by these names, and changing a
        // suffix here would leave a part null.
        return "<WidgetLook name=\"T/Combobox\">"
               "<Child type=\"CEGUI/Editbox\" nameSuffix=\"__auto_editbox__\">" +
               box(0, 0, 180, 20) +
               "</Child><Child type=\"CEGUI/ComboDropList\" nameSuffix=\"__auto_droplist__\" "
               "renderer=\"Falagard/Listbox\" look=\"T/Listbox\">" +
               box(0, 20, 200, 100) +
               "</Child><Child type=\"CEGUI/PushButton\" nameSuffix=\"__auto_button__\">" +
               box(180, 0, 20, 20) +
               "</Child><StateImagery name=\"Enabled\" /><StateImagery name=\"Disabled\" />"
               "</WidgetLook>";
    }

    // With `skinned` false the combo box gets no look and therefore none of its three parts. The
    // window name is fixed, so a test calls this once.
    Combobox& MakeCombo(bool skinned = true)
    {
        Window* made = WindowManager::getSingleton().createWindow("CEGUI/Combobox", "combo");
        // A cast to a reference throws if the factory made another class, so the test fails here
        // and not on a later null pointer.
        auto& combo = dynamic_cast<Combobox&>(*made);
        sheet->addChildWindow(&combo);
        combo.setArea(UDim(0, COMBO_X), UDim(0, COMBO_Y), UDim(0, 200), UDim(0, 120));
        if (skinned)
        {
            combo.setWindowRenderer("Falagard/Default");
            combo.setLookNFeel("T/Combobox");
        }
        return combo;
    }

    /// Items "a", "b", "c" in the combo box's list.
    static void Fill(Combobox& combo)
    {
        for (const char* text : {"a", "b", "c"})
            combo.addItem(createListboxTextItem(text));
    }

    /// The screen point in the middle of the list's row `row`.
    static Vector2 ListRow(const Combobox& combo, int row)
    {
        // Takes the height of the first item for every row, so the list needs at least one item
        // and rows of equal height. Row 1 is at y 300 + 20 + inset + 1.5 heights: past the combo
        // box's top, the edit box and the first row, then half a row down.
        const float height = combo.getListboxItemFromIndex(0)->getPixelSize().d_height;
        return Vector2(COMBO_X + 50.0f, COMBO_Y + 20.0f + AREA_INSET + height * (row + 0.5f));
    }
};

TEST_F(ComboboxTest, WithoutItsPartsEachOperationLogsItsOwnLineAndNothingElse)
{
    Combobox& combo = MakeCombo(false);
    Watch(combo, EventDropListDisplayed);
    // Lives on the stack and is only passed to a combo box that has no list to keep it.
    ListboxTextItem item("x");

    combo.initialiseComponents();
    combo.showDropList();
    combo.setItemSelectState(&item, true);
    // The cast picks the index overload. A plain 0 would also convert to a null item pointer and
    // make the call ambiguous.
    combo.setItemSelectState(size_t(0), true);
    EXPECT_EQ(
        log->Messages(),
        (std::vector<std::string>{
            "Combobox::initialiseComponents(void): editbox is null. ",
            "Combobox::initialiseComponents(void): droplist is null. ",
            "Combobox::initialiseComponents(void): button is null. ",
            "Combobox::showDropList(void): droplist is null. ",
            "Combobox::setItemSelectState(ListboxItem* item, bool state): droplist is null. ",
            "Combobox::setItemSelectState(size_t item_index, bool state): droplist is null. "}));
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(item.isSelected());
    EXPECT_EQ(combo.getItemCount(), 0u);
    // Without a list the index reads as the largest 32-bit value, which is no position at all,
    // while the item count reads 0.
    EXPECT_EQ(combo.getItemIndex(&item), 4294967295u);
    EXPECT_EQ(combo.getProperty("ComboReadOnly"), String("False"));

    // Starts a fresh record, so the next comparison holds just the drop list's own two lines.
    log->Clear();
    Window* list = WindowManager::getSingleton().createWindow("CEGUI/ComboDropList", "bare");
    list->initialiseComponents();
    EXPECT_EQ(log->Messages(),
              (std::vector<std::string>{
                  "ComboDropList::initialiseComponents(void): vertScrollbar is null. ",
                  "ComboDropList::initialiseComponents(void): horzScrollbar is null. "}));
    // This list was never added to the sheet, so the test destroys it itself.
    WindowManager::getSingleton().destroyWindow(list);
}

TEST_F(ComboboxTest, ThePartsAreTheLooksChildrenBySuffix)
{
    Combobox& combo = MakeCombo();
    ASSERT_NE(combo.getEditbox(), nullptr);
    ASSERT_NE(combo.getDropList(), nullptr);
    ASSERT_NE(combo.getPushButton(), nullptr);
    EXPECT_EQ(combo.getDropList()->getName(), String("combo__auto_droplist__"));
    EXPECT_FALSE(combo.isDropDownListVisible());
    EXPECT_TRUE(log->Messages().empty());
    // The qualified call gives the plain window's estimate for the same object, leaving 8 bytes as
    // the combo box's own share.
    EXPECT_EQ(combo.GetUsedBytes(), combo.Window::GetUsedBytes() + 8);
}

TEST_F(ComboboxTest, ChoosingFromTheListFillsTheEditBoxThenAccepts)
{
    Combobox& combo = MakeCombo();
    Fill(combo);
    // The four events go into one list in the order they fire, so the comparison below tests their
    // sequence too.
    for (int id : {EventDropListDisplayed, EventListSelectionChanged, EventListSelectionAccepted,
                   EventDropListRemoved})
        Watch(combo, id);

    combo.showDropList();
    EXPECT_TRUE(combo.isDropDownListVisible());
    Draw();
    System& system = System::getSingleton();
    const Vector2 row = ListRow(combo, 1);
    // The button calls carry no coordinates, so the position has to be set before the press.
    system.injectMousePosition(row.d_x, row.d_y);
    system.injectMouseButtonDown(LeftButton);
    system.injectMouseButtonUp(LeftButton);

    // Activating the edit box takes the capture from the list, which hides it before the
    // acceptance is announced.
    EXPECT_EQ(events, (std::vector<int>{EventDropListDisplayed, EventListSelectionChanged,
                                        EventDropListRemoved, EventListSelectionAccepted}));
    EXPECT_EQ(combo.getEditbox()->getText(), String("b"));
    EXPECT_EQ(combo.getText(), String("b"));
    // The edit box, the combo box's text and the selected item must all agree on row 1, "b", once
    // the choice is made.
    EXPECT_EQ(combo.getSelectedItem(), combo.getListboxItemFromIndex(1));
    EXPECT_FALSE(combo.isDropDownListVisible());
}

TEST_F(ComboboxTest, TheTextFollowsTheSelection)
{
    Combobox& combo = MakeCombo();
    Fill(combo);
    combo.setItemSelectState(size_t(2), true);
    EXPECT_EQ(combo.getText(), String("c"));
    EXPECT_EQ(combo.getEditbox()->getText(), String("c"));
    combo.setItemSelectState(combo.getListboxItemFromIndex(0), true);
    EXPECT_EQ(combo.getText(), String("a"));
    // Selecting item 0 cleared item 2, so the list keeps a single selection and the text follows
    // the newest.
    EXPECT_FALSE(combo.isItemSelected(2));
    combo.setItemSelectState(combo.getListboxItemFromIndex(0), false);
    // Deselecting the last selected item empties the text and does not leave the old "a" behind.
    EXPECT_EQ(combo.getText(), String(""));
    // An item that belongs to no list and index 9 in a list of three are both ignored: the text
    // stays empty and nothing is logged.
    ListboxTextItem foreign("f");
    combo.setItemSelectState(&foreign, true);
    combo.setItemSelectState(size_t(9), true);
    EXPECT_EQ(combo.getText(), String(""));
    EXPECT_TRUE(log->Messages().empty());

    // Setting the text selects the item showing it.
    combo.setText("b");
    EXPECT_EQ(combo.getEditbox()->getText(), String("b"));
    EXPECT_EQ(combo.getSelectedItem(), combo.getListboxItemFromIndex(1));
}

TEST_F(ComboboxTest, TheButtonOpensTheListOnTheItemShowingTheText)
{
    Combobox& combo = MakeCombo();
    Fill(combo);
    // The text goes straight into the edit box and not through the combo box, whose own setter
    // would already select the matching item.
    combo.getEditbox()->setText("c");
    Watch(combo, EventDropListDisplayed);
    Draw();
    System& system = System::getSingleton();
    // This is (290, 310), the middle of the button, which covers x 280 to 300 and y 300 to 320.
    system.injectMousePosition(COMBO_X + 190.0f, COMBO_Y + 10.0f);
    system.injectMouseButtonDown(LeftButton);
    // The press alone opens the list and selects "c". The checks come before the release to show
    // that no full click is needed.
    EXPECT_EQ(events, (std::vector<int>{EventDropListDisplayed}));
    EXPECT_TRUE(combo.isDropDownListVisible());
    EXPECT_EQ(combo.getSelectedItem(), combo.getListboxItemFromIndex(2));
    system.injectMouseButtonUp(LeftButton);
}

// Each property of the combo box reads and writes a setting of one of its parts. The loop checks
// the starting value against the declared default, then leaves every setting changed for the
// checks on the parts that follow.
TEST_F(ComboboxTest, TheClassTableMirrorsThePartsSettings)
{
    Combobox& combo = MakeCombo();
    const struct
    {
        const char* name;
        const char* initial;
        const char* set;
    } rows[] = {
        {"SortList", "False", "True"},
        {"ComForceHorzScrollbar", "False", "True"},
        {"ComForceVertScrollbar", "False", "True"},
        {"ComboReadOnly", "False", "True"},
        {"MaxEditTextLength", "1073741824", "5"},
        {"SingleClickMode", "False", "True"},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(combo.getProperty(row.name), String(row.initial));
        EXPECT_EQ(combo.getPropertyDefault(row.name), String(row.initial));
        combo.setProperty(row.name, row.set);
        EXPECT_EQ(combo.getProperty(row.name), String(row.set));
    }
    // Asks the parts directly, since reading back through the combo box would not show that the
    // value had reached them. "SingleClickMode" arrives as the list's auto-arm setting.
    EXPECT_TRUE(combo.getDropList()->isSortEnabled());
    EXPECT_TRUE(combo.getDropList()->isHorzScrollbarAlwaysShown());
    EXPECT_TRUE(combo.getEditbox()->isReadOnly());
    EXPECT_TRUE(combo.getDropList()->isAutoArmEnabled());
    EXPECT_EQ(combo.getEditbox()->getMaxTextLength(), 5u);

    // Undoes the read-only setting left by the loop. The length limit of 5 stays in force, and
    // "hello" just fits it.
    combo.setProperty("ComboReadOnly", "False");
    combo.setText("hello");
    combo.setProperty("CaratIndex", "3");
    // The length keeps the start (the caret without a selection), the start keeps the length.
    combo.setProperty("EditSelectionLength", "2");
    combo.setProperty("EditSelectionStart", "1");
    // With the caret at 3, a length of 2 selects 3 to 5. Moving the start to 1 keeps that length,
    // so the selection becomes 1 to 3. Setting the two in the other order would go through
    // different ranges.
    EXPECT_EQ(combo.getEditbox()->getSelectionStartIndex(), 1u);
    EXPECT_EQ(combo.getEditbox()->getSelectionEndIndex(), 3u);
    EXPECT_EQ(combo.getProperty("CaratIndex"), String("3"));
    for (const char* name : {"ValidationString", "EditSelectionStart", "EditSelectionLength"})
        EXPECT_TRUE(combo.isPropertyPresent(name)) << name;
    // The parts' settings appear under the combo box's own names, so "ComboReadOnly" exists here
    // and "ReadOnly" does not.
    for (const char* stock : {"ReadOnly", "ForceVertScrollbar", "ForceHorzScrollbar"})
        EXPECT_FALSE(combo.isPropertyPresent(stock)) << stock;
}
} // namespace
