/*
 * Drives a game view controller through frames, life-cycle notices, keyboard notices and voice
 * reports. It judges the result by the calls the fakes wrote to THostJournal, by the client's
 * update counter and by the app object's fields. Time comes from a test clock, set by hand or
 * moved on by the driver's loop, except in the last test, which runs on the real one. Voice
 * reports are queued in a script ring when they arrive and run as UI script in a later frame, so a
 * test reads the ring itself or runs a frame. Taking the journal empties it, so each comparison
 * covers only the calls since the last take.
 */
#include "client/gameios/view/SGameViewController.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <string>
#include <vector>

#include "client/gameios/view/SGameView.h"
#include "client/logic/core/SClientCoreValues.h"
#include "platform/SPlatformView.h"
#include "tests/client/gameios/view/TViewFixture.h"

// The frame step, the life-cycle switches, the keyboard offset and the voice
// reports of the game view controller, over the shared host on its fakes.
namespace
{
class SGameViewControllerTest : public TViewTest
{
protected:
    void SetUp() override
    {
        // The base fixture comes first because the controller is built on its driver and works
        // with the app and fakes it prepares.
        TViewTest::SetUp();
        m_controller = std::make_unique<SGameViewController>(&m_driver, nullptr);
        m_controller->view();
    }

    void TearDown() override
    {
        // The controller holds on to the base fixture's driver, so it must go before the base is
        // torn down.
        m_controller.reset();
        TViewTest::TearDown();
    }

    // Runs one frame and returns the journal of its calls.
    std::vector<std::string> Frame()
    {
        m_controller->update();
        return THostJournal::Take();
    }

    std::unique_ptr<SGameViewController> m_controller;
};
} // namespace

TEST_F(SGameViewControllerTest, FrameBeforeReadyReturnsAtOnceWithoutSleeping)
{
    m_app->m_bReady.store(0);
    EXPECT_TRUE(Frame().empty());
    EXPECT_EQ(0u, m_client.m_updates.load());
    EXPECT_EQ(m_app, m_controller->appCGate());
}

TEST_F(SGameViewControllerTest, PausedFrameDoesNothing)
{
    m_app->m_bPaused.store(1);
    EXPECT_TRUE(Frame().empty());
    EXPECT_EQ(0u, m_client.m_updates.load());
}

TEST_F(SGameViewControllerTest, FrameWithoutUiManagerRunsOnlyTheLogicFrame)
{
    m_app->m_pUIManager = nullptr;
    EXPECT_TRUE(Frame().empty());
    // The logic frame leaves nothing in the journal, so the client's counter is the only proof
    // that it ran.
    EXPECT_EQ(1u, m_client.m_updates.load());
}

TEST_F(SGameViewControllerTest, FrameStepsTheUiRendersAndRunsQueuedTextsInOrder)
{
    // Both reports arrive before the frame but run only after the graphics tick, in the order they
    // came. In the record report the two numbers come first and the id last, while the script call
    // takes the id first.
    m_controller->onPlayerFinish("first");
    m_controller->onRecordFinish("2:15:abc");
    STimeSetTestMilliSecondes(START_MS + 40);
    const std::vector<std::string> single = {
        "ui.Update 0.04",
        "ui.Render",
        "graphic.ProcessCallbacks",
        "graphic.Tick",
        "ui.Execute OnRecordEvent.PlayFinish('first')",
        "ui.Execute OnRecordEvent.RecFinish('abc',2,15)",
    };
    EXPECT_EQ(single, Frame());
    EXPECT_EQ(1u, m_client.m_updates.load());

    // The UI waits for the frame interval (33 ms); a multi-core device renders on its own thread.
    m_app->m_bMultiThread = 1;
    // The last UI step was at START_MS + 40, so only 32 ms have passed, one short of the interval.
    // ui.Update is therefore missing, and with m_bMultiThread set this frame makes no render or
    // tick call either.
    STimeSetTestMilliSecondes(START_MS + 72);
    EXPECT_EQ(std::vector<std::string>{"graphic.ProcessCallbacks"}, Frame());
}

