#include "client/gameios/host/SAppDelegate.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>

#include "client/gameios/host/EncodePngFile.h"
#include "client/gameios/host/IRootViewController.h"
#include "client/gameios/host/SCrashReport.h"
#include "client/gameios/host/SIOSApp.h"
#include "client/gameios/launcher/IAppPushHooks.h"
#include "engine/base/io/SLog.h"
#include "engine/base/resource/SGraphicObject.h"
#include "engine/base/system/SDevice.h"
#include "engine/base/system/STime.h"
#include "engine/script/SLuaQuote.h"
#include "engine/script/SScriptSandbox.h"
#include "platform/SPlatformLayer.h"
#include "platform/SPlatformScreen.h"
#include "platform/SPlatformView.h"
#include "platform/audio/SPlatformAudioSession.h"
#include "platform/console/SConsole.h"
#include "platform/crash/SPlatformCrashHandler.h"
#include "platform/device/SPlatformAdvertisingId.h"
#include "platform/device/SPlatformBattery.h"
#include "platform/device/SPlatformFolders.h"
#include "platform/device/SPlatformNetwork.h"
#include "platform/device/SPlatformTrace.h"
#include "platform/driver/SPlatformHeadlessDriver.h"
#include "platform/driver/SPlatformStopSignals.h"
#include "ui/gameui/config/SUIGameConfigs.h"

namespace
{
std::atomic<SAppDelegate*> g_sharedInstance{nullptr};
std::atomic<SAppDelegate::RootViewControllerMaker> g_rootMaker{nullptr};
std::atomic<SAppDelegate::WindowDriverMaker> g_windowMaker{nullptr};

constexpr double RADIANS_TO_DEGREES = 180.0 / 3.14159265358979323846;

// a / divisor, with 0 for a divisor of 0 (a sample straight along the remaining axis).
double SafeRatio(double a, double divisor)
{
    return divisor != 0.0 ? a / divisor : 0.0;
}

// Writes the last frame `layer` kept to `path`; 1, or 0 when none was kept or it cannot be
// written.
int32_t WriteLastFrame(const SPlatformLayer* layer, const std::string& path)
{
    std::vector<uint8_t> rgba;
    uint32_t width = 0;
    uint32_t height = 0;
    if (layer == nullptr || layer->GetFrameCopy(&rgba, &width, &height) == 0)
        return 0;
    return EncodePngFile(path.c_str(), rgba, width, height);
}

// A cause of the run's end (a script gives it), as the one line it becomes on standard error:
// up to its first line end or other control character, and at most CAUSE_BYTES bytes, cut
// before a character that would not fit whole.
std::string OneLineCause(const std::string& text)
{
    constexpr size_t CAUSE_BYTES = 1024;
    std::string cause;
    for (const char character : text)
    {
        const unsigned char c = static_cast<unsigned char>(character);
        if (c < 0x20 || c == 0x7f || cause.size() == CAUSE_BYTES)
            break;
        cause += character;
    }
    if (cause.size() == CAUSE_BYTES)
    {
        // Back to the start of the last character, then keep it only when it is whole.
        size_t start = cause.size() - 1;
        while (start > 0 && (static_cast<unsigned char>(cause[start]) & 0xc0) == 0x80)
            --start;
        const unsigned char lead = static_cast<unsigned char>(cause[start]);
        const size_t length = lead < 0x80 ? 1 : lead >= 0xf0 ? 4 : lead >= 0xe0 ? 3 : 2;
        if (cause.size() - start < length)
            cause.resize(start);
    }
    return cause;
}
} // namespace

