/*
 * Checks a scrollable pane from its children to the screen. Windows added to the pane land in an
 * inner container, whose content area sets the scroll bars; the bars' positions in turn move the
 * container. The fixture supplies a look with fixed 20-pixel bars, a 200 x 100 pane and green
 * content windows, so most expected numbers follow by simple arithmetic. Events of the pane and
 * its container share one list.
 */
#include "ui/third/cegui/widgets/ScrollablePane.h"
#include "tests/ui/third/cegui/widgets/TListboxFixture.h"
#include "ui/third/cegui/event/EventIds.h"
#include "ui/third/cegui/widgets/Scrollbar.h"
#include "ui/third/cegui/widgets/ScrolledContainer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The scrollable pane and its scrolled container: children moved into the container, the bars
// set up from the content and the viewable area, scrolling placing the container, the wheel,
// the container's content area and clipping, the viewable-area message and the emptied
// renderer.
namespace
{
using namespace CEGUI;

class ScrollablePaneTest : public TListboxFixture
{
protected:
    // Screen position of the pane; expected screen rectangles are built from it, and it is
    // subtracted to get pane-relative ones.
    static constexpr float PANE_X = 100.0f;
    static constexpr float PANE_Y = 100.0f;

    // "T/ScrollablePane": the whole pane is viewable, less 20 pixels on the right while the
    // vertical bar shows and at the bottom while the horizontal one does; the bars use the
    // scroll-bar look. "T/Page" fills a window in green.
    std::string ExtraLooks() const override
    {
        // The bar's left edge lies 20 pixels in from the right, the strip that the areas with a
        // vertical bar leave free. The width here and those insets must change together.
        const std::string vertArea = "<Area>" + Edge("LeftEdge", Rel("RightEdge", -20)) +
                                     Edge("TopEdge", Abs(0)) + Edge("Width", Abs(20)) +
                                     Edge("BottomEdge", Rel("BottomEdge", 0)) + "</Area>";
        const std::string horzArea =
            "<Area>" + Edge("LeftEdge", Abs(0)) + Edge("TopEdge", Rel("BottomEdge", -20)) +
            Edge("RightEdge", Rel("RightEdge", 0)) + Edge("Height", Abs(20)) + "</Area>";
        // The four named areas cover each combination of visible bars. The pane's own state
        // imagery is coloured too, so a quad from it would be noticed in the test that expects
        // none.
        return "<WidgetLook name=\"T/Page\">" + Drawn("Enabled", "FF00FF00") +
               Drawn("Disabled", "FF00FF01") +
               "</WidgetLook><WidgetLook name=\"T/ScrollablePane\">" +
               NamedArea("ViewableArea", Inset(0, 0, 0, 0)) +
               NamedArea("ViewableAreaVScroll", Inset(0, 0, 20, 0)) +
               NamedArea("ViewableAreaHScroll", Inset(0, 0, 0, 20)) +
               NamedArea("ViewableAreaHVScroll", Inset(0, 0, 20, 20)) +
               "<Child type=\"CEGUI/Scrollbar\" nameSuffix=\"__auto_vscrollbar__\" "
               "renderer=\"Falagard/Scrollbar\" look=\"T/Scrollbar\">" +
               vertArea +
               "<Property name=\"VerticalScrollbar\" value=\"True\" /></Child>"
               "<Child type=\"CEGUI/Scrollbar\" nameSuffix=\"__auto_hscrollbar__\" "
               "renderer=\"Falagard/Scrollbar\" look=\"T/Scrollbar\">" +
               horzArea + "</Child>" + Drawn("Enabled", "FF0000E0") +
               Drawn("Disabled", "FF0000D0") + "</WidgetLook>";
    }

