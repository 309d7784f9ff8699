/*
 * Runs the animations of a window through System's time pulse and compares the window's properties
 * after each step with worked values. A typical test starts a motion on `w`, advances it with
 * `Step`, and counts the finishing events in the window's call log. The motion flags show what
 * still runs. System's map of animated windows lags behind them: ending a motion clears its bit,
 * and a later pulse erases the empty entry. That is why a test may see 0 right after a motion ends
 * and -1 one step later.
 */
#include "tests/ui/third/cegui/anim/TAnimationFixture.h"
#include "ui/third/cegui/event/GlobalEventSet.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
using CEGUI::UDim;
using CEGUI::URect;
using CEGUI::UVector2;
using CEGUI::Vector3;
using CEGUI::Window;

// Gives these tests a suite name of their own on top of the shared fixture.
class WindowAnimationTest : public TAnimationFixture
{
};

// ---- Timers ---------------------------------------------------------------------------------

TEST_F(WindowAnimationTest, ATimerFiresOncePastItsIntervalWithTheTimeSinceItsLastFiring)
{
    std::vector<float> firings;
    std::vector<int> pulses;
    // The handler captures this counter by reference and the loop below advances it, so each
    // firing is recorded with the number of its pulse.
    int pulse = 0;
    w->subscribeEvent(CEGUI::EventTimer,
                      CEGUI::Event::Subscriber(
                          [&](const CEGUI::EventArgs& args)
                          {
                              const auto& timer = static_cast<const CEGUI::TimerEventArgs&>(args);
                              EXPECT_EQ(timer.timerId, 7u);
                              firings.push_back(timer.delta_elapsed);
                              pulses.push_back(pulse);
                              return true;
                          }));
    w->setTimer(7, 0.1f);
    // Each pulse of 0.1 s is clamped to a step of 0.066 s.
    for (pulse = 1; pulse <= 4; ++pulse)
        ASSERT_TRUE(Sys().injectTimePulse(0.1f));

    // After the firing at 0.132 s the next is due at 0.232 s. The third pulse ends at 0.198 s and
    // misses it, the fourth ends at 0.264 s.
    EXPECT_EQ(pulses, (std::vector<int>{2, 4})) << "0.132 > 0.1, then 0.264 > 0.232";
    ASSERT_EQ(firings.size(), 2u);
    // The reported time is what really passed since the last firing, not the interval of 0.1:
    // 0.132 - 0 and 0.264 - 0.132.
    EXPECT_NEAR(firings[0], 0.132f, 1e-6);
    EXPECT_NEAR(firings[1], 0.132f, 1e-6);
}

TEST_F(WindowAnimationTest, OnlyTheSheetsTimerReachesTheGlobalSubscribers)
{
    std::vector<const Window*> seen;
    CEGUI::GlobalEventSet::getSingleton().subscribeEvent(
        CEGUI::EventTimer,
        CEGUI::Event::Subscriber(
            [&seen](const CEGUI::EventArgs& args)
            {
                seen.push_back(static_cast<const CEGUI::WindowEventArgs&>(args).window);
                return true;
            }));
    // Counts the firings at the window itself, which shows that its timer did run although the
    // global subscriber did not see it.
    int ownFirings = 0;
    w->subscribeEvent(CEGUI::EventTimer, CEGUI::Event::Subscriber(
                                             [&ownFirings](const CEGUI::EventArgs&)
                                             {
                                                 ++ownFirings;
                                                 return true;
                                             }));
    w->setTimer(1, 0.01f);
    sheet->setTimer(2, 0.01f);
    ASSERT_TRUE(Sys().injectTimePulse(0.05f));

    // The pulse of 0.05 s spans five intervals of 0.01 s, yet the timer fires once: missed
    // intervals are not made up.
    EXPECT_EQ(ownFirings, 1);
    EXPECT_EQ(seen, std::vector<const Window*>{sheet});
}

TEST_F(WindowAnimationTest, ATimerRemovedInItsCallbackGoesAtTheNextStepAndTheWindowLeavesTheMap)
{
    std::vector<CEGUI::uint32> fired;
    w->subscribeEvent(CEGUI::EventTimer,
                      CEGUI::Event::Subscriber(
                          [&](const CEGUI::EventArgs& args)
                          {
                              const auto& timer = static_cast<const CEGUI::TimerEventArgs&>(args);
                              fired.push_back(timer.timerId);
                              // Removing a timer here does not take it out of the list at once, so
                              // the handler can be called while the window is still going through
                              // its timers.
                              w->removeTimer(timer.timerId);
                              return true;
                          }));
    w->setTimer(1, 0.01f);
    w->setTimer(2, 0.01f);
    ASSERT_TRUE(Sys().injectTimePulse(0.05f));
    EXPECT_EQ(fired, (std::vector<CEGUI::uint32>{1, 2})) << "the second still fires";
    EXPECT_TRUE(w->isTimerPresent(1));
    // The map entry still says that the window has timers; the pulse that drops them sets it to
    // false, and the pulse after that erases it.
    EXPECT_TRUE(Sys().getTimerWindows().at(w));

    ASSERT_TRUE(Sys().injectTimePulse(0.05f));
    EXPECT_FALSE(w->isTimerPresent(1));
    EXPECT_FALSE(w->isTimerPresent(2));
    EXPECT_FALSE(Sys().getTimerWindows().at(w));
    ASSERT_TRUE(Sys().injectTimePulse(0.05f));
    EXPECT_EQ(Sys().getTimerWindows().count(w), 0u);
    // The removed timers did not fire again in the two later pulses, although their interval had
    // long passed.
    EXPECT_EQ(fired.size(), 2u);
}

