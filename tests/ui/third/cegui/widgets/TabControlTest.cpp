/*
 * Drives a tab control through real windows on the fixture's sheet and checks which page shows,
 * which buttons exist, which events fire and what is logged. The fixture's SetUp loads the looks
 * from ExtraLooks, MakeTabs builds the control and empties the log, and AddPage hangs pages on it,
 * each normally gaining a button in the button pane. Selection then comes from a tap on a button
 * or from a call on the control. Tests that tap or look at drawn quads must call Draw first.
 */
#include "ui/third/cegui/widgets/TabControl.h"
#include "tests/ui/third/cegui/widgets/TListboxFixture.h"
#include "ui/third/cegui/event/EventIds.h"
#include "ui/third/cegui/font/Font.h"
#include "ui/third/cegui/widgets/TabButton.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The tab control: pages added as children with a button each made by its renderer, selection
// by tap, name, id and index, the tab height fix-up and the button row's layout, removal, the
// messages without a button type or renderer, and the emptied renderer.
namespace
{
using namespace CEGUI;

// Builds on the list fixture for its sheet, log, event journal and XML helpers; the list look
// itself is not used here. The control and its pages come from the window manager, so a test that
// detaches a page has to destroy it through the manager too.
class TabControlTest : public TListboxFixture
{
protected:
    // With the 300 x 120 size given in MakeTabs, the control covers (100, 300)-(400, 420) on the
    // screen.
    static constexpr float TABS_X = 100.0f;
    static constexpr float TABS_Y = 300.0f;

    // "T/TabControl": the button pane along the top, 20 high, the content pane under it; the
    // buttons are plain tab buttons. "T/Page" fills a page in green.
    std::string ExtraLooks() const override
    {
        // The control finds its panes by these name suffixes, and the button type arrives as a
        // property of the look, which is why a test can replace it after skinning. The content
        // pane starts 20 pixels down, leaving 300 x 100 for a page. The control's own two colours
        // are there to show that they are not drawn.
        return "<WidgetLook name=\"T/Page\">" + Drawn("Enabled", "FF00FF00") +
               Drawn("Disabled", "FF00FF01") +
               "</WidgetLook><WidgetLook name=\"T/TabControl\">"
               "<Property name=\"TabButtonType\" value=\"CEGUI/TabButton\" />"
               "<Child type=\"DefaultWindow\" nameSuffix=\"__auto_TabPane__Buttons\"><Area>" +
               Edge("LeftEdge", Abs(0)) + Edge("TopEdge", Abs(0)) +
               Edge("RightEdge", Rel("RightEdge", 0)) + Edge("Height", Abs(20)) +
               "</Area></Child><Child type=\"DefaultWindow\" nameSuffix=\"__auto_TabPane__\">" +
               Inset(0, 20, 0, 0) + "</Child>" + Drawn("Enabled", "FF0000A0") +
               Drawn("Disabled", "FF0000B0") + "</WidgetLook>";
    }

    // Unskinned, the control has neither panes nor a renderer that could make buttons.
    TabControl& MakeTabs(bool skinned = true)
    {
        Window* made =
            WindowManager::getSingleton().createWindow(TabControl::WidgetTypeName, "tabs");
        // A cast to a reference throws std::bad_cast if the factory made another type, so a wrong
        // registration stops the test here.
        auto& tabs = dynamic_cast<TabControl&>(*made);
        sheet->addChildWindow(&tabs);
        tabs.setArea(UDim(0, TABS_X), UDim(0, TABS_Y), UDim(0, 300), UDim(0, 120));
        if (skinned)
        {
            tabs.setWindowRenderer("Falagard/TabControl");
            tabs.setLookNFeel("T/TabControl");
        }
        // Drops whatever the setup logged, so that tests can compare the whole log with what their
        // own steps cause.
        log->Clear();
        return tabs;
    }

