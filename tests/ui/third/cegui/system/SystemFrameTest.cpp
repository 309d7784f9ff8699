/*
 * Drives the toolkit's System pulse by pulse and frame by frame, with windows that record the time
 * steps they receive and a renderer that journals its calls, so that counts, values and order can
 * be compared exactly. A time pulse feeds three groups: the sheet's window tree, the windows with
 * timers and the animated windows. The fixture owns the recording windows through unique_ptr,
 * which lets a test free one in the middle of a pulse. At teardown the windows have to go before
 * the System does.
 */
#include "tests/ui/third/cegui/TRecordingLogRoute.h"
#include "tests/ui/third/cegui/render/FakeRenderer.h"
#include "tests/ui/third/cegui/window/TSolidQuadWindow.h"
#include "ui/third/cegui/event/EventIds.h"
#include "ui/third/cegui/resource/DefaultResourceProvider.h"
#include "ui/third/cegui/system/System.h"
#include "ui/third/cegui/window/Window.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
using CEGUI::System;
using CEGUI::UDim;
using CEGUI::UVector2;
using CEGUI::Window;
using Journal = std::vector<std::string>;

// A window that records the steps it is given: its tree update, its timers' firings and its
// motion step, each with an optional action run from inside the callback.
class TSteppedWindow : public Window
{
public:
    explicit TSteppedWindow(const char* name)
        : Window(CEGUI::String("DefaultWindow"), CEGUI::String(name))
    {
        // The window subscribes to its own timer event, so timer steps are recorded through the
        // normal event path, and further subscribers can be added beside this one.
        subscribeEvent(CEGUI::EventTimer,
                       CEGUI::Event::Subscriber(
                           [this](const CEGUI::EventArgs& args)
                           {
                               const auto& timer = static_cast<const CEGUI::TimerEventArgs&>(args);
                               // The step is recorded before the action runs, because the action
                               // may change the System's timer map or destroy other windows.
                               timerSteps.push_back(timer.delta_elapsed);
                               if (onTimerFired)
                                   onTimerFired();
                               return true;
                           }));
    }

    void updateMotion(float elapsed) override
    {
        // The base class's motion step is not called, so a window stays animated until a test
        // removes it.
        motionSteps.push_back(elapsed);
        if (onMotion)
            onMotion();
    }

    std::vector<float> updateSteps;
    std::vector<float> timerSteps;
    std::vector<float> motionSteps;
    std::function<void()> onTimerFired;
    std::function<void()> onMotion;

protected:
    void updateSelf(float elapsed) override { updateSteps.push_back(elapsed); }
};

// A System over the fake renderer (1024 x 768) with a visible sheet; windows are owned here.
class SystemFrameTest : public ::testing::Test
{
protected:
    SystemFrameTest()
    {
        System::create(&renderer, &provider, nullptr, nullptr, nullptr, "", "", nullptr, nullptr,
                       nullptr, nullptr);
        log = std::make_unique<TRecordingLogRoute>();
        sheet = Make("sheet");
        // Pixel offsets equal to the fake display's size make the sheet cover it exactly, so sheet
        // and screen coordinates agree.
        sheet->setArea(UDim(0, 0), UDim(0, 0), UDim(0, 1024), UDim(0, 768));
        Sys().setGUISheet(sheet);
    }
    ~SystemFrameTest() override
    {
        // Windows go first, while the System they are registered with still exists. Slots already
        // emptied by Free are null and are skipped.
        for (auto& window : windows)
        {
            if (window)
                window->destroy();
        }
        windows.clear();
        log.reset();
        System::destroy();
    }

    TSteppedWindow* Make(const char* name)
    {
        windows.push_back(std::make_unique<TSteppedWindow>(name));
        // The unique_ptr is the owner. Without this, destroying a parent would also destroy its
        // children, and the fixture would then release them a second time.
        windows.back()->setDestroyedByParent(false);
        // The raw pointer stays valid when the vector grows, since only the unique_ptrs move and
        // not the windows.
        return windows.back().get();
    }

