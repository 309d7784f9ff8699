/*
 * Owns the launcher, logo, game and web page controllers and decides which of their views sit in
 * one root container. viewWillAppear puts up the launcher and the logo; prepareGame creates the
 * game, and showGame and triggerWebFromGame then swap the game and a web page at the same index.
 * The launcher's thread asks this object for paths, texts and host state, so the launcher is torn
 * down before anything it uses. Most other calls are passed to the delegate, the driver or the
 * game controller, and do nothing or return an empty value when that is absent.
 */
#include "client/gameios/view/SViewController.h"

#include <cstdio>
#include <string>

#include "client/gameios/host/SAppDelegate.h"
#include "client/gameios/host/SAppLaunchOptions.h"
#include "client/gameios/host/SIOSApp.h"
#include "client/gameios/launcher/SLauncherViewController.h"
#include "client/gameios/view/SGameView.h"
#include "client/gameios/view/SGameViewController.h"
#include "client/gameios/view/SGameWebviewController.h"
#include "client/gameios/view/SLogoViewController.h"
#include "client/gameios/view/SModalAlert.h"
#include "platform/SPlatformScreen.h"
#include "platform/SPlatformView.h"
#include "platform/canvas/SPlatformViewCompositor.h"
#include "platform/console/SConsole.h"
#include "platform/driver/IPlatformDriver.h"
#include "platform/font/SPlatformFont.h"
#include "platform/launcher/SPlatformDrawnLauncherView.h"
#include "platform/launcher/SPlatformHeadlessLauncherView.h"
#include "platform/launcher/SPlatformLauncherTouchRouter.h"

SViewController::SViewController(SAppDelegate* delegate, const std::string& nibName)
    : m_delegate(delegate), m_nibName(nibName)
{
    // The bundle's texts are read once here; the launcher thread looks them up later.
    std::string error;
    // Load returns zero on failure. That is only reported, and the controller works on without the
    // bundle's texts.
    if (m_delegate != nullptr && !m_delegate->options().Bundle.empty() &&
        m_strings.Load(m_delegate->options().Bundle, &error) == 0)
        SConsolePrintf("Localized strings: %s\n", error.c_str());
}

SViewController::~SViewController()
{
    // The launcher first: its thread asks this controller until it is joined.
    hideLauncher();
    // The compositor may show another root by now, so it is cleared only if it still points at
    // this view.
    if (m_shownBy != nullptr && m_view && m_shownBy->GetRoot() == m_view.Get())
        m_shownBy->SetRoot(nullptr);
    // The child controllers hold a plain pointer to this one, so they go while it is still whole.
    // The web controllers also unregister from the driver as they go, so the driver must still
    // exist here.
    m_closedWebCtrl.reset();
    m_webCtrl.reset();
    m_logoCtrl.reset();
    m_gameCtrl.reset();
}

// The caller owns the new controller. A null nib name becomes an empty one.
IRootViewController* SViewController::Make(SAppDelegate* delegate, const char* nibName)
{
    return new SViewController(delegate, nibName != nullptr ? nibName : "");
}

// Asked of the delegate on each call and null without one, so callers check the result before
// using it.
IPlatformDriver* SViewController::Driver() const
{
    return m_delegate != nullptr ? m_delegate->driver() : nullptr;
}

SPlatformViewCompositor* SViewController::Compositor() const
{
    IPlatformDriver* driver = Driver();
    return driver != nullptr ? driver->GetCompositor() : nullptr;
}

SPlatformView* SViewController::view()
{
    if (!m_view)
    {
        m_view.Adopt(SPlatformView::Alloc());
        m_view->SetName("root");
        const SPlatformScreen::Facts screen = SPlatformScreen::GetMain();
        m_view->InitWithFrame(
            SPlatformRect{0.0f, 0.0f, screen.AppFrameWidth, screen.AppFrameHeight});
        // Where the platform draws the views, the window shows this container.
        m_shownBy = Compositor();
        if (m_shownBy != nullptr)
            m_shownBy->SetRoot(m_view.Get());
        // Runs last, with m_view already set, so a call to view() from inside it returns the
        // container instead of building a second one.
        viewDidLoad();
    }
    return m_view.Get();
}

// Safe to repeat while the launcher is up, since both calls return early when their controller
// exists. The logo's controller is kept after hiding, so the logo does not come back, while a
// launcher that was hidden is built anew.
void SViewController::viewWillAppear()
{
    showLauncher();
    showLogo();
}