    ScrollablePane& MakePane(bool skinned = true)
    {
        Window* made =
            WindowManager::getSingleton().createWindow(ScrollablePane::WidgetTypeName, "pane");
        // The cast is to a reference, so a window of another type throws here instead of giving a
        // null pointer.
        auto& pane = dynamic_cast<ScrollablePane&>(*made);
        sheet->addChildWindow(&pane);
        pane.setArea(UDim(0, PANE_X), UDim(0, PANE_Y), UDim(0, 200), UDim(0, 100));
        if (skinned)
        {
            pane.setWindowRenderer("Falagard/ScrollablePane");
            pane.setLookNFeel("T/ScrollablePane");
        }
        // Drops what was logged while the pane was made, so a test sees only its own messages.
        log->Clear();
        return pane;
    }

    /// A green window of `width` x `height` at (x, y) added to the pane.
    static Window& AddContent(Window& pane, const char* name, float x, float y, float width,
                              float height)
    {
        Window* content = WindowManager::getSingleton().createWindow("DefaultWindow", name);
        content->setArea(UDim(0, x), UDim(0, y), UDim(0, width), UDim(0, height));
        content->setWindowRenderer("Falagard/Default");
        content->setLookNFeel("T/Page");
        // Added last, when area and look are already set, so the pane meets the content at its
        // final size.
        pane.addChildWindow(content);
        return *content;
    }