    /// Destroys and frees the fixture's window `window`.
    void Free(Window* window)
    {
        for (auto& owned : windows)
        {
            if (owned.get() == window)
            {
                owned->destroy();
                // The slot is emptied but stays in the vector, so this loop's iterators remain
                // valid.
                owned.reset();
            }
        }
    }

    static System& Sys() { return System::getSingleton(); }

    FakeRenderer renderer;
    CEGUI::DefaultResourceProvider provider;
    std::unique_ptr<TRecordingLogRoute> log;
    std::vector<std::unique_ptr<TSteppedWindow>> windows;
    TSteppedWindow* sheet = nullptr;
};

TEST_F(SystemFrameTest, ThePulseClampsAndScalesTheStepButTheClockTakesTheRawTime)
{
    TSteppedWindow* child = Make("child");
    sheet->addChildWindow(child);
    // These two are not added to the sheet, so their steps can reach them only through the timer
    // and animation maps.
    TSteppedWindow* timed = Make("timed");
    TSteppedWindow* moving = Make("moving");
    Sys().addAnimatedWindow(moving, Window::MF_ALPHA_FADING);

    struct Case
    {
        float elapsed;
        float speed;
        float step;
    };
    // The clamp comes before the scaling: 0.5 becomes 0.066 and then, at speed 2, 0.132. Scaling
    // first would give 1.0 and a clamped step of 0.066.
    const Case cases[] = {
        {0.5f, 2.0f, 0.066f * 2.0f}, // clamped to the float nearest 0.066
        {0.01f, 0.5f, 0.01f * 0.5f}, // below the clamp: scaled only
        {0.0661f, 1.0f, 0.066f},     // just above the clamp
        {0.0659f, 1.0f, 0.0659f},    // just below
    };
    for (const Case& c : cases)
    {
        for (TSteppedWindow* w : {sheet, child, moving})
        {
            w->updateSteps.clear();
            w->motionSteps.clear();
        }
        timed->timerSteps.clear();
        // A zero interval makes the timer due at the next pulse, whatever the size of the step.
        timed->setTimer(1, 0.0f);
        Sys().setGameSpeed(c.speed);
        const float clock = Sys().getCurTimeElapsed();

        EXPECT_TRUE(Sys().injectTimePulse(c.elapsed));
        EXPECT_EQ(sheet->updateSteps, std::vector<float>{c.step}) << c.elapsed;
        EXPECT_EQ(child->updateSteps, std::vector<float>{c.step}) << c.elapsed;
        EXPECT_EQ(timed->timerSteps, std::vector<float>{c.step}) << c.elapsed;
        EXPECT_EQ(moving->motionSteps, std::vector<float>{c.step}) << c.elapsed;
        // The clock advances by the unclamped, unscaled time: by 0.5 in the first case, although
        // the windows were stepped by 0.132.
        EXPECT_EQ(Sys().getCurTimeElapsed(), clock + c.elapsed) << c.elapsed;
    }
}

TEST_F(SystemFrameTest, WithoutAVisibleSheetThePulseDoesNothing)
{
    TSteppedWindow* timed = Make("timed");
    timed->setTimer(1, 0.0f);
    TSteppedWindow* moving = Make("moving");
    Sys().addAnimatedWindow(moving, Window::MF_SCALING);

    // A hidden sheet and a missing one are refused alike, before the clock, the timers or the
    // animations are touched.
    sheet->hide();
    EXPECT_FALSE(Sys().injectTimePulse(0.5f));
    Sys().setGUISheet(nullptr);
    EXPECT_FALSE(Sys().injectTimePulse(0.5f));

    EXPECT_EQ(Sys().getCurTimeElapsed(), 0.0f);
    EXPECT_TRUE(sheet->updateSteps.empty());
    EXPECT_TRUE(timed->timerSteps.empty());
    EXPECT_TRUE(moving->motionSteps.empty());
}

