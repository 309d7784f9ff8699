#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "client/gameios/host/IRootViewController.h"
#include "client/gameios/launcher/ILauncherHost.h"
#include "client/gameios/launcher/SIOSLauncher.h"
#include "platform/SPlatformObject.h"
#include "platform/device/SPlatformLocalizedStrings.h"

class IPlatformDriver;
class ILauncherPushSetup;
class SAppDelegate;
class SGameViewController;
class SGameWebviewController;
class SLauncherViewController;
class SLogoViewController;
class SPlatformHeadlessLauncherView;
class SPlatformLauncherTouchRouter;
class SPlatformViewCompositor;
class SPlatformView;

/// The window's root view controller: its view is an empty container that
/// stacks the views of its children by index (0 the game or the web page,
/// 1 the launcher, 2 the logo). It makes each child when first needed,
/// prepares the game (the game controller and the host object), passes the
/// life-cycle on to the game controller and serves the launcher as its host,
/// with the application delegate's facts. Main thread only, except the
/// launcher thread's questions of ILauncherHost (the delegate's facts, the
/// host object's flags, hostInit and prepareGameRate).
class SViewController : public IRootViewController, public ILauncherHost
{
public:
    /// The interface orientations allowed: landscape left and right.
    static constexpr int32_t ORIENTATIONS = 24;
    /// The places of the children's views in the container.
    static constexpr uint32_t GAME_INDEX = 0;
    static constexpr uint32_t LAUNCHER_INDEX = 1;
    static constexpr uint32_t LOGO_INDEX = 2;

    /// A root controller of `delegate` (borrowed; outlives it) loaded from the layout `nibName`
    /// (kept: it names the tablet or phone variant).
    SViewController(SAppDelegate* delegate, const std::string& nibName);
    /// Destroys the children (the launcher's thread is joined).
    ~SViewController() override;
    SViewController(const SViewController&) = delete;
    SViewController& operator=(const SViewController&) = delete;

    /// The application delegate's maker of its root controller (see
    /// SAppDelegate::SetRootViewControllerMaker); the caller owns the result.
    static IRootViewController* Make(SAppDelegate* delegate, const char* nibName);

    /// The container, covering the main screen; loaded on first use.
    SPlatformView* view();
    const std::string& nibName() const { return m_nibName; }

    void viewDidLoad() {}
    /// Shows the launcher, then the logo.
    void viewWillAppear() override;

    void showLauncher();
    void showLogo();
    void disableAutohide();
    /// Shows the game view at index 0 with its updates on.
    void showGame();
    /// Switches the game's updates off and takes its view out.
    void hideGame();
    /// Shows a web page in place of the game (`show`), or closes it and shows the game again.
    void triggerWebFromGame(bool show, const std::string& address) override;
    /// Passed to the game controller.
    void enableUpdate(bool enable);

    // IRootViewController
    void notifyApplicationWillResignActive() override;
    void notifyApplicationDidBecomeActive() override;
    void notifyApplicationDidEnterBackground() override;
    void notifyApplicationWillEnterForeground() override;
    void notifyAudioBeginInterruption() override;
    void notifyAudioEndInterruption() override;
    /// The game view, or null without a game controller; never loads anything.
    SPlatformView* renderView() override;
    void switchGame() override;
    void refkeyView() override;
    void reinitVoice() override;
    void keyboard(bool show, int32_t cursor, const std::string& text, int32_t mask) override;

    // Orientation.
    bool shouldAutorotate() const { return true; }
    int32_t supportedInterfaceOrientations() const { return ORIENTATIONS; }
    bool shouldAutorotateToInterfaceOrientation(int32_t orientation) const;
    void didReceiveMemoryWarning() {}

    // ILauncherHost
    std::string appDataPath() override;
    std::string dumpFolder() override;
    std::string bundlePath() override;
    std::string bundleVersion() override;
    uint32_t isJb() override;
    int32_t netState() override;
    void switchToGame() override;
    std::string localizedString(const char* key) override;
    void hideLogo() override;
    void hideLauncher() override;
    void startGame() override;
    void prepareGame() override;
    void prepareGameRate(int32_t percent, int32_t milliseconds) override;
    uint32_t hasHostApp() override;
    int32_t hostMultiCore() override;
    int32_t hostGraphicPercent() override;
    int32_t hostGraphicReady() override;
    int32_t hostInit() override;
    int32_t queryWith(const char* title, const char* button1, const char* button2) override;
    uint32_t openURL(const char* url) override;
    void exitApplication(int32_t status) override;
    void installFailed(const char* cause) override;
    void startFailed(const char* cause) override;
    void updateFailed(const char* cause) override;
    uint32_t addTimer(uint32_t delayMs, uint32_t periodMs, Task task) override;
    void cancelTimer(uint32_t timerId) override;

    // The children (borrowed), or null.
    SGameViewController* gameCtrl() const { return m_gameCtrl.get(); }
    SLauncherViewController* launcherCtrl() const { return m_launcherCtrl; }
    SGameWebviewController* webCtrl() const { return m_webCtrl.get(); }
    SLogoViewController* logoCtrl() const { return m_logoCtrl.get(); }
    /// The layout name the launcher was loaded from (empty before).
    const std::string& launcherNibName() const { return m_launcherNibName; }

    /// The steps the launcher thread runs instead of its own (before showLauncher).
    void SetLauncherBody(SIOSLauncher::Body body) { m_launcherBody = std::move(body); }
    /// The push state's set-up the launcher runs (borrowed; before showLauncher).
    void SetPushSetup(ILauncherPushSetup* pushSetup) { m_pushSetup = pushSetup; }

private:
    IPlatformDriver* Driver() const;
    // Where the platform draws the views (a window), or null.
    SPlatformViewCompositor* Compositor() const;

    SAppDelegate* m_delegate; // non-owning
    std::string m_nibName;
    SPlatformLocalizedStrings m_strings;
    SPlatformRef<SPlatformView> m_view;
    std::unique_ptr<SGameViewController> m_gameCtrl;
    std::unique_ptr<SLogoViewController> m_logoCtrl;
    std::unique_ptr<SGameWebviewController> m_webCtrl;
    // A closed page's controller, kept until the next page or the end: a page closes itself
    // from inside its own operations.
    std::unique_ptr<SGameWebviewController> m_closedWebCtrl;
    // Owned; a plain pointer so that it changes only after the launcher thread, which reads
    // it, was joined.
    SLauncherViewController* m_launcherCtrl = nullptr;
    std::unique_ptr<SPlatformHeadlessLauncherView> m_launcherScreen;
    std::unique_ptr<SPlatformLauncherTouchRouter> m_launcherTouches;
    SPlatformViewCompositor* m_shownBy = nullptr; // non-owning: the window showing the container
    SPlatformRef<SPlatformView> m_launcherSlot;   // the launcher's place in the container
    std::string m_launcherNibName;
    SIOSLauncher::Body m_launcherBody;
    ILauncherPushSetup* m_pushSetup = nullptr; // non-owning
};
