#include "client/gameios/view/SViewController.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "client/gameios/launcher/SLauncherMsg.h"
#include "client/gameios/view/SGameViewController.h"
#include "client/gameios/view/SLogoViewController.h"
#include "tests/client/gameios/host/THostFixture.h"

// The hand-over from the launcher to the game on a multi-core device, with
// the root view controller that the delegate's launch makes: the launcher
// thread's steps from the game's preparation to the start message (the
// install and update steps have tests of their own), the render thread on
// the fake facade, the game's initialisation on the launcher thread, then
// the logo and the launcher hidden and the game view's display link
// running. The host is made by the root controller, once per process.
namespace
{
std::atomic<SViewController*> g_madeRoot{nullptr};

int32_t HandOverSteps(SIOSLauncher& launcher)
{
    launcher.PostMsg(LMSG_PREPARE_GAME, 0, 0, nullptr);
    // Answered once the screen has handled every record before, the preparation included.
    if (launcher.PostAndWait(LMSG_WAIT_NETWORK, nullptr) == 0)
        return 0;
    launcher.PrepareEngine();
    return launcher.PostStartGame();
}

IRootViewController* MakeRoot(SAppDelegate* delegate, const char* nibName)
{
    SViewController* root = new SViewController(delegate, nibName);
    root->SetLauncherBody(&HandOverSteps);
    g_madeRoot.store(root);
    return root;
}

class SViewLaunchThreadsTest : public THostTest
{
protected:
    void SetUp() override
    {
        SLogoViewController::ResetForTest();
        SAppDelegate::SetRootViewControllerMaker(&MakeRoot);
        THostTest::SetUp();
        // The fixture puts its own root in place after the launch; the made one takes over.
        m_delegate->setViewController(g_madeRoot.load());
        SDeviceSetTestCpuCount(2);
    }

    void TearDown() override
    {
        SAppDelegate::SetRootViewControllerMaker(nullptr);
        SLogoViewController::ResetForTest();
        THostTest::TearDown();
    }
};
} // namespace

TEST_F(SViewLaunchThreadsTest, LaunchShowsTheLauncherAndTheStartMessageHandsOverToTheGame)
{
    SViewController* root = g_madeRoot.load();
    ASSERT_NE(nullptr, root) << "the launch makes the root controller";
    EXPECT_EQ("tvk_ui_main_iphone", root->nibName());
    EXPECT_TRUE(m_console.Contains("view ready \n"));
    ASSERT_NE(nullptr, root->launcherCtrl()) << "the launch shows the launcher";
    ASSERT_NE(nullptr, root->logoCtrl());

    // The main loop runs until the game has run a few frames (or a minute passed).
    bool handedOver = false;
    m_driver.AddTimer(5, 5,
                      [&]
                      {
                          SGameViewController* game = root->gameCtrl();
                          if (game != nullptr && game->isStarted() != 0 &&
                              root->launcherCtrl() == nullptr && m_client.m_updates.load() >= 3)
                          {
                              handedOver = true;
                              m_driver.Quit();
                          }
                      });
    m_driver.AddTimer(60000, 0, [this] { m_driver.Quit(); });
    m_driver.Run();
    ASSERT_TRUE(handedOver);

    SIOSApp* app = g_App.load();
    ASSERT_NE(nullptr, app);
    EXPECT_EQ(1u, app->m_bMultiThread);
    EXPECT_EQ(1u, app->m_bReady.load());
    EXPECT_EQ(nullptr, root->logoCtrl()->view()->GetSuperview()) << "the logo is hidden";
    SPlatformView* container = root->view();
    ASSERT_EQ(1u, container->GetSubviewCount()) << "only the game view is left";
    EXPECT_EQ(root->gameCtrl()->view(), container->GetSubview(0));
    EXPECT_EQ(m_driver.GetRenderView(), m_graphic.m_info.view) << "the graphics draw into it";
    const std::vector<std::string> calls = THostJournal::Take();
    EXPECT_NE(-1, THostJournal::Find(calls, "graphic.EnableRender 1"));
    EXPECT_NE(-1, THostJournal::Find(calls, "ui.Render"));

    app->m_bQuit.store(1);
    EXPECT_EQ(1, app->m_pRenderThread->Join());
}