TEST_F(SystemFrameTest, AWindowLeavingAMapInItsCallbackIsErasedAtTheNextPulse)
{
    std::vector<TSteppedWindow*> timed{Make("t0"), Make("t1"), Make("t2")};
    std::vector<TSteppedWindow*> moving{Make("m0"), Make("m1"), Make("m2")};
    for (TSteppedWindow* w : timed)
        w->setTimer(1, 0.0f);
    for (TSteppedWindow* w : moving)
        Sys().addAnimatedWindow(w, Window::MF_SCALING | Window::MF_SHAKE);
    // The middle window of each group leaves from inside its own callback, so the walk still has
    // to cope with the entry it is standing on.
    timed[1]->onTimerFired = [w = timed[1]] { System::getSingleton().unregisterTimerWindow(w); };
    moving[1]->onMotion = [w = moving[1]]
    { System::getSingleton().removeAnimatedWindow(w, Window::MF_SCALING | Window::MF_SHAKE); };

    ASSERT_TRUE(Sys().injectTimePulse(0.01f));
    // The departure does not cost the other windows their step in the same pulse.
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(timed[i]->timerSteps.size(), 1u) << i;
        EXPECT_EQ(moving[i]->motionSteps.size(), 1u) << i;
    }
    ASSERT_EQ(Sys().getTimerWindows().count(timed[1]), 1u) << "kept until the next pulse";
    // Leaving only marks the entry, with false here and with an empty flag mask for animations.
    // Erasing it during the walk could invalidate the position the walk continues from.
    EXPECT_FALSE(Sys().getTimerWindows().at(timed[1]));
    ASSERT_EQ(Sys().getAnimatedWindows().count(moving[1]), 1u);
    EXPECT_EQ(Sys().getAnimatedWindows().at(moving[1]), 0u);

    ASSERT_TRUE(Sys().injectTimePulse(0.01f));
    EXPECT_EQ(Sys().getTimerWindows().count(timed[1]), 0u);
    EXPECT_EQ(Sys().getAnimatedWindows().count(moving[1]), 0u);
    // The second pulse erases the marked entries without stepping them: their counts stay at 1
    // while the others reach 2.
    EXPECT_EQ(timed[1]->timerSteps.size(), 1u);
    EXPECT_EQ(moving[1]->motionSteps.size(), 1u);
    EXPECT_EQ(timed[0]->timerSteps.size(), 2u);
    EXPECT_EQ(moving[2]->motionSteps.size(), 2u);
}