void SViewController::showLauncher()
{
    if (m_launcherCtrl != nullptr)
        return;
    // Any nonzero idiom selects the iPad layout; without a delegate the phone layout is used.
    const int32_t idiom = m_delegate != nullptr ? m_delegate->profile().Idiom : 0;
    m_launcherNibName = idiom != 0 ? "tvk_ui_launcher_ipad" : "tvk_ui_launcher_phone";
    SPlatformView* container = view();
    m_launcherSlot.Adopt(SPlatformView::Alloc());
    m_launcherSlot->SetName("launcher");
    m_launcherSlot->InitWithFrame(container->GetBounds());
    // The platform decides: a window draws the screen, without one it only keeps its state.
    if (SPlatformViewCompositor* compositor = Compositor())
        m_launcherScreen = std::make_unique<SPlatformDrawnLauncherView>(
            bundlePath(), container->GetBounds(),
            SPlatformHeadlessLauncherView::DriverDelay(Driver()), compositor->GetImageDecoder(),
            compositor->GetImageRelease(), PLATFORM_SYSTEM_FONT_PATH, compositor,
            m_launcherSlot.Get());
    else
        m_launcherScreen = std::make_unique<SPlatformHeadlessLauncherView>(
            bundlePath(), container->GetBounds(),
            SPlatformHeadlessLauncherView::DriverDelay(Driver()));
    // The router borrows the screen and the slot, which is why hideLauncher drops it before either
    // of them.
    m_launcherTouches = std::make_unique<SPlatformLauncherTouchRouter>(
        Driver(), m_launcherScreen.get(), m_launcherSlot.Get());
    // The launcher's detail text and progress also go where the platform shows a status.
    if (IPlatformDriver* driver = Driver())
        m_launcherScreen->SetStatusSink([driver](const std::string& status)
                                        { driver->SetStatusText(status.c_str()); });
    // Kept before its view loads: the launcher thread starts there and asks this controller.
    m_launcherCtrl = new SLauncherViewController(m_launcherScreen.get(), this);
    // The body and the push setup are handed over before viewDidLoad, because the launcher thread
    // starts there and could otherwise run without them.
    if (m_launcherBody)
        m_launcherCtrl->SetLauncherBody(m_launcherBody);
    m_launcherCtrl->SetPushSetup(m_pushSetup);
    container->InsertSubview(m_launcherSlot.Get(), LAUNCHER_INDEX);
    m_launcherCtrl->viewDidLoad();
    m_launcherCtrl->viewDidAppear();
}

// The order matters: the launcher is told to stop, touches are cut off and the slot leaves the
// container, then the delete waits for the thread. Calling this without a launcher does nothing,
// so the destructor can call it after an earlier hide.
void SViewController::hideLauncher()
{
    SLauncherViewController* launcher = m_launcherCtrl;
    if (launcher == nullptr)
        return;
    launcher->stop();
    m_launcherTouches.reset();
    if (m_launcherSlot)
        m_launcherSlot->RemoveFromSuperview();
    m_launcherSlot.Reset(nullptr);
    // Joins the launcher thread; only then may the pointer it reads change.
    delete launcher;
    m_launcherCtrl = nullptr;
    // The launcher was given a plain pointer to this screen, so the screen goes only after the
    // launcher is deleted.
    m_launcherScreen.reset();
}

void SViewController::showLogo()
{
    if (m_logoCtrl)
        return;
    m_logoCtrl = std::make_unique<SLogoViewController>(Driver(), this, appDataPath(), bundlePath());
    SPlatformView* container = view();
    // Loading the view also starts the logo's first phase, so its time runs from here.
    SPlatformView* logo = m_logoCtrl->view();
    container->InsertSubview(logo, LOGO_INDEX);
    // The logo's own loading sets no frame, so it gets the container's size here.
    logo->InitWithFrame(container->GetBounds());
}

void SViewController::hideLogo()
{
    // Only the view is removed; the controller stays, and showLogo therefore does nothing
    // afterwards.
    if (m_logoCtrl)
        m_logoCtrl->reqhide();
}

void SViewController::disableAutohide()
{
    if (m_logoCtrl)
        m_logoCtrl->DisableAutohide();
}

void SViewController::prepareGame()
{
    // Repeated calls keep the existing game controller. Loading its view now means that showGame
    // later only has to insert it.
    if (!m_gameCtrl)
    {
        m_gameCtrl = std::make_unique<SGameViewController>(Driver(), this);
        m_gameCtrl->view();
    }
    // One host per process: it lives until the process ends.
    if (g_App.load() == nullptr)
        new SIOSApp();
}

