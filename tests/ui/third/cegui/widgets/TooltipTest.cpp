/*
 * Steps a tooltip by hand, feeding update() chosen numbers of seconds and checking state, alpha,
 * parent and target after each step. The fixture puts a target with the text "Hello" on the sheet
 * and makes the tip its tooltip; setTargetWindow() then starts a cycle, and time passes only as a
 * test supplies it. Watched event ids gather in the shared `events`, so their order can be
 * compared as a list. Except in the emptied renderer's test, the tip has no window renderer
 * assigned here.
 */
#include "ui/third/cegui/widgets/Tooltip.h"
#include "tests/ui/third/cegui/widgets/TListboxFixture.h"
#include "ui/third/cegui/event/EventIds.h"
#include "ui/third/cegui/system/MouseCursor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The tooltip: its construction, timing state machine (hover, fade in, display, fade out), the
// target's text and placement beside the cursor, and its emptied renderer.
namespace
{
using namespace CEGUI;

class TooltipTest : public TListboxFixture
{
protected:
    // Gives the look an inset text area and sections for both states, so that a zero size and an
    // empty buffer in the renderer test come from the renderer and not from an empty look.
    std::string ExtraLooks() const override
    {
        return "<WidgetLook name=\"T/Tooltip\">" + NamedArea("TextArea", Inset(4, 4, 4, 4)) +
               Drawn("Enabled", "FF0000A0") + Drawn("Disabled", "FF0000B0") + "</WidgetLook>";
    }

    void SetUp() override
    {
        // The base goes first: the sheet and the log used below are not set up in this class.
        TListboxFixture::SetUp();
        target = WindowManager::getSingleton().createWindow("DefaultWindow", "target");
        target->setArea(UDim(0, 100), UDim(0, 100), UDim(0, 200), UDim(0, 100));
        target->setTooltipText("Hello");
        sheet->addChildWindow(target);
        // The cast gives null if the factory makes another type; the assertion then ends SetUp
        // before the pointer is used, and gtest skips the test body.
        tip = dynamic_cast<Tooltip*>(
            WindowManager::getSingleton().createWindow(Tooltip::WidgetTypeName, "tip"));
        ASSERT_NE(tip, nullptr);
        // The target owns the tip from here on: it is the tooltip in use for the target.
        target->setTooltip(tip);
        // Watching starts only once the tip is built and attached, so whatever those steps fire is
        // not in `events`.
        for (int id : {EventTooltipActive, EventTooltipInactive})
            Watch(*tip, id);
        log->Clear();
    }