TEST_F(SystemFrameTest, WindowsMadeOrDestroyedDuringTheWalksDoNotBreakThem)
{
    // Whichever window is stepped first destroys all the others, the one under the walk's
    // cursor among them, and registers new ones.
    std::vector<TSteppedWindow*> timed;
    std::vector<TSteppedWindow*> moving;
    for (int i = 0; i < 8; ++i)
    {
        timed.push_back(Make(("t" + std::to_string(i)).c_str()));
        moving.push_back(Make(("m" + std::to_string(i)).c_str()));
    }
    int timerCallbacks = 0;
    int motionCallbacks = 0;
    // Limits the destruction to the first pulse; the second one must leave the new windows alive
    // to be counted.
    bool armed = true;
    std::vector<TSteppedWindow*> born;
    auto takeOver = [this, &born, &armed](std::vector<TSteppedWindow*>& group, TSteppedWindow* self,
                                          bool timers)
    {
        if (!armed)
            return;
        for (TSteppedWindow*& other : group)
        {
            // The window whose callback is running is spared, since freeing it would destroy the
            // function object being executed.
            if (other && other != self)
            {
                Free(other);
                // The slot belongs to the caller's group, so clearing it keeps a later pass from
                // touching a freed window.
                other = nullptr;
            }
        }
        // Sixteen insertions change the map heavily while it is being walked. The equal names are
        // accepted because Make constructs the windows directly instead of going through the
        // window manager.
        for (int i = 0; i < 16; ++i)
        {
            TSteppedWindow* fresh = Make("fresh");
            born.push_back(fresh);
            if (timers)
                fresh->setTimer(1, 0.0f);
            else
                Sys().addAnimatedWindow(fresh, Window::MF_SCALING);
        }
    };
    for (TSteppedWindow* w : timed)
    {
        w->setTimer(1, 0.0f);
        // The window is captured by value because the loop variable is gone by the time the
        // callback runs; the counters and groups live until the test ends.
        w->onTimerFired = [&, w]
        {
            ++timerCallbacks;
            takeOver(timed, w, true);
        };
    }
    for (TSteppedWindow* w : moving)
    {
        Sys().addAnimatedWindow(w, Window::MF_SCALING);
        w->onMotion = [&, w]
        {
            ++motionCallbacks;
            takeOver(moving, w, false);
        };
    }

    ASSERT_TRUE(Sys().injectTimePulse(0.01f));
    armed = false;
    EXPECT_EQ(timerCallbacks, 1) << "the others were destroyed before their turn";
    EXPECT_EQ(motionCallbacks, 1);
    // Eight windows less the seven destroyed plus sixteen new ones makes 17, so destroyed windows
    // leave the map during the pulse and not at the next one.
    EXPECT_EQ(Sys().getTimerWindows().size(), 1u + 16u);
    EXPECT_EQ(Sys().getAnimatedWindows().size(), 1u + 16u);
    // Windows registered behind the cursor wait for the next pulse; none is stepped twice.
    for (TSteppedWindow* w : born)
    {
        // A new window belongs to one group only, so one of its two lists stays empty. Whether it
        // was already stepped depends on where its entry landed relative to the cursor.
        EXPECT_LE(w->timerSteps.size(), 1u);
        EXPECT_LE(w->motionSteps.size(), 1u);
    }
    ASSERT_TRUE(Sys().injectTimePulse(0.01f));
    for (TSteppedWindow* w : born)
        EXPECT_GE(w->timerSteps.size() + w->motionSteps.size(), 1u);
}

TEST_F(SystemFrameTest, TimersFireAtMostOncePerStepAndRemovedOnesGoAtTheNextStep)
{
    TSteppedWindow* w = Make("w");
    std::vector<CEGUI::uint32> fired;
    // This subscriber works beside the one from the window's constructor, so a single firing fills
    // both fired and timerSteps.
    w->subscribeEvent(CEGUI::EventTimer,
                      CEGUI::Event::Subscriber(
                          [&fired, w](const CEGUI::EventArgs& args)
                          {
                              const auto& timer = static_cast<const CEGUI::TimerEventArgs&>(args);
                              fired.push_back(timer.timerId);
                              if (timer.timerId == 1)
                                  w->removeTimer(1);
                              return true;
                          }));
    w->setTimer(1, 0.05f);
    w->setTimer(2, 0.1f);

    // Called on the window directly, the step is not clamped by the System. Six periods of 0.05
    // fit into 0.3, yet timer 1 fires once.
    w->updateTimers(0.3f);
    EXPECT_EQ(fired, (std::vector<CEGUI::uint32>{1, 2})) << "once each, no catching up";
    EXPECT_EQ(w->timerSteps, (std::vector<float>{0.3f, 0.3f}));
    EXPECT_TRUE(w->isTimerPresent(1)) << "removed, erased at the next step";

    fired.clear();
    w->updateTimers(0.05f);
    EXPECT_FALSE(w->isTimerPresent(1));
    EXPECT_TRUE(fired.empty()) << "0.35 is not past 0.3 + 0.1";
    // The total is now 0.41, past the 0.4 at which timer 2 is due again after firing at 0.3.
    w->updateTimers(0.06f);
    EXPECT_EQ(fired, std::vector<CEGUI::uint32>{2});

    // The removed timer is erased by the following step, which then finds none left and marks the
    // window's entry false.
    w->removeAllTimer();
    w->updateTimers(0.01f);
    EXPECT_FALSE(w->isTimerPresent(2));
    EXPECT_FALSE(Sys().getTimerWindows().at(w)) << "no timer left: out of the walk";
}

