#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "client/gameios/host/SAppLaunchOptions.h"
#include "platform/device/SPlatformBundle.h"
#include "platform/device/SPlatformDeviceProfile.h"
#include "platform/driver/SPlatformEvent.h"

class IAppPushHooks;
class IPlatformDriver;
class IRootViewController;
class SPlatformHeadlessDriver;
class SPlatformLayer;
class SPlatformView;

/// The application's delegate: the entry point hands it the driver, it lays
/// out the folders, installs the crash handler, measures the screen, takes
/// the device identifier and facts, starts the accelerometer and passes the
/// application's life-cycle events on to the root view controller. It also
/// answers the device questions of the host and the scripts. One exists per
/// run (sharedInstance). Everything runs on the main thread, except the
/// device-fact getters, which the launcher thread and scripts also call; the
/// texts they read are set during launch, before any other thread starts.
class SAppDelegate final : public IPlatformEventListener
{
public:
    /// The interface orientations the window allows: portrait, landscape left and right.
    static constexpr int32_t WINDOW_ORIENTATIONS = 26;
    /// Notification types asked for: badge, sound and alert.
    static constexpr uint32_t NOTIFICATION_TYPES = 7;
    /// The program's statuses beside 0 (the run ended as asked) and 2 (bad arguments): it could
    /// not start (or its time limit came before its frames), the data folder or the user folder
    /// cannot be made or written, the first-run install failed.
    static constexpr int32_t STATUS_CANNOT_START = 1;
    static constexpr int32_t STATUS_DATA_FOLDER = 3;
    static constexpr int32_t STATUS_INSTALL_FAILED = 4;

    /// The program's entry point: in report mode (a crashed copy started this one) runs the
    /// crash report and returns its status; asked for the help or the version, prints it on
    /// standard output and returns 0; otherwise reads the options, makes the driver and
    /// the delegate, launches, runs the main loop (until its frames, its time limit or a
    /// terminate event; with `exitAtEnd` also SIGINT or SIGTERM), tells the delegate the
    /// application will terminate and returns its result: 2 for bad arguments (with the usage on
    /// standard error), 1 when the bundle is missing, the event script or device profile is refused
    /// or the time limit ends the run before its frames, STATUS_CANNOT_START when the game's
    /// start stopped at a damaged file (the run ends then), STATUS_DATA_FOLDER when the data
    /// folder or the user folder beside it cannot be made or written (nothing is launched),
    /// STATUS_INSTALL_FAILED when the first-run install failed (the run ends then), else 0; the
    /// last three write their cause as one line on standard error. A log file that cannot be
    /// written is said once on standard error, and the run goes on without it. With `exitAtEnd`
    /// the process ends there (_exit) with that status, releasing nothing (the program does
    /// that).
    static int32_t Main(int argc, char** argv, uint32_t exitAtEnd = 0);

    /// A delegate on `driver` (borrowed, outlives the delegate) with the launch options.
    SAppDelegate(IPlatformDriver* driver, const SAppLaunchOptions& options);
    ~SAppDelegate();
    SAppDelegate(const SAppDelegate&) = delete;
    SAppDelegate& operator=(const SAppDelegate&) = delete;

    /// The delegate of the run (borrowed), null before launch and after it ends.
    static SAppDelegate* sharedInstance();

    /// Reads the device profile named in the options; 1, or 0 with a console line.
    uint32_t loadProfile();
    /// The launch sequence; 1.
    uint32_t didFinishLaunching();
    /// Folders, crash handler, density, bundle version, device identifier.
    void baseAppInit();
    /// Lays out the folders: the application-data folder in the data root, and beside it the
    /// user root (SPlatformFolders::UserRoot) with the documents, the advertising identifier and
    /// the dump folder, which a reinstall must not delete; what an older layout kept in the
    /// data folder moves there. 1, or 0 with `cause` (may be null) when the application-data
    /// folder, the user root or its documents folder cannot be made or written, or the data
    /// root has no user root beside it. Once per delegate: a second call answers as the first.
    uint32_t makeFolders(std::string* cause);

    // Life-cycle events.
    void applicationWillResignActive();
    void applicationDidEnterBackground();
    void applicationWillEnterForeground();
    void applicationDidBecomeActive();
    void applicationWillTerminate();
    void didReceiveLocalNotification();
    void didRegisterUserNotificationSettings();
    void didRegisterForRemoteNotifications(const char* deviceToken);
    void didFailToRegisterForRemoteNotifications();
    /// Any address is accepted (1) and nothing else happens.
    uint32_t handleOpenURL(const char* url);
    /// WINDOW_ORIENTATIONS.
    int32_t supportedInterfaceOrientationsForWindow() const { return WINDOW_ORIENTATIONS; }
    /// An audio interruption: `type` 1 began, 0 ended; `shouldResume` the end's option.
    void gameAudioInterruption(uint32_t type, uint32_t shouldResume);
    /// Does nothing on this platform.
    void loadAD(const char* name, const char* url);
    /// Does nothing on this platform.
    void onLeavePlatform();

