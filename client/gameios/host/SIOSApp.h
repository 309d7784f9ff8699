#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "client/gameios/host/STimeRecorder.h"
#include "engine/base/core/SThreadHelper.h"
#include "engine/base/io/SFifo.h"
#include "engine/base/io/SLog.h"
#include "engine/base/math/SLogicMath.h"
#include "ui/gameui/manager/IUIAppHelper.h"

class IAudioSystem;
class IClientInterface;
class IGraphic;
class IUiManager;
class IUiRenderer;
class SAppDelegate;
class SOutput;
class SPakfileMgr;

/// The engine-side host of the application: the one object that creates the
/// engine singletons in their order and owns them for the whole run, starts
/// the render thread on a multi-core device and runs the game's start-up.
/// The root view controller creates it; it is never destroyed and not
/// reference counted. The platform side reaches it through g_App.
///
/// Threads: construction, the frame step and (single-core) Init on the main
/// thread; on a multi-core device the render thread runs InitGraphic and the
/// graphics tick, and the launcher thread runs Init once m_bGraphicReady is 1.
/// The flags and statistics that cross threads are atomics: m_bGraphicReady
/// and m_bReady are stored with release after the last step they announce
/// and read with acquire, so that a thread that reads 1 sees the objects made
/// before them whole. m_pGraphic and m_pAudio may be read at any time (null
/// until made); m_Client, m_pUIManager and m_pUIRenderer belong to the thread
/// that runs Init until m_bReady is 1, and to the main thread afterwards.
class SIOSApp : public IUIAppHelper
{
public:
    /// The ring of script texts for the UI: bytes and largest packet.
    static constexpr uint32_t SCRIPT_RING_SIZE = 4096;
    static constexpr uint32_t SCRIPT_RING_PACKET = 512;
    /// Sources the audio system opens.
    static constexpr uint32_t AUDIO_SOURCES = 32;
    /// The densest screen (pixels per inch) that still counts as a low-density screen.
    static constexpr int32_t LOW_DENSITY_PPI = 179;
    /// The text that ends every failed start-up's log entry.
    static constexpr const char* INIT_FAILED = "TolvekGame UI Init failed";
    /// The start of the line that says why a failed start-up ended the run (in the log, then on
    /// standard error): the damaged game file and what is wrong with it, or the step that failed.
    static constexpr const char* START_FAILED = "Game start failed: ";
    /// The entry and the cause of graphics that did not start (on the render thread, or in Init
    /// on a single core).
    static constexpr const char* GRAPHICS_FAILED = "Graphics Init failed";
    static constexpr const char* GRAPHICS_CAUSE = "the graphics did not start";

    /// Test seam: the maker of the graphics facade (null: CreateGraphic). Set before a host is
    /// made.
    using SGraphicCreator = IGraphic* (*)(SOutput* log);
    static void SetGraphicCreator(SGraphicCreator creator);
    /// Test seam: called on the polling thread after each 1 ms wait for the foreground, with
    /// the number of waits so far (null: none).
    using SBackgroundPollHook = void (*)(uint32_t polls);
    static void SetBackgroundPollHook(SBackgroundPollHook hook);

    /// Makes the host and publishes it as g_App; with the application delegate's facts it moves
    /// into the application-data folder, opens "gameclient.log" there and, on a multi-core
    /// device, starts the render thread. Without a delegate it stops after publishing itself.
    SIOSApp();
    SIOSApp(const SIOSApp&) = delete;
    SIOSApp& operator=(const SIOSApp&) = delete;

    /// Not reference counted: 0.
    uint32_t AddRef() override { return 0; }
    uint32_t Release() override { return 0; }
    uint32_t GetRefCount() override { return 0; }

    /// Creates and starts the graphics facade and the audio system; 1, else 0. Waits while the
    /// application is in the background.
    int32_t InitGraphic();
    /// The render thread's body: InitGraphic, then render turns until m_bQuit.
    void RenderThreadMain();
    /// One turn of the render thread: the graphics tick (unless paused) with its statistics. The
    /// tick paces the turns; without one (paused, no graphics) the turn sleeps 1 ms.
    void RenderTurn();
    /// The game's start-up; success is m_bReady = 1.
    void Init();

