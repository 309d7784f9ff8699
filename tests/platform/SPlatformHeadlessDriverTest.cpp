/*
 * Runs the headless driver on a test clock, so that frames, timers, scripted events and alert
 * answers fall on exact milliseconds without real waiting. The fixture is itself the event
 * listener and records each event with its time and the application state. A test sets up the
 * driver with a script, timers or a frame limit, calls Run, and then compares what was recorded.
 * Services such as opening URLs or scheduling notifications are checked through the captured
 * console text. The clock and the application state are global, so the clock is cleared after each
 * test and the driver must give the state back when destroyed.
 */
#include "platform/driver/SPlatformHeadlessDriver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/system/STime.h"
#include "platform/SPlatformApplication.h"
#include "platform/SPlatformView.h"
#include "platform/driver/SPlatformLocalNotification.h"
#include "tests/platform/TConsoleCapture.h"

namespace
{
// The clock starts away from 0, so a driver that took script times as absolute clock values would
// fail. A line at 50 ms is due when the clock reads 1050.
const uint32_t START_MS = 1000;

class SPlatformHeadlessDriverTest : public ::testing::Test, public IPlatformEventListener
{
protected:
    // The clock is set before the test body builds its driver, so the driver sees the test time
    // from its first reading.
    void SetUp() override { STimeSetTestMilliSecondes(START_MS); }
    void TearDown() override { STimeClearTestClock(); }

    // Time and state are read inside the callback, because they have to be right at the moment of
    // delivery and not just after the run.
    void OnPlatformEvent(const SPlatformEvent& event) override
    {
        m_events.push_back(event);
        m_times.push_back(SGetMilliSecondes() - START_MS);
        m_states.push_back(SPlatformApplication::GetState());
    }

    static SPlatformEventScript Script(const std::string& text)
    {
        SPlatformEventScript script;
        std::string error;
        EXPECT_EQ(1u, script.Parse(text, "test", &error)) << error;
        return script;
    }

    // The three lists grow together: the same index in each belongs to one event.
    std::vector<SPlatformEvent> m_events;
    std::vector<uint32_t> m_times;
    std::vector<int32_t> m_states;
};
} // namespace

TEST_F(SPlatformHeadlessDriverTest, SixtyFramesTakeOneSecondOfTheTestClock)
{
    SPlatformHeadlessDriver driver;
    std::vector<uint32_t> frameTimes;
    driver.StartDisplayLink([&] { frameTimes.push_back(SGetMilliSecondes() - START_MS); });
    driver.SetFrameLimit(60);
    EXPECT_EQ(0, driver.Run());
    EXPECT_EQ(60u, driver.GetFrameCount());
    ASSERT_EQ(60u, frameTimes.size());
    // Frame n is due at n * 1000 / 60 ms, cut to whole milliseconds: 16, 33, 50 and finally 1000.
    // Adding a rounded 16 ms per frame would drift and put the last one at 960.
    EXPECT_EQ(16u, frameTimes[0]);
    EXPECT_EQ(33u, frameTimes[1]);
    EXPECT_EQ(50u, frameTimes[2]);
    EXPECT_EQ(1000u, frameTimes[59]);
    EXPECT_EQ(START_MS + 1000, SGetMilliSecondes());
}

TEST_F(SPlatformHeadlessDriverTest, FrameLimitStopsAfterThatManyFrames)
{
    SPlatformHeadlessDriver driver;
    uint32_t calls = 0;
    driver.SetFrameLimit(5);
    driver.StartDisplayLink([&calls] { ++calls; });
    // Five frames take about 83 ms, so this timer at 10000 ms is reached only if the limit fails
    // to stop the run.
    driver.AddTimer(10000, 0, [] { ADD_FAILURE() << "the run went past its frames"; });
    driver.Run();
    EXPECT_EQ(5u, calls);
    EXPECT_EQ(5u, driver.GetFrameCount());
}

TEST_F(SPlatformHeadlessDriverTest, StoppedDisplayLinkIsNotCalled)
{
    SPlatformHeadlessDriver driver;
    uint32_t calls = 0;
    driver.SetFrameLimit(10);
    driver.StartDisplayLink(
        [&]
        {
            // The link is stopped from within its own callback, which the driver has to allow.
            if (++calls == 3)
                driver.StopDisplayLink();
        });
    driver.Run();
    EXPECT_EQ(3u, calls);
    // Frames go on being counted without a display link, so the limit of 10 still ends the run.
    EXPECT_EQ(10u, driver.GetFrameCount());
}