int32_t SAppDelegate::Main(int argc, char** argv, uint32_t exitAtEnd)
{
    SPlatformCrashHandler::SetReportCallback(&SHandleMinidumpCallback);
    if (SPlatformCrashHandler::IsReportMode(argc, argv) != 0)
        return SPlatformCrashHandler::RunReport(argc, argv);
    SAppLaunchOptions options;
    std::string error;
    if (options.Parse(argc, argv, &error) == 0)
    {
        fprintf(stderr, "%s\n%s", error.c_str(), SAppLaunchOptions::Usage());
        fflush(stderr);
        return 2;
    }
    if (options.Help != 0 || options.Version != 0)
    {
        fputs(options.Help != 0 ? SAppLaunchOptions::HelpText() : SAppLaunchOptions::VersionText(),
              stdout);
        fflush(stdout);
        return 0;
    }
    struct stat bundle = {};
    if (stat(options.Bundle.c_str(), &bundle) != 0 || !S_ISDIR(bundle.st_mode))
    {
        fprintf(stderr, "Bundle not found: %s\n", options.Bundle.c_str());
        fflush(stderr);
        return 1;
    }
    std::unique_ptr<SPlatformHeadlessDriver> ownedDriver;
    if (options.Driver == SAppLaunchOptions::WINDOW_DRIVER)
    {
        const WindowDriverMaker maker = g_windowMaker.load();
        ownedDriver.reset(maker != nullptr ? maker() : nullptr);
        if (!ownedDriver)
        {
            fprintf(stderr, "Window driver not available: %s\n", options.Driver.c_str());
            fflush(stderr);
            return 1;
        }
    }
    else
        ownedDriver = std::make_unique<SPlatformHeadlessDriver>();
    SPlatformHeadlessDriver& driver = *ownedDriver;
    std::string eventsError;
    if (!options.Events.empty() &&
        driver.LoadEventScript(options.Events.c_str(), &eventsError) == 0)
    {
        fprintf(stderr, "Event script refused: %s\n", eventsError.c_str());
        fflush(stderr);
        return 1;
    }
    driver.SetFrameLimit(options.Frames);
    uint32_t timedOut = 0;
    if (options.TimeLimitSeconds != 0)
    {
        const uint64_t limitMs = static_cast<uint64_t>(options.TimeLimitSeconds) * 1000;
        driver.AddTimer(static_cast<uint32_t>(std::min<uint64_t>(limitMs, UINT32_MAX)), 0,
                        [&driver, &timedOut]
                        {
                            timedOut = 1;
                            driver.Quit();
                        });
    }
    SAppDelegate delegate(&driver, options);
    if (delegate.loadProfile() == 0)
        return 1;
    // Without a data folder nothing could be kept, not even a log: the run ends before it
    // starts, and says why where the user sees it.
    std::string folderCause;
    if (delegate.makeFolders(&folderCause) == 0)
    {
        fprintf(stderr, "%s\n", folderCause.c_str());
        fflush(nullptr);
        return STATUS_DATA_FOLDER;
    }
    // From here every log of the run tells the delegate of a file it cannot write; the hook
    // goes with the delegate on every way out.
    SLogSetFailureHook(&SAppDelegate::OnLogFailure, &delegate);
    struct SLogHookRemoval
    {
        ~SLogHookRemoval() { SLogSetFailureHook(nullptr, nullptr); }
    } logHookRemoval;
    // The window takes the profile's screen, so it opens once the profile is read.
    std::string windowError;
    if (driver.OpenWindow(&windowError) == 0)
    {
        fprintf(stderr, "Window cannot be opened: %s\n", windowError.c_str());
        fflush(stderr);
        return 1;
    }
    // The last frame is kept as it is presented, for the picture written at the end.
    SPlatformLayer* frameLayer = nullptr;
    if (!options.LastFrame.empty() && driver.GetRenderView() != nullptr)
    {
        frameLayer = driver.GetRenderView()->GetLayer();
        if (frameLayer != nullptr)
            frameLayer->SetCopyFrames(1);
    }
    // The launch runs inside the loop, as the first thing it does.
    driver.Post([&delegate] { delegate.didFinishLaunching(); });
    // In the program, SIGINT and SIGTERM end the run as its other ends do (a caller that
    // returns from here keeps its own handlers).
    SPlatformStopSignals stopSignals;
    if (exitAtEnd != 0)
        stopSignals.Start(&driver);
    int32_t status = driver.Run();
    stopSignals.Stop();
    // The time limit is a safety net: a run it ends did not end as asked (by its frames, the
    // application, a terminate or a signal), and says so where the user sees it.
    if (timedOut != 0 && (options.Frames == 0 || driver.GetFrameCount() < options.Frames))
    {
        if (options.Frames != 0)
            fprintf(stderr, "Time limit of %u s reached after %u of %u frames\n",
                    options.TimeLimitSeconds, driver.GetFrameCount(), options.Frames);
        else
            fprintf(stderr, "Time limit of %u s reached after %u frames\n",
                    options.TimeLimitSeconds, driver.GetFrameCount());
        status = 1;
    }
    // The application ended the run itself: its status is the run's, and a failure says its
    // cause where the user sees it.
    if (delegate.endRunStatus() >= 0)
        status = delegate.endRunStatus();
    if (delegate.endRunStatus() > 0 && !delegate.endRunCause().empty())
        fprintf(stderr, "%s\n", delegate.endRunCause().c_str());
    if (delegate.startFailure() != 0)
    {
        fprintf(stderr, "%s\n", delegate.startFailureCause().c_str());
        status = delegate.startFailure();
    }
    if (!options.LastFrame.empty() && WriteLastFrame(frameLayer, options.LastFrame) == 0)
    {
        fprintf(stderr, "The last frame could not be written to %s\n", options.LastFrame.c_str());
        if (status == 0)
            status = 1;
    }
    // Every end of a run (frames done, time up, quit, terminate) tells the application.
    delegate.applicationWillTerminate();
    fflush(nullptr);
    // The program ends here without releasing anything: the engine's threads may still be
    // inside their work and are not joined.
    if (exitAtEnd != 0)
        _exit(status);
    return status;
}

