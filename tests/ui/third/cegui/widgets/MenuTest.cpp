/*
 * Drives a small live menu through injected touch and mouse input and checks where its windows
 * land, which events fire and what gets drawn. The fixture builds a bar with two items, hangs a
 * popup with two more items under the first, and starts watching events only at the end, so that
 * building the menu records nothing. Input tests then tap the centre of an item and compare the
 * shared events list, order included, with the expected one. A test with several phases clears
 * that list between them.
 */
#include "tests/ui/third/cegui/widgets/TListboxFixture.h"
#include "ui/third/cegui/base/PropertyHelper.h"
#include "ui/third/cegui/event/EventIds.h"
#include "ui/third/cegui/event/InputEvent.h"
#include "ui/third/cegui/falagard/FalagardItemEntry.h"
#include "ui/third/cegui/falagard/FalagardMenuItem.h"
#include "ui/third/cegui/falagard/FalagardMenubar.h"
#include "ui/third/cegui/falagard/FalagardPopupMenu.h"
#include "ui/third/cegui/widgets/MenuItem.h"
#include "ui/third/cegui/widgets/Menubar.h"
#include "ui/third/cegui/widgets/PopupMenu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Menus: the bar's and the popup's layouts (unrounded), popups opened by a touch down and
// closed by a click, clicks decided by the mouse cursor's position, fades, several popups, the
// class tables, and the renderers (the bar's state and area; the popup's and the item's drawing
// emptied).
namespace
{
using namespace CEGUI;

// Holds one menu tree: the sheet carries bar, bar carries file and edit, file carries popup, and
// popup carries open and quit. The class deletes none of these windows; its pointers only refer to
// what the window manager created.
class MenuTest : public TListboxFixture
{
protected:
    // Gives each state of each look its own colour, so a colour found in a render buffer names the
    // look and state that drew it, such as FF00E004 for the enabled bar. Keep the colours distinct
    // when adding a state.
    std::string ExtraLooks() const override
    {
        // A fixed 60 x 20 content area keeps item sizes independent of font and text; the expected
        // coordinates in the tests are built on it.
        const std::string content = "<Area>" + Edge("LeftEdge", Abs(0)) + Edge("TopEdge", Abs(0)) +
                                    Edge("Width", Abs(60)) + Edge("Height", Abs(20)) + "</Area>";
        return "<WidgetLook name=\"T/ItemEntry\">" + NamedArea("ContentSize", content) +
               Drawn("Enabled", "FF00E000") + Drawn("Disabled", "FF00D000") +
               "</WidgetLook>"
               "<WidgetLook name=\"T/MenuItem\">" +
               NamedArea("ContentSize", content) + Drawn("EnabledNormal", "FF00E002") +
               Drawn("Enabled", "FF00E003") + Drawn("Disabled", "FF00D002") +
               "</WidgetLook>"
               "<WidgetLook name=\"T/Menubar\">" +
               NamedArea("ItemRenderArea", Inset(5.5f, 2, 5, 2)) + Drawn("Enabled", "FF00E004") +
               Drawn("Disabled", "FF00D004") +
               "</WidgetLook>"
               "<WidgetLook name=\"T/PopupMenu\">" +
               NamedArea("ItemRenderArea", Inset(3, 4, 3, 4)) + Drawn("Enabled", "FF00E005") +
               Drawn("Disabled", "FF00D005") + "</WidgetLook>";
    }

    void SetUp() override
    {
        TListboxFixture::SetUp();
        WindowManager& windows = WindowManager::getSingleton();
        bar = static_cast<Menubar*>(windows.createWindow(Menubar::WidgetTypeName, "bar"));
        sheet->addChildWindow(bar);
        // The height of 24 less the look's 2 above and 2 below leaves 20, exactly one item high,
        // so centred items start at y 52.
        bar->setArea(UDim(0, 100), UDim(0, 50), UDim(0, 400), UDim(0, 24));
        bar->setWindowRenderer(FalagardMenubar::TypeName);
        bar->setLookNFeel("T/Menubar");
        file = &Item("file", bar);
        edit = &Item("edit", bar);
        popup = static_cast<PopupMenu*>(windows.createWindow(PopupMenu::WidgetTypeName, "popup"));
        popup->setWindowRenderer(FalagardPopupMenu::TypeName);
        popup->setLookNFeel("T/PopupMenu");
        // Being added as a child is what makes a popup the item's own; editPopup in a later test
        // is attached the same way.
        file->addChildWindow(popup);
        open = &Item("open", popup);
        quit = &Item("quit", popup);
        // Popup events are watched on the bar, so those of any item's popup are recorded. Clicks
        // are watched on open and file only: a click on edit or quit would leave no trace in
        // events.
        Watch(*bar, EventPopupOpened);
        Watch(*bar, EventPopupClosed);
        Watch(*open, EventClicked);
        Watch(*file, EventClicked);
    }

