/*
 * Drives SViewController through its own methods, the delegate and delivered platform events, then
 * checks which views sit in its container and what the fakes recorded. SetUp registers the root
 * with the delegate, which forwards keyboard calls and view switches to it. ShowGame puts a game
 * view in place, after which a test can swap in a web page, hide the game or run the driver's
 * loop. ShowGame also empties the journal, so later checks see the calls that followed it.
 */
#include "client/gameios/view/SViewController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "client/gameios/view/SGameView.h"
#include "client/gameios/view/SGameViewController.h"
#include "client/gameios/view/SGameWebviewController.h"
#include "platform/SPlatformApplication.h"
#include "platform/SPlatformView.h"
#include "platform/web/SPlatformActivityIndicator.h"
#include "platform/web/SPlatformWebView.h"
#include "tests/client/gameios/view/TViewFixture.h"

// The root view controller's stack of views, the web page in place of the
// game and the delegate's forwarders. Showing the launcher starts its thread
// (here with steps that end at once), hence the threads label.
namespace
{
class SViewControllerThreadsTest : public TViewTest
{
protected:
    void SetUp() override
    {
        TViewTest::SetUp();
        m_root = std::make_unique<SViewController>(MakeDelegate(), "tvk_ui_main_iphone");
        // Has to be set before a test shows the launcher, because showing it starts the thread
        // that runs this body.
        m_root->SetLauncherBody([](SIOSLauncher&) { return 1; });
        m_delegate->setViewController(m_root.get());
    }

    void TearDown() override
    {
        // The delegate holds a plain pointer to the root, so it is cleared before the root is
        // destroyed.
        m_delegate->setViewController(nullptr);
        m_root.reset();
        // This flag belongs to the process and not to the fixture. A test that ends while a page
        // is still loading would otherwise leave it on for the next one.
        SPlatformApplication::SetNetworkActivityIndicatorVisible(0);
        TViewTest::TearDown();
    }

    // The names of the container's views, bottom first.
    std::vector<std::string> Stack()
    {
        std::vector<std::string> names;
        SPlatformView* container = m_root->view();
        for (uint32_t i = 0; i < container->GetSubviewCount(); ++i)
            names.push_back(container->GetSubview(i)->GetName());
        return names;
    }

    // A game shown in the container.
    void ShowGame()
    {
        m_root->prepareGame();
        m_root->showGame();
        THostJournal::Take();
    }

    void Navigate(const std::string& address)
    {
        SPlatformEvent event;
        event.Kind = SPLATFORM_EVENT_WEB_NAVIGATION;
        event.Text = address;
        m_driver.Deliver(event);
    }

    std::unique_ptr<SViewController> m_root;
};
} // namespace

TEST_F(SViewControllerThreadsTest, GameLauncherAndLogoStackInTheirPlaces)
{
    // Brings up the launcher with the logo above it. The later switchGame puts the game view
    // beneath both, so the game can begin to render while they still cover it.
    m_root->viewWillAppear();
    EXPECT_EQ("tvk_ui_launcher_phone", m_root->launcherNibName());
    ASSERT_NE(nullptr, m_root->launcherCtrl());
    EXPECT_EQ((std::vector<std::string>{"launcher", "logo"}), Stack());
    m_root->prepareGame();
    EXPECT_EQ(m_app, g_App.load()) << "the process's host stays the only one";
    m_root->switchGame();
    EXPECT_EQ((std::vector<std::string>{"game", "launcher", "logo"}), Stack());
    EXPECT_EQ(m_root->gameCtrl()->view(), m_root->renderView());
    EXPECT_EQ(m_driver.GetRenderView(), m_root->renderView());
    EXPECT_EQ(std::vector<std::string>{"graphic.EnableRender 1"}, THostJournal::Take());

    m_root->hideLogo();
    // Drops the launcher's controller along with its view, which is why launcherCtrl is null
    // afterwards.
    m_root->hideLauncher();
    EXPECT_EQ(nullptr, m_root->launcherCtrl());
    EXPECT_EQ(std::vector<std::string>{"game"}, Stack());
    m_root->startGame();
    EXPECT_EQ(1u, m_root->gameCtrl()->isStarted());
}