// ---- Alpha fading and auto fade in/out --------------------------------------------------------

TEST_F(WindowAnimationTest, AlphaFadingStepsAlongTheCurveAndFinishesOnce)
{
    // The arguments are the target and the time in seconds. From the initial alpha of 1, each
    // quarter second takes off 0.25.
    w->startAlphaFading(0.0f, 1.0f);
    EXPECT_TRUE(w->isAlphaFading());
    EXPECT_EQ(MapBits(w), Window::MF_ALPHA_FADING);

    for (float expected : {0.75f, 0.5f, 0.25f})
    {
        Step(0.25f);
        EXPECT_FLOAT_EQ(w->getAlpha(), expected);
        EXPECT_EQ(Fired(CEGUI::EventAlphaFadingFinished), 0);
    }
    Step(0.25f);
    EXPECT_EQ(w->getAlpha(), 0.0f);
    EXPECT_EQ(Fired(CEGUI::EventAlphaFadingFinished), 1);
    EXPECT_FALSE(w->isAlphaFading());
    EXPECT_EQ(MapBits(w), 0) << "bit cleared; the walk erases the entry";
    Step(0.25f);
    EXPECT_EQ(MapBits(w), -1);
    EXPECT_EQ(Fired(CEGUI::EventAlphaFadingFinished), 1);
}

TEST_F(WindowAnimationTest, AlphaFadingIsClampedAndACurveOfZeroDurationFinishesAtTheNextStep)
{
    w->setAlpha(0.5f);
    w->startAlphaFading(2.0f, 1.0f);
    // Unclamped, the fade from 0.5 to 2 would stand at 0.5 + 0.75 x 1.5 = 1.625 here.
    Step(0.75f);
    EXPECT_EQ(w->getAlpha(), 1.0f) << "1.625 clamped";

    // Zero time neither finishes the fade inside the start call nor moves the alpha to the target
    // 0. The next step ends it, fires the event and leaves the alpha where it was.
    w->startAlphaFading(0.0f, 0.0f);
    EXPECT_EQ(Fired(CEGUI::EventAlphaFadingFinished), 0);
    Step(0.05f);
    EXPECT_EQ(w->getAlpha(), 1.0f) << "unchanged";
    EXPECT_EQ(Fired(CEGUI::EventAlphaFadingFinished), 1);
}

TEST_F(WindowAnimationTest, StoppingAFadeFiresNothingAndTheMapEntryGoesLazily)
{
    w->startAlphaFading(0.0f, 1.0f);
    Step(0.25f);
    // Clears the bit only. The alpha keeps the 0.75 reached so far, and the entry in the map waits
    // for the next pulse.
    w->stopAlphaFading();
    EXPECT_FALSE(w->isAlphaFading());
    EXPECT_EQ(MapBits(w), 0);
    Step(0.25f);
    EXPECT_FLOAT_EQ(w->getAlpha(), 0.75f);
    EXPECT_EQ(MapBits(w), -1);
    EXPECT_EQ(Fired(CEGUI::EventAlphaFadingFinished), 0);
}

TEST_F(WindowAnimationTest, AutoFadeRisesHoldsAHundredHundredthsAndFalls)
{
    w->setAlpha(0.0f);
    // Half a second up, one second held, half a second down. The rise and the fall are ordinary
    // alpha fades, so the fading flag is set beside the flag of the whole sequence.
    w->startAutoFadeInOut(0.5f, 1.0f);
    EXPECT_EQ(Running(), Window::MF_ALPHA_FADING | Window::MF_AUTO_FADE_IN_OUT);

    std::vector<float> alphas;
    int steps = 0;
    // Stops after 100 steps, so a sequence that never ends fails the comparison below instead of
    // hanging.
    while (Running() != 0 && steps < 100)
    {
        Step(0.125f);
        alphas.push_back(w->getAlpha());
        ++steps;
    }
    // Rise in 4 steps (the 4th also counts 12 held); held 24 ... 96 over 7 more, 108 at the
    // 12th; the 13th starts the fall, which takes 4 steps.
    const std::vector<float> expected = {0.25f, 0.5f, 0.75f, 1, 1,     1,    1,     1, 1,
                                         1,     1,    1,     1, 0.75f, 0.5f, 0.25f, 0};
    // The hold is counted in whole hundredths of a second: a step of 0.125 s counts 12, so it
    // takes nine counts (108) to pass 100, and 17 steps in all.
    EXPECT_EQ(alphas, expected);
    // Once for the rise and once for the fall; the event of the whole sequence comes a single
    // time.
    EXPECT_EQ(Fired(CEGUI::EventAlphaFadingFinished), 2);
    EXPECT_EQ(Fired(CEGUI::EventAutoFadeInOutFinished), 1);
    EXPECT_EQ(MapBits(w), 0);
}

// ---- Scaling --------------------------------------------------------------------------------