TEST_F(SGameViewControllerTest, NetworkStateIsRefreshedEveryMinuteAndABackwardClockResetsIt)
{
    m_app->m_pDelegate = MakeDelegate(); // its profile reports another network (2)
    // Set to a value other than the delegate's 2, so that a change to 2 proves a refresh.
    SSetCurNetState(0);
    Frame();
    EXPECT_EQ(2, SGetCurNetState()) << "60,000 ms passed since 0";
    EXPECT_EQ(START_MS, m_app->m_nLastNetStateTime);

    SSetCurNetState(0);
    // The last refresh was at START_MS: 59,999 ms later is still too early, and 60,000 ms is
    // enough.
    STimeSetTestMilliSecondes(START_MS + 59999);
    Frame();
    EXPECT_EQ(0, SGetCurNetState());
    STimeSetTestMilliSecondes(START_MS + 60000);
    Frame();
    EXPECT_EQ(2, SGetCurNetState());

    SSetCurNetState(0);
    // Puts the last refresh ahead of the clock, as if the clock had been turned back. The frame
    // only moves the stored time to now, and the next refresh is due a full minute later.
    m_app->m_nLastNetStateTime = START_MS + 500000;
    STimeSetTestMilliSecondes(START_MS + 70000);
    Frame();
    EXPECT_EQ(START_MS + 70000, m_app->m_nLastNetStateTime);
    EXPECT_EQ(0, SGetCurNetState()) << "a clock below the last refresh starts the count again";
}

TEST_F(SGameViewControllerTest, StatisticsWindowClearsTheFrameRecordsAfter3001Ms)
{
    m_app->m_bStatEnabled.store(1);
    Frame(); // the window begins
    // Records a key time of 7 ms by hand, so there is a maximum that can be seen to survive or
    // vanish.
    m_app->m_KeyTime.Begin(START_MS);
    m_app->m_KeyTime.Update(START_MS + 7);
    STimeSetTestMilliSecondes(START_MS + 3000);
    Frame();
    EXPECT_EQ(7u, m_app->m_KeyTime.GetMax()) << "3,000 ms are still inside the window";
    STimeSetTestMilliSecondes(START_MS + 3001);
    Frame();
    EXPECT_EQ(0u, m_app->m_KeyTime.GetMax());
    EXPECT_EQ(0u, m_app->m_LogicTime.GetMax());
    EXPECT_EQ(0u, m_app->m_UITime.GetMax());
}

TEST_F(SGameViewControllerTest, RecordReportsAreParsedQuotedAndBounded)
{
    struct Case
    {
        std::string Report;
        std::string Queued; // empty: nothing queued
    };
    // Missing numbers become 0 and a missing id becomes empty, as for "x". The id ends at the
    // first blank, so "a') os.exit() --" keeps only "a')", and a quote gets a backslash so that it
    // cannot close the script string. An id of 255 bytes still fits; one of 256 is dropped whole,
    // not cut.
    const Case cases[] = {
        {"2:15:abc", "OnRecordEvent.RecFinish('abc',2,15)"},
        {"x", "OnRecordEvent.RecFinish('',0,0)"},
        {"3:0", "OnRecordEvent.RecFinish('',3,0)"},
        {"1:2:a'b", "OnRecordEvent.RecFinish('a\\'b',1,2)"},
        {"1:2:a') os.exit() --", "OnRecordEvent.RecFinish('a\\')',1,2)"},
        {"0:0:" + std::string(255, 'v'),
         "OnRecordEvent.RecFinish('" + std::string(255, 'v') + "',0,0)"},
        {"0:0:" + std::string(256, 'v'), ""},
        {"0:0:" + std::string(600, 'v'), ""},
    };
    for (const Case& item : cases)
    {
        m_controller->onRecordFinish(item.Report);
        uint32_t length = 0;
        // Takes the packet out of the ring, so each row sees only its own report.
        const uint8_t* packet = m_app->m_ScriptRing.GetPacket(&length);
        if (item.Queued.empty())
        {
            EXPECT_EQ(nullptr, packet) << item.Report.substr(0, 20);
            continue;
        }
        ASSERT_NE(nullptr, packet) << item.Report;
        // The packet's length counts the closing zero byte, so the expected text needs one as
        // well.
        EXPECT_EQ(item.Queued + '\0', std::string(reinterpret_cast<const char*>(packet), length));
    }
    const std::vector<std::string> log = LogLines();
    // Two rows exceed the limit, with 256 and 600 bytes, and each must log one line.
    EXPECT_EQ(2, std::count(log.begin(), log.end(),
                            "Voice record report dropped: its voice id is longer than 255 bytes"));
}

