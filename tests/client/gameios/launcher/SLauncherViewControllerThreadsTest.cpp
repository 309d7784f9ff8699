/*
 * Runs the launcher screen against a launcher thread: the thread's body posts records, each Tick
 * lets the screen's timer take them, and the results are read from the headless view, the host's
 * list of calls and the console. Post covers the tests whose records are known beforehand, and
 * StartScreen is used directly where the body has to wait or call the screen. Strings, settings
 * and image files are put in place before Post, so that the screen finds them when it needs them.
 * Several tests raise or clear view state between Post and Tick, which works because posted
 * records change nothing until a tick.
 */
#include "client/gameios/launcher/SLauncherViewController.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "tests/client/gameios/launcher/TLauncherFixture.h"

namespace
{
using View = IPlatformLauncherView;

// One message for PostMsg. The text is an owned string, so it cannot express a null text; a test
// that needs one calls PostMsg itself.
struct Record
{
    int32_t Type;
    int32_t Param1;
    int32_t Param2;
    std::string Text;
};

class SLauncherViewControllerThreadsTest : public TLauncherFixture
{
protected:
    // A screen whose launcher thread posts `records` and ends.
    void Post(std::vector<Record> records)
    {
        // The records are captured by value, so the body on the launcher thread has its own copy
        // and does not depend on Post's parameter staying alive.
        StartScreen(
            [records](SIOSLauncher& launcher)
            {
                // An empty list returns 1; otherwise the body returns what the last PostMsg gave.
                int32_t result = 1;
                for (const Record& record : records)
                    result = launcher.PostMsg(record.Type, record.Param1, record.Param2,
                                              record.Text.c_str());
                return result;
            });
    }

    // The console lines of the headless view written since `from`.
    std::vector<std::string> ViewLines(size_t from = 0)
    {
        // The offset counts characters of the console text, not lines. A caller takes the text's
        // size before acting and passes it here to see just the lines added since.
        std::vector<std::string> lines;
        const std::string text = m_console.Text();
        size_t start = from;
        while (start < text.size())
        {
            size_t end = text.find('\n', start);
            // A last line without a newline still counts.
            if (end == std::string::npos)
                end = text.size();
            const std::string line = text.substr(start, end - start);
            // The prefix is 15 characters long, and the same number cuts it off; lines from other
            // writers are skipped.
            if (line.compare(0, 15, "Launcher view: ") == 0)
                lines.push_back(line.substr(15));
            start = end + 1;
        }
        return lines;
    }
};
} // namespace

TEST_F(SLauncherViewControllerThreadsTest, LoadHidesTheBarAndTipAndStartsThePump)
{
    // With no records posted, what is checked below comes from loading alone.
    Post({});
    EXPECT_EQ(1u, m_view->IsHidden(View::VIEW_PROGRESS));
    EXPECT_EQ(1u, m_view->IsHidden(View::VIEW_PROGRESS_TUMB));
    EXPECT_EQ(1u, m_view->IsHidden(View::VIEW_TIPTXT));
    EXPECT_EQ(START_MS + 30u, m_host.DueOf(m_screen->GetTimer()));
    EXPECT_EQ(1u, m_view->GetUserInteraction(View::VIEW_HONEY));
}