TEST_F(WindowAnimationTest, ScalingUpWithinTheBrakingDistanceDeceleratesToTheTarget)
{
    // With a deceleration of 20, stopping from speed 2 takes 2 x 2 / (2 x 20) = 0.1. Only 0.05
    // lies ahead, so the braking begins with the first step.
    w->startScaling(1.05f, 2.0f);
    EXPECT_EQ(w->getScalingSpeed(), 2.0f);
    std::vector<float> scales;
    for (int i = 0; i < 4; ++i)
    {
        Step(0.01f);
        scales.push_back(w->getScale());
    }
    // Steps of 2dt - 10dt^2: 0.019, then at speed 1.8 and 1.6 0.017 and 0.015 (past 1.05).
    ASSERT_EQ(scales.size(), 4u);
    EXPECT_NEAR(scales[0], 1.019f, 1e-6);
    EXPECT_NEAR(scales[1], 1.036f, 1e-6);
    // The third step would reach 1.051; it is cut to the target, and the fourth changes nothing
    // and fires nothing.
    EXPECT_EQ(scales[2], 1.05f);
    EXPECT_EQ(scales[3], 1.05f);
    EXPECT_EQ(Fired(CEGUI::EventScalingFinished), 1);
    EXPECT_FALSE(w->getMotionFlags() & Window::MF_SCALING);
}

TEST_F(WindowAnimationTest, ScalingDownRunsAtFullSpeedThenBrakesAndEndsExactly)
{
    // The way of 0.5 is longer than the braking distance of 0.1, so this motion has a stretch at
    // full speed first.
    w->startScaling(0.5f, 2.0f);
    std::vector<float> scales;
    for (int i = 0; i < 40 && (Running() & Window::MF_SCALING); ++i)
    {
        Step(0.05f);
        scales.push_back(w->getScale());
    }
    // Makes sure there are enough steps for the comparisons below to say something about the
    // braking.
    ASSERT_GE(scales.size(), 5u);
    EXPECT_NEAR(scales[0], 0.9f, 1e-6) << "full speed: 2 x 0.05";
    // Every step must still shrink the window: the braking may neither stall short of the target
    // nor swing back.
    for (size_t i = 1; i < scales.size(); ++i)
        EXPECT_LT(scales[i], scales[i - 1]) << "step " << i;
    EXPECT_EQ(scales.back(), 0.5f);
    EXPECT_EQ(Fired(CEGUI::EventScalingFinished), 1);
}

TEST_F(WindowAnimationTest, StoppedScalingStaysWhereItIs)
{
    w->startScaling(2.0f, 1.0f);
    Step(0.5f);
    // Speed 1 for 0.5 s; the target 2 is still too far away for braking to have started.
    EXPECT_FLOAT_EQ(w->getScale(), 1.5f);
    w->stopScaling();
    Step(0.5f);
    EXPECT_FLOAT_EQ(w->getScale(), 1.5f);
    EXPECT_EQ(Fired(CEGUI::EventScalingFinished), 0);
    EXPECT_EQ(MapBits(w), -1);
}

// ---- Transform scaling and rotation ---------------------------------------------------------

TEST_F(WindowAnimationTest, TransformScalingStartsThatNeedNoMotionFinishAtOnce)
{
    w->startTransformScaling(1.00005f, 1.0f, CEGUI::CURVE_LINEAR);
    EXPECT_EQ(Fired(CEGUI::EventTransformScalingFinished), 1) << "within 0.0001 of (1, 1, 1)";
    EXPECT_FALSE(w->isTransformScaling());

    // Zero time sets the target inside the start call. The single factor applies to x and y, and z
    // stays 1.
    w->startTransformScaling(3.0f, 0.0f, CEGUI::CURVE_LINEAR);
    EXPECT_EQ(Fired(CEGUI::EventTransformScalingFinished), 2);
    EXPECT_EQ(w->getTransfromScale(), Vector3(3.0f, 3.0f, 1.0f));

    // The small deltas, one of each sign, are under the same limit and also count as finished at
    // once.
    w->startTransformDeltaScale(0.00005f, -0.00005f, 1.0f, CEGUI::CURVE_LINEAR);
    EXPECT_EQ(Fired(CEGUI::EventTransformScalingFinished), 3);
    EXPECT_EQ(MapBits(w), -1) << "nothing ever ran";
}

TEST_F(WindowAnimationTest, TransformScalingEasesAndChildrenThatInheritFollow)
{
    TWindow* child = Make("child");
    w->addChildWindow(child);
    w->startTransformScalingX(2.0f, 1.0f, CEGUI::CURVE_LINEAR);
    Step(0.5f);
    EXPECT_FLOAT_EQ(w->getTransfromScaleX(), 1.5f);
    EXPECT_FLOAT_EQ(w->getTransformScaleY(), 1.0f);
    // The child has no motion of its own; its value follows from the parent window's scale.
    EXPECT_FLOAT_EQ(child->getTransfromScaleX(), 1.5f);
    Step(0.5f);
    EXPECT_EQ(w->getTransfromScale(), Vector3(2.0f, 1.0f, 1.0f));
    EXPECT_EQ(Fired(CEGUI::EventTransformScalingFinished), 1);

    // Stopped before any step ran, so the y scale must still be 1 afterwards, and the event count
    // must not grow.
    w->startTransformScalingY(0.5f, 1.0f, CEGUI::CURVE_LINEAR);
    w->stopTransformScaling();
    Step(0.5f);
    EXPECT_FLOAT_EQ(w->getTransformScaleY(), 1.0f);
    EXPECT_EQ(Fired(CEGUI::EventTransformScalingFinished), 1);
}