SAppDelegate::SAppDelegate(IPlatformDriver* driver, const SAppLaunchOptions& options)
    : m_driver(driver), m_options(options)
{
    if (m_driver != nullptr)
        m_driver->AddEventListener(this);
    m_profile.ApplyToScreen();
}

SAppDelegate::~SAppDelegate()
{
    if (m_driver != nullptr)
        m_driver->RemoveEventListener(this);
    if (m_crashHandlerInstalled != 0)
        SPlatformCrashHandler::Uninstall();
    SAppDelegate* self = this;
    g_sharedInstance.compare_exchange_strong(self, nullptr);
}

SAppDelegate* SAppDelegate::sharedInstance()
{
    return g_sharedInstance.load();
}

uint32_t SAppDelegate::loadProfile()
{
    if (m_options.Profile.empty())
    {
        m_profile.ApplyToScreen();
        return 1;
    }
    std::string error;
    if (m_profile.Load(m_options.Profile.c_str(), &error) == 0)
    {
        fprintf(stderr, "Device profile refused: %s\n", error.c_str());
        fflush(stderr);
        return 0;
    }
    m_profile.ApplyToScreen();
    return 1;
}

uint32_t SAppDelegate::didFinishLaunching()
{
    SConsoleWrite("application enteir \n");
    g_sharedInstance.store(this);
    baseAppInit();
    SConsoleWrite("base init done \n");
    // The window covers the main screen and the status bar stays hidden: the screen facts
    // already hold the whole screen as the application's frame.
    if (m_driver != nullptr && m_driver->HasAccelerometer() != 0)
        m_motionStarted = 1; // updates every 0.025 s, as often as the driver delivers them
    // The root view controller by the idiom; the window made key and visible shows the
    // launcher and the logo.
    const char* nibName = m_profile.Idiom != 0 ? "tvk_ui_main_ipad" : "tvk_ui_main_iphone";
    if (SAppDelegate::RootViewControllerMaker maker = g_rootMaker.load())
        m_ownedRoot.reset(maker(this, nibName));
    SConsoleWrite("view ready \n");
    if (m_ownedRoot)
    {
        setViewController(m_ownedRoot.get());
        m_ownedRoot->viewWillAppear();
    }
    const float version = SystemVersionNumber();
    if (m_driver != nullptr)
    {
        if (version < 8.0f)
            m_driver->RegisterForRemoteNotifications(NOTIFICATION_TYPES);
        else
            m_driver->RegisterUserNotificationSettings(NOTIFICATION_TYPES);
        m_driver->SetBadgeNumber(0);
    }
    if (version >= 7.0f)
        m_observesInterruptions = 1;
    SConsoleWrite("App delegete done \n");
    return 1;
}

float SAppDelegate::SystemVersionNumber() const
{
    // Read as a decimal number: "9.0" is 9, "10.3.1" is 10.3, text that is no number 0.
    return std::strtof(
        m_curOSVersion.empty() ? m_profile.SystemVersion.c_str() : m_curOSVersion.c_str(), nullptr);
}

