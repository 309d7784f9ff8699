#include "tests/ui/third/cegui/anim/TAnimationFixture.h"
#include "ui/third/cegui/event/GlobalEventSet.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using CEGUI::UDim;
using CEGUI::UVector2;
using CEGUI::Vector3;
using CEGUI::Window;

class WindowAnimationTest : public TAnimationFixture
{
};

// ---- Timers ---------------------------------------------------------------------------------

TEST_F(WindowAnimationTest, ATimerFiresOncePastItsIntervalWithTheTimeSinceItsLastFiring)
{
    std::vector<float> firings;
    std::vector<int> pulses;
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

    EXPECT_EQ(pulses, (std::vector<int>{2, 4})) << "0.132 > 0.1, then 0.264 > 0.232";
    ASSERT_EQ(firings.size(), 2u);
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
                              w->removeTimer(timer.timerId);
                              return true;
                          }));
    w->setTimer(1, 0.01f);
    w->setTimer(2, 0.01f);
    ASSERT_TRUE(Sys().injectTimePulse(0.05f));
    EXPECT_EQ(fired, (std::vector<CEGUI::uint32>{1, 2})) << "the second still fires";
    EXPECT_TRUE(w->isTimerPresent(1));
    EXPECT_TRUE(Sys().getTimerWindows().at(w));

    ASSERT_TRUE(Sys().injectTimePulse(0.05f));
    EXPECT_FALSE(w->isTimerPresent(1));
    EXPECT_FALSE(w->isTimerPresent(2));
    EXPECT_FALSE(Sys().getTimerWindows().at(w));
    ASSERT_TRUE(Sys().injectTimePulse(0.05f));
    EXPECT_EQ(Sys().getTimerWindows().count(w), 0u);
    EXPECT_EQ(fired.size(), 2u);
}

// ---- Alpha fading and auto fade in/out --------------------------------------------------------

TEST_F(WindowAnimationTest, AlphaFadingStepsAlongTheCurveAndFinishesOnce)
{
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
    Step(0.75f);
    EXPECT_EQ(w->getAlpha(), 1.0f) << "1.625 clamped";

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
    w->startAutoFadeInOut(0.5f, 1.0f);
    EXPECT_EQ(Running(), Window::MF_ALPHA_FADING | Window::MF_AUTO_FADE_IN_OUT);

    std::vector<float> alphas;
    int steps = 0;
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
    EXPECT_EQ(alphas, expected);
    EXPECT_EQ(Fired(CEGUI::EventAlphaFadingFinished), 2);
    EXPECT_EQ(Fired(CEGUI::EventAutoFadeInOutFinished), 1);
    EXPECT_EQ(MapBits(w), 0);
}

// ---- Scaling --------------------------------------------------------------------------------

TEST_F(WindowAnimationTest, ScalingUpWithinTheBrakingDistanceDeceleratesToTheTarget)
{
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
    EXPECT_EQ(scales[2], 1.05f);
    EXPECT_EQ(scales[3], 1.05f);
    EXPECT_EQ(Fired(CEGUI::EventScalingFinished), 1);
    EXPECT_FALSE(w->getMotionFlags() & Window::MF_SCALING);
}

TEST_F(WindowAnimationTest, ScalingDownRunsAtFullSpeedThenBrakesAndEndsExactly)
{
    w->startScaling(0.5f, 2.0f);
    std::vector<float> scales;
    for (int i = 0; i < 40 && (Running() & Window::MF_SCALING); ++i)
    {
        Step(0.05f);
        scales.push_back(w->getScale());
    }
    ASSERT_GE(scales.size(), 5u);
    EXPECT_NEAR(scales[0], 0.9f, 1e-6) << "full speed: 2 x 0.05";
    for (size_t i = 1; i < scales.size(); ++i)
        EXPECT_LT(scales[i], scales[i - 1]) << "step " << i;
    EXPECT_EQ(scales.back(), 0.5f);
    EXPECT_EQ(Fired(CEGUI::EventScalingFinished), 1);
}

TEST_F(WindowAnimationTest, StoppedScalingStaysWhereItIs)
{
    w->startScaling(2.0f, 1.0f);
    Step(0.5f);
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

    w->startTransformScaling(3.0f, 0.0f, CEGUI::CURVE_LINEAR);
    EXPECT_EQ(Fired(CEGUI::EventTransformScalingFinished), 2);
    EXPECT_EQ(w->getTransfromScale(), Vector3(3.0f, 3.0f, 1.0f));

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
    EXPECT_FLOAT_EQ(child->getTransfromScaleX(), 1.5f);
    Step(0.5f);
    EXPECT_EQ(w->getTransfromScale(), Vector3(2.0f, 1.0f, 1.0f));
    EXPECT_EQ(Fired(CEGUI::EventTransformScalingFinished), 1);

    w->startTransformScalingY(0.5f, 1.0f, CEGUI::CURVE_LINEAR);
    w->stopTransformScaling();
    Step(0.5f);
    EXPECT_FLOAT_EQ(w->getTransformScaleY(), 1.0f);
    EXPECT_EQ(Fired(CEGUI::EventTransformScalingFinished), 1);
}

