#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "client/gameios/launcher/IAppPushHooks.h"
#include "client/gameios/launcher/ILauncherPushSetup.h"
#include "client/gameios/launcher/SPushLoger.h"

class IPlatformDriver;
class IScriptEnv;
class SLog;
struct SPlatformLocalNotification;

/// The push service: the Lua state "SPush" that runs the push strategy script
/// of the application-data folder, with its push log "./push/sys.log" and the
/// character set of the texts the script hands to TriggerNotify. The script
/// reaches it as G_Push and plans the application's local notifications
/// through it. One object per process, wired to the launcher (SetUpPushState,
/// the launcher thread) and to the application delegate (HasPushState,
/// SchedulePush, the main thread). A build replaces the state of an earlier
/// one and publishes the new one only when it is complete, so the main thread
/// never runs the state while the launcher thread builds it; after the build
/// only the main thread runs it. The script methods run on the thread that
/// runs the state.
class SPushService final : public ILauncherPushSetup, public IAppPushHooks
{
public:
    /// Bytes of the character-set name, its terminator included.
    static constexpr uint32_t CHARSET_SIZE = 256;
    /// Bytes of a notification's converted text, its terminator included.
    static constexpr uint32_t NOTIFY_TEXT_SIZE = 1024;
    /// Repetitions that TriggerNotify turns into calendar units: a day and a week in seconds.
    static constexpr int32_t DAY_SECONDS = 86400;
    static constexpr int32_t WEEK_SECONDS = 604800;

    /// Makes the script environment of a build; the caller releases it; null when it fails.
    using EnvMaker = IScriptEnv* (*)(const char* name);

    /// A service whose notifications go to `driver` (borrowed; it outlives the service),
    /// building its environments with `makeEnv`.
    explicit SPushService(IPlatformDriver* driver, EnvMaker makeEnv = nullptr);
    ~SPushService();
    SPushService(const SPushService&) = delete;
    SPushService& operator=(const SPushService&) = delete;

    /// Builds the push state anew in the application-data folder of `appDelegate` (borrowed),
    /// which becomes the working directory. Launcher thread.
    void SetUpPushState(ILauncherHost* appDelegate) override;
    /// 1 once a build has been published, else 0. Any thread.
    uint32_t HasPushState() override;
    /// Runs the script's schedule of the published state; nothing before a build is published.
    /// Main thread.
    void SchedulePush() override;

    // The script methods of G_Push.
    /// Does nothing.
    void Breathe() {}
    /// Calls the method Schedule of G_Push in the state; results and errors stay in the state
    /// (errors go to the push log).
    void Schedule();
    /// Plans a notification of `text` (in the service's character set) at `fireTime` (seconds
    /// since 1970; 0: now), repeating daily for DAY_SECONDS, on the weekday for WEEK_SECONDS,
    /// else not; the title and `extra` are not used.
    void TriggerNotify(const char* title, const char* text, int32_t fireTime = 0, int32_t extra = 1,
                       int32_t repeatSeconds = 0);
    /// Cancels every planned notification of the application.
    void ClearNotify();
    /// Does nothing.
    void TimeStartup(int32_t /*value*/) {}

    /// Writes `text` as one line of the push log; nothing without a log. Any thread.
    void WriteLogLine(const char* text);
    /// The character set of the notification texts ("gbk" until a build reads another).
    const char* GetCharset() const { return m_charset; }
    /// The state's environment (borrowed), or null.
    IScriptEnv* GetEnv() const { return m_env; }

    /// The notification TriggerNotify plans for these arguments (`now` stands in for fireTime 0).
    static SPlatformLocalNotification MakeNotification(const char* text, const char* charset,
                                                       int32_t fireTime, int32_t repeatSeconds,
                                                       int64_t now);
    /// `text` converted from `charset` to UTF-8 as a notification shows it: at most
    /// NOTIFY_TEXT_SIZE - 1 bytes, cut between characters; up to an invalid sequence, nothing
    /// for an unknown character set or a null text.
    static std::string ConvertNotifyText(const char* text, const char* charset);

private:
    // Build steps; those with a result give false when the build goes no further.
    void ReleaseState();
    bool CreateEnvironment();
    void PublishGlobals();
    bool EnterDataFolder(ILauncherHost* appDelegate, std::string& dataPath);
    void ReadCharset();
    void RunStrategyScript(const std::string& dataPath);
    void Publish();
    // Hands a platform call to the main thread while the build runs the state on its thread.
    void CallPlatform(std::function<void(IPlatformDriver*)> call);

    IPlatformDriver* m_driver; // non-owning
    EnvMaker m_makeEnv;
    char m_charset[CHARSET_SIZE];
    IScriptEnv* m_env = nullptr; // owned (one reference)
    std::unique_ptr<SLog> m_log;
    SPushLoger m_printer;
    // 1 while a build runs the state (platform calls are posted to the main thread then).
    uint32_t m_building = 0;
    // Guards publication: the main thread runs the state only under it, a build unpublishes
    // and publishes under it.
    std::mutex m_stateLock;
    // Written under m_stateLock; read alone by HasPushState.
    std::atomic<uint32_t> m_published{0};
};