    /// The UI step: update and render once the graphics' frame interval has passed.
    void StepUI();
    /// The wait callback of the client's long loads (`context` is the host): 0 while quitting,
    /// else 1 after keeping the client and the UI going.
    static int32_t OnLogicWait(void* context);
    /// Runs the text in the UI state at once when there are a delegate and a UI manager.
    void RunUIScript(const char* text);
    /// The UI manager of `app` once that host is ready, else null (also for no host): until then
    /// the UI belongs to the thread that starts it.
    static IUiManager* ReadyUi(const SIOSApp* app);
    /// The graphics capabilities: quality 2 (the device's best when there is a graphics
    /// facade), 800 x 480, the three volumes 100 and 0. Null pointers are skipped.
    void GetGraphicCaps(int32_t* quality, int32_t* width, int32_t* height, int32_t* music,
                        int32_t* sound, int32_t* mainVolume, int32_t* reserved) override;
    /// The graphics' start-up progress {done, total}: done * 100 / total into m_nLoadPercent
    /// when total is not 0.
    static void GraphicProgressCallback(const uint32_t* doneAndTotal);

    /// The delegate's accelerometer angles (radians, and cut to whole radians): kept when the
    /// accelerometer is enabled and handed to a ready UI.
    void OnAccelerometer(const float angles[3], const int32_t whole[3]);
    /// The application went into the background: a ready UI collects its garbage.
    void OnEnterBackground();
    /// One UTF-16 code unit typed on the keyboard, for a ready UI: a line feed becomes the Return
    /// key (28 down and up), any other code a character event, timed as key input. Main thread.
    void OnCharInput(uint32_t code);
    /// Queues a Lua text for the UI state, run by the next frame: 1, or 0 when it does not fit
    /// one packet of m_ScriptRing with its terminator or the ring is full (dropped whole, never
    /// cut). Main thread (the ring's one writer).
    uint32_t QueueUIScript(const std::string& text);