TEST_F(SLauncherViewControllerThreadsTest, HeadlessViewLogsTheTextsOfASequence)
{
    // The catalogue has an entry for FirstRun, which the detail text uses and the version text
    // does not: that one shows the key as posted.
    m_host.Strings.Parse("FirstRun=Installing\nPrepareUpdate=Checking for updates\n");
    Post({{LMSG_DETAIL_TEXT, 0, 0, "FirstRun"},
          {LMSG_SMALL_TEXT, 0, 0, "3/12"},
          {LMSG_VERSION_TEXT, 0, 0, "FirstRun"},
          {LMSG_DETAIL_TEXT2, 0, 0, "PrepareUpdate"},
          {LMSG_FAILED, 5, 5, "FirstRun"},
          {15, 1, 1, "FirstRun"},
          {-1, 1, 1, "FirstRun"}});
    // Taken after Post, so the lines written while loading stay out of the comparison.
    const size_t from = m_console.Text().size();
    // One tick takes all seven records, since none of them moves the bar and so none sets a hold.
    Tick();
    const std::vector<std::string> expected = {
        "detailtxt text \"Installing\"", "smallprogresstxt text \"3/12\"",
        "visiontxt text \"FirstRun\"", "detailtxt text \"Checking for updates\""};
    EXPECT_EQ(expected, ViewLines(from));
    // The failure and unknown records were consumed without a trace.
    Tick(3);
    EXPECT_EQ(expected, ViewLines(from));
    EXPECT_TRUE(m_host.Calls.empty());
    // A null packet means the queue is empty, so the records without effect were removed and not
    // left waiting.
    uint32_t length = 0;
    EXPECT_EQ(nullptr, m_screen->GetLauncher()->GetFifo().GetPacket(&length));
}

TEST_F(SLauncherViewControllerThreadsTest, JumpOfTheBarHoldsTheNextRecordsFor100Ms)
{
    // The parameters are a percentage and a duration in milliseconds. A duration of 0 makes the
    // bar jump, here to 100 / 100 = 1.0.
    Post({{LMSG_PROGRESS, 100, 0, ""}, {LMSG_DETAIL_TEXT, 0, 0, "Next"}});
    Tick();
    const uint32_t jumpedAt = SGetMilliSecondes();
    EXPECT_EQ(1.0f, m_view->GetProgress());
    EXPECT_EQ(0u, m_view->IsHidden(View::VIEW_PROGRESS));
    EXPECT_EQ(0u, m_view->IsHidden(View::VIEW_PROGRESS_TUMB));
    EXPECT_EQ(jumpedAt + 100u, m_screen->GetLauncher()->GetHoldUntil());
    while (Text(View::VIEW_DETAILTXT).empty())
    {
        // Bounds the loop if the text never arrives.
        ASSERT_LT(SGetMilliSecondes() - jumpedAt, 1000u);
        Tick();
    }
    EXPECT_GE(SGetMilliSecondes() - jumpedAt, 100u);
    // The record is taken at the first tick once the hold is over, hence up to one tick late.
    EXPECT_LT(SGetMilliSecondes() - jumpedAt, 100u + TICK_MS);
    EXPECT_EQ("Next", Text(View::VIEW_DETAILTXT));
}

TEST_F(SLauncherViewControllerThreadsTest, GlideFromAHigherBarLandsOnTheTargetAtOnce)
{
    Post({{LMSG_PROGRESS, 30, 1000, ""}});
    // Set between Post and Tick, so the bar is already above the target when the record is taken.
    m_view->SetProgress(0.8f);
    Tick(); // at 30 ms, before the first step is due
    EXPECT_FLOAT_EQ(0.8f, m_view->GetProgress());
    // A duration of 1000 ms is divided into 20 steps: (0.3 - 0.8) / 20 = -0.025.
    EXPECT_FLOAT_EQ(-0.025f, m_screen->GetLauncher()->GetProgressStep());
    Tick();
    // The first step does not go to 0.8 - 0.025 = 0.775: a bar that starts above its target is put
    // on the target directly.
    EXPECT_FLOAT_EQ(0.3f, m_view->GetProgress());
}

TEST_F(SLauncherViewControllerThreadsTest, SmallBackwardJumpLeavesTheBarWhereItIs)
{
    Post({{LMSG_PROGRESS, 0, 0, ""}});
    m_view->SetProgress(0.1f);
    Tick(20);
    EXPECT_FLOAT_EQ(0.1f, m_view->GetProgress());
    // The record was taken and its target stored, although the view refused the step of 0.1
    // backwards. Target and shown progress may therefore differ.
    EXPECT_EQ(0.0f, m_screen->GetLauncher()->GetProgressTarget());
}