TEST_F(WindowAnimationTest, TransformRotationReducesWholeTurnsAndZeroDeltasDoNothing)
{
    // Unlike a scaling that needs no motion, a rotation this small does not even fire the
    // finishing event: the count further down is still 1 after the first real rotation.
    w->startTransformRotation(0.0f, 0.00005f, 0.0f, 1.0f, CEGUI::CURVE_LINEAR);
    EXPECT_EQ(Running(), 0u);
    EXPECT_EQ(MapBits(w), -1);

    // The motion runs through the full 370 degrees, hence 185 half way; whole turns are taken off
    // when it ends.
    w->startAutozZRotation(370.0f, 1.0f);
    Step(0.5f);
    EXPECT_FLOAT_EQ(w->getTransformRotation().d_z, 185.0f);
    Step(0.5f);
    EXPECT_FLOAT_EQ(w->getTransformRotation().d_z, 10.0f) << "370 less one turn";
    EXPECT_EQ(Fired(CEGUI::EventTransformRotationFinished), 1);

    w->startTransformRotation(-740.0f, 0.0f, 0.0f, 1.0f, CEGUI::CURVE_LINEAR);
    Step(1.0f);
    // Two whole turns come off: -740 + 720 = -20. The sign stays, so the result is not 340.
    EXPECT_FLOAT_EQ(w->getTransformRotation().d_x, -20.0f) << "truncated toward zero";
    EXPECT_EQ(Fired(CEGUI::EventTransformRotationFinished), 2);
}

// ---- Auto moving ----------------------------------------------------------------------------

TEST_F(WindowAnimationTest, AutoMovingLeavesTheWindowAtAbsolutePixels)
{
    // Half of the parent's 200 px, so the motion starts from 100 px although the position was
    // given as a relative one.
    w->setPosition(UVector2(UDim(0.5f, 0.0f), UDim(0.0f, 10.0f)));
    w->startAutoMoving(0.0f, 50.0f, 0.0f, 10.0f, 1.0f);
    EXPECT_TRUE(w->isAutoMoving());

    Step(0.25f);
    // 100 - 0.25 x 50 = 87.5. While it moves, the position is written with a relative part of 0
    // and all of it in the offset.
    EXPECT_EQ(w->getXPosition(), UDim(0.0f, 87.5f)) << "from 100 px toward 50";
    Step(0.5f);
    EXPECT_EQ(w->getXPosition(), UDim(0.0f, 62.5f));
    EXPECT_EQ(Fired(CEGUI::EventAutoMovingFinished), 0);
    Step(0.25f);
    EXPECT_EQ(w->getPosition(), UVector2(UDim(0.0f, 50.0f), UDim(0.0f, 10.0f)));
    EXPECT_EQ(Fired(CEGUI::EventAutoMovingFinished), 1);
    EXPECT_FALSE(w->isAutoMoving());
}

TEST_F(WindowAnimationTest, AutoMovingFinishesAtOnceWithoutDistanceOrTime)
{
    // Without time the window takes the target in its given form, so the relative part 0.5
    // survives instead of becoming 100 px.
    w->startAutoMoving(UVector2(UDim(0.5f, 0.0f), UDim(0.0f, 20.0f)), 0.0f, CEGUI::CURVE_LINEAR);
    EXPECT_EQ(w->getPosition(), UVector2(UDim(0.5f, 0.0f), UDim(0.0f, 20.0f)))
        << "the target as given";
    EXPECT_EQ(Fired(CEGUI::EventAutoMovingFinished), 1);

    w->startAutoYMoving(0.2f, 0.0f, 1.0f); // 0.2 x 100 = 20 px: already there
    EXPECT_EQ(Fired(CEGUI::EventAutoMovingFinished), 2);
    // No distance had to be covered, but the position still changes its form from 20 px to 0.2 of
    // the parent.
    EXPECT_EQ(w->getYPosition(), UDim(0.2f, 0.0f));
    EXPECT_EQ(MapBits(w), -1);
}

TEST_F(WindowAnimationTest, StopAndCancelEndAutoMovingWhereItIsWithoutTheEvent)
{
    // This start call takes no time argument, so the time set here applies.
    w->setAutoMovingTime(1.0f);
    w->startAutoXMoving(0.0f, 100.0f);
    Step(0.5f);
    EXPECT_EQ(w->getXPosition(), UDim(0.0f, 50.0f)) << "over the auto-moving time";
    w->cancelAutoMoving();
    Step(0.5f);
    EXPECT_EQ(w->getXPosition(), UDim(0.0f, 50.0f));

    // Starts from the 50 px where the cancelled motion left the window: 50 - 0.25 x 50 = 37.5.
    w->startAutoXMoving(0.0f, 0.0f, 1.0f);
    Step(0.25f);
    w->stopAutoMoving();
    // A second stop with nothing running must do no harm.
    w->stopAutoMoving();
    Step(0.25f);
    EXPECT_EQ(w->getXPosition(), UDim(0.0f, 37.5f));
    EXPECT_EQ(Fired(CEGUI::EventAutoMovingFinished), 0);
    EXPECT_EQ(MapBits(w), -1);
}