TEST_F(SGameViewControllerTest, PlayReportLongerThanAPacketIsDroppedWhole)
{
    m_controller->onPlayerFinish(std::string(600, 'p'));
    uint32_t length = 0;
    EXPECT_EQ(nullptr, m_app->m_ScriptRing.GetPacket(&length));
}

TEST_F(SGameViewControllerTest, NoReportIsQueuedWithoutAUiManager)
{
    m_app->m_pUIManager = nullptr;
    m_controller->onRecordFinish("2:15:abc");
    m_controller->onPlayerFinish("abc");
    // The manager returns before the frame runs, so an empty result shows that the reports were
    // dropped on arrival and not kept for later.
    m_app->m_pUIManager = &m_ui;
    EXPECT_TRUE(Calls("ui.Execute").empty());
    Frame();
    EXPECT_TRUE(Calls("ui.Execute").empty());
}

TEST_F(SGameViewControllerTest, KeyboardMovesTheViewAboveItAndBack)
{
    SPlatformView* view = m_controller->view();
    view->InitWithFrame(SPlatformRect{0.0f, 0.0f, 480.0f, 320.0f});
    // The offset is the covered part in points: (130 - 100) / 2 = 15, and the view moves up to Y =
    // -15 with its width unchanged.
    m_ui.m_viewUpPos = 100; // pixels; the keyboard covers 65 points = 130 pixels at scale 2
    m_controller->keyboardWillShow(65.0f);
    EXPECT_TRUE(m_controller->keyboardshowing());
    EXPECT_EQ(65, m_controller->curKeyboardHight());
    EXPECT_EQ(15, m_controller->curKeyboardViewOffset());
    EXPECT_FLOAT_EQ(-15.0f, view->GetFrame().Y);
    EXPECT_FLOAT_EQ(480.0f, view->GetFrame().Width);
    EXPECT_EQ("ResizeView", view->GetAnimationName());
    EXPECT_FLOAT_EQ(0.3f, view->GetAnimationSeconds());

    m_controller->keyboardWillHide();
    EXPECT_EQ(0, m_controller->curKeyboardViewOffset());
    EXPECT_FLOAT_EQ(0.0f, view->GetFrame().Y);

    // 200 pixels lie above the 130 that the keyboard covers, so the view stays in place.
    m_ui.m_viewUpPos = 200; // above the keyboard
    m_controller->keyboardWillShow(65.0f);
    EXPECT_EQ(0, m_controller->curKeyboardViewOffset());
    EXPECT_FLOAT_EQ(0.0f, view->GetFrame().Y);
}

TEST_F(SGameViewControllerTest, KeyboardEventsOfTheDriverReachTheController)
{
    m_controller->view()->InitWithFrame(SPlatformRect{0.0f, 0.0f, 480.0f, 320.0f});
    SPlatformEvent shown;
    shown.Kind = SPLATFORM_EVENT_KEYBOARD_SHOWN;
    shown.Height = 100.0f;
    m_driver.Deliver(shown);
    // m_viewUpPos is left as the fixture set it, and the view moves by the keyboard's full height.
    EXPECT_EQ(100, m_controller->curKeyboardViewOffset());
    SPlatformEvent hidden;
    hidden.Kind = SPLATFORM_EVENT_KEYBOARD_HIDDEN;
    m_driver.Deliver(hidden);
    EXPECT_FALSE(m_controller->keyboardshowing());
    EXPECT_FLOAT_EQ(0.0f, m_controller->view()->GetFrame().Y);
}