TEST_F(SPlatformHeadlessDriverTest, ScriptLinesReachListenersInTimeAndDriveTheState)
{
    SPlatformHeadlessDriver driver;
    driver.SetEventScript(Script("0 touch-down 1 10 20\n"
                                 "100 resign-active\n"
                                 "150 background\n"
                                 "300 foreground\n"
                                 "320 become-active\n"
                                 "400 accelerometer 0 0 -1\n"
                                 "500 terminate\n"
                                 "600 text never\n"));
    driver.AddEventListener(this);
    driver.AddEventListener(this); // added once only
    EXPECT_EQ(1u, driver.HasAccelerometer());
    driver.Run();
    driver.RemoveEventListener(this);

    // The script has eight lines and the one after terminate is dropped. A listener registered
    // twice would have recorded fourteen events.
    ASSERT_EQ(7u, m_events.size());
    const std::vector<uint32_t> times = {0, 100, 150, 300, 320, 400, 500};
    EXPECT_EQ(times, m_times);
    EXPECT_EQ(SPLATFORM_EVENT_TOUCH_DOWN, m_events[0].Kind);
    EXPECT_FLOAT_EQ(20.0f, m_events[0].Y);
    // The state has already changed when the listener is called. Returning to the foreground gives
    // only INACTIVE; ACTIVE follows with become-active 20 ms later. Terminate leaves the state as
    // it was.
    const std::vector<int32_t> states = {
        SPlatformApplication::STATE_ACTIVE,     SPlatformApplication::STATE_INACTIVE,
        SPlatformApplication::STATE_BACKGROUND, SPlatformApplication::STATE_INACTIVE,
        SPlatformApplication::STATE_ACTIVE,     SPlatformApplication::STATE_ACTIVE,
        SPlatformApplication::STATE_ACTIVE};
    EXPECT_EQ(states, m_states);
    EXPECT_EQ(SPLATFORM_EVENT_TERMINATE, m_events[6].Kind);
    // Terminate ends the run: the later line never comes.
    EXPECT_EQ(START_MS + 500, SGetMilliSecondes());
}

TEST_F(SPlatformHeadlessDriverTest, QuitLineEndsTheRunWithoutAnEvent)
{
    SPlatformHeadlessDriver driver;
    driver.SetEventScript(Script("50 quit\n60 background\n"));
    driver.AddEventListener(this);
    driver.Run();
    driver.RemoveEventListener(this);
    EXPECT_TRUE(m_events.empty());
    // The clock stops at the quit line, 50 ms in, so the background line at 60 is not reached.
    EXPECT_EQ(START_MS + 50, SGetMilliSecondes());
}

TEST_F(SPlatformHeadlessDriverTest, ListenerRemovedDuringDeliveryGetsNoMore)
{
    // Removes another listener while an event is being delivered, which changes the driver's list
    // in the middle of its walk.
    struct Remover : IPlatformEventListener
    {
        SPlatformHeadlessDriver* Driver = nullptr;
        IPlatformEventListener* Other = nullptr;
        void OnPlatformEvent(const SPlatformEvent&) override { Driver->RemoveEventListener(Other); }
    };
    SPlatformHeadlessDriver driver;
    Remover remover;
    remover.Driver = &driver;
    remover.Other = this;
    // The order matters: the remover has to be called first, so that the fixture is taken off
    // before its own turn for the same event.
    driver.AddEventListener(&remover);
    driver.AddEventListener(this);
    SPlatformEvent event;
    event.Kind = SPLATFORM_EVENT_BACKSPACE;
    driver.Deliver(event);
    EXPECT_TRUE(m_events.empty());
    driver.RemoveEventListener(&remover);
}

TEST_F(SPlatformHeadlessDriverTest, AlertsAreAnsweredByTheScriptOrWithTheFirstButton)
{
    TConsoleCapture console;
    SPlatformHeadlessDriver driver;
    // The lines are out of order on purpose. Sorted by time, the answer at 0 ms serves the first
    // alert and the one at 200 ms the second.
    driver.SetEventScript(Script("200 alert 1\n0 alert 1\n"));
    std::vector<std::string> answers;
    driver.AddTimer(
        10, 0,
        [&]
        {
            // The first scripted answer (line time 0) comes at once, from the loop.
            std::atomic<uint32_t> done{0};
            // ShowAlert returns before the answer arrives. The callback runs from the loop that
            // RunUntil turns, and setting the flag there ends that inner loop.
            driver.ShowAlert("Retry?", "No", "Yes",
                             [&](int32_t button)
                             {
                                 answers.push_back("1st:" + std::to_string(button) + "@" +
                                                   std::to_string(SGetMilliSecondes() - START_MS));
                                 done.store(1);
                             });
            EXPECT_TRUE(answers.empty()); // never inside ShowAlert
            // This runs a loop inside a timer callback of the outer Run, and returns 1 once the
            // flag is set. The answer's line time of 0 has already passed at 10 ms, hence
            // "1st:1@10".
            EXPECT_EQ(1u, driver.RunUntil(done));
            // The second waits for its line's time; a one-button alert takes 0.
            done.store(0);
            // A null second label makes a one-button alert. The script answers 1, which has no
            // button here, so the driver reports 0 and says so on the console.
            driver.ShowAlert("Only", "OK", nullptr,
                             [&](int32_t button)
                             {
                                 answers.push_back("2nd:" + std::to_string(button) + "@" +
                                                   std::to_string(SGetMilliSecondes() - START_MS));
                                 done.store(1);
                             });
            driver.RunUntil(done);
            // No answer left in the script: the first button.
            done.store(0);
            driver.ShowAlert("Third", "A", "B",
                             [&](int32_t button)
                             {
                                 answers.push_back("3rd:" + std::to_string(button));
                                 done.store(1);
                             });
            driver.RunUntil(done);
            // No frame limit or quit line is set in this test, so the timer ends the outer run
            // itself.
            driver.Quit();
        });
    driver.Run();
    const std::vector<std::string> expected = {"1st:1@10", "2nd:0@200", "3rd:0"};
    EXPECT_EQ(expected, answers);
    EXPECT_TRUE(console.Contains("Alert: Retry? [No] [Yes]\n"));
    EXPECT_TRUE(console.Contains("Alert: Only [OK]\n"));
    EXPECT_TRUE(console.Contains("Alert has one button: answered with 0\n"));
}