    Window* target = nullptr;
    Tooltip* tip = nullptr;
};

TEST_F(TooltipTest, ANewTipIsInactiveHiddenAndFreeOfItsParent)
{
    EXPECT_EQ(tip->getState(), Tooltip::Inactive);
    EXPECT_FALSE(tip->isVisible(true));
    EXPECT_EQ(tip->getAlpha(), 0.0f);
    EXPECT_FALSE(tip->isClippedByParent());
    EXPECT_FALSE(tip->isDestroyedByParent());
    EXPECT_TRUE(tip->isAlwaysOnTop());
    // The times in use are not the declared defaults checked below: hover is 0 against 0.4, and
    // display is 60 against 7.5.
    EXPECT_EQ(tip->getHoverTime(), 0.0f);
    EXPECT_EQ(tip->getDisplayTime(), 60.0f);
    EXPECT_EQ(tip->getFadeTime(), 0.33f);
    // The declared default texts stay the stock ones.
    const std::pair<const char*, const char*> defaults[] = {
        {"HoverTime", "0.400000"}, {"DisplayTime", "7.500000"}, {"FadeTime", "0.330000"}};
    for (const auto& [name, text] : defaults)
    {
        // getDefault() yields the declared text whatever the tip's current value is, which is why
        // both can be tested side by side.
        const Property* property = tip->findProperty(name);
        ASSERT_NE(property, nullptr) << name;
        EXPECT_EQ(std::string(property->getDefault(tip).c_str()), text);
        EXPECT_EQ(std::string(property->getDataType().c_str()), "float");
    }
    EXPECT_TRUE(events.empty()) << "construction fires nothing anyone hears";
}

TEST_F(TooltipTest, TheTipHoversFadesInShowsFadesOutAndGoes)
{
    // The fade time keeps its 0.33 seconds, so the phases last 0.5, 0.33, 1.0 and 0.33 seconds.
    tip->setHoverTime(0.5f);
    tip->setDisplayTime(1.0f);
    tip->setTargetWindow(target);
    EXPECT_EQ(tip->getParent(), sheet);
    EXPECT_EQ(std::string(tip->getText().c_str()), "Hello");
    // 0.3 is short of the 0.5 hover time; the next step brings the sum to 0.6 and starts the fade.
    tip->update(0.3f);
    EXPECT_EQ(tip->getState(), Tooltip::Inactive);
    tip->update(0.3f);
    EXPECT_EQ(tip->getState(), Tooltip::FadeIn);
    EXPECT_TRUE(tip->isVisible(true));
    EXPECT_EQ(events, std::vector<int>{EventTooltipActive});

    // 0.165 / 0.33 = 0.5. The 0.1 seconds by which the hover ran over are not carried into the
    // fade, or alpha would be about 0.8.
    tip->update(0.165f);
    EXPECT_NEAR(tip->getAlpha(), 0.5f, 1e-4f);
    // The fade's sum is now 0.365, past 0.33, and alpha stops at exactly 1 rather than
    // overshooting.
    tip->update(0.2f);
    EXPECT_EQ(tip->getState(), Tooltip::Active);
    EXPECT_EQ(tip->getAlpha(), 1.0f);

    tip->update(0.5f);
    EXPECT_EQ(tip->getState(), Tooltip::Active);
    // 0.5 + 0.6 = 1.1 passes the display time of 1.0. The excess is dropped here too, so the next
    // step gives 1 - 0.165 / 0.33 = 0.5.
    tip->update(0.6f);
    EXPECT_EQ(tip->getState(), Tooltip::FadeOut);
    tip->update(0.165f);
    EXPECT_NEAR(tip->getAlpha(), 0.5f, 1e-4f);
    tip->update(0.2f);
    // The end of the fade out also detaches the tip from the sheet and clears its target, so a new
    // cycle needs another setTargetWindow().
    EXPECT_EQ(tip->getState(), Tooltip::Inactive);
    EXPECT_EQ(events, (std::vector<int>{EventTooltipActive, EventTooltipInactive}));
    EXPECT_EQ(tip->getParent(), nullptr);
    EXPECT_EQ(tip->getTargetWindow(), nullptr);
    EXPECT_FALSE(tip->isVisible(true));
    EXPECT_EQ(tip->getAlpha(), 0.0f);
}

TEST_F(TooltipTest, ADisplayTimeOfZeroNeverFadesOutAndAZeroFadeNeverDivides)
{
    tip->setDisplayTime(0.0f);
    tip->setFadeTime(0.0f);
    tip->setTargetWindow(target);
    // With a hover time of 0 the first step enters the fade in and the second completes it; one
    // step does not pass through two states.
    tip->update(0.01f);
    tip->update(0.01f);
    EXPECT_EQ(tip->getState(), Tooltip::Active);
    EXPECT_EQ(tip->getAlpha(), 1.0f);
    // 1000 seconds in all, far beyond the 60 the tip starts with, so a zero display time means no
    // limit rather than an immediate end.
    for (int i = 0; i < 100; ++i)
        tip->update(10.0f);
    EXPECT_EQ(tip->getState(), Tooltip::Active);
}

TEST_F(TooltipTest, ATargetWithoutTextEndsTheTipAtTheNextStep)
{
    tip->setTargetWindow(target);
    tip->update(0.01f);
    ASSERT_EQ(tip->getState(), Tooltip::FadeIn);
    // Emptied in the middle of the fade in: the next step goes straight to Inactive, without a
    // fade out.
    target->setTooltipText("");
    tip->update(0.01f);
    EXPECT_EQ(tip->getState(), Tooltip::Inactive);
    EXPECT_EQ(tip->getTargetWindow(), nullptr);
}

TEST_F(TooltipTest, TheTargetsNewTextReachesTheTipItTargets)
{
    tip->setTargetWindow(target);
    const float shortWidth = tip->getPixelSize().d_width;
    EXPECT_GT(shortWidth, 0.0f) << "sized to the text without a renderer";
    // No update() follows: the change of text alone must refresh and resize the tip.
    target->setTooltipText("A much longer tooltip text");
    EXPECT_EQ(std::string(tip->getText().c_str()), "A much longer tooltip text");
    EXPECT_GT(tip->getPixelSize().d_width, shortWidth);
}

TEST_F(TooltipTest, TheTipSitsBesideTheCursorAndFlipsAtTheDisplayEdges)
{
    // setTargetWindow() places the tip at once, 24 pixels right of and below the cursor.
    MouseCursor::getSingleton().setPosition(Point(100, 100));
    tip->setTargetWindow(target);
    EXPECT_EQ(tip->getUnclippedOuterRect().getPosition(), Point(124, 124));

    const Size size = tip->getPixelSize();
    MouseCursor::getSingleton().setPosition(Point(1010, 760));
    // Near the lower right corner both axes flip: the tip now ends 5 pixels before the cursor, so
    // the expected position depends on the tip's own size.
    tip->positionSelf();
    EXPECT_EQ(tip->getUnclippedOuterRect().getPosition(),
              Point(1010 - size.d_width - 5, 760 - size.d_height - 5));
}

TEST_F(TooltipTest, TheHiddenTipIsSteppedThroughTheSheet)
{
    tip->setTargetWindow(target);
    // The tip is still invisible while it hovers, yet the pulse must reach it as a child of the
    // sheet; otherwise it could never appear.
    System::getSingleton().injectTimePulse(0.05f);
    EXPECT_EQ(tip->getState(), Tooltip::FadeIn);
}

TEST_F(TooltipTest, MouseInputOverTheTargetLeavesTheTipAlone)
{
    Draw();
    System& system = System::getSingleton();
    // The target covers 100 to 300 across and 100 to 200 down, so this point and the later move by
    // 5 both stay inside it.
    system.injectMousePosition(150, 150);
    system.injectMouseButtonDown(LeftButton);
    system.injectMouseButtonUp(LeftButton);
    system.injectMouseMove(5, 5);
    system.injectMouseWheelChange(1);
    EXPECT_EQ(tip->getTargetWindow(), nullptr);
    EXPECT_EQ(tip->getParent(), nullptr);
}

TEST_F(TooltipTest, TheEmptiedRendererGivesNoSizeAndDrawsNothing)
{
    tip->setWindowRenderer("Falagard/Tooltip");
    tip->setLookNFeel("T/Tooltip");
    tip->setTargetWindow(target);
    // Without a renderer the same text gives a width above zero; here the renderer's own answer of
    // zero decides.
    EXPECT_EQ(tip->getTextSize(), Size(0, 0));
    EXPECT_EQ(tip->getPixelSize(), Size(0, 0));
    tip->update(1.0f);
    tip->update(1.0f);
    ASSERT_EQ(tip->getState(), Tooltip::Active);
    // Sized by hand, because a tip of no size would leave the buffer empty whatever the renderer
    // did.
    tip->setSize(UVector2(UDim(0, 50), UDim(0, 20)));
    Draw();
    EXPECT_TRUE(BufferOf(*tip).Quads().empty());
}

TEST_F(TooltipTest, TimingChangesFireTheirEvents)
{
    events.clear();
    for (int id : {EventHoverTimeChanged, EventDisplayTimeChanged, EventFadeTimeChanged})
        Watch(*tip, id);
    tip->setProperty("HoverTime", "0.25");
    // Setting an equal value again must be silent: four calls, three events.
    tip->setProperty("HoverTime", "0.25");
    tip->setProperty("DisplayTime", "3");
    tip->setProperty("FadeTime", "0.5");
    EXPECT_EQ(events, (std::vector<int>{EventHoverTimeChanged, EventDisplayTimeChanged,
                                        EventFadeTimeChanged}));
    EXPECT_EQ(std::string(tip->getProperty("DisplayTime").c_str()), "3");
}
} // namespace