TEST_F(SViewControllerThreadsTest, AWebPageTakesTheGamesPlaceUntilItCloses)
{
    ShowGame();
    // Opening the page takes the game view out of the container and turns rendering off, but keeps
    // the game controller, so closing the page can put the same game back and turn rendering on.
    m_root->triggerWebFromGame(true, "http://h:8080/p");
    EXPECT_EQ(std::vector<std::string>{"web"}, Stack());
    EXPECT_EQ(nullptr, m_root->gameCtrl()->view()->GetSuperview());
    EXPECT_EQ(std::vector<std::string>{"graphic.EnableRender 0"}, THostJournal::Take());
    EXPECT_TRUE(m_console.Contains("Web view: load http://h:8080/p"));
    SGameWebviewController* web = m_root->webCtrl();
    ASSERT_NE(nullptr, web);
    EXPECT_EQ(1u, web->activityIndicatorView()->IsAnimating());
    EXPECT_EQ(1u, SPlatformApplication::IsNetworkActivityIndicatorVisible());

    SPlatformEvent loaded;
    loaded.Kind = SPLATFORM_EVENT_WEB_LOAD_FINISH;
    m_driver.Deliver(loaded);
    EXPECT_EQ(0u, web->activityIndicatorView()->IsAnimating());
    EXPECT_EQ(0u, SPlatformApplication::IsNetworkActivityIndicatorVisible());

    m_root->triggerWebFromGame(false, "");
    EXPECT_EQ(nullptr, m_root->webCtrl());
    EXPECT_EQ(std::vector<std::string>{"game"}, Stack());
    EXPECT_EQ(std::vector<std::string>{"graphic.EnableRender 1"}, THostJournal::Take());
}

TEST_F(SViewControllerThreadsTest, HidingAPageNeverShownShowsTheGameAgain)
{
    ShowGame();
    // Leaves the container empty with no page open. Closing a page that does not exist must still
    // bring the game view back, or the screen would stay blank.
    m_root->hideGame();
    EXPECT_TRUE(Stack().empty());
    m_root->triggerWebFromGame(false, "");
    EXPECT_EQ(std::vector<std::string>{"game"}, Stack());
}

TEST_F(SViewControllerThreadsTest, OnlyTogCloseClosesAndNoTogAddressIsLoaded)
{
    struct Case
    {
        const char* Address;
        bool Closes;
        bool Loads;
    };
    // The scheme is matched as tog or TOG; Tog is taken for an ordinary address and loaded. The
    // part up to the next colon must be exactly Close, so tog:Close:more closes the page while
    // tog:Closed does not. Other tog addresses neither close nor load.
    const Case cases[] = {
        {"tog:Close", true, false},       {"TOG:Close", true, false},
        {"Tog:Close", false, true},       {"tog:dealloc", false, false},
        {"tog:Close:more", true, false},  {"tog:Close:", true, false},
        {"tog:Closed", false, false},     {"tog:triggerWeb:", false, false},
        {"http://h:8080/p", false, true},
    };
    for (const Case& item : cases)
    {
        ShowGame();
        m_root->triggerWebFromGame(true, "http://start/");
        // Fetched before the navigation, since a closing address takes the controller away. The
        // pointer is used further down only if the page stayed open.
        SPlatformWebView* page = m_root->webCtrl()->pView();
        Navigate(item.Address);
        const bool closed = m_root->webCtrl() == nullptr;
        EXPECT_EQ(item.Closes, closed) << item.Address;
        EXPECT_EQ(item.Closes ? std::vector<std::string>{"game"} : std::vector<std::string>{"web"},
                  Stack())
            << item.Address;
        if (!closed)
        {
            // A refused address leaves the page on the one it started with.
            EXPECT_EQ(item.Loads ? item.Address : "http://start/", page->GetAddress())
                << item.Address;
        }
        EXPECT_EQ(item.Loads, m_root->webCtrl() != nullptr &&
                                  m_root->webCtrl()->webViewShouldStartLoad(page, item.Address))
            << item.Address;
        // Closes a page that is still open, so the next case starts from the game again; after a
        // closing address it finds no page.
        m_root->triggerWebFromGame(false, "");
    }
}