TEST_F(WindowAnimationTest, AutoMovingCarriesAPivotGivenAsAPointOfTheWindow)
{
    w->setTransformPivot(UVector2(UDim(0.5f, 0.0f), UDim(0.5f, 0.0f)));
    // Half of the window's 50 x 40 at position (0, 0). The pivot is given in parent pixels, so it
    // has to travel with the window: half way adds (50, 30), the end adds (100, 60).
    EXPECT_EQ(w->getTransformPivot(), Vector3(25.0f, 20.0f, 0.0f));
    w->startAutoMoving(0.0f, 100.0f, 0.0f, 60.0f, 1.0f);
    Step(0.5f);
    EXPECT_EQ(w->getTransformPivot(), Vector3(75.0f, 50.0f, 0.0f));
    Step(0.5f);
    EXPECT_EQ(w->getTransformPivot(), Vector3(125.0f, 80.0f, 0.0f));
}

// ---- The step's time --------------------------------------------------------------------------

TEST_F(WindowAnimationTest, AWindowThatDoesNotInheritTheGameSpeedRunsInRealTime)
{
    TWindow* follows = Make("follows");
    parent->addChildWindow(follows);
    // Both windows start the same fade; they differ only in whether the game speed scales their
    // step.
    w->setInheritsSpeed(false);
    w->startAlphaFading(0.0f, 1.0f);
    follows->startAlphaFading(0.0f, 1.0f);
    Sys().setGameSpeed(2.0f);
    // Eight pulses of 1/16 s are 0.5 s of real time, which the doubled speed turns into the whole
    // second that the other window's fade needs.
    for (int i = 0; i < 8; ++i)
        ASSERT_TRUE(Sys().injectTimePulse(0.0625f));
    EXPECT_EQ(follows->getAlpha(), 0.0f) << "0.5 s of pulses at double speed";
    EXPECT_FALSE(follows->isAlphaFading());
    EXPECT_FLOAT_EQ(w->getAlpha(), 0.5f);
    for (int i = 0; i < 8; ++i)
        ASSERT_TRUE(Sys().injectTimePulse(0.0625f));
    EXPECT_EQ(w->getAlpha(), 0.0f);
    EXPECT_EQ(Fired(CEGUI::EventAlphaFadingFinished), 1);
}

TEST_F(WindowAnimationTest, AtQualityThreeAutoControlledWindowsSkipToTheEndButStillMove)
{
    // At this level the fade jumps to its end in the first step, while the moving window covers a
    // quarter of its way as usual.
    Sys().setUIQualityLevel(3);
    w->startAlphaFading(0.0f, 1.0f);
    w->startAutoXMoving(0.0f, 100.0f, 1.0f);
    Step(0.25f);
    EXPECT_EQ(w->getAlpha(), 0.0f);
    EXPECT_EQ(Fired(CEGUI::EventAlphaFadingFinished), 1);
    EXPECT_EQ(w->getXPosition(), UDim(0.0f, 25.0f)) << "auto moving takes its time";

    // Without automatic control the window is exempt from the skipping, so the fade from 0 to 1
    // again shows 0.25 after a quarter second.
    w->setAutoCtrlMotion(false);
    w->startAlphaFading(1.0f, 1.0f);
    Step(0.25f);
    EXPECT_FLOAT_EQ(w->getAlpha(), 0.25f);
}

// ---- Auto resize ----------------------------------------------------------------------------

TEST_F(WindowAnimationTest, AutoResizeStepsAtItsSpeedAndFinishesTheStepAfterItArrives)
{
    // The last argument is the speed in pixels per second: 100 x 0.1 s gives 10 px a step, from 50
    // px on.
    w->startXAutoResize(0.0f, 100.0f, 100);
    std::vector<float> widths;
    for (int i = 0; i < 5; ++i)
    {
        Step(0.1f);
        widths.push_back(w->getWidth().d_offset);
        EXPECT_EQ(w->getHeight(), UDim(0.0f, 40.0f));
    }
    EXPECT_EQ(widths, (std::vector<float>{60, 70, 80, 90, 100}));
    // The fifth step reaches the target but does not finish the motion; the sixth finds nothing
    // left to do and fires the event.
    EXPECT_EQ(Fired(CEGUI::EventAutoResizeFinished), 0);
    Step(0.1f);
    EXPECT_EQ(w->getWidth(), UDim(0.0f, 100.0f));
    EXPECT_EQ(Fired(CEGUI::EventAutoResizeFinished), 1);
    EXPECT_EQ(MapBits(w), 0);
}

TEST_F(WindowAnimationTest, AutoResizeRoundsTheCurrentSizeToHundredthsHalvesAwayFromZero)
{
    w->setWidth(UDim(0.0f, 50.005f));
    // Speed 1 for 0.1 s is a tenth of a pixel, or 10 hundredths. Both sides change by that amount,
    // each toward its own target.
    w->startAutoResize(0.0f, 100.0f, 0.0f, 30.0f, 1);
    Step(0.1f);
    EXPECT_FLOAT_EQ(w->getWidth().d_offset, 50.11f) << "5001 + 10 hundredths";
    EXPECT_FLOAT_EQ(w->getHeight().d_offset, 39.9f) << "shrinking: 4000 - 10";
    EXPECT_EQ(Fired(CEGUI::EventAutoResizeFinished), 0);
}