    // The services to the UI and the game (IUIAppHelper); main thread. Settings go to the
    // common game configs store and need it; operations of other platforms do nothing.
    void Exit() override;
    void ExitThenUpdate() override {}
    /// `web` not 0: the in-game web page on `url`; else a blocking GET (5 s) whose UTF-8 reply
    /// goes to OnPlayerEvent.IERet as one quoted Lua string, then the client's KeepAlive. Only
    /// http and https addresses.
    void OpenIE(const char* url, int32_t web) override;
    void SetCursor(const char*) override {}
    void ShowCursor() override {}
    void HideCursor() override {}
    void SetMouseWheelEnable(int32_t) override {}
    /// A text that is not UTF-8 becomes as many blanks as it has bytes (at most 255).
    void OpenInputBox(int32_t show, const char* text, int32_t mask) override;
    void SetEnableIME(int32_t) override {}
    void BeginCapture(int32_t, int32_t) override {}
    void EndCapture() override {}
    int32_t IsCapturing() override { return 0; }
    void SetCursorImage(const char*, const char*) override {}
    int32_t GetIMENum() override { return 0; }
    std::string GetIMENameByIdx(int32_t) override { return std::string(); }
    void SetIME(int32_t) override {}
    void SetIMEByName(const char*) override {}
    int32_t GetCurIME() override { return 0; }
    void ShowIEWindow() override {}
    /// Hides the in-game web page as its own Close does.
    void HideIEWindow() override;
    void SetIEWindowRect(int32_t, int32_t, int32_t, int32_t) override {}
    void SetIEWindowURL(const char*) override {}
    void SetIEWindowAccount(const char*) override {}
    int32_t IsFullScreen() override { return 1; }
    void SetFullScreen(int32_t) override {}
    void GetDisplaySize(int32_t* width, int32_t* height) override;
    void SetDisplaySize(int32_t, int32_t) override {}
    int32_t GetDisplayQuality() override { return m_nDisplayQuality; }
    void SetDisplayQuality(uint32_t quality) override;
    int32_t GetMouseSensitivity() override { return 0; }
    void SetMouseSensitivity(int32_t) override {}
    int32_t GetMusicVolumeFactor() override { return m_nMusicVolume; }
    void SetMusicVolumeFactor(int32_t volume) override;
    int32_t GetSoundVolumeFactor() override { return m_nSoundVolume; }
    void SetSoundVolumeFactor(int32_t volume) override;
    int32_t GetMainVolume() override { return m_nMainVolume; }
    void SetMainVolume(int32_t volume) override;
    void SetMute(uint32_t mute) override;
    uint32_t IsMute() override { return m_bMute; }
    void ScreenShoots() override {}
    void SetFPS(int32_t) override {}
    int32_t IsFPS() override { return 0; }
    int32_t WhetherFirstPlays() override;
    int32_t RecordAccount() override { return 1; }
    std::string Account() override;
    std::string Password() override;
    void SaveConfigs() override;
    void SetUIntConfig(const char* section, const char* key, uint32_t value) override;
    void SetStringConfig(const char* section, const char* key, const char* value) override;
    int32_t GetAppType() override { return 0; }
    void PostExitMessage() override {}
    void OpenRecharge(const char*, const char*) override {}
    int32_t ShowDownloadTip() override { return 0; }
    int32_t IsWeb() override { return 0; }
    int32_t IsTiny() override { return 0; }
    void SetMousePosition(int32_t, int32_t) override {}
    void InputLeftButton(int32_t, int32_t, int32_t) override {}
    void InputRightButton(int32_t, int32_t, int32_t) override {}
    std::string UrlEscape(const char*) override { return std::string(); }
    std::string GetPlatformParam(int32_t) override { return std::string(); }
    void Shake(int32_t strength) override;
    int32_t GetDpiX() override;
    int32_t GetDpiY() override;
    void SetGraphicOption(int32_t option) override;
    int32_t GetGraphicOption() override { return m_nGraphicOption; }
    void CaratYPositionChanged() override;
    void InitVoice(const char* gameId, const char* userId, const char* url) override;
    void StartRecord(int32_t type) override;
    void StopRecord() override;
    void StartPlay(int32_t type, const char* voiceId) override;
    void StopPlay() override;
    void UploadRecord(int32_t type, const char* voiceId) override;
    void ClearRecord(int32_t type, const char* voiceId) override;
    void SDKInit(const char*, const char*, const char*, const char*, const char*) override {}
    void SDKLogin(const char*) override {}
    void SDKUserCenter(const char*) override {}
    void SDKEnterBBS(const char*) override {}
    void SDKUserFeedback(const char*) override {}
    void SDKGamePause() override {}
    void SDKPayment(const char*, const char*, const char*, const char*, const char*, const char*,
                    const char*, const char*, const char*, const char*, const char*) override
    {
    }
    void SDKLogout(const char*) override {}
    void AppStoreSDKInit(const char*) override {}
    void AppStoreSDKUserInit(const char*, const char*, const char*, const char*) override {}
    void AppStoreSDKAlertInfo(const char*, const char*) override {}
    void AppStoreSDKPayment(const char*, const char*, const char*, const char*,
                            const char*) override
    {
    }
    void OnUserInput() override {}
    int32_t ShowHiddenServer() override;
    /// http and https addresses only; another is written to the log and ignored.
    void SysTriggerURL(const char* url) override;
    int32_t SDKDeinit() override { return 0; }
    void SDKReAuth(const char*, const char*) override {}
    uint32_t IsGyroscope() override { return m_bAccelValid; }
    void GetAccelerometer(float* x, float* y, float* z) override;
    void EnableGyroscopeSensor(uint32_t enable) override;
    void EnableDownLoadRes(int32_t) override {}
    void HandleTouchInput(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) override {}
    /// Both audio factors from the volumes (0 while muted), when there is an audio system.
    void ApplyVolumes();

    /// The client core's report hook: packs the client log and the dump folder's files into a
    /// report archive in the dump folder and sends it with a PUT (5 s) to "DumpURL" of
    /// gamesettings.ini, deleting the archive afterwards whatever the answer; without an
    /// address the archive stays. Nothing without a host and its delegate. Blocks the caller.
    static void ReportLog();
    /// The account the store keeps ("Unkown" without a store or account), for report names.
    static std::string ReportAccount();
    /// Hands the store's account to the crash handler, for the report of a later crash.
    static void KeepCrashAccount();