TEST_F(SLauncherViewControllerThreadsTest, GlideToNinetyNineOverTwentySecondsTakesAbout400Steps)
{
    // The first record puts the bar at 0, so the glide covers the whole 0.99: 20000 ms makes 400
    // steps of 0.99 / 400 = 0.002475 each.
    Post({{LMSG_PROGRESS, 0, 0, ""}, {LMSG_PROGRESS, 99, 20000, ""}});
    Tick(5); // the jump's hold, then the glide's record
    ASSERT_EQ(0.99f, m_screen->GetLauncher()->GetProgressTarget());
    uint32_t steps = 0;
    // Adding up several hundred float steps can end slightly beside 0.99, so the loop accepts a
    // small shortfall.
    while (m_view->GetProgress() < 0.99f - 1e-4f)
    {
        ASSERT_LT(steps, 1000u);
        Tick();
        ++steps;
    }
    // The loop counts ticks as steps; the margin of 4 absorbs rounding and the tick at which the
    // glide starts.
    EXPECT_NEAR(400.0, static_cast<double>(steps), 4.0);
}

TEST_F(SLauncherViewControllerThreadsTest, UpdateProgressFromTheLauncherThreadGlidesTheBar)
{
    // The body calls the screen from the launcher thread while the test's own thread does the
    // ticking.
    StartScreen(
        [this](SIOSLauncher&)
        {
            m_screen->updateProgress(50, 500);
            return 1;
        });
    // 500 ms makes ten steps of 0.05, and two more ticks leave room for taking up the glide.
    Tick(12);
    EXPECT_FLOAT_EQ(0.5f, m_view->GetProgress());
    const SPlatformRect bar = m_view->GetFrame(View::VIEW_PROGRESS);
    const SPlatformRect thumb = m_view->GetFrame(View::VIEW_PROGRESS_TUMB);
    EXPECT_NEAR(bar.X + 0.5f * bar.Width + 0.25f * thumb.Width, thumb.X + thumb.Width / 2.0f, 1e-3);
}

TEST_F(SLauncherViewControllerThreadsTest, TipsTurnFromTips0ToTips20ThenAgainEveryFiveSeconds)
{
    Post({{LMSG_TIPS, 1, 0, ""}});
    Tick();
    EXPECT_EQ(0u, m_view->IsHidden(View::VIEW_TIPTXT));
    std::vector<std::pair<std::string, uint32_t>> changes;
    // The text after the first tick is the baseline; from here a change is noted with the time of
    // the tick that showed it.
    std::string shown = Text(View::VIEW_TIPTXT);
    // 21 changes cover Tips0 to Tips20, and two more show the wrap: change 21 is Tips0 again and
    // change 22 is Tips1.
    while (changes.size() < 23)
    {
        Tick();
        if (Text(View::VIEW_TIPTXT) != shown)
        {
            shown = Text(View::VIEW_TIPTXT);
            changes.emplace_back(shown, SGetMilliSecondes());
        }
    }
    for (size_t i = 0; i < changes.size(); ++i)
    {
        EXPECT_EQ("Tips" + std::to_string(i % 21), changes[i].first);
        if (i > 0)
        {
            const uint32_t interval = changes[i].second - changes[i - 1].second;
            // The turn comes at the first tick after more than five seconds, so an interval may
            // exceed 5000 ms by up to one tick. The first change has no earlier one to be measured
            // from.
            EXPECT_GT(interval, 5000u);
            EXPECT_LE(interval, 5000u + TICK_MS);
        }
    }
}

