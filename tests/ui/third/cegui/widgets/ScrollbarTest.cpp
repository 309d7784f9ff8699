/*
 * These tests set properties and positions on a scroll bar, then check the value it settles on,
 * the events it fires, its alpha and where its thumb lies. MakeBar builds the bar by hand and
 * keeps it in the fixture, while Watch subscribes handlers that append event ids to a shared list
 * in firing order. Position and thumb are tied both ways: a new position moves the thumb, and a
 * thumb event sets the position from where the thumb lies. Tests subscribe only once the bar is
 * built, so set-up events stay out of the list.
 */
#include "ui/third/cegui/widgets/Scrollbar.h"
#include "tests/ui/third/cegui/falagard/TStaticRendererFixture.h"
#include "ui/third/cegui/event/EventIds.h"
#include "ui/third/cegui/falagard/FalagardScrollbar.h"
#include "ui/third/cegui/widgets/Thumb.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// The scroll bar's model, its alpha shade and class table, and its renderer placing a thumb
// child along a look's track "ThumbTrackArea" (10 pixels in from the ends of a 200 x 20 bar).
namespace
{
using namespace CEGUI;

class ScrollbarTest : public TStaticRendererFixture
{
protected:
    void SetUp() override
    {
        TStaticRendererFixture::SetUp();
        LoadLooks("<WidgetLook name=\"T/Scrollbar\"><NamedArea name=\"ThumbTrackArea\"><Area>"
                  "<Dim type=\"LeftEdge\"><AbsoluteDim value=\"10\" /></Dim>"
                  "<Dim type=\"TopEdge\"><AbsoluteDim value=\"0\" /></Dim>"
                  "<Dim type=\"RightEdge\"><UnifiedDim scale=\"1\" offset=\"-10\" "
                  "type=\"RightEdge\" /></Dim>"
                  "<Dim type=\"BottomEdge\"><UnifiedDim scale=\"1\" type=\"BottomEdge\" /></Dim>"
                  "</Area></NamedArea>" +
                  Drawn("Enabled", "FF101010") + Drawn("Disabled", "FF202020") + "</WidgetLook>");
    }
    // Takes the bars down before the base fixture, while whatever the base set up still exists for
    // them. Each bar gets destroy() first, and clearing the vector then frees the object itself.
    void TearDown() override
    {
        for (auto& bar : bars)
            bar->destroy();
        bars.clear();
        TStaticRendererFixture::TearDown();
    }

    /// A 200 x 20 bar; skinned, with a 20-pixel thumb child.
    Scrollbar& MakeBar(bool skinned = true)
    {
        // The vector owns the bar, so the reference handed out stays valid when further bars are
        // added: only the unique_ptr moves, not the bar.
        bars.push_back(
            std::make_unique<Scrollbar>(String(Scrollbar::WidgetTypeName), String("bar")));
        Scrollbar& bar = *bars.back();
        // The fixture destroys the bar in TearDown, so a parent must not destroy it as well.
        bar.setDestroyedByParent(false);
        bar.setArea(UDim(0, 0), UDim(0, 0), UDim(0, 200), UDim(0, 20));
        if (!skinned)
            return bar;
        // The name is the bar's name "bar" plus the thumb suffix, which is how the bar tells this
        // child from others. The fixture keeps no pointer to it; tests reach it through
        // getThumb().
        auto* thumb = new Thumb(String(Thumb::WidgetTypeName), String("bar__auto_thumb__"));
        thumb->setArea(UDim(0, 0), UDim(0, 0), UDim(0, 20), UDim(0, 20));
        thumb->setHorzFree(true);
        bar.addChildWindow(thumb);
        // The renderer goes on before the look, since the look is applied through it.
        // initialiseComponents comes last because it works on the thumb child, which must already
        // be attached.
        bar.setWindowRenderer(FalagardScrollbar::TypeName);
        bar.setLookNFeel("T/Scrollbar");
        bar.initialiseComponents();
        return bar;
    }
    void Watch(Window& window, int id)
    {
        window.subscribeEvent(id, Event::Subscriber(
                                      [this, id](const EventArgs&)
                                      {
                                          events.push_back(id);
                                          // Returning false reports the event as not handled, so
                                          // watching does not change the result of firing it.
                                          return false;
                                      }));
    }
    static float ThumbLeft(const Scrollbar& bar)
    {
        // Resolves the thumb's x against the bar's width, so a relative position and a pixel
        // offset give comparable numbers: scale 0.85 of 200 pixels reads as 170.
        return bar.getThumb()->getPosition().d_x.asAbsolute(bar.getPixelSize().d_width);
    }