TEST_F(SystemFrameTest, AFrameWithoutFlagsSubmitsOnceAndAForcedUpdateFollowsTheSubmit)
{
    // The first frame uses up the redraw requested by the fixture's setup, so the next one shows a
    // frame with nothing pending.
    Sys().renderGUI();
    renderer.journal.clear();
    Sys().renderGUI();
    EXPECT_EQ(renderer.journal, Journal{"endRendering"});

    Sys().forceUpdateGUI();
    renderer.journal.clear();
    Sys().renderGUI();
    // The forced update adds one renderer call after the submit. That frame also consumes the
    // request, so the next frame is plain again.
    EXPECT_EQ(renderer.journal, (Journal{"endRendering", "reservedSlot26"}));
    EXPECT_FALSE(Sys().isForceUpdateRequested());
    renderer.journal.clear();
    Sys().renderGUI();
    EXPECT_EQ(renderer.journal, Journal{"endRendering"});
}

TEST_F(SystemFrameTest, TheEditorRenderRebuildsTheQueueAndTheCallerSubmits)
{
    TSolidQuadWindow* quad = new TSolidQuadWindow("quad", 0xFFFF0000);
    quad->setArea(UDim(0, 10), UDim(0, 10), UDim(0, 20), UDim(0, 20));
    sheet->addChildWindow(quad); // freed by the sheet's destruction
    // The cast relies on the fake renderer having made the buffer; its name identifies the buffer
    // in the journal.
    const std::string sheetDraw =
        "draw " + static_cast<FakeGeometryBuffer*>(sheet->getGeometryBuffer())->name;
    const std::string quadDraw =
        "draw " + static_cast<FakeGeometryBuffer*>(quad->getGeometryBuffer())->name;

    Sys().signalRedraw();
    Sys().setDrawingOrderChanged(true);
    renderer.journal.clear();
    Sys().renderGUIForEditor();
    // The sheet is drawn before its child, which puts the child on top. The journal has no
    // endRendering, because submitting is left to the caller.
    EXPECT_EQ(renderer.journal, (Journal{"beginRendering", sheetDraw, quadDraw, "activate display",
                                         "deactivate display"}));
    EXPECT_FALSE(Sys().isRedrawRequested());
    EXPECT_EQ(quad->Rebuilds(), 1);
    renderer.journal.clear();
    Sys().endRendering();
    EXPECT_EQ(renderer.journal, Journal{"endRendering"});

    renderer.journal.clear();
    Sys().renderGUIForEditor();
    // The first call cleared the redraw request, so this one does not reach the renderer at all.
    EXPECT_TRUE(renderer.journal.empty()) << "no redraw requested";
}

TEST_F(SystemFrameTest, WithoutARendererTheFrameStillRuns)
{
    // Replaces the fixture's System with one that has no renderer; the fixture's destructor later
    // destroys this one instead.
    System::destroy();
    System::create(&provider, nullptr);
    Window sheetless(CEGUI::String("DefaultWindow"), CEGUI::String("bare"));
    EXPECT_EQ(sheetless.getGeometryBuffer(), nullptr);
    Sys().setGUISheet(&sheetless);
    sheetless.invalidate(false);
    Sys().setDrawingOrderChanged(true);
    Sys().forceUpdateGUI();
    Sys().renderGUI();
    EXPECT_FALSE(Sys().isRedrawRequested());
    EXPECT_TRUE(Sys().injectTimePulse(0.01f));
    Sys().showMenu(&sheetless, 5000, 5000);
    EXPECT_EQ(sheetless.getPosition(), UVector2(UDim(0, 5000), UDim(0, 5000)))
        << "no display to keep it on";
    // The sheet is a local of this test while the System lives on until teardown, so it has to be
    // detached before it goes out of scope.
    Sys().setGUISheet(nullptr);
}