void SViewController::prepareGameRate(int32_t percent, int32_t milliseconds)
{
    if (m_launcherCtrl != nullptr)
        m_launcherCtrl->updateProgress(percent, milliseconds);
}

void SViewController::startGame()
{
    if (m_gameCtrl)
        m_gameCtrl->start();
}

void SViewController::switchGame()
{
    showGame();
}

void SViewController::showGame()
{
    if (!m_gameCtrl)
        return;
    // The view is in the container before updates are switched on; hideGame goes the opposite way
    // and stops updates before it removes the view.
    view()->InsertSubview(m_gameCtrl->view(), GAME_INDEX);
    m_gameCtrl->enableUpdate(true);
}

void SViewController::hideGame()
{
    if (!m_gameCtrl)
        return;
    m_gameCtrl->enableUpdate(false);
    m_gameCtrl->view()->RemoveFromSuperview();
}

SPlatformView* SViewController::renderView()
{
    // The render thread asks: only a view that exists, nothing loaded on its behalf.
    SGameView* game = m_gameCtrl ? m_gameCtrl->gameView() : nullptr;
    return game != nullptr ? game->view() : nullptr;
}

void SViewController::refkeyView()
{
    if (m_gameCtrl)
        m_gameCtrl->refKeyView();
}

void SViewController::enableUpdate(bool enable)
{
    if (m_gameCtrl)
        m_gameCtrl->enableUpdate(enable);
}

void SViewController::reinitVoice()
{
    if (m_gameCtrl)
        m_gameCtrl->reinitVoice();
}

void SViewController::keyboard(bool show, int32_t cursor, const std::string& text, int32_t mask)
{
    if (m_gameCtrl)
        m_gameCtrl->keyboard(show, cursor, text, mask);
}

// This and the other application and audio notices are dropped, not queued, while no game
// controller exists.
void SViewController::notifyApplicationWillResignActive()
{
    if (m_gameCtrl)
        m_gameCtrl->notifyApplicationWillResignActive();
}

void SViewController::notifyApplicationDidBecomeActive()
{
    if (m_gameCtrl)
        m_gameCtrl->notifyApplicationDidBecomeActive();
}

void SViewController::notifyApplicationDidEnterBackground()
{
    if (m_gameCtrl)
        m_gameCtrl->notifyApplicationDidEnterBackground();
}

void SViewController::notifyApplicationWillEnterForeground()
{
    if (m_gameCtrl)
        m_gameCtrl->notifyApplicationWillEnterForeground();
}

void SViewController::notifyAudioBeginInterruption()
{
    if (m_gameCtrl)
        m_gameCtrl->notifyAudioBeginInterruption();
}

void SViewController::notifyAudioEndInterruption()
{
    if (m_gameCtrl)
        m_gameCtrl->notifyAudioEndInterruption();
}

// With `show` true the game stops updating and gives its place to the page; with false the page
// leaves and the game returns. A false call with no page open still shows the game.
void SViewController::triggerWebFromGame(bool show, const std::string& address)
{
    if (show)
    {
        if (m_gameCtrl)
        {
            m_gameCtrl->enableUpdate(false);
            m_gameCtrl->view()->RemoveFromSuperview();
        }
        // Frees the controller kept from the last close. A page that is still open keeps its
        // controller, which then just loads the new address.
        m_closedWebCtrl.reset();
        if (!m_webCtrl)
            m_webCtrl = std::make_unique<SGameWebviewController>(Driver(), this);
        // Calling view() first builds the web view; triggerWeb ignores any address until that
        // exists.
        view()->InsertSubview(m_webCtrl->view(), GAME_INDEX);
        m_webCtrl->triggerWeb(address);
        return;
    }
    if (m_webCtrl)
    {
        m_webCtrl->view()->RemoveFromSuperview();
        // The page may be closing itself: its controller stays until the next page or the end.
        m_closedWebCtrl = std::move(m_webCtrl);
    }
    showGame();
}

bool SViewController::shouldAutorotateToInterfaceOrientation(int32_t orientation) const
{
    return orientation == 3 || orientation == 4;
}

// Without a delegate the result is an empty string, as in the three path and version getters
// below.
std::string SViewController::appDataPath()
{
    return m_delegate != nullptr ? m_delegate->appDataPath() : std::string();
}