TEST_F(SViewControllerThreadsTest, ALoadErrorWritesOneHostLogEntry)
{
    ShowGame();
    m_root->triggerWebFromGame(true, "http://h/");
    SPlatformEvent failed;
    failed.Kind = SPLATFORM_EVENT_WEB_LOAD_FAIL;
    failed.Text = "The host cannot be found.";
    // Ends the load: the indicator stops and the event's text goes to the host log. The repeat of
    // the event adds no second entry.
    m_driver.Deliver(failed);
    m_driver.Deliver(failed); // no load is under way any more
    EXPECT_EQ(std::vector<std::string>{"The host cannot be found."}, LogLines());
    EXPECT_EQ(0u, m_root->webCtrl()->activityIndicatorView()->IsAnimating());
}

TEST_F(SViewControllerThreadsTest, PortraitBoundsStillLayThePageOutInLandscape)
{
    // The profile's screen: 320 x 480 points (portrait) at scale 2.
    ShowGame();
    m_root->triggerWebFromGame(true, "http://h/");
    SGameWebviewController* web = m_root->webCtrl();
    // The page swaps the portrait bounds to 480 x 320 points, whereas the outer view keeps the
    // portrait order in pixels, 320 * 2 by 480 * 2.
    const SPlatformRect page = web->pView()->GetFrame();
    EXPECT_FLOAT_EQ(480.0f, page.Width);
    EXPECT_FLOAT_EQ(320.0f, page.Height);
    EXPECT_FLOAT_EQ(640.0f, web->view()->GetFrame().Width);
    EXPECT_FLOAT_EQ(960.0f, web->view()->GetFrame().Height);
    // The indicator in points: a third of the width, centred on the screen.
    const SPlatformRect busy = web->activityIndicatorView()->GetFrame();
    // A third of 480 is 160. Centring gives (480 - 160) / 2 = 160 across and (320 - 160) / 2 = 80
    // down.
    EXPECT_FLOAT_EQ(160.0f, busy.Width);
    EXPECT_FLOAT_EQ(160.0f, busy.X);
    EXPECT_FLOAT_EQ(80.0f, busy.Y);
    EXPECT_TRUE(m_console.Contains("WebviewSize:hight 480 width 320\n"));
}

TEST_F(SViewControllerThreadsTest, DelegateForwardsToTheRootAndTheGameController)
{
    m_delegate->keyboard(true, 0, "ab", 2); // no game controller yet: nothing
    ShowGame();
    m_root->hideGame();
    m_delegate->switchToGame();
    EXPECT_EQ(std::vector<std::string>{"game"}, Stack());
    m_delegate->keyboard(true, 0, "ab", 2);
    SGameView* view = m_root->gameCtrl()->gameView();
    EXPECT_TRUE(view->isFirstResponder());
    EXPECT_EQ(4, view->keyboardType());
    EXPECT_EQ(u"ab", view->textStore());
    m_delegate->keyboard(false, 0, "", 0);
    EXPECT_FALSE(view->isFirstResponder());
    EXPECT_EQ(m_root->gameCtrl()->view(), m_delegate->renderView());

    // Throws away the calls made by showing and hiding the game above, so the two counts at the
    // end cover the background and foreground events alone.
    THostJournal::Take();
    SPlatformEvent background;
    background.Kind = SPLATFORM_EVENT_ENTER_BACKGROUND;
    m_driver.Deliver(background);
    EXPECT_EQ(1u, m_app->m_bPaused.load());
    EXPECT_EQ(1u, m_delegate->isBackground());
    SPlatformEvent foreground;
    foreground.Kind = SPLATFORM_EVENT_ENTER_FOREGROUND;
    m_driver.Deliver(foreground);
    EXPECT_EQ(0u, m_app->m_bPaused.load());
    const std::vector<std::string> calls = THostJournal::Take();
    EXPECT_EQ(1, std::count(calls.begin(), calls.end(), "graphic.EnableRender 0"));
    EXPECT_EQ(1, std::count(calls.begin(), calls.end(), "graphic.EnableRender 1"));
}

