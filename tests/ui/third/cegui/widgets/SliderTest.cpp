/*
 * These tests drive a slider placed on the fixture's sheet, partly through its setters and partly
 * through injected mouse clicks, and check its value, events, drawing and log. ExtraLooks supplies
 * the skin, MakeSlider creates the slider with or without it, and ClickAt sends a full press and
 * release at screen coordinates. The value changes through setters and click steps, while the
 * thumb's place and the value do not affect each other. Without a renderer the same calls reach
 * fallbacks that log a message, so several tests compare the whole log.
 */
#include "ui/third/cegui/widgets/Slider.h"
#include "tests/ui/third/cegui/widgets/TListboxFixture.h"
#include "ui/third/cegui/event/EventIds.h"
#include "ui/third/cegui/widgets/Thumb.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The slider: its value model and class table, the click step beside the thumb, and its emptied
// renderer: the thumb neither follows the value nor sets it, and nothing of the slider's own
// look is drawn while the thumb draws itself.
namespace
{
using namespace CEGUI;

class SliderTest : public TListboxFixture
{
protected:
    static constexpr float SLIDER_X = 100.0f;
    static constexpr float SLIDER_Y = 400.0f;

    // "T/Slider": a 20 x 20 thumb at x 10, free to move along the bar, drawn by "T/Knob"; the
    // slider's own states draw too, should anything draw them.
    std::string ExtraLooks() const override
    {
        // The knob and the slider's own states use different colours, so a drawn quad shows which
        // of the two looks it came from.
        return "<WidgetLook name=\"T/Knob\">" + Drawn("Enabled", "FF00FF00") +
               Drawn("Disabled", "FF00FF01") + "</WidgetLook><WidgetLook name=\"T/Slider\">" +
               NamedArea("ThumbTrackArea", Inset(0, 0, 0, 0)) +
               "<Child type=\"CEGUI/Thumb\" nameSuffix=\"__auto_thumb__\" "
               "renderer=\"Falagard/Default\" look=\"T/Knob\"><Area>" +
               Edge("LeftEdge", Abs(10)) + Edge("TopEdge", Abs(0)) + Edge("Width", Abs(20)) +
               Edge("Height", Abs(20)) +
               "</Area><Property name=\"HorzFree\" value=\"True\" /></Child>" +
               Drawn("Enabled", "FF0000A0") + Drawn("Disabled", "FF0000B0") + "</WidgetLook>";
    }

    Slider& MakeSlider(bool skinned = true)
    {
        Window* made = WindowManager::getSingleton().createWindow(Slider::WidgetTypeName, "slider");
        // A cast to a reference throws if the window made is of another class, so a wrong
        // registration fails here and not later in a test.
        auto& slider = dynamic_cast<Slider&>(*made);
        sheet->addChildWindow(&slider);
        slider.setArea(UDim(0, SLIDER_X), UDim(0, SLIDER_Y), UDim(0, 200), UDim(0, 20));
        if (skinned)
        {
            // The renderer is set before the look, since the look is applied through it; the look
            // then brings the thumb child that getThumb() returns.
            slider.setWindowRenderer("Falagard/Slider");
            slider.setLookNFeel("T/Slider");
        }
        // Drops whatever was logged during set-up, so tests can compare the log with an exact
        // list.
        log->Clear();
        return slider;
    }

    static float ThumbLeft(const Slider& slider)
    {
        // The rectangle is in screen pixels; taking off SLIDER_X gives the thumb's left edge
        // within the slider, comparable with the 10 in the look.
        return slider.getThumb()->getUnclippedOuterRect().d_left - SLIDER_X;
    }