    /// A page called `name`, drawn by "T/Page", added to `tabs` as a child.
    static Window& AddPage(TabControl& tabs, const char* name, const char* text, uint id = 0)
    {
        // The text, ID and look are set before the page is added, because adding it is what makes
        // the button. The area is relative (scale 1 both ways), so the page fills the content pane
        // whatever its size.
        Window* page = WindowManager::getSingleton().createWindow("DefaultWindow", name);
        page->setText(text);
        page->setID(id);
        page->setArea(UDim(0, 0), UDim(0, 0), UDim(1, 0), UDim(1, 0));
        page->setWindowRenderer("Falagard/Default");
        page->setLookNFeel("T/Page");
        tabs.addChildWindow(page);
        return *page;
    }

    // Presses and releases at one point, the centre of the window's screen rectangle: for (100,
    // 300)-(400, 420) that would be (250, 360). Both halves are needed, as a button clicks on the
    // release.
    static void Tap(const Window& window)
    {
        const Rect& rect = window.getUnclippedOuterRect();
        const float x = (rect.d_left + rect.d_right) / 2.0f;
        const float y = (rect.d_top + rect.d_bottom) / 2.0f;
        System::getSingleton().injectTouchDown(0, x, y);
        System::getSingleton().injectTouchUp(0, x, y);
    }