    /// A menu item sized by the entry renderer (60 x 20) in `menu`.
    MenuItem& Item(const char* name, Window* menu)
    {
        auto& item = static_cast<MenuItem&>(
            *WindowManager::getSingleton().createWindow(MenuItem::WidgetTypeName, name));
        item.setWindowRenderer(FalagardItemEntry::TypeName);
        item.setLookNFeel("T/ItemEntry");
        menu->addChildWindow(&item);
        return item;
    }

    // Works from the rectangle at the time of the call, so ask for the centre of a popup's item
    // after the popup has opened and taken its place.
    static Vector2 Centre(const Window& window)
    {
        const Rect r = window.getUnclippedOuterRect();
        return Vector2((r.d_left + r.d_right) / 2, (r.d_top + r.d_bottom) / 2);
    }
    // Presses and releases touch 1 at one point. It leaves the mouse cursor where it was, which
    // the click tests depend on.
    static void Tap(const Vector2& p)
    {
        Draw();
        System::getSingleton().injectTouchDown(1, p.d_x, p.d_y);
        System::getSingleton().injectTouchUp(1, p.d_x, p.d_y);
    }
    // The position stays in force until the next call, and the mouse button events, which carry no
    // position, use it too.
    static void Cursor(const Vector2& p)
    {
        System::getSingleton().injectMousePosition(p.d_x, p.d_y);
    }