TEST_F(SViewControllerThreadsTest, LauncherHostAnswersFromTheDelegateAndTheHost)
{
    EXPECT_EQ(m_delegate->appDataPath(), m_root->appDataPath());
    EXPECT_EQ(m_options.Bundle, m_root->bundlePath());
    EXPECT_EQ(2, m_root->netState());
    EXPECT_EQ(1u, m_root->hasHostApp());
    EXPECT_EQ(0, m_root->hostMultiCore());
    EXPECT_EQ(1, m_root->hostGraphicReady());
    // A key with no translation comes back unchanged.
    EXPECT_EQ("NoSuchKey", m_root->localizedString("NoSuchKey"));
    uint32_t fired = 0;
    m_root->addTimer(5, 0, [&] { ++fired; });
    // Adds 10 where the other timer adds 1, so a cancel that failed would show up as 11. The loop
    // quits at 10 ms, after both were due.
    const uint32_t cancelled = m_root->addTimer(5, 0, [&] { fired += 10; });
    m_root->cancelTimer(cancelled);
    m_driver.AddTimer(10, 0, [this] { m_driver.Quit(); });
    m_driver.Run();
    EXPECT_EQ(1u, fired);
    EXPECT_TRUE(m_root->shouldAutorotate());
    EXPECT_TRUE(m_root->shouldAutorotateToInterfaceOrientation(4));
    EXPECT_FALSE(m_root->shouldAutorotateToInterfaceOrientation(2));
}

TEST_F(SViewControllerThreadsTest, AnEventScriptDrivesTouchesTextKeyboardAndLifeCycle)
{
    SPlatformEventScript script;
    std::string error;
    // The first number on a line is its time in milliseconds. The doubled backslash hands the
    // script a backslash and an n, which it turns into a line break and the view into key 28.
    // Quitting at 1001 lets the frame due at 1000 still run.
    ASSERT_EQ(1u, script.Parse("100 touch-down 1 10.5 20.9\n"
                               "110 touch-up 1 10.5 20.9\n"
                               "200 keyboard-shown 65\n"
                               "210 text a\n"
                               "220 text \\n\n"
                               "230 backspace\n"
                               "240 keyboard-hidden\n"
                               "300 resign-active\n"
                               "310 become-active\n"
                               "500 background\n"
                               "600 foreground\n"
                               "1001 quit\n",
                               "script", &error))
        << error;
    m_driver.SetEventScript(script);
    ShowGame();
    m_root->startGame();
    m_delegate->keyboard(true, 0, "", 0);
    m_driver.Run();

    std::vector<std::string> calls;
    // Keeps just the calls that the script's events cause; the frames that run in between also
    // write to the journal and would bury them.
    for (const std::string& call : THostJournal::Take())
        if (call.rfind("ui.On", 0) == 0 || call.rfind("ui.Get", 0) == 0 ||
            call.rfind("graphic.EnableRender", 0) == 0 ||
            call.rfind("graphic.SetApplicationState", 0) == 0)
            calls.push_back(call);
    const std::vector<std::string> expected = {
        "ui.OnTouchEvent 2 1 21 41 0 0",
        "ui.OnTouchEvent 1 1 21 41 21 41",
        "ui.GetViewUpPos",
        "ui.OnKeyEvent 2 97",
        "ui.OnKeyEvent 0 28",
        "ui.OnKeyEvent 1 28",
        "ui.OnKeyEvent 0 14",
        "graphic.SetApplicationState 1",
        "graphic.SetApplicationState 0",
        "graphic.EnableRender 0",
        "graphic.EnableRender 1",
    };
    EXPECT_EQ(expected, calls);
    EXPECT_FLOAT_EQ(0.0f, m_root->gameCtrl()->view()->GetFrame().Y) << "back after the keyboard";
    // 60 frames in the second; the six from 500 ms to 583 ms found the game paused.
    EXPECT_EQ(START_MS + 1001, SGetMilliSecondes());
    // That makes 60 - 6 = 54 updates. Resigning active at 300 ms changes the application state but
    // does not pause the game, so no frame is lost before 310.
    EXPECT_EQ(54u, m_client.m_updates.load());
}

TEST_F(SViewControllerThreadsTest, SignInNoticeIsQueuedAsAQuotedLuaString)
{
    // No game controller exists yet, so the notice has to wait until the game is shown and its
    // update runs. The quote in the name is escaped with a backslash; unescaped, it would end the
    // Lua string early.
    m_delegate->loginSuccessful("it's me");
    ShowGame();
    m_root->gameCtrl()->update();
    EXPECT_NE(
        -1, THostJournal::Find(THostJournal::Take(), "ui.Execute OnSdkEvent.Notify('it\\'s me')"));
}