    // Passing true asks for each page's own visible flag, leaving its ancestors out, so the result
    // reflects what the control switched on or off. The order is that of `pages`.
    static std::vector<bool> Shown(const std::vector<Window*>& pages)
    {
        std::vector<bool> shown;
        for (const Window* page : pages)
            shown.push_back(page->isVisible(true));
        return shown;
    }
};

TEST_F(TabControlTest, ThreePagesShowTheFirstAndATapShowsAnother)
{
    TabControl& tabs = MakeTabs();
    std::vector<Window*> pages{&AddPage(tabs, "p1", "One"), &AddPage(tabs, "p2", "Two"),
                               &AddPage(tabs, "p3", "Three")};
    ASSERT_EQ(tabs.getTabCount(), 3u);
    EXPECT_EQ(pages[0]->getParent(), tabs.getTabPane()) << "pages go into the content pane";
    EXPECT_EQ(Shown(pages), (std::vector<bool>{true, false, false}));
    TabButton* first = tabs.getButtonForTabContents(pages[0]);
    TabButton* third = tabs.getButtonForTabContents(pages[2]);
    ASSERT_NE(third, nullptr);
    EXPECT_TRUE(first->isSelected());
    EXPECT_EQ(third->getParent(), tabs.getTabButtonPane());
    EXPECT_EQ(std::string(third->getText().c_str()), "Three");

    // Subscribed only after the pages are in, so that the selection of the first page while adding
    // is not journalled.
    Watch(tabs, EventSelectionChanged);
    Watch(*first, EventSelectStateChanged);
    Watch(*third, EventSelectStateChanged);
    Draw();
    Tap(*third);
    EXPECT_EQ(Shown(pages), (std::vector<bool>{false, false, true}));
    EXPECT_TRUE(third->isSelected());
    EXPECT_FALSE(first->isSelected());
    // One button is deselected and the other selected before the control reports the change. The
    // journal holds only event numbers, so it does not tell which of the two buttons fired first.
    EXPECT_EQ(events, (std::vector<int>{EventSelectStateChanged, EventSelectStateChanged,
                                        EventSelectionChanged}));
    events.clear();
    Tap(*third);
    EXPECT_TRUE(events.empty()) << "nothing changed, nothing fired";
}

TEST_F(TabControlTest, PagesAreSelectedByNameIdAndIndex)
{
    TabControl& tabs = MakeTabs();
    std::vector<Window*> pages{&AddPage(tabs, "p1", "One", 11), &AddPage(tabs, "p2", "Two", 12),
                               &AddPage(tabs, "p3", "Three", 13)};
    tabs.setSelectedTab("p2");
    EXPECT_EQ(Shown(pages), (std::vector<bool>{false, true, false}));
    EXPECT_EQ(tabs.getSelectedTabIndex(), 1u);
    // An unsigned number is taken as a window ID, not an index: 13 is the ID of "p3", which sits
    // at index 2.
    tabs.setSelectedTab(13u);
    EXPECT_EQ(tabs.getSelectedTabIndex(), 2u);
    EXPECT_TRUE(tabs.isTabContentsSelected(pages[2]));
    tabs.setSelectedTabAtIndex(0);
    EXPECT_EQ(Shown(pages), (std::vector<bool>{true, false, false}));
    // Three pages give the indices 0 to 2. An index beyond them keeps the selection, yields null
    // when asked for its page, and logs nothing.
    tabs.setSelectedTabAtIndex(7);
    EXPECT_EQ(Shown(pages), (std::vector<bool>{true, false, false})) << "no such page";
    EXPECT_EQ(tabs.getTabContentsAtIndex(7), nullptr);
    EXPECT_TRUE(log->Messages().empty());
}

TEST_F(TabControlTest, ButtonsLineUpByTheirTextAndPaddingAfterTheHeightFixUp)
{
    TabControl& tabs = MakeTabs();
    EXPECT_EQ(std::string(tabs.getProperty("TabHeight").c_str()), "{0,-1}") << "unset";
    Window& one = AddPage(tabs, "group/p1", "One");
    Window& two = AddPage(tabs, "p2", "Two");
    Font* font = tabs.getFont(true);
    ASSERT_NE(font, nullptr);
    const float fontHeight = font->getFontHeight(static_cast<uchar>(tabs.getFontSize()), 0);
    // The first page added replaces the unset height of -1 with one worked out from the control's
    // font.
    EXPECT_EQ(tabs.getTabHeight().d_offset, 8.0f + fontHeight);

    const TabButton* first = tabs.getButtonForTabContents(&one);
    const TabButton* second = tabs.getButtonForTabContents(&two);
    // Only the part of the page's name after the slash goes into the button's name: "group/p1"
    // gives "p1".
    EXPECT_EQ(std::string(first->getName().c_str()), "tabs__auto_TabPane__Buttons__auto_btnp1");
    const float width = font->getTextExtent("One", static_cast<uchar>(first->getFontSize()), 0);
    // The padding counts once on each side of the text: 10 pixels in all at first, and 2 x 8 = 16
    // once it is set to 8 below.
    EXPECT_EQ(first->getPixelSize().d_width, width + 10.0f);
    EXPECT_EQ(first->getPixelSize().d_height, 20.0f) << "the button pane's height";
    // The second button starts where the first one ends, with no gap.
    EXPECT_EQ(second->getXPosition().d_offset, width + 10.0f);

    tabs.setProperty("TabTextPadding", "{0,8}");
    EXPECT_EQ(first->getPixelSize().d_width, width + 16.0f);
    two.setText("Second");
    EXPECT_EQ(std::string(second->getText().c_str()), "Second") << "the button follows";
}

TEST_F(TabControlTest, RemovingTheShownPageShowsTheFirstAndDropsItsButton)
{
    TabControl& tabs = MakeTabs();
    Window& one = AddPage(tabs, "p1", "One");
    Window& two = AddPage(tabs, "p2", "Two", 2);
    AddPage(tabs, "p3", "Three");
    tabs.setSelectedTab("p2");
    // Removes by ID, so 2 means "p2"; as an index it would have meant "p3".
    tabs.removeTab(2u);
    EXPECT_EQ(tabs.getTabCount(), 2u);
    EXPECT_EQ(two.getParent(), nullptr);
    EXPECT_EQ(tabs.getButtonForTabContents(&two), nullptr);
    EXPECT_EQ(tabs.getTabButtonPane()->getChildCount(), 2u);
    EXPECT_TRUE(one.isVisible(true));
    EXPECT_FALSE(
        WindowManager::getSingleton().isWindowPresent("tabs__auto_TabPane__Buttons__auto_btnp2"));
    // Removal only detaches the page. It has no parent left to destroy it, so the test does.
    WindowManager::getSingleton().destroyWindow(&two);

    // A page destroyed elsewhere takes its button with it at the next selection.
    WindowManager::getSingleton().destroyWindow("p3");
    // With "p2" gone, index 1 was the place of the destroyed "p3"; "p1" stays shown.
    tabs.setSelectedTabAtIndex(1);
    EXPECT_EQ(tabs.getTabButtonPane()->getChildCount(), 1u);
    EXPECT_TRUE(one.isVisible(true));
}

TEST_F(TabControlTest, WithoutAButtonTypeNoButtonIsMadeAndBothFailuresAreLogged)
{
    TabControl& tabs = MakeTabs();
    tabs.setProperty("TabButtonType", "");
    Window& page = AddPage(tabs, "p1", "One");
    // The renderer reports the missing type first, then the control reports that it got no button.
    EXPECT_EQ(log->Messages(),
              (std::vector<std::string>{
                  "FalagardTabControl::createTabButton - d_tabButtonType has not been set!",
                  "TabControl::addButtonForTabContent: tb is null. "}));
    EXPECT_EQ(tabs.getButtonForTabContents(&page), nullptr);
    EXPECT_EQ(tabs.getTabButtonPane()->getChildCount(), 0u);

    log->Clear();
    // A type is set this time, so only the control's message appears. The slider must not stay
    // behind under the button's name, which the last check looks up.
    tabs.setProperty("TabButtonType", "CEGUI/Slider");
    Window& other = AddPage(tabs, "p2", "Two");
    EXPECT_EQ(tabs.getButtonForTabContents(&other), nullptr) << "not a tab button";
    EXPECT_EQ(log->Messages(),
              std::vector<std::string>{"TabControl::addButtonForTabContent: tb is null. "});
    EXPECT_FALSE(
        WindowManager::getSingleton().isWindowPresent("tabs__auto_TabPane__Buttons__auto_btnp2"));
}

TEST_F(TabControlTest, WithoutItsPanesTheControlTakesNoPage)
{
    TabControl& tabs = MakeTabs(false);
    Window* page = WindowManager::getSingleton().createWindow("DefaultWindow", "p1");
    tabs.addTab(page);
    EXPECT_EQ(log->Messages(), std::vector<std::string>{})
        << "without its panes the control takes no page";
    // The refused page was never adopted, so it still belongs to the test.
    EXPECT_EQ(page->getParent(), nullptr);
    WindowManager::getSingleton().destroyWindow(page);
}

TEST_F(TabControlTest, WithoutARendererTheButtonRequestIsLogged)
{
    TabControl& tabs = MakeTabs();
    // The panes came with the tab renderer's look; swapping in a renderer that cannot make tab
    // buttons leaves the control's own fallback, which logs.
    tabs.setWindowRenderer("Falagard/Default");
    log->Clear();
    AddPage(tabs, "p1", "One");
    EXPECT_EQ(log->Messages(),
              (std::vector<std::string>{"TabControl::createTabButton - This function must be "
                                        "implemented by the window renderer module",
                                        "TabControl::addButtonForTabContent: tb is null. "}));
}

TEST_F(TabControlTest, TheEmptiedRendererDrawsNothingWhileThePageDraws)
{
    TabControl& tabs = MakeTabs();
    Window& page = AddPage(tabs, "p1", "One");
    Draw();
    // The look does define an "Enabled" fill for the control, so an empty buffer shows that the
    // renderer skips it.
    EXPECT_TRUE(BufferOf(tabs).Quads().empty());
    EXPECT_EQ(QuadColours(page), std::vector<std::string>{"FF00FF00"});
}

TEST_F(TabControlTest, ThePanePositionTakesEitherCase)
{
    TabControl& tabs = MakeTabs();
    EXPECT_EQ(std::string(tabs.getProperty("TabPanePosition").c_str()), "Top");
    tabs.setProperty("TabPanePosition", "bottom");
    EXPECT_EQ(tabs.getTabPanePosition(), TabControl::Bottom);
    // An unknown word leaves the property reading "Bottom", the value set just before.
    tabs.setProperty("TabPanePosition", "sideways");
    EXPECT_EQ(std::string(tabs.getProperty("TabPanePosition").c_str()), "Bottom");
    tabs.setProperty("TabPanePosition", "Top");
    EXPECT_EQ(tabs.getTabPanePosition(), TabControl::Top);
}
} // namespace