    // Device facts.
    /// 1 Wi-Fi, 2 another network, 0 none (the profile's value when it sets one).
    int32_t netState() const;
    /// 2 charging, 5 full, 1 otherwise.
    int32_t batteryStatus() const;
    /// The charge in percent; -100 without a battery.
    int32_t batteryP() const;
    /// The screen's longer side in pixels.
    int32_t screenWidth() const;
    /// The screen's shorter side in pixels.
    int32_t screenHight() const;
    /// The first network interface's hardware address "XX:XX:XX:XX:XX:XX", or empty.
    std::string macaddress() const;
    /// Pitch and roll in degrees from the latest accelerometer sample and the interface
    /// orientation; both 0 without a sample or in another orientation. Null pointers are
    /// skipped.
    void getAccelerometerPitch(float* pitch, float* roll) const;
    /// An accelerometer sample in g.
    void accelerometerDidAccelerate(float x, float y, float z);
    /// The angles of the sample's direction to the axes (x, y and -z), in radians and cut
    /// to whole radians; 1, or 0 for a sample of length 0 (then ignored).
    static uint32_t AccelerometerAngles(float x, float y, float z, float angles[3],
                                        int32_t whole[3]);

    // Launch facts.
    const std::string& curOSVersion() const { return m_curOSVersion; }
    const std::string& appDataPath() const { return m_appDataPath; }
    const std::string& userDataPath() const { return m_userDataPath; }
    const std::string& bundleVersion() const { return m_bundleVersion; }
    const std::string& udid() const { return m_udid; }
    /// The push token's text; empty until one came.
    std::string deviceTocken() const;
    uint32_t isJb() const { return m_isJb; }
    int32_t ppi() const { return m_ppi; }
    int32_t dpiX() const { return m_dpiX; }
    int32_t dpiY() const { return m_dpiY; }
    uint32_t isBackground() const { return m_isBackground.load(); }
    /// The dump folder when the crash handler is installed, else empty.
    const std::string& dumpPath() const { return m_dumpPath; }
    /// The dump folder in the user root, whether or not the crash handler is installed.
    const std::string& dumpFolder() const { return m_dumpFolder; }
    /// The user root (the documents, the advertising identifier and the dump folder).
    const std::string& userRoot() const { return m_userRoot; }

    /// The driver (borrowed).
    IPlatformDriver* driver() const { return m_driver; }
    /// The launch options.
    const SAppLaunchOptions& options() const { return m_options; }
    /// The device profile.
    const SPlatformDeviceProfile& profile() const { return m_profile; }
    /// The root view controller (borrowed), or null.
    IRootViewController* viewController() const { return m_viewController; }
    /// Sets the root view controller (borrowed; null: none).
    void setViewController(IRootViewController* controller) { m_viewController = controller; }
    /// The game view that the graphics draw into (the root view controller's; borrowed), or
    /// null.
    SPlatformView* renderView() const;
    /// Sets the push state's hooks (borrowed; null: none).
    void setPushHooks(IAppPushHooks* hooks) { m_pushHooks = hooks; }

    /// The start cannot go on: keeps the first `status` (not 0) and `cause` for the entry point
    /// and ends the main loop. Main thread.
    void failStart(int32_t status, const std::string& cause);
    /// failStart from any thread: it runs on the main loop's next turn (not at all once the loop
    /// has ended).
    void failStartLater(int32_t status, const std::string& cause);
    /// The status failStart kept, or 0.
    int32_t startFailure() const { return m_startFailure; }
    /// The cause failStart kept.
    const std::string& startFailureCause() const { return m_startFailureCause; }

    /// The longest delay endRun waits, in milliseconds.
    static constexpr uint32_t END_RUN_MAX_DELAY_MS = 600000;
    /// The frames endRun waits for to be presented after its request, and again after the
    /// loads it waits for ended.
    static constexpr uint32_t END_RUN_PRESENTS = 2;
    /// How often endRun looks whether the run may end, in milliseconds.
    static constexpr uint32_t END_RUN_POLL_MS = 10;
    /// How long beyond its delay endRun waits at most, in milliseconds.
    static constexpr uint32_t END_RUN_FRAME_WAIT_MS = 60000;
    /// The application asks to end the run with `status` (0 to 125, others count as 1), once
    /// what it shows now is on screen and has stayed there `delayMs` (at most
    /// END_RUN_MAX_DELAY_MS): the render view has presented END_RUN_PRESENTS frames since the
    /// request; then no resource load has been under way for `delayMs`, and END_RUN_PRESENTS
    /// more frames were presented in that time. Without a render view only the loads count.
    /// The main loop then ends as after a terminate; END_RUN_FRAME_WAIT_MS beyond the delay it
    /// ends whatever it waited for. The first request counts and later ones are ignored, but
    /// for a failure (status other than 0) that comes while a success waits: it replaces the
    /// success, its delay counted from its own request. Nothing once the run ended. `cause`
    /// goes with the request: the line the run's end says on standard error for a failure.
    /// Main thread.
    void endRun(int32_t status, uint32_t delayMs, const std::string& cause = std::string());
    /// endRun from any thread (a script's request may come from the launcher's thread while the
    /// UI starts): it runs on the main loop's next turn (not at all once the loop has ended).
    void endRunLater(int32_t status, uint32_t delayMs, const std::string& cause = std::string());
    /// The status endRun asked for once its delay has passed, else -1.
    int32_t endRunStatus() const { return m_endRunStatus; }
    /// The cause that came with the request that ended the run ("" without one).
    const std::string& endRunCause() const { return m_endRunCause; }