void SAppDelegate::baseAppInit()
{
    m_curOSVersion = m_profile.SystemVersion;
    makeFolders(nullptr);
    if (SPlatformTrace::IsTraced() == 0)
        InstallCrashHandler();
    // Battery monitoring needs no switch here: every question reads the kernel afresh.
    // No jailbreak on this platform: the flag only picks an update channel.
    m_isJb = 0;
    MeasureScreen();
    std::string error;
    if (m_bundle.Load(m_options.Bundle, &error) == 0)
        SConsolePrintf("Bundle information: %s\n", error.c_str());
    m_bundleVersion = m_bundle.GetVersion();
    SConsolePrintf("%s\n", m_bundle.GetInfoText().c_str());
    if (SystemVersionNumber() > 6.0f)
    {
        // Kept in the user root: a reinstall must not change the device's identity.
        if (m_userRoot.empty() || SPlatformAdvertisingId::Get(m_userRoot, &m_udid) == 0)
            SConsoleWrite("Advertising identifier not kept: it changes with the next run\n");
    }
    else
        m_udid = macaddress();
    SetCrashReportTexts();
    m_accelerometerDelegate = 1;
}

void SAppDelegate::SetCrashReportTexts()
{
    if (m_crashHandlerInstalled == 0)
        return;
    std::string model = m_profile.Model;
    if (model.empty())
    {
        SDEVICEINFO device;
        SGetDeviceInfo(&device);
        model = device.MachineName;
    }
    SPlatformCrashHandler::SetReportText(SCrashReport::TEXT_MODEL, model.c_str());
    SPlatformCrashHandler::SetReportText(SCrashReport::TEXT_SYSTEM_VERSION, m_curOSVersion.c_str());
    SPlatformCrashHandler::SetReportText(SCrashReport::TEXT_DEVICE_ID, m_udid.c_str());
    // The dump folder is not in the data folder: the report is told where the client log is.
    SPlatformCrashHandler::SetReportText(SCrashReport::TEXT_DATA_FOLDER, m_appDataPath.c_str());
}

uint32_t SAppDelegate::makeFolders(std::string* cause)
{
    if (m_foldersMade == 0)
    {
        m_foldersMade = 1;
        m_foldersUsable = 1;
        // Systems up to 5 keep the data among the caches, later ones in the data root itself.
        m_appDataPath = m_options.DataRoot;
        if (SystemVersionNumber() <= 5.0f)
            m_appDataPath += "/Caches";
        m_userRoot = SPlatformFolders::UserRoot(m_options.DataRoot);
        if (m_userRoot.empty())
        {
            m_foldersUsable = 0;
            m_folderCause = "Data folder cannot be used: " + m_options.DataRoot;
        }
        else if (SPlatformFolders::MakePrivate(m_appDataPath) == 0)
        {
            m_foldersUsable = 0;
            m_folderCause = "Data folder cannot be made: " + m_appDataPath;
        }
        else if (SPlatformFolders::IsWritable(m_appDataPath) == 0)
        {
            m_foldersUsable = 0;
            m_folderCause = "Data folder cannot be written: " + m_appDataPath;
        }
        if (m_foldersUsable == 0)
            SConsolePrintf("%s\n", m_folderCause.c_str());
        if (!m_userRoot.empty())
        {
            m_userDataPath = m_userRoot + "/Documents";
            m_dumpFolder = m_userRoot + "/" + SCrashReport::DUMP_FOLDER;
            if (SPlatformFolders::MakePrivate(m_userRoot) == 0)
                SConsolePrintf("User folder cannot be made: %s\n", m_userRoot.c_str());
            else
                MoveOldUserFiles();
            if (SPlatformFolders::MakePrivate(m_userDataPath) == 0)
                SConsolePrintf("Documents folder cannot be made: %s\n", m_userDataPath.c_str());
            // The player's settings and identity are kept there: a folder that takes no files
            // would lose them silently at the end of every run.
            UserFoldersUsable();
        }
        // Scripts open files in these folders only (every script environment of the process).
        SScriptSandbox::SetFolders({m_options.DataRoot, m_userRoot, m_options.Bundle});
    }
    if (m_foldersUsable == 0 && cause != nullptr)
        *cause = m_folderCause;
    return m_foldersUsable;
}

void SAppDelegate::UserFoldersUsable()
{
    if (m_foldersUsable == 0)
        return;
    for (const std::string* folder : {&m_userRoot, &m_userDataPath})
    {
        // Made already, or found missing again: making it a second time only asks.
        if (SPlatformFolders::MakePrivate(*folder) == 0)
            m_folderCause = "User folder cannot be made: " + *folder;
        else if (SPlatformFolders::IsWritable(*folder) == 0)
            m_folderCause = "User folder cannot be written: " + *folder;
        else
            continue;
        m_foldersUsable = 0;
        return;
    }
}