    static void ClickAt(float x, float y)
    {
        System& system = System::getSingleton();
        // The button calls carry no coordinates, so the cursor has to be moved first. The release
        // follows at once, so no button stays held for the next click.
        system.injectMousePosition(x, y);
        system.injectMouseButtonDown(LeftButton);
        system.injectMouseButtonUp(LeftButton);
    }
};

TEST_F(SliderTest, TheValueIsClampedIntoZeroToTheMaximumAndFiresOnChange)
{
    Slider& slider = MakeSlider();
    Watch(slider, EventValueChanged);
    slider.setProperty("SliderCurrentValue", "0.5");
    EXPECT_EQ(slider.getCurrentValue(), 0.5f);
    // The list must hold exactly this one event, so firing twice for one change fails as well.
    EXPECT_EQ(events, std::vector<int>{EventValueChanged});
    slider.setCurrentValue(0.5f);
    EXPECT_EQ(events.size(), 1u) << "no change, no event";

    slider.setCurrentValue(7.0f);
    // The default maximum is 1, so 7 ends at 1, and -3 ends at 0.
    EXPECT_EQ(slider.getCurrentValue(), 1.0f);
    slider.setCurrentValue(-3.0f);
    EXPECT_EQ(slider.getCurrentValue(), 0.0f);

    // The value has to lie above the coming maximum of 0.25, or lowering the maximum would not
    // move it. The list is cleared afterwards, so the one event checked below comes from the
    // clamp.
    slider.setCurrentValue(0.75f);
    events.clear();
    slider.setProperty("SliderMaximumValue", "0.25");
    EXPECT_EQ(slider.getMaxValue(), 0.25f);
    EXPECT_EQ(slider.getCurrentValue(), 0.25f) << "a narrower range pulls the value down";
    EXPECT_EQ(events, std::vector<int>{EventValueChanged});
    EXPECT_EQ(std::string(slider.getProperty("SliderCurrentValue").c_str()), "0.25");
}

TEST_F(SliderTest, TheClassTableHasTheRenamedNames)
{
    Slider& slider = MakeSlider();
    EXPECT_EQ(std::string(slider.getProperty("SliderMaximumValue").c_str()), "1");
    EXPECT_EQ(std::string(slider.getProperty("ClickStepSize").c_str()), "0.01");
    // The plain names must be absent, so a layout that still uses them does not set the slider's
    // range or value.
    for (const char* gone : {"MaximumValue", "CurrentValue"})
        EXPECT_FALSE(slider.isPropertyPresent(gone)) << gone;
    const Property* maximum = slider.findProperty("SliderMaximumValue");
    ASSERT_NE(maximum, nullptr);
    EXPECT_EQ(std::string(maximum->getDataType().c_str()), "float");
    // The default is written with six decimals while the current value reads "1", so the two texts
    // differ although the numbers are equal.
    EXPECT_EQ(std::string(maximum->getDefault(&slider).c_str()), "1.000000");
    // The renderer adds its own two.
    EXPECT_EQ(std::string(slider.getProperty("VerticalSlider").c_str()), "False");
    EXPECT_EQ(std::string(slider.getProperty("ReversedDirection").c_str()), "False");
}

TEST_F(SliderTest, TheThumbStaysWhereTheLookPutItWhateverTheValue)
{
    Slider& slider = MakeSlider();
    ASSERT_NE(slider.getThumb(), nullptr);
    EXPECT_EQ(ThumbLeft(slider), 10.0f);
    slider.setCurrentValue(0.5f);
    slider.setCurrentValue(1.0f);
    EXPECT_EQ(ThumbLeft(slider), 10.0f);
    // An empty log shows that the renderer took the update calls and did nothing with them; a
    // slider without a renderer logs a message instead.
    EXPECT_TRUE(log->Messages().empty());
}

TEST_F(SliderTest, AThumbMovedAndReportedLeavesTheValueAtTheRenderersZero)
{
    // Mouse moves do not reach windows on this device and touches do not drag thumbs, so the
    // test moves the thumb and makes it report as a drag would.
    Slider& slider = MakeSlider();
    Watch(slider, EventValueChanged);
    Thumb& thumb = *slider.getThumb();
    // Moves the thumb 60 pixels from its place at 10, so a renderer that derived the value from
    // the thumb would give something other than 0.
    thumb.setXPosition(UDim(0.0f, 70.0f));
    WindowEventArgs moved(&thumb);
    thumb.fireEvent(EventThumbPositionChanged, moved);
    EXPECT_EQ(ThumbLeft(slider), 70.0f);
    EXPECT_EQ(slider.getCurrentValue(), 0.0f);
    // The slider started at 0, so taking 0 from the renderer is no change and fires nothing.
    EXPECT_TRUE(events.empty());

    Watch(slider, EventThumbTrackStarted);
    Watch(slider, EventThumbTrackEnded);
    WindowEventArgs started(&thumb);
    // Both events are fired on the thumb but watched on the slider, so they get into the list only
    // if the slider passes them on, in the same order.
    thumb.fireEvent(EventThumbTrackStarted, started);
    WindowEventArgs ended(&thumb);
    thumb.fireEvent(EventThumbTrackEnded, ended);
    EXPECT_EQ(events, (std::vector<int>{EventThumbTrackStarted, EventThumbTrackEnded}))
        << "track events are forwarded";
}

TEST_F(SliderTest, AClickBesideTheThumbStepsTowardTheClick)
{
    Slider& slider = MakeSlider();
    slider.setClickStep(0.1f);
    // Draws once before any click, so the screen is laid out and the injected points land on the
    // slider as placed.
    Draw();
    // The thumb does not follow, so each click on its right steps up again.
    for (int i = 0; i < 3; ++i)
        ClickAt(SLIDER_X + 150.0f, SLIDER_Y + 10.0f);
    // The thumb covers x 10 to 30 and 150 is to its right, so three clicks add 3 * 0.1.
    EXPECT_NEAR(slider.getCurrentValue(), 0.3f, 1e-6f);
    // x 5 is left of the thumb, so this click takes one step off: 0.3 - 0.1 = 0.2.
    ClickAt(SLIDER_X + 5.0f, SLIDER_Y + 10.0f);
    EXPECT_NEAR(slider.getCurrentValue(), 0.2f, 1e-6f);
    ClickAt(SLIDER_X + 20.0f, SLIDER_Y + 10.0f);
    EXPECT_NEAR(slider.getCurrentValue(), 0.2f, 1e-6f) << "on the thumb: no step";

    // Reversing swaps the sides: the click at 150 that stepped up before now steps down, from 0.2
    // to 0.1.
    slider.setProperty("ReversedDirection", "True");
    ClickAt(SLIDER_X + 150.0f, SLIDER_Y + 10.0f);
    EXPECT_NEAR(slider.getCurrentValue(), 0.1f, 1e-6f);
}

TEST_F(SliderTest, TheEmptiedRendererDrawsNothingWhileTheThumbDraws)
{
    Slider& slider = MakeSlider();
    slider.setCurrentValue(0.5f);
    Draw();
    // The slider's buffer is checked apart from the thumb's, so the thumb's quad cannot hide one
    // drawn from the slider's own states.
    EXPECT_TRUE(BufferOf(slider).Quads().empty());
    EXPECT_EQ(QuadColours(*slider.getThumb()), std::vector<std::string>{"FF00FF00"});
}

TEST_F(SliderTest, WithoutARendererTheThumbCallsAreLogged)
{
    Slider& slider = MakeSlider(false);
    // The value is stored even though the thumb update behind it has no renderer to go to. The
    // exact list below also shows that one change logs one message.
    slider.setCurrentValue(0.5f);
    EXPECT_EQ(slider.getCurrentValue(), 0.5f);
    EXPECT_EQ(log->Messages(),
              std::vector<std::string>{"Slider::updateThumb - This function must be implemented "
                                       "by the window renderer module"});
    log->Clear();
    Draw();
    ClickAt(SLIDER_X + 150.0f, SLIDER_Y + 10.0f);
    // The fallback gives no direction, so the click makes no step and the value stays at 0.5.
    EXPECT_EQ(slider.getCurrentValue(), 0.5f);
    EXPECT_EQ(log->Messages(),
              std::vector<std::string>{"Slider::getAdjustDirectionFromPoint - This function must "
                                       "be implemented by the window renderer module"});
}
} // namespace