TEST_F(SystemFrameTest, MenusAreKeptOnTheDisplay)
{
    TSteppedWindow* menu = Make("menu");
    menu->setArea(UDim(0, 0), UDim(0, 0), UDim(0, 100), UDim(0, 50));
    struct Case
    {
        float x, y;
        float expectX, expectY;
    };
    // The move back is measured from the requested point, not from the edge: 980 + 100 exceeds
    // 1024, so x becomes 980 - 105 = 875. 740 + 50 exceeds 768, so y becomes 740 - 55 = 685. A sum
    // of exactly 1024 or 768 is left alone.
    const Case cases[] = {
        {980, 10, 875, 10},   // past the right edge: back by the width + 5
        {10, 740, 10, 685},   // past the bottom edge
        {-5, 3, 0, 3},        // never left of 0
        {924, 718, 924, 718}, // touching both edges exactly still fits
        {1000, 760, 895, 705},
    };
    for (const Case& c : cases)
    {
        Sys().positionMenu(menu, c.x, c.y);
        EXPECT_EQ(menu->getPosition(), UVector2(UDim(0, c.expectX), UDim(0, c.expectY)))
            << c.x << "," << c.y;
    }

    // With a parent the screen point becomes the parent's pixels.
    TSteppedWindow* parent = Make("parent");
    parent->setArea(UDim(0, 100), UDim(0, 50), UDim(0, 500), UDim(0, 400));
    sheet->addChildWindow(parent);
    parent->addChildWindow(menu);
    Sys().positionMenu(menu, 300, 200);
    // The parent starts at (100, 50), so the screen point (300, 200) becomes (200, 150) inside it.
    EXPECT_EQ(menu->getPosition(), UVector2(UDim(0, 200), UDim(0, 150)));
    EXPECT_EQ(menu->getUnclippedOuterRect().getPosition(), CEGUI::Vector2(300, 200));
    Sys().positionMenu(menu, 1000, 10);
    // The display limit applies to the screen position, even inside a parent: 1000 - 105 = 895.
    EXPECT_EQ(menu->getUnclippedOuterRect().getPosition(), CEGUI::Vector2(895, 10));
    // A null menu is accepted and ignored.
    Sys().positionMenu(nullptr, 1, 1);
}

TEST_F(SystemFrameTest, ShowingAMenuHidesTheShownOneAndBringsTheNewOneToTheFront)
{
    TSteppedWindow* first = Make("first");
    TSteppedWindow* second = Make("second");
    // Added last, this window would otherwise end the draw list, so the checks on back() prove
    // that a shown menu is moved to the front.
    TSteppedWindow* other = Make("other");
    for (TSteppedWindow* w : {first, second, other})
    {
        w->setArea(UDim(0, 0), UDim(0, 0), UDim(0, 100), UDim(0, 50));
        sheet->addChildWindow(w);
    }
    second->hide();
    Sys().showMenu(first, 980, 10);
    EXPECT_EQ(Sys().getShownMenu(), first);
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(first->getPosition(), UVector2(UDim(0, 875), UDim(0, 10)));
    EXPECT_EQ(sheet->getDrawList().back(), first);

    // Showing the second menu is what hides the first; the test makes no hide call for it.
    Sys().showMenu(second, 20, 30);
    EXPECT_FALSE(first->isVisible());
    EXPECT_TRUE(second->isVisible());
    EXPECT_EQ(Sys().getShownMenu(), second);
    EXPECT_EQ(sheet->getDrawList().back(), second);
    EXPECT_EQ(second->getPosition(), UVector2(UDim(0, 20), UDim(0, 30)));

    Sys().showMenu(nullptr, 0, 0);
    EXPECT_EQ(Sys().getShownMenu(), second) << "a null menu changes nothing";
}

TEST_F(SystemFrameTest, ADestroyedMenuIsNoLongerTheShownOne)
{
    TSteppedWindow* menu = Make("menu");
    TSteppedWindow* next = Make("next");
    sheet->addChildWindow(menu);
    sheet->addChildWindow(next);
    Sys().showMenu(menu, 10, 10);
    Free(menu);
    EXPECT_EQ(Sys().getShownMenu(), nullptr);
    // Showing a menu hides the one shown before, so a pointer kept to the freed menu would be used
    // here.
    Sys().showMenu(next, 10, 10);
    EXPECT_EQ(Sys().getShownMenu(), next);
}
} // namespace