void SAppDelegate::MoveOldUserFiles()
{
    const std::string& dataRoot = m_options.DataRoot;
    const std::string idName = SPlatformAdvertisingId::FILE_NAME;
    const std::pair<std::string, std::string> moves[] = {
        {dataRoot + "/Documents", m_userDataPath},
        {dataRoot + "/" + idName, m_userRoot + "/" + idName},
        {m_appDataPath + "/" + SCrashReport::DUMP_FOLDER, m_dumpFolder},
    };
    for (const auto& move : moves)
        if (SPlatformFolders::MoveInto(move.first, move.second) == 0)
            SConsolePrintf("Not moved to the user folder: %s\n", move.first.c_str());
}

void SAppDelegate::InstallCrashHandler()
{
    const std::string dumpPath = m_dumpFolder;
    if (dumpPath.empty() || SPlatformFolders::MakePrivate(dumpPath) == 0)
    {
        SConsolePrintf("Dump folder cannot be made: %s\n", dumpPath.c_str());
        return;
    }
    if (SPlatformCrashHandler::Install(dumpPath.c_str()) == 0)
    {
        SConsoleWrite("Crash handler not installed\n");
        return;
    }
    m_crashHandlerInstalled = 1;
    m_dumpPath = dumpPath;
}

void SAppDelegate::MeasureScreen()
{
    const SPlatformScreen::Facts screen = SPlatformScreen::GetMain();
    const double scale = screen.AnswersScale != 0 ? screen.Scale : 1.0;
    double base = 160.0;
    if (m_profile.Idiom == 1)
        base = 132.0;
    else if (m_profile.Idiom == 0 || m_profile.Idiom < 0)
        base = 163.0;
    const double density = scale * base;
    m_ppi = static_cast<int32_t>(density);
    const double w = screenWidth();
    const double h = screenHight();
    const int32_t diagonal = static_cast<int32_t>(std::sqrt(w * w + h * h));
    m_dpiX = diagonal > 0 ? static_cast<int32_t>(density * w / diagonal) : 0;
    m_dpiY = diagonal > 0 ? static_cast<int32_t>(density * h / diagonal) : 0;
}

void SAppDelegate::applicationWillResignActive()
{
    if (m_viewController != nullptr)
        m_viewController->notifyApplicationWillResignActive();
}

void SAppDelegate::applicationDidEnterBackground()
{
    if (m_viewController != nullptr)
        m_viewController->notifyApplicationDidEnterBackground();
    m_isBackground.store(1);
    if (HasPushState() != 0)
        m_pushHooks->SchedulePush();
    if (SIOSApp* app = g_App.load())
        app->OnEnterBackground();
}

void SAppDelegate::applicationWillEnterForeground()
{
    m_isBackground.store(0);
    if (m_viewController != nullptr)
        m_viewController->notifyApplicationWillEnterForeground();
    if (m_driver != nullptr)
        m_driver->SetBadgeNumber(0);
}

void SAppDelegate::applicationDidBecomeActive()
{
    if (m_viewController != nullptr)
        m_viewController->notifyApplicationDidBecomeActive();
    if (HasPushState() != 0 && m_driver != nullptr)
        m_driver->CancelLocalNotifications();
}

void SAppDelegate::endRun(int32_t status, uint32_t delayMs, const std::string& cause)
{
    constexpr int32_t HIGHEST_STATUS = 125;
    if (m_driver == nullptr || m_endRunStatus >= 0)
        return;
    const int32_t kept = status >= 0 && status <= HIGHEST_STATUS ? status : 1;
    // The first request counts, except that a failure after a pending success wins: what went
    // wrong in the seconds the success waited (a connection lost) must not end the run as one.
    // It takes the success's place with its own delay, counted from now.
    const uint32_t asked = m_endRunAsked;
    if (asked != 0 && (m_endRunWait.status != 0 || kept == 0))
        return;
    m_endRunAsked = 1;
    m_endRunWait = SEndRunWait();
    SPlatformView* view = m_driver->GetRenderView();
    m_endRunWait.status = kept;
    m_endRunWait.cause = OneLineCause(cause);
    m_endRunWait.layer = view != nullptr ? view->GetLayer() : nullptr;
    m_endRunWait.presentsAsked =
        m_endRunWait.layer != nullptr ? m_endRunWait.layer->GetPresentCount() : 0;
    m_endRunWait.askedAt = SGetMilliSecondes();
    m_endRunWait.delay = std::min(delayMs, END_RUN_MAX_DELAY_MS);
    if (asked != 0)
        return;
    m_driver->AddTimer(END_RUN_POLL_MS, END_RUN_POLL_MS,
                       [this]
                       {
                           if (m_endRunStatus >= 0 || EndRunDue() == 0)
                               return;
                           m_endRunStatus = m_endRunWait.status;
                           m_endRunCause = m_endRunWait.cause;
                           m_driver->Quit();
                       });
}

