#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <string>

#include "client/gameios/launcher/SLauncherMsg.h"
#include "engine/base/core/SThreadHelper.h"
#include "engine/base/io/SFifo.h"
#include "engine/base/system/SVERSION.h"

class ILauncherHost;
class ILauncherPushSetup;
class SLog;
class SLauncherUpdateCtx;
class SLauncherViewController;
struct SUpdateEvent;

/// The launcher: its thread does the slow work before the game starts and
/// describes every change of the launcher screen as a message in a ring,
/// which the screen's timer drains on the main thread. The launcher thread
/// is the ring's only writer (the posting operations); the main thread is its
/// only reader (PumpMessages) and owns the progress and tip fields. Created
/// by the screen when its view loads, destroyed with the screen.
class SIOSLauncher
{
public:
    /// The ring: a buffer of RING_CAPACITY bytes rounded up to whole pages, of which
    /// RING_CAPACITY carry records of at most RING_LARGEST_PACKET bytes.
    static constexpr uint32_t RING_CAPACITY = 268000;
    static constexpr uint32_t RING_LARGEST_PACKET = 2144;
    /// Numbered tips Tips0 to Tips20.
    static constexpr int32_t TIP_COUNT = 21;
    /// Milliseconds a tip stays before the next one.
    static constexpr uint32_t TIP_PERIOD_MS = 5000;
    /// Milliseconds after Init before the bar moves, and per glide step.
    static constexpr uint32_t STEP_MS = 50;
    /// Milliseconds a jump of the bar stays before further messages.
    static constexpr uint32_t JUMP_HOLD_MS = 100;
    /// gameclient.log is emptied at the start of a run when it is longer than this.
    static constexpr int64_t GAME_LOG_LIMIT = 262144;

    /// The steps the launcher thread runs (see SetBody).
    using Body = std::function<int32_t(SIOSLauncher& launcher)>;

    SIOSLauncher();
    /// Waits for the launcher thread to end (it has posted its last message by the time the
    /// screen goes; a wait for an answer gives up) and frees the ring.
    ~SIOSLauncher();
    SIOSLauncher(const SIOSLauncher&) = delete;
    SIOSLauncher& operator=(const SIOSLauncher&) = delete;

    /// Replaces the steps of the launcher thread; before Init. Main thread.
    void SetBody(Body body) { m_body = std::move(body); }
    /// Sets the push state's set-up run after the update check (borrowed; null: the step is
    /// skipped); before Init. Main thread.
    void SetPushSetup(ILauncherPushSetup* pushSetup) { m_pushSetup = pushSetup; }
    /// Keeps the host (borrowed), creates the ring and starts the launcher thread, then sets
    /// the screen state; 1, or 0 when the ring refuses its buffer (no thread then) or the
    /// thread cannot start. Main thread.
    int32_t Init(ILauncherHost* appDelegate);
    /// The launcher thread's body: the steps given to SetBody, or else the launcher's own run
    /// from the first-run install to the start message (a failed step ends it with
    /// LMSG_FAILED); the result of the last put.
    int32_t Run();

    /// Launcher thread: installs the bundle's archives when the data folder holds no version as
    /// new as the bundle's, or records the version of a bundle that carries its packages
    /// unpacked (pkgversion.ini); 1 when the game may go on, 0 on a failure (its log line is in
    /// gameclient.log; nothing was posted for it, and GetInstallCause says what failed).
    int32_t InstallAndCheckVersion();
    /// Launcher thread: what made the last InstallAndCheckVersion fail, as its log line says it
    /// ("<archive> Extract failed"); empty after a success.
    const std::string& GetInstallCause() const { return m_installCause; }
    /// Launcher thread: extracts the 7z archive at `archivePath` with its folders into
    /// `destDir`; nonzero on success. Any thread.
    int32_t ExtractArchive(const std::string& archivePath, const std::string& destDir);
    /// Copies the bundle file `sourcePath` to `destDir`/`name` (the folder made when missing)
    /// through a temporary file renamed over the destination; 1, or 0 without a bundle or when
    /// the folder cannot be made or the copy fails.
    int32_t CopyBundleFile(const std::string& sourcePath, const std::string& destDir,
                           const std::string& name);
    /// The second extraction thread's body: extracts the list that GetExtractListFlag picks
    /// (list 1 when it is 1, list 0 otherwise) into the data folder and stops at the first
    /// failure with a log line of its own; 1 when every archive was extracted. Posts nothing.
    int32_t ExtractSecondList();
    /// Launcher thread: the backup-exclusion step. Linux has no device backup to keep the data
    /// folder out of: only the step's cost goes to the console.
    void ChkBackupFlag();
    /// Launcher thread: on a multi-core device with a host object, glides the bar while the
    /// render thread readies the graphics, then runs the game's initialisation here; nothing
    /// otherwise (the screen initialises the game with the start message).
    void PrepareEngine();
    /// Launcher thread: posts LMSG_START_GAME, retried every 1 ms while the ring is full (the
    /// first failure leaves "Update ring buffer full!" in gameclient.log); 1 once posted, 0 when
    /// the launcher is being destroyed first.
    int32_t PostStartGame();
    /// Launcher thread: posts LMSG_FAILED with LMSG_FAILED_INSTALL and the install's cause,
    /// retried like the start message (the program's end depends on it); 1 once posted, 0 when
    /// the launcher is being destroyed first.
    int32_t PostInstallFailed();
    /// Launcher thread: posts LMSG_FAILED with `kind` (LMSG_FAILED_START, or LMSG_FAILED_UPDATE
    /// for a resource update that failed) and "Game start failed: " with `cause`, retried like
    /// the install's failure; 1 once posted, 0 when the launcher is being destroyed first.
    int32_t PostStartFailed(const std::string& cause, int32_t kind = LMSG_FAILED_START);

