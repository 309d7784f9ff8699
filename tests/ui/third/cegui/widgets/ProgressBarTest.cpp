/*
 * Checks a progress bar in two layers: bare bars show the model (clamping, stepping, events,
 * property text), while skinned bars are rendered and their recorded quads read back. The fixture
 * loads a look in which each state has its own colour, so a quad's colour tells which imagery drew
 * it and its rectangle tells where. Bars are kept by the fixture and destroyed before its base is
 * torn down. Subscribed events go into one shared list, which tests clear between steps to check
 * what fired and in which order.
 */
#include "ui/third/cegui/widgets/ProgressBar.h"
#include "tests/ui/third/cegui/falagard/TStaticRendererFixture.h"
#include "ui/third/cegui/base/LoadScaleScope.h"
#include "ui/third/cegui/event/EventIds.h"
#include "ui/third/cegui/falagard/FalagardProgressBar.h"
#include "ui/third/cegui/image/ImagesetManager.h"
#include "ui/third/cegui/window/WindowManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// The progress bar's model and class table, and its renderer over a look whose state, progress
// and front imagery each have their own colour, with white end caps from the "Icons" imageset.
namespace
{
using namespace CEGUI;
using Colours = std::vector<std::string>;

// Colours are written alpha first and compared as text with the recorded quad colours, so letter
// case and digit count must match exactly.
constexpr const char* BACK = "FF101010";
constexpr const char* FILL = "FF00FF00";
constexpr const char* FRONT = "FF202020";
constexpr const char* CAP = "FFFFFFFF";

// A bar whose drawing a test can run.
class TProgressBar : public ProgressBar
{
public:
    explicit TProgressBar(const char* name) : ProgressBar(String(WidgetTypeName), String(name)) {}
    using ProgressBar::drawSelf;
};

class ProgressBarTest : public TStaticRendererFixture
{
protected:
    // The base goes first because the look is loaded through its helpers. All six states get
    // different colours; two alike would let a quad from the wrong state pass unnoticed.
    void SetUp() override
    {
        TStaticRendererFixture::SetUp();
        LoadLooks("<WidgetLook name=\"T/Progress\"><NamedArea name=\"ProgressArea\"><Area>" +
                  std::string(WHOLE_AREA) + "</Area></NamedArea>" + Drawn("Enabled", BACK) +
                  Drawn("EnabledProgress", FILL) + Drawn("EnabledFront", FRONT) +
                  Drawn("Disabled", "FF303030") + Drawn("DisabledProgress", "FF404040") +
                  Drawn("DisabledFront", "FF505050") + "</WidgetLook>");
    }
    void TearDown() override
    {
        // Each window is destroyed while its object still exists; clearing the vector then frees
        // the objects, and the base, which the bars were built on, is torn down last.
        for (auto& bar : bars)
            bar->destroy();
        bars.clear();
        TStaticRendererFixture::TearDown();
    }

    /// A 100 x 50 bar whose progress area is the whole window.
    TProgressBar& MakeBar(bool skinned = true)
    {
        // Each call adds another bar under the same name and leaves earlier ones alive until
        // TearDown. The vector holds pointers, so a returned reference stays valid when a later
        // call makes it grow.
        bars.push_back(std::make_unique<TProgressBar>("bar"));
        TProgressBar& bar = *bars.back();
        // The unique_ptr owns the bar, so a parent must not delete it as well.
        bar.setDestroyedByParent(false);
        bar.setArea(UDim(0, 0), UDim(0, 0), UDim(0, 100), UDim(0, 50));
        if (skinned)
        {
            bar.setWindowRenderer(FalagardProgressBar::TypeName);
            bar.setLookNFeel("T/Progress");
        }
        return bar;
    }
    /// A bar with 8-pixel caps of the image "Gold" at both ends.
    ProgressBar& MakeCappedBar(float progress)
    {
        // On the 100-pixel width, full progress gives caps at 0-8 and 92-100 with the fill between
        // them at 8-92.
        ProgressBar& bar = MakeBar();
        bar.setProperty("ProgressL", "set:Icons image:Gold");
        bar.setProperty("ProgressR", "set:Icons image:Gold");
        bar.setProperty("ProgressLWidth", "8");
        bar.setProperty("ProgressRWidth", "8");
        bar.setProgress(progress);
        return bar;
    }
    // Several ids, and several windows, can be watched into the same list, so its order is the
    // firing order across them. The handler returns false to leave the event unhandled.
    void Watch(Window& window, int id)
    {
        window.subscribeEvent(id, Event::Subscriber(
                                      [this, id](const EventArgs&)
                                      {
                                          events.push_back(id);
                                          return false;
                                      }));
    }
    /// The rectangles of the quads drawn in `colour`, in order.
    static std::vector<Rect> QuadsIn(const Window& window, const char* colour)
    {
        // Relies on QuadColours giving one entry per quad in buffer order, since the index of a
        // colour is used to fetch the rectangle.
        std::vector<Rect> rects;
        const Colours colours = QuadColours(window);
        for (size_t i = 0; i < colours.size(); ++i)
        {
            if (colours[i] == colour)
                rects.push_back(BufferOf(window).Quads()[i].rect);
        }
        return rects;
    }
    static std::string Get(const Window& window, const char* name)
    {
        return window.getProperty(name).c_str();
    }