    Menubar* bar = nullptr;
    PopupMenu* popup = nullptr;
    MenuItem* file = nullptr;
    MenuItem* edit = nullptr;
    MenuItem* open = nullptr;
    MenuItem* quit = nullptr;
};

TEST_F(MenuTest, TheBarLaysItemsSideBySideAndThePopupTopToBottomUnrounded)
{
    // Bar origin (100, 50) plus the look's inset (5.5, 2) gives (105.5, 52). The half pixel must
    // survive, which is why the inset is not a whole number.
    EXPECT_EQ(file->getUnclippedOuterRect(), Rect(105.5f, 52.0f, 165.5f, 72.0f));
    EXPECT_EQ(edit->getUnclippedOuterRect().d_left, 105.5f + 60.0f + 10.0f);
    EXPECT_EQ(edit->getVerticalAlignment(), VA_CENTRE);

    // The popup sizes itself to its items: 60 wide, two 20-pixel rows 2 apart, in its frame.
    EXPECT_EQ(popup->getPixelSize(), Size(60.0f + 6.0f, 42.0f + 8.0f));
    // The second row starts after the top inset of 4, a 20-pixel row and the gap of 2: 4 + 20 + 2
    // = 26.
    EXPECT_EQ(quit->getArea().d_min.d_y.d_offset, 4.0f + 22.0f);
    EXPECT_EQ(open->getPixelSize().d_width, 60.0f) << "as wide as the item area";
    EXPECT_FALSE(popup->isVisible());
    // The popup hangs below an item only 20 pixels high, so clipping it to its parent would hide
    // it.
    EXPECT_FALSE(popup->isClippedByParent());
}

TEST_F(MenuTest, ATouchDownOpensThePopupAndAClickNeedsTheMouseCursorOnTheItem)
{
    // Parks the cursor far from the bar, which spans x 100 to 500 and y 50 to 74, so that only the
    // touch can be what opens the popup.
    Cursor(Vector2(900, 700));
    Tap(Centre(*file));
    EXPECT_TRUE(popup->isVisible());
    EXPECT_TRUE(file->isOpened());
    EXPECT_EQ(bar->getPopupMenuItem(), file);
    EXPECT_EQ(popup->getArea().d_min.d_y.d_offset, 20.0f) << "below the bar's item";
    EXPECT_EQ(events, (std::vector<int>{EventPopupOpened})) << "no click: the popup opened";

    // The touch is on the item but the mouse cursor is not: no click, the menu stays.
    events.clear();
    Tap(Centre(*open));
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(popup->isVisible());

    Cursor(Centre(*open));
    Tap(Centre(*open));
    // The order matters: the menu closes first and the click is reported after it.
    EXPECT_EQ(events, (std::vector<int>{EventPopupClosed, EventClicked}));
    EXPECT_FALSE(popup->isVisible());
    EXPECT_FALSE(file->isOpened());
    EXPECT_EQ(bar->getPopupMenuItem(), nullptr);
}

TEST_F(MenuTest, ASecondPressOnTheItemClosesItsPopupWithoutAClick)
{
    // With the cursor on the item a click would be possible, so its absence from the events below
    // comes from the popup handling and not from the cursor's place.
    Cursor(Centre(*file));
    Tap(Centre(*file));
    Tap(Centre(*file));
    EXPECT_FALSE(popup->isVisible());
    EXPECT_EQ(events, (std::vector<int>{EventPopupOpened, EventPopupClosed}));

    // The mouse opens it too; released over the item, the press is also a click.
    events.clear();
    System& system = System::getSingleton();
    // Lands on file because Cursor left the mouse there at the start of the test.
    system.injectMouseButtonDown(LeftButton);
    system.injectMouseButtonUp(LeftButton);
    EXPECT_TRUE(popup->isVisible());
    EXPECT_EQ(events, (std::vector<int>{EventPopupOpened, EventClicked}));
}

TEST_F(MenuTest, TappingASiblingWhileAPopupIsOpenEndsTheMenuAndTheNextTapOpensItsPopup)
{
    // Needs no renderer, look or items, since only its visibility and its events are checked.
    auto& editPopup = static_cast<PopupMenu&>(
        *WindowManager::getSingleton().createWindow(PopupMenu::WidgetTypeName, "editPopup"));
    edit->addChildWindow(&editPopup);
    Tap(Centre(*file));
    ASSERT_TRUE(popup->isVisible());
    // The press hovers the sibling first, which switches popups as the mouse's hover would;
    // then the press itself closes the popup it finds open.
    events.clear();
    Tap(Centre(*edit));
    EXPECT_FALSE(popup->isVisible());
    EXPECT_FALSE(editPopup.isVisible());
    // The first close is file's popup and the opening is editPopup, both caused by the hover; the
    // last close is editPopup again, caused by the press.
    EXPECT_EQ(events, (std::vector<int>{EventPopupClosed, EventPopupOpened, EventPopupClosed}));
    Tap(Centre(*edit));
    EXPECT_TRUE(editPopup.isVisible());
    EXPECT_EQ(bar->getPopupMenuItem(), edit);
}

// Without the one-popup rule the bar no longer has to close anything, so the second tap shows that
// the item toggles its popup by itself.
TEST_F(MenuTest, WithSeveralPopupsAllowedAnItemStillClosesItsOwn)
{
    bar->setProperty("AllowMultiplePopups", "True");
    Tap(Centre(*file));
    EXPECT_TRUE(popup->isVisible());
    Tap(Centre(*file));
    EXPECT_FALSE(popup->isVisible());
    EXPECT_FALSE(file->isOpened());
}

TEST_F(MenuTest, PopupsFadeInAndOutAndKeepTheirAlpha)
{
    popup->setAlpha(0.8f);
    popup->setProperty("FadeInTime", "1");
    popup->setProperty("FadeOutTime", "0.5");
    EXPECT_EQ(popup->getFadeInTime(), 1.0f);
    // In CEGUI the argument is the notify flag: false works on the popup directly instead of
    // passing the request to its parent menu item.
    popup->openPopupMenu(false);
    EXPECT_TRUE(popup->isVisible());
    EXPECT_EQ(popup->getAlpha(), 0.0f);
    // Half of the one-second fade in gives half of the real alpha: 0.5 / 1 * 0.8 = 0.4.
    popup->update(0.5f);
    EXPECT_FLOAT_EQ(popup->getAlpha(), 0.4f);
    // Turned around half way in: the fade out starts from the alpha reached.
    popup->closePopupMenu(false);
    // A step of zero time shows the starting point of the fade out; a jump back to 0.8 would be
    // seen here.
    popup->update(0.0f);
    EXPECT_FLOAT_EQ(popup->getAlpha(), 0.4f);
    // From 0.4, half of the full alpha, only half of the 0.5 seconds is left, so 0.25 finishes the
    // fade. Started from 0.8, the popup would still be visible.
    popup->update(0.25f);
    EXPECT_FALSE(popup->isVisible());
    EXPECT_FLOAT_EQ(popup->getAlpha(), 0.8f) << "the real alpha back";
}

TEST_F(MenuTest, AnEmptyAutoSizedBarKeepsOnlyItsFrame)
{
    auto& empty = static_cast<Menubar&>(
        *WindowManager::getSingleton().createWindow(Menubar::WidgetTypeName, "empty"));
    sheet->addChildWindow(&empty);
    empty.setArea(UDim(0, 0), UDim(0, 0), UDim(0, 100), UDim(0, 30));
    empty.setWindowRenderer(FalagardMenubar::TypeName);
    empty.setLookNFeel("T/Menubar");
    empty.setAutoResizeEnabled(true);
    // No items means no content, so only the insets remain: 5.5 + 5 wide and 2 + 2 high. The 100 x
    // 30 set above is overridden.
    EXPECT_EQ(empty.getPixelSize(), Size(10.5f, 4.0f));
}

TEST_F(MenuTest, TheClassTablesHaveTheProgramsNames)
{
    // The expected text comes from the same float formatter, so the test fixes the value and not
    // its number of decimals.
    EXPECT_EQ(bar->getProperty("ItemSpacing"), PropertyHelper::floatToString(10.0f));
    EXPECT_EQ(bar->getProperty("AllowMultiplePopups"), String("False"));
    EXPECT_EQ(popup->getProperty("ItemSpacing"), PropertyHelper::floatToString(2.0f));
    EXPECT_EQ(popup->getProperty("FadeOutTime"), PropertyHelper::floatToString(0.0f));
    EXPECT_EQ(popup->getProperty("AutoResizeEnabled"), String("True"));
    bar->setProperty("ItemSpacing", "4.5");
    // Setting the property has to lay the bar out again at once: edit moves from 175.5 to 170.
    EXPECT_EQ(edit->getUnclippedOuterRect().d_left, 105.5f + 60.0f + 4.5f);
    EXPECT_TRUE(file->isPropertyPresent("ItemEntrySelected"));
    EXPECT_TRUE(popup->testClassName("MenuBase"));
    EXPECT_TRUE(file->testClassName("ItemEntry"));
}

TEST_F(MenuTest, TheBarDrawsItsStateWhileThePopupAndItemRenderersDrawNothing)
{
    Render(*bar);
    // The colour of the items, FF00E000, must not turn up: the buffer of the bar holds its own
    // quad alone.
    EXPECT_EQ(QuadColours(*bar), (std::vector<std::string>{"FF00E004"}));

    // Full looks, yet nothing drawn; the menu item measures nothing.
    popup->openPopupMenu(false);
    Render(*popup);
    EXPECT_TRUE(BufferOf(*popup).Quads().empty());
    // Item first gives it the entry renderer, which would measure 60 x 20; the renderer and look
    // set below replace that, and the size drops to zero although the new look has the same
    // content area.
    MenuItem& plain = Item("plain", sheet);
    plain.setArea(UDim(0, 0), UDim(0, 0), UDim(0, 60), UDim(0, 20));
    plain.setWindowRenderer(FalagardMenuItem::TypeName);
    plain.setLookNFeel("T/MenuItem");
    Render(plain);
    EXPECT_TRUE(BufferOf(plain).Quads().empty());
    EXPECT_EQ(plain.getItemPixelSize(), Size(0.0f, 0.0f));

    auto& bare = static_cast<Menubar&>(
        *WindowManager::getSingleton().createWindow(Menubar::WidgetTypeName, "bare"));
    // A renderer without a look brings the bar to both null-look messages; clearing the log
    // afterwards drops whatever creation wrote.
    bare.setWindowRenderer(FalagardMenubar::TypeName);
    log->Clear();
    bare.getWindowRenderer()->render();
    EXPECT_EQ(bare.getItemRenderArea(), Rect(0, 0, 0, 0));
    std::vector<std::string> ours;
    // Keeps only lines that do not start with WidgetLookManager, so messages about the failed look
    // lookup do not disturb the comparison.
    for (const std::string& line : log->Messages())
        if (line.rfind("WidgetLookManager", 0) != 0)
            ours.push_back(line);
    EXPECT_EQ(ours,
              (std::vector<std::string>{"FalagardMenubar::render: wlf is null. ",
                                        "FalagardMenubar::getItemRenderArea: wlf is null. "}));
    // This bar was never added to the sheet, so the test destroys it itself.
    WindowManager::getSingleton().destroyWindow(&bare);
}

TEST_F(MenuTest, TheSystemMakesMenusByType)
{
    for (const char* type :
         {"CEGUI/Menubar", "CEGUI/PopupMenu", "CEGUI/MenuItem", "CEGUI/ItemEntry"})
    {
        Window* made = WindowManager::getSingleton().createWindow(type, String("m") + type);
        // Stops the test before a null window is used in the next line.
        ASSERT_NE(made, nullptr) << type;
        EXPECT_EQ(made->getType(), String(type));
        WindowManager::getSingleton().destroyWindow(made);
    }
}
} // namespace