uint32_t SAppDelegate::EndRunDue()
{
    SEndRunWait& wait = m_endRunWait;
    const uint32_t now = SGetMilliSecondes();
    if (now - wait.askedAt >= wait.delay + END_RUN_FRAME_WAIT_MS)
        return 1;
    // The frames catch up first: on a busy machine the render thread may be seconds behind the
    // logic. The first frame presented after the request may have been drawn before the render
    // thread ran the requests the logic made before it; the second was drawn after.
    const uint32_t presents = wait.layer != nullptr ? wait.layer->GetPresentCount() : 0;
    if (wait.layer != nullptr && presents - wait.presentsAsked < END_RUN_PRESENTS)
        return 0;
    // Those requests may have started loads (a map's meshes, an effect's template) that a busy
    // machine finishes seconds later. The delay is how long what the application asked for
    // stays on screen, so it counts from the end of the last load; a load that starts meanwhile
    // (one load starting another) counts it again.
    if (SGraphicObject::GetPendingLoadCount() != 0)
    {
        wait.settled = 0;
        return 0;
    }
    if (wait.settled == 0)
    {
        wait.settled = 1;
        wait.settledAt = now;
        wait.presentsSettled = presents;
    }
    if (now - wait.settledAt < wait.delay)
        return 0;
    // The last frame was drawn after the loads ended.
    return wait.layer == nullptr || presents - wait.presentsSettled >= END_RUN_PRESENTS ? 1 : 0;
}

void SAppDelegate::applicationWillTerminate()
{
    // The terminate event and the end of the run both come here; the application hears it once.
    if (m_terminated != 0)
        return;
    m_terminated = 1;
    SConsoleWrite("Will terminate\n");
    // The program ends without destroying anything: the settings stores save here.
    SUIGameConfigs::SaveAll();
    if (m_crashHandlerInstalled != 0)
    {
        SPlatformCrashHandler::Uninstall();
        m_crashHandlerInstalled = 0;
    }
}

void SAppDelegate::didReceiveLocalNotification()
{
    if (m_driver != nullptr)
        m_driver->SetBadgeNumber(0);
    SConsoleWrite("local notification recieved\n");
}

void SAppDelegate::didRegisterUserNotificationSettings()
{
    if (m_driver != nullptr)
        m_driver->RegisterForRemoteNotifications(NOTIFICATION_TYPES);
}

void SAppDelegate::didRegisterForRemoteNotifications(const char* deviceToken)
{
    const std::string text = deviceToken != nullptr ? deviceToken : "";
    {
        std::lock_guard<std::mutex> guard(m_tokenLock);
        m_deviceTocken = text;
    }
    SConsolePrintf("Device tocken recved %s\n", text.c_str());
}

void SAppDelegate::didFailToRegisterForRemoteNotifications()
{
    SConsoleWrite("Device tocken recv failed\n");
}

uint32_t SAppDelegate::handleOpenURL(const char* url)
{
    (void)url;
    return 1;
}

void SAppDelegate::gameAudioInterruption(uint32_t type, uint32_t shouldResume)
{
    if (type == 1)
    {
        SPlatformAudioSession::SetActive(0);
        if (m_viewController != nullptr)
            m_viewController->notifyAudioBeginInterruption();
        return;
    }
    if (type != 0 || shouldResume != 1)
        return;
    SPlatformAudioSession::SetCategory(SPlatformAudioSession::CATEGORY_PLAYBACK);
    SPlatformAudioSession::SetActive(1);
    if (m_viewController != nullptr)
        m_viewController->notifyAudioEndInterruption();
    SPlatformAudioSession::SetCategory(SPlatformAudioSession::CATEGORY_AMBIENT);
}

void SAppDelegate::loadAD(const char* name, const char* url)
{
    (void)name;
    (void)url;
}

void SAppDelegate::onLeavePlatform()
{
}