std::string SViewController::dumpFolder()
{
    return m_delegate != nullptr ? m_delegate->dumpFolder() : std::string();
}

std::string SViewController::bundlePath()
{
    return m_delegate != nullptr ? m_delegate->options().Bundle : std::string();
}

std::string SViewController::bundleVersion()
{
    return m_delegate != nullptr ? m_delegate->bundleVersion() : std::string();
}

uint32_t SViewController::isJb()
{
    return m_delegate != nullptr ? m_delegate->isJb() : 0;
}

int32_t SViewController::netState()
{
    return m_delegate != nullptr ? m_delegate->netState() : 0;
}

void SViewController::switchToGame()
{
    if (m_delegate != nullptr)
        m_delegate->switchToGame();
}

std::string SViewController::localizedString(const char* key)
{
    return m_strings.Get(key);
}

uint32_t SViewController::hasHostApp()
{
    return g_App.load() != nullptr ? 1 : 0;
}

// The host pointer is loaded once into a local, so the null check and the read use the same value.
// Here and in the two getters below, 0 also stands for a host that does not exist yet.
int32_t SViewController::hostMultiCore()
{
    SIOSApp* app = g_App.load();
    return app != nullptr ? static_cast<int32_t>(app->m_bMultiThread) : 0;
}

int32_t SViewController::hostGraphicPercent()
{
    SIOSApp* app = g_App.load();
    return app != nullptr ? app->m_nLoadPercent.load() : 0;
}

int32_t SViewController::hostGraphicReady()
{
    SIOSApp* app = g_App.load();
    return app != nullptr ? static_cast<int32_t>(app->m_bGraphicReady.load()) : 0;
}

// Calls Init on every request and then reports the ready flag, so 0 means either no host or a host
// not ready yet.
int32_t SViewController::hostInit()
{
    SIOSApp* app = g_App.load();
    if (app == nullptr)
        return 0;
    app->Init();
    return static_cast<int32_t>(app->m_bReady.load());
}

// Blocks the caller in a nested run of the main loop, during which timers and events still reach
// this controller. The result is -1 without a driver or when the loop ends before an answer.
int32_t SViewController::queryWith(const char* title, const char* button1, const char* button2)
{
    return SModalAlert::queryWith(Driver(), title, button1, button2);
}

uint32_t SViewController::openURL(const char* url)
{
    IPlatformDriver* driver = Driver();
    return driver != nullptr ? driver->OpenURL(url) : 0;
}

// The status appears only in the console line; Quit is called without it.
void SViewController::exitApplication(int32_t status)
{
    SConsolePrintf("Exit application: %d\n", status);
    if (IPlatformDriver* driver = Driver())
        driver->Quit();
}

// Differs from startFailed only in the status handed to failStart. A null cause becomes an empty
// text in both.
void SViewController::installFailed(const char* cause)
{
    if (m_delegate != nullptr)
        m_delegate->failStart(SAppDelegate::STATUS_INSTALL_FAILED, cause != nullptr ? cause : "");
}

void SViewController::startFailed(const char* cause)
{
    if (m_delegate != nullptr)
        m_delegate->failStart(SAppDelegate::STATUS_CANNOT_START, cause != nullptr ? cause : "");
}

void SViewController::updateFailed(const char* cause)
{
    const std::string text = cause != nullptr ? cause : "";
    // Without a window nobody sees the launcher keep its texts, nor ends the run to start again:
    // the run ends with the cause.
    if (m_delegate == nullptr || m_delegate->options().Driver == SAppLaunchOptions::HEADLESS_DRIVER)
    {
        // Without a delegate there is no run to fail, so the call returns without reporting the
        // text.
        if (m_delegate != nullptr)
            m_delegate->failStart(SAppDelegate::STATUS_CANNOT_START, text);
        return;
    }
    // With a window the run goes on, and the cause is only written to the error stream.
    fprintf(stderr, "%s\n", text.c_str());
    fflush(stderr);
}

uint32_t SViewController::addTimer(uint32_t delayMs, uint32_t periodMs, Task task)
{
    IPlatformDriver* driver = Driver();
    // Without a driver the task is dropped unrun and the id is 0.
    return driver != nullptr ? driver->AddTimer(delayMs, periodMs, std::move(task)) : 0;
}

void SViewController::cancelTimer(uint32_t timerId)
{
    if (IPlatformDriver* driver = Driver())
        driver->CancelTimer(timerId);
}