TEST_F(WindowAnimationTest, AutoResizeWithoutAStepTakesTheTargetAtOnce)
{
    // Neither speed yields a positive step, so the size could never get nearer; the target is
    // taken in the first step instead.
    for (int speed : {0, -5})
    {
        SCOPED_TRACE(speed);
        // The log is emptied for each speed, so the count of 1 below belongs to this pass alone.
        w->calls.clear();
        w->setArea(Box(0, 0, 50, 40));
        w->startYAutoResize(0.5f, 10.0f, speed);
        Step(0.1f);
        EXPECT_EQ(w->getHeight(), UDim(0.5f, 10.0f));
        EXPECT_EQ(w->getWidth(), UDim(0.0f, 50.0f));
        EXPECT_EQ(Fired(CEGUI::EventAutoResizeFinished), 1);
        EXPECT_EQ(Running(), 0u);
    }
    // A step too short for one hundredth of a pixel.
    w->calls.clear();
    w->startXAutoResize(0.0f, 80.0f, 1);
    // 1 px/s for 0.005 s is half a hundredth of a pixel, which comes to no step in whole
    // hundredths, so the window takes the target.
    Step(0.005f);
    EXPECT_EQ(w->getWidth(), UDim(0.0f, 80.0f));
    EXPECT_EQ(Fired(CEGUI::EventAutoResizeFinished), 1);
}

TEST_F(WindowAnimationTest, CancelledAutoResizeStaysWhereItIs)
{
    w->startXAutoResize(0.0f, 100.0f, 100);
    Step(0.1f);
    // Cancelling keeps the 60 px reached and fires no event; the following step erases the map
    // entry.
    w->cancelAutoResize();
    Step(0.1f);
    EXPECT_EQ(w->getWidth(), UDim(0.0f, 60.0f));
    EXPECT_EQ(Fired(CEGUI::EventAutoResizeFinished), 0);
    EXPECT_EQ(MapBits(w), -1);
}

// ---- To and fro -----------------------------------------------------------------------------

TEST_F(WindowAnimationTest, ToAndFroStepsHomeMidpointDisplacedMidpointHome)
{
    w->setPosition(UVector2(UDim(0.0f, 20.0f), UDim(0.0f, 5.0f)));
    // With the distance 10, the home position 20 leads to the midpoint 25 and the displaced
    // position 30.
    w->setProperty("AutoToAndFroDistance", "10");
    w->setProperty("AutoToAndFroInterval", "1");
    w->startAutoToAndFro(CEGUI::TAFM_RIGHT);
    std::vector<float> xs;
    for (int i = 0; i < 10; ++i)
    {
        Step(0.25f);
        xs.push_back(w->getXPosition().d_offset);
        // Starting again while it runs must not change the direction or begin anew: the window
        // goes on to 30 and not to 10.
        if (i == 2)
            w->startAutoToAndFro(CEGUI::TAFM_LEFT);
    }
    EXPECT_EQ(xs, (std::vector<float>{20, 25, 25, 25, 30, 30, 25, 25, 25, 20}));
    EXPECT_EQ(w->getYPosition(), UDim(0.0f, 5.0f));

    // These steps take the window away from home again, so that the stop below has something to
    // undo.
    Step(0.25f);
    Step(0.25f);
    EXPECT_EQ(w->getXPosition(), UDim(0.0f, 25.0f));
    w->stopAutoToAndFro();
    EXPECT_EQ(w->getPosition(), UVector2(UDim(0.0f, 20.0f), UDim(0.0f, 5.0f))) << "home";
    EXPECT_EQ(MapBits(w), 0);
    EXPECT_EQ(Events(), 0) << "no event";
}

TEST_F(WindowAnimationTest, ToAndFroMovesByTheDistanceInItsDirection)
{
    struct Case
    {
        int direction;
        float x;
        float y;
    };
    // Every case starts at (20, 20) and moves 10 px along one axis. The value 7 is no direction,
    // so the window stays in place.
    const Case cases[] = {{CEGUI::TAFM_LEFT, 10, 20},
                          {CEGUI::TAFM_RIGHT, 30, 20},
                          {CEGUI::TAFM_UP, 20, 10},
                          {CEGUI::TAFM_DOWN, 20, 30},
                          {7, 20, 20}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.direction);
        w->setPosition(UVector2(UDim(0.0f, 20.0f), UDim(0.0f, 20.0f)));
        // Must come before `getWindowMotion`, which returns null as long as the window has no
        // motion data.
        w->checkWindowMotion();
        w->getWindowMotion()->toAndFroDistance = 10.0f;
        w->getWindowMotion()->toAndFroInterval = 0.5f;
        w->startAutoToAndFro(static_cast<CEGUI::ToAndFroMotion>(c.direction));
        Step(0.25f);
        Step(0.25f);
        // The first step shows the home position, the second the midpoint and the third the full
        // displacement.
        Step(0.25f);
        EXPECT_EQ(w->getPosition(), UVector2(UDim(0.0f, c.x), UDim(0.0f, c.y)));
        // Ends the motion before the next case, since a start during a running motion would be
        // ignored.
        w->stopAutoToAndFro();
    }
}

// ---- Auto area ------------------------------------------------------------------------------