void SAppDelegate::SetRootViewControllerMaker(RootViewControllerMaker maker)
{
    g_rootMaker.store(maker);
}

void SAppDelegate::SetWindowDriverMaker(WindowDriverMaker maker)
{
    g_windowMaker.store(maker);
}

void SAppDelegate::switchToGame()
{
    if (m_viewController != nullptr)
        m_viewController->switchGame();
}

void SAppDelegate::reinitVoice()
{
    if (m_viewController != nullptr)
        m_viewController->reinitVoice();
}

void SAppDelegate::refKeyView()
{
    if (m_viewController != nullptr)
        m_viewController->refkeyView();
}

void SAppDelegate::keyboard(bool show, int32_t cursor, const std::string& text, int32_t mask)
{
    if (m_viewController != nullptr)
        m_viewController->keyboard(show, cursor, text, mask);
}

void SAppDelegate::loginSuccessful(const std::string& text)
{
    SIOSApp* app = g_App.load();
    if (SIOSApp::ReadyUi(app) == nullptr)
        return;
    // The text is a quoted literal: a quote in it must not end the string and run the rest.
    app->QueueUIScript("OnSdkEvent.Notify(" + SLuaQuote(text) + ")");
}

SPlatformView* SAppDelegate::renderView() const
{
    return m_viewController != nullptr ? m_viewController->renderView() : nullptr;
}

std::string SAppDelegate::deviceTocken() const
{
    std::lock_guard<std::mutex> guard(m_tokenLock);
    return m_deviceTocken;
}

uint32_t SAppDelegate::HasPushState() const
{
    return m_pushHooks != nullptr && m_pushHooks->HasPushState() != 0 ? 1 : 0;
}

int32_t SAppDelegate::netState() const
{
    if (m_profile.NetState >= 0)
        return m_profile.NetState;
    return SPlatformNetwork::GetState();
}

int32_t SAppDelegate::batteryStatus() const
{
    SPlatformBattery::State state = SPlatformBattery::STATE_UNKNOWN;
    SPlatformBattery::Read(SPlatformBattery::DEFAULT_ROOT, &state, nullptr);
    if (state == SPlatformBattery::STATE_CHARGING)
        return 2;
    if (state == SPlatformBattery::STATE_FULL)
        return 5;
    return 1;
}

int32_t SAppDelegate::batteryP() const
{
    int32_t percent = -1;
    SPlatformBattery::Read(SPlatformBattery::DEFAULT_ROOT, nullptr, &percent);
    // An unknown level counts as -1, that is -100 percent.
    return percent >= 0 ? percent : -100;
}

int32_t SAppDelegate::screenWidth() const
{
    const SPlatformScreen::Facts screen = SPlatformScreen::GetMain();
    const float scale = screen.AnswersScale != 0 ? screen.Scale : 1.0f;
    return static_cast<int32_t>(std::max(screen.AppFrameWidth, screen.AppFrameHeight) * scale);
}

int32_t SAppDelegate::screenHight() const
{
    const SPlatformScreen::Facts screen = SPlatformScreen::GetMain();
    const float scale = screen.AnswersScale != 0 ? screen.Scale : 1.0f;
    return static_cast<int32_t>(std::min(screen.AppFrameWidth, screen.AppFrameHeight) * scale);
}

std::string SAppDelegate::macaddress() const
{
    std::string address;
    if (SPlatformNetwork::GetFirstAddress(&address, nullptr) == 0)
        SConsoleWrite("Error: no network interface with a hardware address\n");
    return address;
}

void SAppDelegate::getAccelerometerPitch(float* pitch, float* roll) const
{
    double a = 0.0;
    double b = 0.0;
    bool known = m_hasSample != 0;
    const double x = m_sample[0];
    const double y = m_sample[1];
    const double z = m_sample[2];
    switch (m_profile.Orientation)
    {
    case 1: // portrait
        a = x;
        b = y;
        break;
    case 2: // upside down
        a = -y;
        b = -x;
        break;
    case 3:
        a = -y;
        b = x;
        break;
    case 4:
        a = y;
        b = -x;
        break;
    default:
        known = false;
        break;
    }
    const double pitchDegrees =
        known ? std::atan(SafeRatio(b, std::sqrt(a * a + z * z))) * RADIANS_TO_DEGREES : 0.0;
    const double rollDegrees =
        known ? std::atan(SafeRatio(a, std::sqrt(b * b + z * z))) * RADIANS_TO_DEGREES : 0.0;
    if (pitch != nullptr)
        *pitch = static_cast<float>(pitchDegrees);
    if (roll != nullptr)
        *roll = static_cast<float>(rollDegrees);
}

