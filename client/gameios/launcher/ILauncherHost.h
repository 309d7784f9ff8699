#pragma once

#include <cstdint>
#include <functional>
#include <string>

/// What the launcher asks of the application host: the application
/// delegate's facts and its switch to the game, the bundle's localized
/// strings, the root view controller's steps of the hand-over to the game,
/// the host object (SIOSApp) with its initialisation, the modal alert, the
/// opening of web addresses and the main loop's timers. The device facts
/// (appDataPath, bundlePath, bundleVersion, isJb, netState) may be asked from
/// any thread. The launcher thread also reads the host object's flags
/// (hasHostApp, hostMultiCore, hostGraphicPercent, hostGraphicReady), runs
/// hostInit on a multi-core device and reports the engine's preparation
/// through prepareGameRate; everything else belongs to the main thread.
class ILauncherHost
{
public:
    /// A piece of work run by a main-loop timer.
    using Task = std::function<void()>;

    // The application delegate.
    /// The application-data folder.
    virtual std::string appDataPath() = 0;
    /// The folder of the crash reports, outside the application-data folder (a reinstall
    /// deletes that one); empty when there is none.
    virtual std::string dumpFolder() = 0;
    /// The application's read-only bundle folder, or empty when there is none.
    virtual std::string bundlePath() = 0;
    /// The application's version text from the bundle.
    virtual std::string bundleVersion() = 0;
    /// 1 on a jailbroken device (never on this platform), else 0.
    virtual uint32_t isJb() = 0;
    /// 1 reachable over Wi-Fi, 2 reachable otherwise, 0 without a network.
    virtual int32_t netState() = 0;
    /// Has the root view controller switch to the game view.
    virtual void switchToGame() = 0;
    /// The bundle's localized text of `key`, or the key itself when it has none.
    virtual std::string localizedString(const char* key) = 0;

    // The root view controller.
    virtual void hideLogo() = 0;
    /// Stops and destroys the launcher screen (and with it the launcher object) when one is
    /// shown.
    virtual void hideLauncher() = 0;
    /// Starts the game view's display link.
    virtual void startGame() = 0;
    /// Creates the game view and the host object.
    virtual void prepareGame() = 0;
    /// Shows the game view and enables its updates.
    virtual void switchGame() = 0;
    /// Has the launcher screen show the engine's preparation: a progress message of `percent`
    /// gliding over `milliseconds` (nothing without a launcher screen). The launcher thread's
    /// call: the message goes into the launcher's ring, whose writer that thread is.
    virtual void prepareGameRate(int32_t percent, int32_t milliseconds) = 0;

    // The host object.
    /// 1 once the host object exists, else 0.
    virtual uint32_t hasHostApp() = 0;
    /// The host object's multi-core flag (0 without a host object).
    virtual int32_t hostMultiCore() = 0;
    /// The host object's graphics initialisation progress, 0 to 100 (0 without a host object).
    virtual int32_t hostGraphicPercent() = 0;
    /// 1 once the host object's graphics facade and audio system are ready, else 0.
    virtual int32_t hostGraphicReady() = 0;
    /// Runs the game's initialisation (SIOSApp::Init); its result.
    virtual int32_t hostInit() = 0;

    /// Shows a modal alert with a title and one or two buttons (`button2` may be null) and
    /// returns the index of the tapped button once the player has chosen, or -1 when the main
    /// loop ends first; the main loop runs meanwhile.
    virtual int32_t queryWith(const char* title, const char* button1, const char* button2) = 0;
    /// Opens an http or https address in the system's browser; 1 when it was handed on.
    virtual uint32_t openURL(const char* url) = 0;
    /// Ends the application with that status.
    virtual void exitApplication(int32_t status) = 0;
    /// The first-run install failed: the run ends with a failure status and `cause` as one
    /// line on standard error.
    virtual void installFailed(const char* cause) = 0;
    /// The game cannot start (a file the launcher needs is damaged): the run ends with status 1
    /// and `cause` as one line on standard error.
    virtual void startFailed(const char* cause) = 0;
    /// The resource update failed, and the game cannot start with it: `cause` goes to standard
    /// error as one line. The launcher screen keeps its texts where a person sees them, who may
    /// end the run and start again; a run without a window ends as with startFailed.
    virtual void updateFailed(const char* cause) = 0;
    /// Runs `task` after `delayMs`, then every `periodMs` when that is not 0; the timer's id.
    virtual uint32_t addTimer(uint32_t delayMs, uint32_t periodMs, Task task) = 0;
    /// Stops a timer (also from its own task); id 0 or an unknown id does nothing.
    virtual void cancelTimer(uint32_t timerId) = 0;

protected:
    ~ILauncherHost() = default;
};