    /// Delivers a driver event to the operation above that handles it.
    void OnPlatformEvent(const SPlatformEvent& event) override;

    // The root view controller, made at launch, and the host's requests passed on to it.
    /// Makes the root view controller from the layout `nibName` (the caller owns it).
    using RootViewControllerMaker = IRootViewController* (*)(SAppDelegate* delegate,
                                                             const char* nibName);
    /// Installs the maker the launch uses (null: no root controller is made); the view
    /// controllers' layer installs it before the launch.
    static void SetRootViewControllerMaker(RootViewControllerMaker maker);
    /// Makes the driver of `--driver sdl` (the caller owns it), not yet open.
    using WindowDriverMaker = SPlatformHeadlessDriver* (*)();
    /// Installs the window driver's maker (null: none, and `--driver sdl` is refused with
    /// status 1); the program installs it, so that only it links the window system.
    static void SetWindowDriverMaker(WindowDriverMaker maker);
    /// The root controller shows the game view with its updates on.
    void switchToGame();
    /// The game controller becomes the voice service's delegate.
    void reinitVoice();
    /// The game view moves above the keyboard again.
    void refKeyView();
    /// Shows (`show`) the keyboard for `text` with the type of `mask`, or hides it.
    void keyboard(bool show, int32_t cursor, const std::string& text, int32_t mask);
    /// A platform sign-in's notice: a ready UI gets OnSdkEvent.Notify with `text` as a Lua
    /// string, queued for the next frame.
    void loginSuccessful(const std::string& text);

private:
    float SystemVersionNumber() const;
    // Unusable (m_foldersUsable 0, with m_folderCause) when the user root or its documents
    // folder is missing or takes no files.
    void UserFoldersUsable();
    // Moves the documents, the advertising identifier and the dump folder of the older layout
    // out of the data folder into the user root.
    void MoveOldUserFiles();
    void InstallCrashHandler();
    // Hands the crash report the device facts only this process knows.
    void SetCrashReportTexts();
    void MeasureScreen();
    uint32_t HasPushState() const;

    IPlatformDriver* m_driver;
    SAppLaunchOptions m_options;
    SPlatformDeviceProfile m_profile;
    SPlatformBundle m_bundle;
    IRootViewController* m_viewController = nullptr;
    IAppPushHooks* m_pushHooks = nullptr;

    std::string m_curOSVersion;
    std::string m_appDataPath;
    std::string m_userDataPath;
    std::string m_bundleVersion;
    std::string m_udid;
    std::string m_dumpPath;
    std::string m_userRoot;
    std::string m_dumpFolder;
    uint32_t m_foldersMade = 0;
    uint32_t m_foldersUsable = 0;
    std::string m_folderCause;
    mutable std::mutex m_tokenLock; // guards m_deviceTocken
    std::string m_deviceTocken;
    uint32_t m_isJb = 0;
    int32_t m_ppi = 0;
    int32_t m_dpiX = 0;
    int32_t m_dpiY = 0;
    std::atomic<uint32_t> m_isBackground{0};
    uint32_t m_observesInterruptions = 0;
    uint32_t m_crashHandlerInstalled = 0;
    uint32_t m_terminated = 0;
    int32_t m_startFailure = 0;
    std::string m_startFailureCause;
    // A log file that cannot be written is said once per run, from whichever thread met it.
    std::atomic<uint32_t> m_logFailureTold{0};
    static void OnLogFailure(const char* path, int32_t error, void* delegate);
    // 1 when the run endRun asked for may end now (see endRun).
    uint32_t EndRunDue();

    uint32_t m_endRunAsked = 0;
    int32_t m_endRunStatus = -1;
    // What endRun waits for: the status it ends with, the render view's layer (null without
    // one), the request's time, the delay, the presents counted at the request, and whether,
    // since when and at what present count no load has been under way.
    struct SEndRunWait
    {
        int32_t status = 0;
        std::string cause;
        SPlatformLayer* layer = nullptr;
        uint32_t askedAt = 0;
        uint32_t delay = 0;
        uint32_t presentsAsked = 0;
        uint32_t settled = 0;
        uint32_t settledAt = 0;
        uint32_t presentsSettled = 0;
    };
    SEndRunWait m_endRunWait;
    std::string m_endRunCause;

    // The motion manager: started when the platform has an accelerometer; keeps the latest
    // sample for pitch and roll.
    uint32_t m_motionStarted = 0;
    uint32_t m_hasSample = 0;
    float m_sample[3] = {};
    // The accelerometer delegate (the per-sample angles) is set during baseAppInit.
    uint32_t m_accelerometerDelegate = 0;
    // The root controller made at launch; last, so that it goes first (its launcher thread
    // asks the delegate's facts until it is joined).
    std::unique_ptr<IRootViewController> m_ownedRoot;
};