    std::vector<std::unique_ptr<Scrollbar>> bars;
    std::vector<int> events;
};

TEST_F(ScrollbarTest, PositionsAreClampedToTheDocumentLessThePage)
{
    Scrollbar& bar = MakeBar();
    Watch(bar, EventScrollPositionChanged);
    Watch(bar, EventScrollConfigChanged);
    bar.setScrollPosition(-5.0f);
    EXPECT_EQ(bar.getScrollPosition(), 0.0f);
    // -5 is clamped to 0, where the bar already stands, so the clamped value counts as no change
    // and nothing fires.
    EXPECT_TRUE(events.empty());
    bar.setDocumentSize(100.0f);
    bar.setPageSize(20.0f);
    bar.setPageSize(20.0f);
    // Three calls give two events: one for the document size and one for the first page size.
    // Setting the page to 20 again changes nothing.
    EXPECT_EQ(events, (std::vector<int>{EventScrollConfigChanged, EventScrollConfigChanged}));
    events.clear();
    bar.setScrollPosition(500.0f);
    // The largest position is document less page, 100 - 20 = 80, so 500 ends there.
    EXPECT_EQ(bar.getScrollPosition(), 80.0f);
    EXPECT_EQ(events, (std::vector<int>{EventScrollPositionChanged}));
    bar.setProperty("ScrollbarStepSize", "5");
    bar.setProperty("OverlapSize", "2");
    EXPECT_EQ(bar.getStepSize(), 5.0f);
    EXPECT_EQ(bar.getOverlapSize(), 2.0f);
    EXPECT_EQ(std::string(bar.getProperty("ScrollPosition").c_str()), "80");
}

TEST_F(ScrollbarTest, TheShadeFadesWhileStillAndRisesWhileMovingWithinZeroToOne)
{
    Scrollbar& bar = MakeBar();
    bar.setDocumentSize(100.0f);
    bar.setProperty("ScrollShadeAlpha", "true");
    Watch(bar, EventAlphaChanged);
    Watch(bar, EventScrollPositionChanged);
    // The bar already stands at 0, so each call is a still one and takes 0.1 off the alpha. Ten of
    // them bring it from 1 to about 0, and the tolerance covers the rounding of repeated float
    // steps.
    for (int i = 0; i < 10; ++i)
        bar.setScrollPosition(0.0f);
    EXPECT_NEAR(bar.getAlpha(), 0.0f, 1e-5f);
    bar.setScrollPosition(0.0f);
    EXPECT_GE(bar.getAlpha(), 0.0f) << "never below 0";
    bar.setScrollPosition(10.0f);
    // Going from 0 to 10 is a real move, so the alpha rises by one step of 0.1.
    EXPECT_NEAR(bar.getAlpha(), 0.1f, 1e-5f);
    // The list is checked before the direct setAlpha calls below, so it shows only what the shade
    // itself did.
    EXPECT_EQ(events, (std::vector<int>{EventScrollPositionChanged})) << "no EventAlphaChanged";

    bar.setAlpha(0.95f);
    bar.setScrollPosition(20.0f);
    // One step up from 0.95 would be 1.05, which is cut to 1.
    EXPECT_EQ(bar.getAlpha(), 1.0f) << "never above 1";

    bar.setShadeAlphaEnabled(false);
    bar.setAlpha(0.5f);
    // With the shade off, neither kind of call may touch the alpha: the first repeats position 20,
    // the second moves to 30.
    bar.setScrollPosition(20.0f);
    bar.setScrollPosition(30.0f);
    EXPECT_EQ(bar.getAlpha(), 0.5f);
}

TEST_F(ScrollbarTest, TheShadeStartsOffAndItsPropertyIsNotAtItsDefault)
{
    Scrollbar& bar = MakeBar(false);
    EXPECT_FALSE(bar.isShadeAlphaEnabled());
    EXPECT_EQ(std::string(bar.getProperty("ScrollShadeAlpha").c_str()), "False");
    // An untouched bar already reads "False" and still counts as not at its default, so isDefault
    // cannot be used to spot an unchanged shade setting.
    EXPECT_FALSE(bar.findProperty("ScrollShadeAlpha")->isDefault(&bar));
    EXPECT_EQ(bar.getDocumentSize(), 1.0f);
    EXPECT_EQ(bar.getPageSize(), 0.0f);
    EXPECT_EQ(bar.getStepSize(), 1.0f);
}

TEST_F(ScrollbarTest, WithoutARendererTheThumbCallsAreLogged)
{
    Scrollbar& bar = MakeBar(false);
    bar.setDocumentSize(50.0f);
    EXPECT_TRUE(Logged("Scrollbar::updateThumb - This function must be implemented by the "
                       "window renderer module"));
    // There is no thumb child here, so this checks that initialising without one is tolerated and
    // leaves getThumb() null.
    bar.initialiseComponents();
    EXPECT_EQ(bar.getThumb(), nullptr);
}

TEST_F(ScrollbarTest, TheThumbFollowsThePositionAndReportsItBack)
{
    Scrollbar& bar = MakeBar();
    // Track 10..190, thumb 20 wide: it slides over 160 pixels for an extent of 80.
    bar.setDocumentSize(100.0f);
    bar.setPageSize(20.0f);
    EXPECT_FLOAT_EQ(ThumbLeft(bar), 10.0f);
    bar.setScrollPosition(40.0f);
    // Half of the extent of 80 is half of the 160-pixel slide: 10 + 40 * 160 / 80 = 90.
    EXPECT_FLOAT_EQ(ThumbLeft(bar), 90.0f);

    // Moving the thumb moves the position.
    Watch(bar, EventScrollPositionChanged);
    Thumb& thumb = *bar.getThumb();
    // 170 is the right-hand end of the slide, 190 less the thumb's 20. The way back is (170 - 10)
    // * 80 / 160 = 80. Setting the position is followed by firing the event by hand, as a drag
    // would report it.
    thumb.setPosition(UVector2(UDim(170.0f / 200.0f, 0), UDim(0, 0)));
    WindowEventArgs args(&thumb);
    thumb.fireEvent(EventThumbPositionChanged, args);
    EXPECT_NEAR(bar.getScrollPosition(), 80.0f, 1e-3f);
    EXPECT_EQ(events, (std::vector<int>{EventScrollPositionChanged}));
}

TEST_F(ScrollbarTest, ADocumentThatFitsThePagePutsTheThumbAtTheStart)
{
    Scrollbar& bar = MakeBar();
    bar.setDocumentSize(20.0f);
    bar.setPageSize(20.0f);
    // The extent is 20 - 20 = 0, so 0 is the only position left and 5 is clamped to it.
    bar.setScrollPosition(5.0f);
    EXPECT_EQ(bar.getScrollPosition(), 0.0f);
    EXPECT_FLOAT_EQ(ThumbLeft(bar), 10.0f);
    Thumb& thumb = *bar.getThumb();
    WindowEventArgs args(&thumb);
    thumb.fireEvent(EventThumbPositionChanged, args);
    EXPECT_EQ(bar.getScrollPosition(), 0.0f) << "no division by zero";
}

TEST_F(ScrollbarTest, AClickBesideTheThumbLeavesThePosition)
{
    Scrollbar& bar = MakeBar();
    bar.setDocumentSize(100.0f);
    bar.setPageSize(20.0f);
    MouseEventArgs press(&bar);
    press.button = LeftButton;
    // The bar lies at the origin, so these points are the same in the bar and on the screen. The
    // thumb covers x 10 to 30: 150 is to its right and 15 is on it.
    press.position = Point(150.0f, 10.0f);
    bar.fireEvent(EventMouseButtonDown, press);
    EXPECT_EQ(bar.getScrollPosition(), 0.0f);
    auto* renderer = static_cast<FalagardScrollbar*>(bar.getWindowRenderer());
    // The renderer does report a direction for this point, so the position stayed at 0 because the
    // press does not act on it, not because the point missed.
    EXPECT_EQ(renderer->getAdjustDirectionFromPoint(Point(150.0f, 10.0f)), 1.0f);
    EXPECT_EQ(renderer->getAdjustDirectionFromPoint(Point(15.0f, 10.0f)), 0.0f);
}
} // namespace