TEST_F(WindowAnimationTest, AutoAreaMovesTheEdgesInIntegerStepsAndEndsOnTheTarget)
{
    // The pairs are x, y, width and height, each as a relative part and an offset, followed by the
    // time. Both vertical edges have to move 100 px, so the width stays 50.
    w->startAutoArea(0.0f, 100.0f, 0.0f, 0.0f, 0.0f, 50.0f, 0.0f, 40.0f, 1.0f);
    EXPECT_TRUE(w->isAutoAreaing());
    Step(0.25f);
    EXPECT_TRUE(SameArea(w->getArea(), Box(25, 0, 50, 40)));
    Step(0.5f);
    EXPECT_TRUE(SameArea(w->getArea(), Box(75, 0, 50, 40)));
    EXPECT_EQ(Fired(CEGUI::EventAutoAreaFinished), 0);
    Step(0.25f);
    EXPECT_TRUE(SameArea(w->getArea(), Box(100, 0, 50, 40)));
    EXPECT_EQ(Fired(CEGUI::EventAutoAreaFinished), 1);
    EXPECT_FALSE(w->isAutoAreaing());
    EXPECT_EQ(MapBits(w), 0);
}

TEST_F(WindowAnimationTest, AutoAreaEdgesTruncateTheRateAndShiftTowardMinusInfinity)
{
    w->setArea(Box(10, 0, 20, 40));
    // Over 0.3 s: 307 ticks; a step of 0.1 s is 102 ticks.
    w->startAutoAreaX(0.0f, 0.0f, 0.0f, 50.0f, 0.3f);
    Step(0.1f);
    // left: -10240 / 307 = -33 per tick, 102 x -33 = -3366, >> 10 = -4;
    // right: 30 -> 50: 20480 / 307 = 66, 102 x 66 = 6732, >> 10 = 6.
    EXPECT_TRUE(SameArea(w->getArea(), URect(UDim(0, 6), UDim(0, 0), UDim(0, 36), UDim(0, 40))));
}

TEST_F(WindowAnimationTest, AutoAreaTakesItsTargetFromThePositionAndSizeInParentPixels)
{
    // x 0.25 of 200 = 50, width 0.5 of 200 - 20 = 80; y and height kept.
    w->setArea(Box(0, 10, 50, 40));
    w->startAutoAreaX(0.25f, 0.0f, 0.5f, -20.0f, 1.0f);
    // The left edge goes from 0 to 50 and the right from 50 to 130. Half way they stand at 25 and
    // 90, a width of 65.
    Step(0.5f);
    EXPECT_TRUE(SameArea(w->getArea(), Box(25, 10, 65, 40)));
    Step(0.5f);
    EXPECT_EQ(w->getArea().d_min.d_x, UDim(0.25f, 0.0f)) << "the target as given";
    EXPECT_EQ(w->getWidth(), UDim(0.5f, -20.0f));
    EXPECT_EQ(w->getYPosition(), UDim(0.0f, 10.0f));
}

TEST_F(WindowAnimationTest, StoppingAutoAreaSetsTheTargetWithoutTheEventAndCancelLeavesIt)
{
    w->stopAutoArea();
    EXPECT_TRUE(SameArea(w->getArea(), Box(0, 0, 50, 40))) << "none runs: nothing";

    w->startAutoArea(0.0f, 100.0f, 0.0f, 0.0f, 0.0f, 50.0f, 0.0f, 40.0f, 1.0f);
    Step(0.25f);
    // Unlike the cancel below, stopping jumps straight to the target, but it does not count as
    // finishing, so no event is fired.
    w->stopAutoArea();
    EXPECT_TRUE(SameArea(w->getArea(), Box(100, 0, 50, 40)));
    EXPECT_FALSE(w->isAutoAreaing());

    w->startAutoArea(0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 50.0f, 0.0f, 40.0f, 1.0f);
    Step(0.25f);
    // Leaves the window at the 75 px reached on the way from 100 back to 0.
    w->cancelAutoArea();
    Step(0.25f);
    EXPECT_TRUE(SameArea(w->getArea(), Box(75, 0, 50, 40)));
    EXPECT_EQ(Fired(CEGUI::EventAutoAreaFinished), 0);
    EXPECT_EQ(MapBits(w), -1);
}

// ---- Blow-up --------------------------------------------------------------------------------

TEST_F(WindowAnimationTest, BlowUpGrowsInAThirdOfItsTimeAndShrinksBackInTheRest)
{
    w->setBlowUpScale(2.0f);
    // A third of 0.75 s is 0.25 s, or four of the steps below, for growing; the other eight steps
    // shrink the window back.
    w->setProperty("BlowUpTime", "0.75");
    w->blowUp();
    EXPECT_TRUE(w->isBlowing());
    std::vector<float> scales;
    for (int i = 0; i < 12; ++i)
    {
        Step(0.0625f);
        scales.push_back(w->getScale());
    }
    // Index 1 is the second step, at 0.125 s: half the growing time gives half the growth.
    EXPECT_NEAR(scales[1], 1.5f, 1e-6) << "half way up at a sixth of the time";
    EXPECT_NEAR(scales[3], 2.0f, 1e-6) << "full size at a third";
    EXPECT_NEAR(scales[7], 1.5f, 1e-6) << "half way back";
    for (int i = 1; i < 4; ++i)
        EXPECT_GT(scales[i], scales[i - 1]);
    for (int i = 5; i < 12; ++i)
        EXPECT_LT(scales[i], scales[i - 1]);
    // Compared exactly, so the base scale has to be put back at the end and not just approached.
    EXPECT_EQ(scales[11], 1.0f) << "the base exactly";
    EXPECT_EQ(Fired(CEGUI::EventBlowUpFinished), 1);
    EXPECT_FALSE(w->isBlowing());
    EXPECT_EQ(MapBits(w), 0);
}