TEST_F(SLauncherViewControllerThreadsTest, TipsOffHidesTheLabelAndStopsTheRotation)
{
    // Shared with the launcher thread by reference and living on this test's stack, so the test
    // waits for the body's end before it goes on.
    std::atomic<uint32_t> turnOff{0};
    StartScreen(
        [&turnOff](SIOSLauncher& launcher)
        {
            launcher.PostMsg(LMSG_TIPS, 1, 0, nullptr);
            // Holds the second record back until the first tip has been seen. Posted together,
            // both could be taken in one tick and no tip would ever show.
            if (!WaitFor([&turnOff] { return turnOff.load() != 0; }))
                return 0;
            return launcher.PostMsg(LMSG_TIPS, 0, 0, nullptr);
        },
        false);
    ASSERT_TRUE(WaitFor(
        [this]
        {
            // The condition does the ticking itself, since the label changes as the screen's timer
            // runs.
            Tick();
            return !Text(View::VIEW_TIPTXT).empty();
        }));
    ASSERT_EQ("Tips0", Text(View::VIEW_TIPTXT));
    turnOff.store(1);
    // Makes sure the record that turns the tips off is in the queue before the ticks that should
    // take it.
    ASSERT_TRUE(WaitFor([this] { return m_bodyDone.load() != 0; }));
    Tick(300);
    EXPECT_EQ(1u, m_view->IsHidden(View::VIEW_TIPTXT));
    EXPECT_EQ(0u, m_screen->GetLauncher()->GetTipsOn());
    // Turning the tips off hides the label but does not clear it, so the last text is still there.
    EXPECT_EQ("Tips0", Text(View::VIEW_TIPTXT));
}

TEST_F(SLauncherViewControllerThreadsTest, TipFromTheServerIsConvertedAndReplacesTheNumberedTips)
{
    // "中文" in GBK, the default when gamesettings.ini names no language.
    Post({{LMSG_TIP_TEXT, 0, 0, "\xD6\xD0\xCE\xC4"}});
    Tick();
    // The same two characters in UTF-8, three bytes each where GBK uses two.
    const std::string utf8 = "\xE4\xB8\xAD\xE6\x96\x87";
    EXPECT_EQ(utf8, Text(View::VIEW_TIPTXT));
    EXPECT_EQ(0u, m_view->IsHidden(View::VIEW_TIPTXT));
    // No LMSG_TIPS record was posted: a tip from the server turns the tips on by itself.
    EXPECT_EQ(1u, m_screen->GetLauncher()->GetTipsOn());
    // Emptied by hand, so that finding the text again proves the rotation rewrote the server's
    // tip. The index staying at 0 shows that no numbered tip was used.
    m_view->SetText(View::VIEW_TIPTXT, "");
    Tick(400);
    EXPECT_EQ(utf8, Text(View::VIEW_TIPTXT));
    EXPECT_EQ(0, m_screen->GetLauncher()->GetTipIndex());
}

// The posted literal is split after \xFF because c and d are hexadecimal digits and would
// otherwise become part of the escape.
TEST_F(SLauncherViewControllerThreadsTest, TipInTheResourceLanguageKeepsWhatConvertedBeforeAFault)
{
    WriteFile("gamesettings.ini", "[Game]\r\nResLang=utf-8\r\n");
    // "中" in UTF-8 (it would read as other characters in GBK), then a byte UTF-8 refuses.
    Post({{LMSG_TIP_TEXT, 0, 0,
           "ab\xE4\xB8\xAD\xFF"
           "cd"}});
    Tick();
    // Conversion stops at the refused byte, so the valid "cd" behind it is dropped as well.
    EXPECT_EQ("ab\xE4\xB8\xAD", Text(View::VIEW_TIPTXT));
}