    std::vector<std::unique_ptr<TProgressBar>> bars;
    std::vector<int> events;
};

// Compares with a float tolerance, since edges such as 0.1 of 100 pixels need not come out exact.
void ExpectRect(const Rect& rect, float left, float top, float right, float bottom)
{
    EXPECT_FLOAT_EQ(rect.d_left, left);
    EXPECT_FLOAT_EQ(rect.d_top, top);
    EXPECT_FLOAT_EQ(rect.d_right, right);
    EXPECT_FLOAT_EQ(rect.d_bottom, bottom);
}

TEST_F(ProgressBarTest, ANewBarIsEmptyWithItsStockStepAndNoCaps)
{
    ProgressBar& bar = MakeBar(false);
    EXPECT_EQ(bar.getProgress(), 0.0f);
    EXPECT_FLOAT_EQ(bar.getStep(), 0.01f);
    EXPECT_EQ(Get(bar, "ProgressL"), "");
    EXPECT_EQ(Get(bar, "ProgressR"), "");
    EXPECT_EQ(Get(bar, "CurrentProgress"), "0");
    // The qualified call bypasses the override, so the difference is what the progress bar itself
    // adds. The number has to follow when the class's own storage changes.
    EXPECT_EQ(bar.GetUsedBytes(), bar.Window::GetUsedBytes() + 32);
    EXPECT_TRUE(bar.testClassName("ProgressBar"));
    const Property* width = bar.findProperty("ProgressLWidth");
    ASSERT_NE(width, nullptr);
    // This flag marks the width as a pixel measure to be multiplied by the load scale; the step is
    // a share of the progress and must stay unscaled.
    EXPECT_TRUE(width->isScaleOnLoad());
    EXPECT_FALSE(bar.findProperty("ProgressStepSize")->isScaleOnLoad());
}

TEST_F(ProgressBarTest, ProgressIsClampedAndReachingOneIsDone)
{
    ProgressBar& bar = MakeBar(false);
    Watch(bar, EventProgressChanged);
    Watch(bar, EventProgressDone);
    bar.setProgress(1.5f);
    EXPECT_EQ(bar.getProgress(), 1.0f);
    // The change is reported before completion. Setting 1.0 again below changes nothing, so
    // neither event fires a second time.
    EXPECT_EQ(events, (std::vector<int>{EventProgressChanged, EventProgressDone}));
    events.clear();
    bar.setProgress(1.0f);
    EXPECT_TRUE(events.empty());
    bar.setProgress(-2.0f);
    EXPECT_EQ(bar.getProgress(), 0.0f);
    EXPECT_EQ(events, (std::vector<int>{EventProgressChanged}));

    events.clear();
    // From 0, one step of 0.5 and an adjustment of 0.25 give 0.75: two changes, and no done event
    // because 1 is not reached.
    bar.setProperty("ProgressStepSize", "0.5");
    EXPECT_EQ(bar.getStep(), 0.5f);
    bar.step();
    bar.adjustProgress(0.25f);
    EXPECT_EQ(bar.getProgress(), 0.75f);
    EXPECT_EQ(Get(bar, "CurrentProgress"), "0.75");
    EXPECT_EQ(events, (std::vector<int>{EventProgressChanged, EventProgressChanged}));
}

TEST_F(ProgressBarTest, CapWidthsRedrawOnlyOnChangeAndScaleWhileLoading)
{
    TProgressBar& bar = MakeBar(false);
    const auto redraws = [&](const char* name, const char* value)
    {
        // Drawing first clears the pending redraw reasons, so a content redraw seen afterwards can
        // come only from the property just set.
        bar.drawSelf(true);
        bar.setProperty(name, value);
        return (bar.getRedrawReasons() & Window::RR_CONTENT) != 0;
    };
    EXPECT_TRUE(redraws("ProgressLWidth", "8"));
    EXPECT_FALSE(redraws("ProgressLWidth", "8"));
    EXPECT_TRUE(redraws("ProgressRWidth", "4"));
    EXPECT_FALSE(redraws("ProgressL", "set:Icons image:Gold")) << "a cap image does not redraw";
    EXPECT_EQ(Get(bar, "ProgressRWidth"), "4");

    // The scope takes the scale by address, so the variable is declared first and outlives it.
    // With a scale of 2, the text "8" is stored as 16 pixels.
    const float loadScale = 2.0f;
    const LoadScaleScope scope(&loadScale);
    bar.setProperty("ProgressLWidth", "8");
    EXPECT_EQ(bar.getLeftCapWidth(), 16.0f);
}

TEST_F(ProgressBarTest, ACapNamingAnImagesetLoadedLaterIsKeptAndDrawnOnceLoaded)
{
    ProgressBar& bar = MakeBar();
    bar.setProperty("ProgressL", "set:Later image:Cap");
    bar.setProperty("ProgressLWidth", "8");
    bar.setProgress(1.0f);
    // The getter yields an empty text while the imageset is absent, though the bar still remembers
    // the name.
    EXPECT_EQ(Get(bar, "ProgressL"), "") << "not loaded yet";
    Render(bar);
    EXPECT_TRUE(QuadsIn(bar, CAP).empty());

    // Nothing is set on the bar again after this, so the second render shows that the stored name
    // is resolved once its imageset exists. The 4 x 4 image is stretched to the cap's 8 pixels and
    // the bar's full height.
    Imageset& later = ImagesetManager::getSingleton().create("Later", *iconTexture);
    later.defineImage("Cap", Rect(0, 0, 4, 4), Point(0, 0));
    EXPECT_EQ(Get(bar, "ProgressL"), "set:Later image:Cap");
    Render(bar);
    const std::vector<Rect> caps = QuadsIn(bar, CAP);
    ASSERT_EQ(caps.size(), 1u);
    ExpectRect(caps[0], 0, 0, 8, 50);
}

TEST_F(ProgressBarTest, StretchModeLaysTheCapsAndTheFillOverTheFilledPart)
{
    // `left` and `right` are the caps in drawing order; on a vertical bar they are the upper and
    // the lower one.
    struct Row
    {
        const char* label;
        float progress;
        bool vertical;
        bool reversed;
        Rect left;
        Rect fill;
        Rect right;
    };
    // A zero-width fill stands for no fill quad at all.
    const Rect none(0, 0, 0, 0);
    // At 0.5 the filled part is 0-50, leaving 8-42 between the caps. At 0.1 it is 10 pixels, too
    // short for two caps of 8, so each gets 5 and nothing is left to fill. A vertical bar fills
    // from the bottom: half of 50 is 25-50, with caps at 25-33 and 42-50; reversed, it fills 0-25
    // from the top.
    for (const Row& row : {
             Row{"full", 1.0f, false, false, Rect(0, 0, 8, 50), Rect(8, 0, 92, 50),
                 Rect(92, 0, 100, 50)},
             Row{"half", 0.5f, false, false, Rect(0, 0, 8, 50), Rect(8, 0, 42, 50),
                 Rect(42, 0, 50, 50)},
             Row{"short: caps halve", 0.1f, false, false, Rect(0, 0, 5, 50), none,
                 Rect(5, 0, 10, 50)},
             Row{"reversed half", 0.5f, false, true, Rect(50, 0, 58, 50), Rect(58, 0, 92, 50),
                 Rect(92, 0, 100, 50)},
             Row{"vertical half", 0.5f, true, false, Rect(0, 25, 100, 33), Rect(0, 33, 100, 42),
                 Rect(0, 42, 100, 50)},
             Row{"vertical reversed half", 0.5f, true, true, Rect(0, 0, 100, 8),
                 Rect(0, 8, 100, 17), Rect(0, 17, 100, 25)},
         })
    {
        SCOPED_TRACE(row.label);
        ProgressBar& bar = MakeCappedBar(row.progress);
        bar.setProperty("VerticalProgress", row.vertical ? "True" : "False");
        bar.setProperty("ReversedProgress", row.reversed ? "True" : "False");
        Render(bar);
        const Colours colours = QuadColours(bar);
        ASSERT_FALSE(colours.empty());
        EXPECT_EQ(colours.front(), BACK);
        EXPECT_EQ(colours.back(), FRONT) << "the front imagery comes last";
        const std::vector<Rect> caps = QuadsIn(bar, CAP);
        ASSERT_EQ(caps.size(), 2u);
        ExpectRect(caps[0], row.left.d_left, row.left.d_top, row.left.d_right, row.left.d_bottom);
        ExpectRect(caps[1], row.right.d_left, row.right.d_top, row.right.d_right,
                   row.right.d_bottom);
        const std::vector<Rect> fill = QuadsIn(bar, FILL);
        if (row.fill.getWidth() == 0.0f)
        {
            EXPECT_TRUE(fill.empty());
            // Skips the checks below, which demand exactly one fill quad.
            continue;
        }
        ASSERT_EQ(fill.size(), 1u);
        ExpectRect(fill[0], row.fill.d_left, row.fill.d_top, row.fill.d_right, row.fill.d_bottom);
    }
}

TEST_F(ProgressBarTest, CutModeLaysOutOverTheWholeAreaAndCutsAtTheFillLine)
{
    // The layout is that of a full bar, caps at 0-8 and 92-100, whatever the progress. The line at
    // 50 then drops the right cap and shortens the fill from 8-92 to 8-50.
    ProgressBar& bar = MakeCappedBar(0.5f);
    bar.setProperty("ShowProgressByCut", "True");
    Render(bar);
    const std::vector<Rect> caps = QuadsIn(bar, CAP);
    ASSERT_EQ(caps.size(), 1u) << "the right cap is cut away";
    ExpectRect(caps[0], 0, 0, 8, 50);
    const std::vector<Rect> fill = QuadsIn(bar, FILL);
    ASSERT_EQ(fill.size(), 1u);
    ExpectRect(fill[0], 8, 0, 50, 50);
    // The fill is laid out over 8-92: its texture is cut, not squeezed.
    const FakeGeometryBuffer::Quad quad = BufferOf(bar).Quads()[2];
    // Quad 2 is the fill, after the back and the one remaining cap. Divided by the texture width
    // of the uncut image, its own gives the share kept: 42 of 84 pixels, or 0.5. A squeezed image
    // would give 1.
    EXPECT_NEAR(quad.texRect.getWidth() / (20.0f / 64.0f), 42.0f / 84.0f, 1e-4f);

    bar.setProgress(0.0f);
    Render(bar);
    EXPECT_EQ(QuadColours(bar), (Colours{BACK, FRONT})) << "caps cut away, no fill";

    // Stretch mode agrees at zero: with no filled length, caps and fill vanish and only back and
    // front are drawn.
    bar.setProperty("ShowProgressByCut", "False");
    Render(bar);
    EXPECT_EQ(QuadColours(bar), (Colours{BACK, FRONT}));
}

TEST_F(ProgressBarTest, CapsTakeTheWindowsAlphaAndADisabledBarItsOwnStates)
{
    ProgressBar& bar = MakeCappedBar(1.0f);
    bar.setAlpha(0.5f);
    Render(bar);
    EXPECT_EQ(QuadsIn(bar, CAP).size(), 0u);
    // Half alpha turns FF into 7F, as 127.5 is cut to 127.
    EXPECT_EQ(QuadsIn(bar, "7FFFFFFF").size(), 2u);

    // Alpha is restored first so that the caps match CAP again. Disabling swaps the three state
    // colours but leaves the caps white, and the list fixes the whole drawing order: back, both
    // caps, progress, front.
    bar.setAlpha(1.0f);
    bar.setEnabled(false);
    Render(bar);
    const Colours colours = QuadColours(bar);
    EXPECT_EQ(colours, (Colours{"FF303030", CAP, CAP, "FF404040", "FF505050"}));
}

TEST_F(ProgressBarTest, WithoutALookOnlyTheMessage)
{
    ProgressBar& bar = MakeBar(false);
    // The renderer is set but no look, so rendering logs a message and adds no quads instead of
    // failing.
    bar.setWindowRenderer(FalagardProgressBar::TypeName);
    Render(bar);
    EXPECT_TRUE(QuadColours(bar).empty());
    EXPECT_TRUE(Logged("FalagardProgressBar::render: wlf is null. "));
    EXPECT_EQ(Get(bar, "ShowProgressByCut"), "False");
}
} // namespace

namespace
{
TEST_F(ProgressBarTest, TheSystemMakesProgressAndScrollBarsByType)
{
    for (const char* type : {"CEGUI/ProgressBar", "CEGUI/Scrollbar"})
    {
        SCOPED_TRACE(type);
        Window* made = WindowManager::getSingleton().createWindow(type, "made");
        ASSERT_NE(made, nullptr);
        // Dropping the six characters of "CEGUI/" leaves the class name, such as "Scrollbar".
        EXPECT_TRUE(made->testClassName(std::string(type).substr(6).c_str()));
        WindowManager::getSingleton().destroyWindow(made);
    }
}
} // namespace