    // The host's data, in this order; see the class comment for the threads.
    std::atomic<uint32_t> m_bReady{0};
    std::atomic<uint32_t> m_bGraphicReady{0};
    std::atomic<int32_t> m_nLoadPercent{0};
    std::atomic<uint32_t> m_bPaused{0};
    std::atomic<uint32_t> m_bQuit{0};
    uint32_t m_nLastUITime = 0;
    SAppDelegate* m_pDelegate = nullptr;
    uint32_t m_bMultiThread = 0;
    std::unique_ptr<SThreadHelper<SIOSApp>> m_pRenderThread;
    uint32_t m_nLastNetStateTime = 0;
    SPakfileMgr* m_pPakfileMgr = nullptr;
    IClientInterface* m_Client = nullptr;
    IUiManager* m_pUIManager = nullptr;
    IUiRenderer* m_pUIRenderer = nullptr;
    std::atomic<IGraphic*> m_pGraphic{nullptr};
    std::atomic<IAudioSystem*> m_pAudio{nullptr};
    SLogicMath m_Math;
    int32_t m_nScreenWidth = 0;
    int32_t m_nScreenHeight = 0;
    uint32_t m_bDownloadRes = 0;
    int32_t m_nDisplayQuality = 0;
    int32_t m_nMusicVolume = 100;
    int32_t m_nSoundVolume = 100;
    int32_t m_nMainVolume = 100;
    uint32_t m_bMute = 0;
    int32_t m_nGraphicOption = 0;
    SFifo m_ScriptRing;
    int32_t m_nAccel[3] = {};
    uint32_t m_bAccelValid = 0;
    std::atomic<uint32_t> m_bAccelEnabled{0};
    SLog m_Log;
    std::atomic<uint32_t> m_bStatEnabled{0};
    // The first half of a UTF-16 pair typed last, waiting for its second half (0 for none).
    uint32_t m_nPendingHighSurrogate = 0;
    STimeRecorder m_GraphicTime;
    STimeRecorder m_LogicTime;
    STimeRecorder m_UITime;
    STimeRecorder m_KeyTime;

private:
    // The sections of the game's common configurations: the settings, the login facts.
    static constexpr const char* CONFIGS_SECTION = "GameConfigs";
    static constexpr const char* LOGIN_SECTION = "LoginInfo";

    // Never destroyed: the host lives until the process ends.
    ~SIOSApp() override = default;

    // Sleeps 1 ms at a time while the application is in the background.
    void WaitForForeground();
    // Writes START_FAILED and `cause` as one entry, then `text` and INIT_FAILED as one entry;
    // the host stays not ready, and the run ends (the delegate's failStartLater, status 1)
    // with that line. Without a cause: the step's own text (StepCause of `text`).
    void FailInit(const char* text, const std::string& cause);
    void FailInit(const char* text);
    // For a step whose own entry ends the start (`entry`, no INIT_FAILED after it): writes
    // START_FAILED and the step's cause as one entry, then `entry`, and the run ends as FailInit
    // ends it. Any thread.
    void FailStep(const char* entry, const char* step);
    // The step's text, without its line end and full stop, and where the log is.
    std::string StepCause(const char* step) const;
    // For a step that reads the game's files: the first game file the file system noted as
    // damaged ("<path>: <what is wrong>"), else StepCause(step).
    std::string DataCause(const char* step) const;
    // A game file's path as the user finds it: relative ones are below the data folder.
    std::string DataFilePath(const std::string& file) const;
    // Init's steps.
    uint32_t InitBase();
    uint32_t InitClient();
    void LoadSettings();
    void ApplySettings();
    uint32_t InitUi();
    uint32_t StartGame();
    std::string DeviceText() const;
    // The graphics tick of a single-core device, which renders in the host's own frame.
    void TickIfSingleCore();

    std::string m_appDataPath;
    // The statistics window of the render thread (the frame step keeps its own).
    SStatWindow m_renderStatWindow;
};

/// The host, from the end of its construction on; null before.
extern std::atomic<SIOSApp*> g_App;

/// The graphics' script callback: runs the text in the UI state through g_App's RunUIScript;
/// nothing without a host.
void GraphicScriptCallback(const char* text, const void* record);