TEST_F(WindowAnimationTest, TransformRotationReducesWholeTurnsAndZeroDeltasDoNothing)
{
    w->startTransformRotation(0.0f, 0.00005f, 0.0f, 1.0f, CEGUI::CURVE_LINEAR);
    EXPECT_EQ(Running(), 0u);
    EXPECT_EQ(MapBits(w), -1);

    w->startAutozZRotation(370.0f, 1.0f);
    Step(0.5f);
    EXPECT_FLOAT_EQ(w->getTransformRotation().d_z, 185.0f);
    Step(0.5f);
    EXPECT_FLOAT_EQ(w->getTransformRotation().d_z, 10.0f) << "370 less one turn";
    EXPECT_EQ(Fired(CEGUI::EventTransformRotationFinished), 1);

    w->startTransformRotation(-740.0f, 0.0f, 0.0f, 1.0f, CEGUI::CURVE_LINEAR);
    Step(1.0f);
    EXPECT_FLOAT_EQ(w->getTransformRotation().d_x, -20.0f) << "truncated toward zero";
    EXPECT_EQ(Fired(CEGUI::EventTransformRotationFinished), 2);
}

// ---- Auto moving ----------------------------------------------------------------------------

TEST_F(WindowAnimationTest, AutoMovingLeavesTheWindowAtAbsolutePixels)
{
    w->setPosition(UVector2(UDim(0.5f, 0.0f), UDim(0.0f, 10.0f)));
    w->startAutoMoving(0.0f, 50.0f, 0.0f, 10.0f, 1.0f);
    EXPECT_TRUE(w->isAutoMoving());

    Step(0.25f);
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
    w->startAutoMoving(UVector2(UDim(0.5f, 0.0f), UDim(0.0f, 20.0f)), 0.0f, CEGUI::CURVE_LINEAR);
    EXPECT_EQ(w->getPosition(), UVector2(UDim(0.5f, 0.0f), UDim(0.0f, 20.0f)))
        << "the target as given";
    EXPECT_EQ(Fired(CEGUI::EventAutoMovingFinished), 1);

    w->startAutoYMoving(0.2f, 0.0f, 1.0f); // 0.2 x 100 = 20 px: already there
    EXPECT_EQ(Fired(CEGUI::EventAutoMovingFinished), 2);
    EXPECT_EQ(w->getYPosition(), UDim(0.2f, 0.0f));
    EXPECT_EQ(MapBits(w), -1);
}

TEST_F(WindowAnimationTest, StopAndCancelEndAutoMovingWhereItIsWithoutTheEvent)
{
    w->setAutoMovingTime(1.0f);
    w->startAutoXMoving(0.0f, 100.0f);
    Step(0.5f);
    EXPECT_EQ(w->getXPosition(), UDim(0.0f, 50.0f)) << "over the auto-moving time";
    w->cancelAutoMoving();
    Step(0.5f);
    EXPECT_EQ(w->getXPosition(), UDim(0.0f, 50.0f));

    w->startAutoXMoving(0.0f, 0.0f, 1.0f);
    Step(0.25f);
    w->stopAutoMoving();
    w->stopAutoMoving();
    Step(0.25f);
    EXPECT_EQ(w->getXPosition(), UDim(0.0f, 37.5f));
    EXPECT_EQ(Fired(CEGUI::EventAutoMovingFinished), 0);
    EXPECT_EQ(MapBits(w), -1);
}

TEST_F(WindowAnimationTest, AutoMovingCarriesAPivotGivenAsAPointOfTheWindow)
{
    w->setTransformPivot(UVector2(UDim(0.5f, 0.0f), UDim(0.5f, 0.0f)));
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
    w->setInheritsSpeed(false);
    w->startAlphaFading(0.0f, 1.0f);
    follows->startAlphaFading(0.0f, 1.0f);
    Sys().setGameSpeed(2.0f);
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
    Sys().setUIQualityLevel(3);
    w->startAlphaFading(0.0f, 1.0f);
    w->startAutoXMoving(0.0f, 100.0f, 1.0f);
    Step(0.25f);
    EXPECT_EQ(w->getAlpha(), 0.0f);
    EXPECT_EQ(Fired(CEGUI::EventAlphaFadingFinished), 1);
    EXPECT_EQ(w->getXPosition(), UDim(0.0f, 25.0f)) << "auto moving takes its time";

    w->setAutoCtrlMotion(false);
    w->startAlphaFading(1.0f, 1.0f);
    Step(0.25f);
    EXPECT_FLOAT_EQ(w->getAlpha(), 0.25f);
}
} // namespace