TEST_F(SLauncherViewControllerThreadsTest, AppUpdateOpensOnlyWebAddressesAfterItsAlert)
{
    m_host.Strings.Parse("NewAppVersion=A new version\nAcpt=OK\n");
    // How many alerts and opened addresses one record causes. An empty address causes neither, an
    // ftp address still raises the alert, and the https address does both.
    struct Case
    {
        const char* Address;
        size_t Alerts;
        size_t Opened;
    };
    for (const Case& c :
         {Case{"", 0, 0}, Case{"ftp://x", 1, 0}, Case{"https://example.com/app", 1, 1}})
    {
        // The host outlives the screen of each round, so its lists are emptied to keep the counts
        // separate.
        m_host.Alerts.clear();
        m_host.OpenedUrls.clear();
        Post({{LMSG_APP_UPDATE, 0, 0, c.Address}});
        Tick();
        // Has to stop the test on a mismatch, because element 0 is read next.
        ASSERT_EQ(c.Alerts, m_host.Alerts.size()) << c.Address;
        if (c.Alerts != 0)
        {
            EXPECT_EQ("A new version", m_host.Alerts[0].Title);
            EXPECT_EQ("OK", m_host.Alerts[0].Button1);
        }
        ASSERT_EQ(c.Opened, m_host.OpenedUrls.size()) << c.Address;
        if (c.Opened != 0)
        {
            EXPECT_EQ(c.Address, m_host.OpenedUrls[0]);
        }
    }
}

TEST_F(SLauncherViewControllerThreadsTest, NewVersionAlertEndsTheApplicationOnlyWhenJailbroken)
{
    m_host.Strings.Parse("NewVersion=Restart to finish\n");
    for (uint32_t jailbroken : {0u, 1u})
    {
        m_host.IsJb = jailbroken;
        m_host.Calls.clear();
        Post({{LMSG_NEW_VERSION, 0, 0, ""}});
        Tick();
        // Comparing the whole list fixes the order too: the alert comes before the exit, and
        // without a jailbreak the exit is absent.
        std::vector<std::string> expected = {"alert Restart to finish"};
        if (jailbroken != 0)
            expected.push_back("exit 0");
        EXPECT_EQ(expected, m_host.Calls);
    }
}

TEST_F(SLauncherViewControllerThreadsTest, AFailedInstallStartOrUpdateHandsItsCauseOn)
{
    // A failure without its kind keeps the screen; a failed install, a start that cannot go on
    // or a failed resource update hands its cause on.
    Post({{LMSG_FAILED, 0, 0, ""}});
    Tick();
    EXPECT_TRUE(m_host.Calls.empty());
    // The first parameter selects the host call, installFailed, startFailed or updateFailed, and
    // the text arrives there unchanged.
    Post({{LMSG_FAILED, LMSG_FAILED_INSTALL, 0,
           "First-run install failed: /b/r.spk Extract failed"}});
    Tick();
    EXPECT_EQ(
        std::vector<std::string>{"installFailed First-run install failed: /b/r.spk Extract failed"},
        m_host.Calls);
    m_host.Calls.clear();
    Post({{LMSG_FAILED, LMSG_FAILED_START, 0,
           "Game start failed: /d/launcher.cfg: has no BaseUrl in its section [Cfg]"}});
    Tick();
    EXPECT_EQ(std::vector<std::string>{"startFailed Game start failed: /d/launcher.cfg: has no "
                                       "BaseUrl in its section [Cfg]"},
              m_host.Calls);
    m_host.Calls.clear();
    Post({{LMSG_FAILED, LMSG_FAILED_UPDATE, 0,
           "Game start failed: the resource update failed: http://h/f: the server answered "
           "HTTP 404"}});
    Tick();
    EXPECT_EQ(std::vector<std::string>{"updateFailed Game start failed: the resource update "
                                       "failed: http://h/f: the server answered HTTP 404"},
              m_host.Calls);
}