TEST_F(SGameViewControllerTest, LifeCycleSwitchesRenderingPauseAndApplicationState)
{
    m_controller->notifyApplicationDidEnterBackground();
    // The second notice of each pair must have no effect: the journal and the log show each render
    // switch once, although both notices came twice.
    m_controller->notifyApplicationDidEnterBackground();
    EXPECT_EQ(1u, m_app->m_bPaused.load());
    m_controller->notifyApplicationWillEnterForeground();
    m_controller->notifyApplicationWillEnterForeground();
    EXPECT_EQ(0u, m_app->m_bPaused.load());
    m_controller->notifyApplicationWillResignActive();
    m_controller->notifyApplicationDidBecomeActive();
    m_controller->notifyAudioBeginInterruption();
    m_controller->notifyAudioEndInterruption();
    const std::vector<std::string> expected = {
        "graphic.EnableRender 0",        "graphic.EnableRender 1",  "graphic.SetApplicationState 1",
        "graphic.SetApplicationState 0", "audio.BeginInterruption", "audio.EndInterruption",
    };
    EXPECT_EQ(expected, THostJournal::Take());
    const std::vector<std::string> log = LogLines();
    EXPECT_EQ((std::vector<std::string>{"EnableRender False", "EnableRender True"}), log);

    // Before the graphics are ready the audio's interruptions are not passed on.
    m_app->m_bGraphicReady.store(0);
    m_controller->notifyAudioBeginInterruption();
    m_controller->notifyAudioEndInterruption();
    EXPECT_TRUE(THostJournal::Take().empty());
}

TEST_F(SGameViewControllerTest, DisplayLinkRunsTheFrameAt60HzOfTheTestClock)
{
    // A second display link would run the frame twice per refresh, and 60 refreshes would then
    // count 120 updates instead of 60.
    m_controller->start();
    m_controller->start(); // made once
    EXPECT_EQ(1u, m_controller->isStarted());
    m_driver.SetFrameLimit(60);
    m_driver.Run();
    EXPECT_EQ(60u, m_client.m_updates.load());
    // 60 refreshes at 60 Hz move the test clock by exactly 1,000 ms, with no rounding left over.
    EXPECT_EQ(START_MS + 1000, SGetMilliSecondes());
    EXPECT_TRUE(m_controller->shouldAutorotateToInterfaceOrientation(3));
    EXPECT_FALSE(m_controller->shouldAutorotateToInterfaceOrientation(1));
    EXPECT_EQ(24, m_controller->supportedInterfaceOrientations());
}

namespace
{
// How often the calling thread has given up the processor waiting (futex, poll, sleep) so far.
uint64_t VoluntarySwitchesOfThisThread()
{
    // The count covers the calling thread since it began, so a caller subtracts two readings taken
    // on the same thread. Other threads do not disturb it.
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return static_cast<uint64_t>(usage.ru_nvcsw);
}
} // namespace

// On the real clock the driver's loop waits for each display refresh; the frame adds no wait of
// its own, running or paused, so a still screen wakes the main thread at most once a refresh.
TEST_F(SGameViewControllerTest, StillFramesWakeTheMainThreadOncePerDisplayRefresh)
{
    constexpr uint32_t FRAMES = 30;
    // On the test clock the loop would not have to wait in real time, and there would be nothing
    // to count.
    STimeClearTestClock();
    for (const uint32_t paused : {0u, 1u})
    {
        SCOPED_TRACE(paused != 0 ? "paused" : "running");
        m_app->m_bPaused.store(paused);
        // Each mode gets its own driver and controller, so the frame count starts at zero. The
        // controller is declared second and so is destroyed before the driver it points to.
        SPlatformHeadlessDriver driver;
        SGameViewController controller(&driver, nullptr);
        controller.view();
        controller.update(); // the frame's code and data are in memory before the count
        THostJournal::Take();
        controller.start();
        driver.SetFrameLimit(FRAMES);
        // Read directly before Run, so waits during setup and the warm-up frame stay out of the
        // difference.
        const uint64_t before = VoluntarySwitchesOfThisThread();
        driver.Run();
        const uint64_t waits = VoluntarySwitchesOfThisThread() - before;
        EXPECT_EQ(FRAMES, driver.GetFrameCount());
        EXPECT_GE(waits, 1u) << "the loop waits between refreshes";
        // One wait per refresh gives at most 30. A frame that also slept by itself would come to
        // about 60 and fail, whether running or paused.
        EXPECT_LE(waits, FRAMES);
        THostJournal::Take();
    }
}