TEST_F(SPlatformHeadlessDriverTest, ServicesAreWrittenToTheConsole)
{
    TConsoleCapture console;
    SPlatformHeadlessDriver driver;
    EXPECT_EQ(1u, driver.OpenURL("https://example.com/a?b=1"));
    EXPECT_EQ(0u, driver.OpenURL("ftp://example.com/"));
    // A null address is refused like the ftp one, and the console line shows it as empty text.
    EXPECT_EQ(0u, driver.OpenURL(nullptr));
    driver.RegisterUserNotificationSettings(7);
    driver.RegisterForRemoteNotifications(7);
    SPlatformLocalNotification notification;
    notification.fireTime = 1400000000;
    notification.repeatInterval = SPlatformLocalNotification::REPEAT_DAY;
    notification.badgeNumber = 1;
    notification.defaultSound = 1;
    notification.alertBody = "Come back";
    driver.ScheduleLocalNotification(notification);
    // The same object is reused, so badge and body carry over. With the sound off, the word
    // "sound" disappears from the line, while a repeat of 0 is still written.
    notification.defaultSound = 0;
    notification.repeatInterval = SPlatformLocalNotification::REPEAT_NONE;
    driver.ScheduleLocalNotification(notification);
    driver.CancelLocalNotifications();
    driver.SetBadgeNumber(0);
    driver.Vibrate();
    // The whole text is compared, so the order of the lines counts and any extra output fails the
    // test.
    EXPECT_EQ("Open URL: https://example.com/a?b=1\n"
              "Open URL refused: ftp://example.com/\n"
              "Open URL refused: \n"
              "Notification settings registered: types 7\n"
              "Remote notifications registered: types 7\n"
              "Local notification at 1400000000, repeat 16, badge 1, sound: Come back\n"
              "Local notification at 1400000000, repeat 0, badge 1: Come back\n"
              "Local notifications cancelled\n"
              "Badge number 0\n"
              "Vibrate\n",
              console.Text());
}

TEST_F(SPlatformHeadlessDriverTest, RenderViewAndStateProviderLiveWithTheDriver)
{
    {
        SPlatformHeadlessDriver driver;
        SPlatformView* view = driver.GetRenderView();
        ASSERT_NE(nullptr, view);
        EXPECT_EQ(0.0f, view->GetFrame().Width); // not initialised: the device does that
        EXPECT_EQ(view, driver.GetRenderView());
        // The driver supplies the application state while it lives, and reports INACTIVE before
        // Run. The scripted test above sees ACTIVE at its first event.
        EXPECT_EQ(SPlatformApplication::STATE_INACTIVE, SPlatformApplication::GetState());
        EXPECT_EQ(0u, driver.HasAccelerometer());
    }
    // The default state is back once the driver is destroyed, so it no longer acts as the state
    // provider.
    EXPECT_EQ(SPlatformApplication::STATE_ACTIVE, SPlatformApplication::GetState());
}

TEST_F(SPlatformHeadlessDriverTest, RefusedScriptFileIsNamedToTheCaller)
{
    TConsoleCapture console;
    SPlatformHeadlessDriver driver;
    std::string error;
    EXPECT_EQ(0u, driver.LoadEventScript("/nonexistent/events.txt", &error));
    EXPECT_EQ("/nonexistent/events.txt: cannot be read", error);
    // The driver hands the reason to the caller and prints nothing itself, which leaves reporting
    // to the caller.
    EXPECT_EQ("", console.Text());
}