TEST_F(SLauncherViewControllerThreadsTest, StartGameHandsOverInOrderAndEndsTheTick)
{
    // The host application is initialised with HasHostApp 1 and MultiCore 0. The other two rounds
    // each change one side of that and expect no hostInit.
    struct Case
    {
        uint32_t HasHostApp;
        int32_t MultiCore;
        bool Initialises;
    };
    for (const Case& c : {Case{1, 0, true}, Case{1, 1, false}, Case{0, 0, false}})
    {
        m_host.HasHostApp = c.HasHostApp;
        m_host.MultiCore = c.MultiCore;
        m_host.Calls.clear();
        // The screen is destroyed from inside its own tick, during hideLauncher. The calls after
        // it must still be made, and nothing of the screen may be touched once the tick goes on.
        HideLauncherDestroysScreen();
        Post({{LMSG_PREPARE_GAME, 0, 0, ""},
              {LMSG_START_GAME, 0, 0, ""},
              {LMSG_DETAIL_TEXT, 0, 0, "After"}});
        Tick();
        EXPECT_EQ(nullptr, m_screen.get());
        std::vector<std::string> expected = {"prepareGame"};
        if (c.Initialises)
            expected.push_back("hostInit");
        // These four follow in this order in each round, with or without hostInit before them.
        for (const char* call : {"hideLogo", "hideLauncher", "switchToGame", "startGame"})
            expected.push_back(call);
        EXPECT_EQ(expected, m_host.Calls);
        // The view is still there after the screen has gone, so its final state can be read: a
        // full bar and no text from the record behind the start.
        EXPECT_EQ(1.0f, m_view->GetProgress());
        EXPECT_EQ("", Text(View::VIEW_DETAILTXT));
        // The record that prepares the game starts the mini-game, and the start of the real game
        // has to end it and empty its free units.
        EXPECT_EQ(0u, SLauncherTinyGameHandler::shareInstance()->IsGameActive());
        EXPECT_TRUE(SLauncherTinyGameHandler::shareInstance()->GetFreeUnits().empty());
        // Nothing of the screen is left running.
        const std::string before = m_console.Text();
        // Ten more seconds without console output show that no timer of the destroyed screen still
        // fires.
        m_host.Advance(10000);
        EXPECT_EQ(before, m_console.Text());
        // Puts the bar back, so that the 1.0 expected in the next round has to come from that
        // round.
        m_view->SetProgress(0.0f);
    }
}

TEST_F(SLauncherViewControllerThreadsTest, StartGameWithAScreenThatStaysTakesNoFurtherRecord)
{
    Post({{LMSG_START_GAME, 0, 0, ""}, {LMSG_DETAIL_TEXT, 0, 0, "After"}});
    // The screen survives here and its later ticks still leave the queued record alone, so the
    // stop is not a side effect of destruction. No prepareGame is expected because that record was
    // not posted.
    Tick(10);
    EXPECT_EQ("", Text(View::VIEW_DETAILTXT));
    EXPECT_EQ((std::vector<std::string>{"hideLogo", "hideLauncher", "switchToGame", "startGame"}),
              m_host.Calls);
}

TEST_F(SLauncherViewControllerThreadsTest, HideLauncherRecordHandsOverWithoutTheDelegate)
{
    HideLauncherDestroysScreen();
    Post({{LMSG_HIDE_LAUNCHER, 0, 0, ""}, {LMSG_DETAIL_TEXT, 0, 0, "After"}});
    Tick();
    EXPECT_EQ(nullptr, m_screen.get());
    // Compared with a start record, switchToGame is missing from the list while startGame is still
    // called.
    EXPECT_EQ((std::vector<std::string>{"hideLogo", "hideLauncher", "startGame"}), m_host.Calls);
    EXPECT_EQ("", Text(View::VIEW_DETAILTXT));
}

TEST_F(SLauncherViewControllerThreadsTest, PrepareGameStartsTheMiniGameThenPreparesTheHost)
{
    Post({{LMSG_PREPARE_GAME, 0, 0, ""}});
    Tick();
    SLauncherTinyGameHandler* game = SLauncherTinyGameHandler::shareInstance();
    EXPECT_EQ(1u, game->IsGameActive());
    // Sixteen units wait in the free list before the first birth.
    EXPECT_EQ(16u, game->GetFreeUnits().size());
    EXPECT_NE(0u, game->GetCurTimer());
    EXPECT_EQ(std::vector<std::string>{"prepareGame"}, m_host.Calls);
    // The spawn timer births units from then on.
    m_host.Advance(300);
    EXPECT_EQ(1u, game->GetActiveUnits().size());
}