    /// Reads the four "AppVersion..." values of section "Version" of the INI file at `path`
    /// (0 for a missing one) into `version`; 1, or 0 with zeros when the file cannot be read.
    static int32_t ReadAppVersion(const std::string& path, SVERSION* version);

    /// Launcher thread: posts one message; 1, or 0 when the ring has no room (the message is
    /// lost).
    int32_t PostMsg(int32_t type, int32_t param1, int32_t param2, const char* text);
    /// Launcher thread: posts an already built message once; 1, or 0 when the ring is full.
    int32_t PutMsg(const SLauncherMsg& msg);
    /// Launcher thread: posts a message that the screen answers (LMSG_WAIT_NETWORK,
    /// LMSG_DOWNLOAD_NOTICE) and sleeps in 1 ms steps until the answer; a full ring is tried
    /// again every 1 ms, since a lost message would never be answered. 1 once answered, 0
    /// when the launcher is being destroyed first (nobody is left to answer).
    int32_t PostAndWait(int32_t type, const char* text);

    /// Launcher thread: sends at most one pending crash report of the application-data folder;
    /// 1 when one was accepted (and deleted), else 0. Errors go to the console only.
    int32_t UploadDump();
    /// Launcher thread: refreshes launcher.cfg, checks the versions with the update server and
    /// updates the resources, posting the screen's messages, then refreshes the server list; true
    /// when the game may start, false when the run must end (its texts were posted: the update
    /// failed, the update server kept the check past its allowance, or the application itself
    /// must be updated) or the launcher is being destroyed.
    bool PrepareUpdate();
    /// 1 when the last version check found the server's resources older than the local ones
    /// (the host then shows the hidden servers), else 0. Any thread.
    static int32_t ShowHiddenServer();

    /// Main thread, from the screen's timer: the tip rotation, the hold after a jump of the
    /// bar, the messages that are there, then one step of the bar's glide. A call made while
    /// a message's alert is up returns at once. The start and hide messages end the call, and
    /// may have destroyed the launcher: nothing of it is touched after them.
    void PumpMessages(SLauncherViewController* screen);

    // Main thread: the screen's state.
    float GetProgressTarget() const { return m_progressTarget; }
    void SetProgressTarget(float target) { m_progressTarget = target; }
    float GetProgressStep() const { return m_progressStep; }
    void SetProgressStep(float step) { m_progressStep = step; }
    uint32_t GetStepBase() const { return m_stepBase; }
    uint32_t GetHoldUntil() const { return m_holdUntil; }
    void SetHoldUntil(uint32_t clock) { m_holdUntil = clock; }
    uint32_t GetTipsOn() const { return m_tipsOn; }
    void SetTipsOn(uint32_t on) { m_tipsOn = on; }
    const std::string& GetCustomTip() const { return m_customTip; }
    /// Makes `tip` the rotating tip from now on.
    void SetCustomTip(const std::string& tip);
    uint32_t GetCustomTipSet() const { return m_customTipSet; }
    int32_t GetTipIndex() const { return m_tipIndex; }