TEST_F(WindowAnimationTest, BlowUpTimedInInexactStepsStillEndsOnceOnTheBase)
{
    w->setBlowUpScale(2.0f);
    w->setProperty("BlowUpTime", "0.6");
    w->blowUp();
    for (int i = 0; i < 4; ++i)
        Step(0.05f);
    EXPECT_NEAR(w->getScale(), 2.0f, 1e-4) << "at 0.2 s";
    // 0.6f / 3 lies a few nanoseconds past four steps of 0.05f: the fifth step closes the
    // growth (a step that ends a phase is cut at its end), and the 0.4 s of shrinking again lie
    // just past eight steps, so the ninth after it closes them.
    int steps = 4;
    // The limit keeps a blow-up that never ends from hanging the test.
    while (w->isBlowing() && steps < 20)
    {
        Step(0.05f);
        ++steps;
        // The shrinking has had eight steps by now, so the scale is almost 1, but a tiny remainder
        // of its time keeps the blow-up running.
        if (steps == 13)
        {
            EXPECT_NEAR(w->getScale(), 1.0f, 1e-4);
        }
    }
    // Five steps for the growth and nine for the shrinking.
    EXPECT_EQ(steps, 14);
    EXPECT_EQ(w->getScale(), 1.0f);
    EXPECT_EQ(Fired(CEGUI::EventBlowUpFinished), 1);
}

TEST_F(WindowAnimationTest, BlowingUpAgainWhileRunningKeepsTheBaseScale)
{
    // The blow-up scale multiplies the window's own scale: from 2 it peaks at 2 x 1.5 = 3.
    w->setScale(2.0f);
    w->setBlowUpScale(1.5f);
    w->setProperty("BlowUpTime", "0.75");
    w->blowUp();
    Step(0.0625f);
    Step(0.0625f);
    EXPECT_NEAR(w->getScale(), 2.5f, 1e-6) << "2 x (1 + 0.25)";
    // Begins again from the base 2. Taking the current 2.5 as the new base would leave the window
    // enlarged after the end.
    w->blowUp();
    Step(0.0625f);
    // From position 0 again at acceleration 32: 2 x (1 + 32 x 0.0625^2 / 2).
    EXPECT_NEAR(w->getScale(), 2.125f, 1e-6);
}

// ---- Shake ----------------------------------------------------------------------------------

TEST_F(WindowAnimationTest, ShakeSwingsAboutTheBaseRotationAndRestoresIt)
{
    w->setRotation(Vector3(0.0f, 0.0f, 30.0f));
    // Only the x axis has an amplitude, so z must stay at its base of 30 in every step.
    w->startAutoShake(1.0f, 0.0f, 0.0f, 1.0f);
    for (int i = 1; i < 16; ++i)
    {
        Step(0.0625f);
        const float elapsed = 0.0625f * static_cast<float>(i);
        EXPECT_NEAR(w->getRotation().d_x, std::sin(static_cast<double>(elapsed) * 360.0), 1e-4)
            << "step " << i;
        EXPECT_EQ(w->getRotation().d_z, 30.0f);
    }
    // The sixteenth step completes the second; the rotation is then compared exactly, as the base
    // must be restored and not computed.
    Step(0.0625f);
    EXPECT_EQ(w->getRotation().d_x, 0.0f);
    EXPECT_EQ(w->getRotation().d_z, 30.0f);
    EXPECT_EQ(Running(), 0u);
    EXPECT_EQ(MapBits(w), 0);
    EXPECT_EQ(Events(), 0) << "no event";
}

TEST_F(WindowAnimationTest, ShakeWithoutTimeOrCyclesDoesNothing)
{
    // Time zero, a negative time and zero cycles are each refused by the start call itself.
    w->startAutoShake(1.0f, 1.0f, 1.0f, 0.0f);
    w->startAutoShake(1.0f, 1.0f, 1.0f, -1.0f);
    w->startAutoShake(1.0f, 1.0f, 1.0f, 1.0f, 0);
    EXPECT_EQ(Running(), 0u);
    EXPECT_EQ(MapBits(w), -1);
    // Not even the motion data was created, so the refusal comes before anything is set up.
    EXPECT_EQ(w->getWindowMotion(), nullptr);
}

TEST_F(WindowAnimationTest, AtQualityThreeBlowUpTakesTwoStepsAndAutoAreaOne)
{
    Sys().setUIQualityLevel(3);
    w->blowUp();
    w->startAutoArea(0.0f, 100.0f, 0.0f, 0.0f, 0.0f, 50.0f, 0.0f, 40.0f, 1.0f);
    // A step is far shorter than either motion would need. The area reaches its target at once;
    // the blow-up ends one phase per step, so this one brings it to full size and the next back to
    // the base.
    Step(0.01f);
    EXPECT_TRUE(SameArea(w->getArea(), Box(100, 0, 50, 40)));
    EXPECT_EQ(Fired(CEGUI::EventAutoAreaFinished), 1);
    EXPECT_FLOAT_EQ(w->getScale(), 2.0f);
    // Reaching full size ends only the growth; the event waits until the window is back at its
    // base.
    EXPECT_EQ(Fired(CEGUI::EventBlowUpFinished), 0);
    Step(0.01f);
    EXPECT_EQ(w->getScale(), 1.0f);
    EXPECT_EQ(Fired(CEGUI::EventBlowUpFinished), 1);
    EXPECT_EQ(Running(), 0u);
}
} // namespace