TEST_F(SLauncherViewControllerThreadsTest, HoneyTapPlaysTheVoiceFromItsStart)
{
    WriteFile("resbase/sounds/xt_game_vocie.wav", "RIFF");
    Post({{LMSG_PREPARE_GAME, 0, 0, ""}});
    Tick();
    EXPECT_EQ(1u, m_view->Tap(View::VIEW_HONEY));
    EXPECT_EQ(1u, m_view->GetSoundPlayCount(2));
    // The sound is set as playing and 1.5 seconds in, which makes the second tap different from
    // the first.
    m_view->SetSoundPlaying(2, 1);
    m_view->SetSoundTime(2, 1.5);
    EXPECT_EQ(1u, m_view->Tap(View::VIEW_HONEY));
    // A tap while the voice plays sets it back to 0 and does not count as another play.
    EXPECT_EQ(1u, m_view->GetSoundPlayCount(2));
    EXPECT_EQ(0.0, m_view->GetSoundTime(2));
}

TEST_F(SLauncherViewControllerThreadsTest, AppearingFitsTheViewAndDressesTheBar)
{
    WritePng("bundle/scrollbarfront.png", 8, 8);
    WritePng("bundle/scrollbarback.png", 8, 8);
    WritePng("bundle/thumb_1.png", 32, 32);
    WritePng("bundle/thumb_2.png", 32, 32);
    Post({});
    m_screen->viewDidAppear();
    // The same fit as 960x640 into 1024x768: scale 1.0667, height 682.67, and a margin of 42.67
    // above.
    const SPlatformRect frame = m_view->GetFrame(View::VIEW_ROOT);
    EXPECT_NEAR(0.0, frame.X, 0.01);
    EXPECT_NEAR(42.67, frame.Y, 0.01);
    EXPECT_NEAR(1024.0, frame.Width, 0.01);
    EXPECT_NEAR(682.67, frame.Height, 0.01);
    EXPECT_EQ(m_dir / "bundle/scrollbarfront.png",
              m_view->GetImagePath(m_view->GetProgressFilledImage()));
    EXPECT_EQ(m_dir / "bundle/scrollbarback.png",
              m_view->GetImagePath(m_view->GetProgressTrackImage()));
    // The two thumb images make one animation of 0.3 seconds, which is already running once the
    // view has appeared.
    EXPECT_EQ(2u, m_view->GetAnimationImages(View::VIEW_PROGRESS_TUMB).size());
    EXPECT_FLOAT_EQ(0.3f, m_view->GetAnimationDuration(View::VIEW_PROGRESS_TUMB));
    EXPECT_EQ(1u, m_view->IsAnimating(View::VIEW_PROGRESS_TUMB));
    // The bar takes the scale in D alone, about 1.0667, and keeps A at 1.
    const SPlatformTransform bar = m_view->GetTransform(View::VIEW_PROGRESS);
    EXPECT_EQ(1.0f, bar.A);
    EXPECT_FLOAT_EQ(1024.0f / 960.0f, bar.D);
}

TEST_F(SLauncherViewControllerThreadsTest, DestroyedScreenLeavesNoTimerNorTap)
{
    Post({});
    EXPECT_EQ(1u, m_host.TimerCount());
    m_screen.reset();
    EXPECT_EQ(0u, m_host.TimerCount());
    // The view outlives the screen, so the tap handler has to be removed with it; 0 says that no
    // handler took the tap.
    EXPECT_EQ(0u, m_view->Tap(View::VIEW_HONEY));
}