uint32_t SAppDelegate::AccelerometerAngles(float x, float y, float z, float angles[3],
                                           int32_t whole[3])
{
    const float length = std::sqrt(x * x + y * y + z * z);
    // A sample of length 0 has no direction, and one that is not finite none we can use.
    if (!(length > 0.0f) || !std::isfinite(length))
        return 0;
    const float ratios[3] = {x / length, y / length, -z / length};
    for (int i = 0; i < 3; ++i)
    {
        // Rounding can put a ratio just beyond 1, where the arc cosine has no value.
        const float angle = std::acos(std::min(1.0f, std::max(-1.0f, ratios[i])));
        angles[i] = angle;
        whole[i] = static_cast<int32_t>(angle);
    }
    return 1;
}

void SAppDelegate::accelerometerDidAccelerate(float x, float y, float z)
{
    float angles[3];
    int32_t whole[3];
    if (AccelerometerAngles(x, y, z, angles, whole) == 0)
        return;
    if (SIOSApp* app = g_App.load())
        app->OnAccelerometer(angles, whole);
}

void SAppDelegate::endRunLater(int32_t status, uint32_t delayMs, const std::string& cause)
{
    if (m_driver != nullptr)
        m_driver->Post([this, status, delayMs, cause] { endRun(status, delayMs, cause); });
}

void SAppDelegate::failStartLater(int32_t status, const std::string& cause)
{
    if (m_driver != nullptr)
        m_driver->Post([this, status, cause] { failStart(status, cause); });
}

void SAppDelegate::OnLogFailure(const char* path, int32_t error, void* delegate)
{
    auto* self = static_cast<SAppDelegate*>(delegate);
    if (self == nullptr || self->m_logFailureTold.exchange(1) != 0)
        return;
    // The logs of the data folder are opened by relative paths once it is the working folder.
    std::string where = path != nullptr ? path : "";
    char folder[PATH_MAX];
    if (!where.empty() && where[0] != '/' && getcwd(folder, sizeof(folder)) != nullptr)
        where = std::string(folder) + "/" + where;
    // The log is for looking back at a run: without it the game itself still works, so the run
    // goes on and says so where the user sees it.
    fprintf(stderr, "Log file cannot be written: %s: %s; the run goes on without it\n",
            where.c_str(), error != 0 ? std::strerror(error) : "the write did not go through");
    fflush(stderr);
}

void SAppDelegate::failStart(int32_t status, const std::string& cause)
{
    if (status == 0 || m_startFailure != 0)
        return;
    m_startFailure = status;
    m_startFailureCause = cause;
    // The cause is told on standard error once the loop has ended (Main).
    if (m_driver != nullptr)
        m_driver->Quit();
}

void SAppDelegate::OnPlatformEvent(const SPlatformEvent& event)
{
    switch (event.Kind)
    {
    case SPLATFORM_EVENT_RESIGN_ACTIVE:
        applicationWillResignActive();
        break;
    case SPLATFORM_EVENT_ENTER_BACKGROUND:
        applicationDidEnterBackground();
        break;
    case SPLATFORM_EVENT_ENTER_FOREGROUND:
        applicationWillEnterForeground();
        break;
    case SPLATFORM_EVENT_BECOME_ACTIVE:
        applicationDidBecomeActive();
        break;
    case SPLATFORM_EVENT_TERMINATE:
        applicationWillTerminate();
        break;
    case SPLATFORM_EVENT_INTERRUPTION_BEGIN:
        if (m_observesInterruptions != 0)
            gameAudioInterruption(1, 0);
        break;
    case SPLATFORM_EVENT_INTERRUPTION_END:
        if (m_observesInterruptions != 0)
            gameAudioInterruption(0, event.Resume);
        break;
    case SPLATFORM_EVENT_ACCELEROMETER:
        if (m_motionStarted != 0)
        {
            m_sample[0] = event.X;
            m_sample[1] = event.Y;
            m_sample[2] = event.Z;
            m_hasSample = 1;
        }
        if (m_accelerometerDelegate != 0)
            accelerometerDidAccelerate(event.X, event.Y, event.Z);
        break;
    default:
        break; // touches, text and pages belong to the views
    }
}