    /// The host (borrowed), or null before Init.
    ILauncherHost* GetAppDelegate() const { return m_appDelegate; }
    /// The ring (its writer is the launcher thread, its reader the main thread).
    SFifo& GetFifo() { return m_fifo; }
    /// The two lists of archives of the first-run install and the flag that picks one.
    std::list<std::string>& GetExtractList(int32_t index) { return m_extractLists[index & 1]; }
    int32_t GetExtractListFlag() const { return m_extractListFlag; }

private:
    // The counters of the resource update's progress: download tasks, stages shown, tasks per
    // stage plus one, tasks finished.
    struct SUpdateCounters
    {
        int32_t n = 0;
        int32_t s = 0;
        int32_t g = 0;
        int32_t i = 0;
    };

    // The steps of PrepareUpdate; see SIOSLauncherUpdate.cpp.
    int32_t PrepareUpdateCtx(SLauncherUpdateCtx& ctx);
    // True, with the run ended naming the update server ("UpdateFailed", the start's failure),
    // once the check's allowance has run out.
    bool AllowanceSpent(SLauncherUpdateCtx& ctx);
    // The end of a resource update whose allowance ran out (`event`, the one just taken, or
    // null): waits for the update thread's run to end, refusing what it asks, then ends the run
    // as AllowanceSpent does; false.
    bool EndSpentUpdate(SLauncherUpdateCtx& ctx, const SUpdateEvent* event);
    // The end of a resource update that failed: "UpdateFailed" on the screen, and the run ends
    // naming what the updater says failed ("Game start failed: the resource update failed: ..."
    // in the log and with LMSG_FAILED_UPDATE); false.
    bool FailUpdate(SLauncherUpdateCtx& ctx);
    int32_t CheckVersion(SLauncherUpdateCtx& ctx);
    int32_t ReadServerVersions(SLauncherUpdateCtx& ctx);
    void ShowUpdateTips(SLauncherUpdateCtx& ctx);
    bool RequestAppUpdate(SLauncherUpdateCtx& ctx);
    bool RunResourceUpdate(SLauncherUpdateCtx& ctx);
    int32_t HandleUpdateEvent(SLauncherUpdateCtx& ctx, SUpdateCounters& counters);
    int32_t HandleDownloadEvent(SLauncherUpdateCtx& ctx, SUpdateCounters& counters);
    int32_t AnswerDownloadNotice(SLauncherUpdateCtx& ctx, SUpdateCounters& counters);
    // The bundle's localized text of `key` (the key itself without a host).
    std::string Localized(const char* key);

    // The steps of the install; see SIOSLauncherInstall.cpp.
    int32_t InstallBundle(const std::string& bundle, const std::string& dataDir);
    int32_t RecordPackagedVersion(const std::string& dataDir, const SVERSION& packaged);
    int32_t ExtractResOneCore(const std::string& resDir, const std::string& dataDir, SLog& log);
    int32_t ExtractResTwoThreads(const std::string& resDir, const std::string& dataDir, SLog& log);
    std::string DataDir();
    std::string GameLogPath();

    // Puts `msg`, tried again every 1 ms while the ring is full; 1, or 0 when the launcher is
    // being destroyed first.
    int32_t PutMsgUntilTaken(const SLauncherMsg& msg);

    void RotateTip(SLauncherViewController* screen);
    void StepProgress(SLauncherViewController* screen);

    float m_progressTarget = 0.0f;
    float m_progressStep = 0.0f;
    uint32_t m_stepBase = 0;
    uint32_t m_holdUntil = 0;
    uint32_t m_tipsOn = 0;
    std::string m_customTip;
    uint32_t m_customTipSet = 0;
    uint32_t m_lastTipTime = 0;
    int32_t m_tipIndex = 0;
    ILauncherHost* m_appDelegate = nullptr; // non-owning
    SFifo m_fifo;
    std::unique_ptr<SThreadHelper<SIOSLauncher>> m_thread;
    int32_t m_extractListFlag = 0;
    std::list<std::string> m_extractLists[2];

    static std::atomic<int32_t> s_showHiddenServer; // the last version check's finding

    ILauncherPushSetup* m_pushSetup = nullptr; // non-owning
    int32_t m_secondListResult = 0; // written by the second extraction thread, read after its join
    std::string m_secondListCause;  // likewise: what failed there
    std::string m_installCause;     // launcher thread: what made the install fail

    Body m_body;
    std::atomic<uint32_t> m_closing{0}; // set by the destructor: waits for an answer give up
    uint32_t m_pumping = 0; // a pump is running: an alert's nested loop must not re-enter it
};