    // Zero when unscrolled, negative when scrolled down; the unclipped rectangle is used so that
    // clipping by the pane cannot hide the shift.
    static float ContainerY(const ScrollablePane& pane)
    {
        return pane.getContentPane()->getUnclippedOuterRect().d_top - PANE_Y;
    }
};

TEST_F(ScrollablePaneTest, ThePaneMakesItsContainerAndMovesChildrenIntoIt)
{
    ScrollablePane& pane = MakePane();
    ScrolledContainer* container = pane.getContentPane();
    ASSERT_NE(container, nullptr);
    EXPECT_EQ(std::string(container->getName().c_str()), "pane__auto_container__");
    EXPECT_EQ(container->getParent(), &pane);
    Window& content = AddContent(pane, "content", 0, 0, 50, 50);
    EXPECT_EQ(content.getParent(), container);
    EXPECT_EQ(pane.getVertScrollbar()->getParent(), &pane) << "auto windows stay";
}

TEST_F(ScrollablePaneTest, ChildrenOfALayoutLandInTheContainer)
{
    WriteFile("pane.layout", "<GUILayout><Window Type=\"CEGUI/ScrollablePane\" Name=\"lp\">"
                             "<Window Type=\"DefaultWindow\" Name=\"lp/a\" />"
                             "<Window Type=\"DefaultWindow\" Name=\"lp/b\" />"
                             "</Window></GUILayout>");
    Window* root = WindowManager::getSingleton().loadWindowLayout("pane.layout");
    ASSERT_NE(root, nullptr);
    Window* container = WindowManager::getSingleton().getWindow("lp__auto_container__");
    ASSERT_NE(container, nullptr);
    EXPECT_EQ(WindowManager::getSingleton().getWindow("lp/a")->getParent(), container);
    EXPECT_EQ(WindowManager::getSingleton().getWindow("lp/b")->getParent(), container);
    // The two windows count under the container, the root's single child. The layout assigns no
    // look, so there are no scroll bars beside it.
    EXPECT_EQ(root->getChildCount(), 1u);
    WindowManager::getSingleton().destroyWindow(root);
}

TEST_F(ScrollablePaneTest, TheBarsFollowTheContentAndTheViewableArea)
{
    ScrollablePane& pane = MakePane();
    // A height of 300 exceeds 100, so the vertical bar appears and narrows the view to 180. The
    // content's 150 still fits, so the horizontal bar stays hidden.
    AddContent(pane, "content", 0, 0, 150, 300);
    const Scrollbar* vert = pane.getVertScrollbar();
    const Scrollbar* horz = pane.getHorzScrollbar();
    EXPECT_TRUE(vert->isVisible(true));
    EXPECT_FALSE(horz->isVisible(true));
    EXPECT_EQ(pane.getViewableArea(), Rect(0, 0, 180, 100));
    EXPECT_EQ(vert->getDocumentSize(), 300.0f);
    EXPECT_EQ(vert->getPageSize(), 100.0f);
    // A tenth of the page of 100; the overlap below is a hundredth of it.
    EXPECT_EQ(vert->getStepSize(), 10.0f);
    EXPECT_EQ(vert->getOverlapSize(), 1.0f);
    EXPECT_EQ(pane.getContentPaneArea(), Rect(0, 0, 150, 300));

    // Wider content than the narrowed area brings the other bar.
    AddContent(pane, "wide", 0, 0, 400, 10);
    EXPECT_TRUE(horz->isVisible(true));
    EXPECT_EQ(pane.getViewableArea(), Rect(0, 0, 180, 80));
    EXPECT_EQ(horz->getDocumentSize(), 400.0f);
    EXPECT_EQ(vert->getPageSize(), 80.0f);
}

TEST_F(ScrollablePaneTest, ScrollingPlacesTheContainerAtMinusThePosition)
{
    ScrollablePane& pane = MakePane();
    AddContent(pane, "content", 0, 0, 150, 300);
    Watch(pane, EventContentPaneScrolled);
    // Moving the bar itself is enough: the pane follows, shifts its container and fires one event.
    pane.getVertScrollbar()->setScrollPosition(50.0f);
    EXPECT_EQ(ContainerY(pane), -50.0f);
    EXPECT_EQ(events, std::vector<int>{EventContentPaneScrolled});

    // The property is a fraction of the document, not pixels: 0.25 of 300 is 75, and reading
    // divides back. The 5.0 below would be 1500, which the bar limits to 300 - 100 = 200.
    pane.setProperty("VertScrollPosition", "0.25");
    EXPECT_EQ(pane.getVertScrollbar()->getScrollPosition(), 75.0f);
    EXPECT_EQ(ContainerY(pane), -75.0f);
    EXPECT_EQ(std::string(pane.getProperty("VertScrollPosition").c_str()), "0.25");
    pane.setVerticalScrollPosition(5.0f);
    EXPECT_EQ(pane.getVertScrollbar()->getScrollPosition(), 200.0f) << "clamped by the bar";
}

TEST_F(ScrollablePaneTest, TheWheelScrollsByTheStep)
{
    ScrollablePane& pane = MakePane();
    AddContent(pane, "content", 0, 0, 150, 300);
    Draw();
    // The cursor must be over the pane for the wheel to reach it. Each notch of -1 moves one step
    // of 10 down, so two give 20.
    System::getSingleton().injectMousePosition(PANE_X + 50.0f, PANE_Y + 50.0f);
    System::getSingleton().injectMouseWheelChange(-1.0f);
    System::getSingleton().injectMouseWheelChange(-1.0f);
    EXPECT_EQ(pane.getVertScrollbar()->getScrollPosition(), 20.0f);
    EXPECT_EQ(ContainerY(pane), -20.0f);
}

TEST_F(ScrollablePaneTest, ContentMovingLeftOfTheOriginShiftsTheContainer)
{
    ScrollablePane& pane = MakePane();
    Watch(pane, EventContentPaneChanged);
    Window& content = AddContent(pane, "content", 0, 0, 50, 50);
    // Adding the window may already have reported a change; only the move is to be counted.
    events.clear();
    // The window moves up, above the origin: its 50 pixels now span -30 to 20. The content area
    // starts at -30, so the container sits at +30 and the two cancel out on screen.
    content.setYPosition(UDim(0, -30));
    EXPECT_EQ(pane.getContentPaneArea(), Rect(0, -30, 50, 20));
    EXPECT_EQ(ContainerY(pane), 30.0f) << "the content's top shows at the pane's top";
    EXPECT_EQ(content.getUnclippedOuterRect().d_top, PANE_Y);
    EXPECT_EQ(events, std::vector<int>{EventContentPaneChanged});
}

TEST_F(ScrollablePaneTest, AFixedContentAreaIsUsedOnlyWhenNotAutoSized)
{
    ScrollablePane& pane = MakePane();
    AddContent(pane, "content", 0, 0, 50, 50);
    ScrolledContainer& container = *pane.getContentPane();
    Watch(container, EventContentChanged);
    Watch(pane, EventAutoSizeSettingChanged);
    pane.setProperty("ContentArea", "l:0 t:0 r:100 b:500");
    EXPECT_EQ(pane.getContentPaneArea(), Rect(0, 0, 50, 50)) << "auto-sized: ignored";
    EXPECT_TRUE(events.empty());
    // The area refused above is not applied later by this switch, so it is set again afterwards.
    pane.setProperty("ContentPaneAutoSized", "False");
    pane.setProperty("ContentArea", "l:0 t:0 r:100 b:500");
    EXPECT_EQ(pane.getVertScrollbar()->getDocumentSize(), 500.0f);
    // The pane's event comes before the container's, in the one list both write to.
    EXPECT_EQ(events, (std::vector<int>{EventAutoSizeSettingChanged, EventContentChanged}));
    // The extents still report the children's real bounds, 50 x 50, though the bars now work with
    // the fixed 500.
    EXPECT_EQ(std::string(container.getProperty("ChildExtentsArea").c_str()),
              std::string(PropertyHelper::rectToString(Rect(0, 0, 50, 50)).c_str()));
}

TEST_F(ScrollablePaneTest, TheContainerClipsAndHitTestsByTheViewableArea)
{
    ScrollablePane& pane = MakePane();
    AddContent(pane, "content", 0, 0, 150, 300);
    const ScrolledContainer& container = *pane.getContentPane();
    // The container's content is 150 x 300, yet it clips to the 180 x 100 view at the pane's
    // screen position. Its inner size is that view as well, while hit testing uses the pane's
    // whole rectangle.
    EXPECT_EQ(container.getInnerRectClipper(), Rect(PANE_X, PANE_Y, PANE_X + 180, PANE_Y + 100));
    EXPECT_EQ(container.getHitTestRect(), pane.getHitTestRect());
    EXPECT_EQ(container.getUnclippedInnerRect().getSize(), Size(180, 100));
}

TEST_F(ScrollablePaneTest, TheEmptiedRendererDrawsNothingWhileTheContentDraws)
{
    ScrollablePane& pane = MakePane();
    Window& content = AddContent(pane, "content", 0, 0, 150, 300);
    Draw();
    // The look does define enabled imagery for the pane, so an empty buffer shows that the
    // renderer leaves it undrawn.
    EXPECT_TRUE(BufferOf(pane).Quads().empty());
    EXPECT_EQ(QuadColours(content), std::vector<std::string>{"FF00FF00"});
}

TEST_F(ScrollablePaneTest, WithoutARendererTheViewableAreaIsLoggedAndEmpty)
{
    ScrollablePane& pane = MakePane(false);
    log->Clear();
    // With no renderer to supply the area, the call logs one message and returns an empty
    // rectangle.
    EXPECT_EQ(pane.getViewableArea(), Rect(0, 0, 0, 0));
    EXPECT_EQ(log->Messages(),
              std::vector<std::string>{"ScrollablePane::getViewableArea: This function must be "
                                       "implemented by the window renderer module"});
}

TEST_F(ScrollablePaneTest, TheClassTableHasTheMisspelledBarNames)
{
    ScrollablePane& pane = MakePane();
    // These spellings are the registered names, and the corrected ones are absent, so layouts must
    // use them as they stand. Forcing the bar shows it even though the pane has no content.
    pane.setProperty("LableForceHorzScrollbar", "True");
    EXPECT_TRUE(pane.isHorzScrollbarAlwaysShown());
    EXPECT_TRUE(pane.getHorzScrollbar()->isVisible(true));
    EXPECT_EQ(std::string(pane.getProperty("LableForceVertScrollbar").c_str()), "False");
    for (const char* gone : {"ForceHorzScrollbar", "ForceVertScrollbar"})
        EXPECT_FALSE(pane.isPropertyPresent(gone)) << gone;
    EXPECT_EQ(std::string(pane.getProperty("HorzStepSize").c_str()), "0.1");
}
} // namespace
