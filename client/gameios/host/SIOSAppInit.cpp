#include <unistd.h>

#include <string>

#include "client/gameios/host/SAppDelegate.h"
#include "client/gameios/host/SAppModule.h"
#include "client/gameios/host/SIOSApp.h"
#include "client/logic/core/IClientInterface.h"
#include "client/logic/core/SClientCoreValues.h"
#include "client/logic/core/SStartScript.h"
#include "engine/audio/IAudioSystem.h"
#include "engine/base/pak/SIniFile.h"
#include "engine/base/pak/SPakfileMgr.h"
#include "engine/base/system/SDevice.h"
#include "engine/base/system/STime.h"
#include "engine/graphic/facade/IGraphic.h"
#include "engine/script/SScriptEnv.h"
#include "platform/console/SConsole.h"
#include "ui/gameui/config/IGameConfigs.h"
#include "ui/gameui/config/SUIGameConfigs.h"
#include "ui/gameui/manager/IUiManager.h"

namespace
{
// The logic math's tables: square roots, angle steps, scale.
constexpr int32_t MATH_SQRT_COUNT = 0xFFFF;
constexpr int32_t MATH_ANGLE_STEPS = 0x10000;
constexpr int32_t MATH_SCALE = 0x10000;
// The name the system gives itself in the device text.
constexpr const char* SYSTEM_NAME = "iOS";
// The settings store (its section is CONFIGS_SECTION).
constexpr const char* CONFIGS_NAME = "common_configs";
// The highest render quality a stored setting may ask for.
constexpr int32_t MAX_STORED_QUALITY = 3;
// The game's settings file in the data folder.
constexpr const char* GAME_SETTINGS = "./gamesettings.ini";
// The UI's main script, as its dofile names it.
constexpr const char* UI_MAIN_SCRIPT = "./scripts/ui/tvk_main.lua";
} // namespace

void SIOSApp::FailInit(const char* text, const std::string& cause)
{
    // The game cannot go on from here: the run ends at once with the cause. It goes before the
    // failure's own entry, which stays the last of the start.
    const std::string line = START_FAILED + cause;
    m_Log.Printf("%s", line.c_str());
    m_Log.Printf("%s%s", text, INIT_FAILED);
    if (m_pDelegate != nullptr)
        m_pDelegate->failStartLater(SAppDelegate::STATUS_CANNOT_START, line);
}

void SIOSApp::FailInit(const char* text)
{
    FailInit(text, StepCause(text));
}

void SIOSApp::FailStep(const char* entry, const char* step)
{
    const std::string line = START_FAILED + StepCause(step);
    m_Log.Printf("%s", line.c_str());
    m_Log.Printf("%s", entry);
    if (m_pDelegate != nullptr)
        m_pDelegate->failStartLater(SAppDelegate::STATUS_CANNOT_START, line);
}

std::string SIOSApp::StepCause(const char* step) const
{
    std::string what = step != nullptr ? step : "";
    while (!what.empty() && (what.back() == '\n' || what.back() == '.'))
        what.pop_back();
    return what + " (the client log " + DataFilePath("gameclient.log") + " says more)";
}

std::string SIOSApp::DataCause(const char* step) const
{
    // A step that reads the game's files fails for the first one the file system met damaged.
    const SPakfileMgr::SFileFault fault =
        m_pPakfileMgr != nullptr ? m_pPakfileMgr->GetFirstFault() : SPakfileMgr::SFileFault();
    if (!fault.File.empty())
        return DataFilePath(fault.File) + ": " + fault.What;
    return StepCause(step);
}

std::string SIOSApp::DataFilePath(const std::string& file) const
{
    if (file.empty() || file[0] == '/' || m_appDataPath.empty())
        return file;
    // The game's files are named from the data folder, the working folder of the start-up.
    const std::string relative = file.compare(0, 2, "./") == 0 ? file.substr(2) : file;
    return m_appDataPath + "/" + relative;
}

void SIOSApp::TickIfSingleCore()
{
    if (m_bMultiThread != 0)
        return;
    if (IGraphic* graphic = m_pGraphic.load())
        graphic->Tick();
}

void SIOSApp::Init()
{
    if (InitBase() == 0 || InitClient() == 0)
        return;
    LoadSettings();
    ApplySettings();
    if (InitUi() == 0 || StartGame() == 0)
        return;
    m_Log.Printf("%s", "Tolvek Game init done");
    m_bReady.store(1, std::memory_order_release);
}

// What every later stage leans on: the log, the math, the packages, the folders and values the
// logic reads, the script ring and, on a single-core device, the graphics.
uint32_t SIOSApp::InitBase()
{
    // Without the delegate there is no data folder to keep the log and the game's files in.
    if (m_pDelegate == nullptr)
        return 0;
    if (chdir(m_appDataPath.c_str()) != 0)
    {
        // Start-up goes on in the folder it has.
    }
    m_Log.Reopen((m_appDataPath + "/gameclient.log").c_str(), 0);
    m_Log.Printf("%s", "App log ................");
    if (m_Math.Init(MATH_SQRT_COUNT, MATH_ANGLE_STEPS, MATH_SCALE) == 0)
    {
        FailStep("Math Failed ", "the logic's math tables could not be made");
        return 0;
    }

    m_pPakfileMgr = new SPakfileMgr();
    std::string resourceUrl;
    SIniFile launcherCfg;
    if (launcherCfg.Load("./launcher.cfg") != 0)
        resourceUrl = launcherCfg.GetStr("Cfg", "GameResUrl", "");
    m_bDownloadRes = resourceUrl.empty() ? 0 : 1;
    if (m_pPakfileMgr->Init("paklist.txt", 0, resourceUrl.c_str()) == 0)
        m_Log.Printf("%s", "PakfileMgr Init failed");
    SPakfileMgr::SetInstance(m_pPakfileMgr);

    SUIGameConfigs::SetUsersRoot((m_pDelegate->userDataPath() + "/users").c_str());
    const std::string token = m_pDelegate->deviceTocken();
    if (!token.empty())
        SSetDeviceTokenText(token.c_str());
    m_Log.Printf("Multithread:%u", m_bMultiThread);
    m_ScriptRing.Create(SCRIPT_RING_SIZE, SCRIPT_RING_PACKET);
    SSetCurNetState(m_pDelegate->netState());
    SConsoleWrite("Base iNIT\n");

    if (m_bMultiThread == 0 && InitGraphic() == 0)
    {
        FailStep(GRAPHICS_FAILED, GRAPHICS_CAUSE);
        return 0;
    }
    // A multi-core device starts Init only once its render thread has the graphics; a caller
    // that comes early gets a failed start rather than a host without graphics.
    if (m_bGraphicReady.load(std::memory_order_acquire) == 0)
    {
        FailInit("Graphics not ready.\n");
        return 0;
    }
    return 1;
}

// The client interface, which the UI's scripts need before they start.
uint32_t SIOSApp::InitClient()
{
    const SClientInterfaceCreators creators = SGetClientInterfaceCreators();
    // A local record that nothing reads; it goes with this function on every path.
    const SClientStartupInfo startup;
    if (creators.Create != nullptr)
        creators.Create(&m_Log, &startup, TVK_APP_NORMAL, m_pDelegate->udid().c_str(),
                        static_cast<int32_t>(m_pDelegate->isJb()));
    m_Client = creators.NewInterface != nullptr ? creators.NewInterface() : nullptr;
    if (m_Client == nullptr || m_Client->Init(m_pGraphic.load(), &m_Math) == 0)
    {
        FailStep("Client create failed", "the game logic did not start");
        return 0;
    }
    SSetClientReportHook(&SIOSApp::ReportLog);
    m_Log.Printf("%s", "Tolvek Game Logic done..");
    return 1;
}

// The defaults, then the stored settings over them: a missing key keeps its default.
void SIOSApp::LoadSettings()
{
    GetGraphicCaps(&m_nDisplayQuality, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    m_nMusicVolume = 100;
    m_nSoundVolume = 100;
    m_nMainVolume = 100;
    IGameConfigs* configs = GetGameCommonConfigs();
    if (configs == nullptr)
        return;
    configs->Load(CONFIGS_NAME, "", 0);
    KeepCrashAccount();
    m_nDisplayQuality = configs->GetInt(CONFIGS_SECTION, "DisplayQuality", m_nDisplayQuality);
    m_nMusicVolume = configs->GetInt(CONFIGS_SECTION, "MusicVolume", m_nMusicVolume);
    m_nSoundVolume = configs->GetInt(CONFIGS_SECTION, "SoundVolume", m_nSoundVolume);
    m_nMainVolume = configs->GetInt(CONFIGS_SECTION, "MainVolume", m_nMainVolume);
    m_bMute = configs->GetInt(CONFIGS_SECTION, "Mute", 0) != 0 ? 1 : 0;
}

// The stored settings into the render quality and the audio factors.
void SIOSApp::ApplySettings()
{
    IGraphic* graphic = m_pGraphic.load();
    const int32_t quality = m_nDisplayQuality;
    if (quality != static_cast<int32_t>(graphic->GetRenderQuality()) && quality >= 0 &&
        quality <= MAX_STORED_QUALITY)
    {
        if (m_pUIManager != nullptr)
            m_pUIManager->SetFontQuality(quality);
        graphic->SetRenderQuality(quality);
    }
    IAudioSystem* audio = m_pAudio.load();
    const float music =
        m_bMute != 0 ? 0.0f : static_cast<float>(m_nMainVolume * m_nMusicVolume) / 10000.0f;
    const float sound =
        m_bMute != 0 ? 0.0f : static_cast<float>(m_nMainVolume * m_nSoundVolume) / 10000.0f;
    audio->SetMusicVolumeFactor(music);
    audio->SetSoundVolumeFactor(sound);
}

// The UI renderer, the UI manager and its first frame, so that the logo shows while the game
// starts.
uint32_t SIOSApp::InitUi()
{
    IGraphic* graphic = m_pGraphic.load();
    m_pUIRenderer = graphic->GetUiRenderer();
    if (m_pUIRenderer == nullptr)
    {
        FailInit("CreateUiRenderer failed.\n");
        return 0;
    }
    m_pUIManager = CreateUiManager();
    if (m_pUIManager == nullptr)
    {
        FailInit("Create ui manager failed.\n");
        return 0;
    }
    if (m_Client == nullptr)
    {
        FailInit("m_Client is null point.\n");
        return 0;
    }
    SAppModule::Open(m_Client->GetScriptState());
    if (m_pUIManager->Init(&m_Log, m_pUIRenderer, m_Client->GetScriptState(), 0, graphic,
                           m_pAudio.load(), m_nScreenWidth, m_nScreenHeight, "", this, &m_Math, 0,
                           0, 1) == 0)
    {
        FailInit("Initialize ui manager failed.\n", DataCause("Initialize ui manager failed."));
        return 0;
    }
    SIniFile settings;
    if (settings.Load(GAME_SETTINGS) == 0)
    {
        const std::string fault =
            m_pPakfileMgr != nullptr ? m_pPakfileMgr->GetReadFault(GAME_SETTINGS) : "";
        FailInit("Load gamesettings failed.\n",
                 DataFilePath(GAME_SETTINGS) + ": " +
                     (fault.empty() ? std::string("cannot be read as settings") : fault));
        return 0;
    }
    m_pUIManager->SetResourceLanguage(settings.GetStr("Game", "ResLang", ""));
    SConsoleWrite("ui iNIT\n");

    m_pUIManager->SetDisplaySize(m_nScreenWidth, m_nScreenHeight, 0);
    m_pUIManager->CreateDefaultSheet(1);
    m_Log.Printf("%s", "Logo show\n");
    m_pUIManager->Update(0.01f);
    m_pUIManager->Render();
    TickIfSingleCore();
    m_nLastUITime = SGetMilliSecondes();
    return 1;
}

std::string SIOSApp::DeviceText() const
{
    std::string model = m_pDelegate->profile().Model;
    if (model.empty())
    {
        SDEVICEINFO device;
        SGetDeviceInfo(&device);
        model = device.MachineName;
    }
    return model + "|" + m_pDelegate->udid() + "|" + SYSTEM_NAME + m_pDelegate->curOSVersion();
}

// The client's two start stages and the UI's start scripts.
uint32_t SIOSApp::StartGame()
{
    IAudioSystem* audio = m_pAudio.load();
    const std::string deviceText = DeviceText();
    if (m_Client->InitCore(audio, nullptr, &SIOSApp::OnLogicWait, this, nullptr, 0,
                           deviceText.c_str()) == 0)
    {
        FailInit("", DataCause("the game's tables did not load"));
        return 0;
    }
    m_pUIManager->Update(1.0f);
    m_pUIManager->Render();
    TickIfSingleCore();
    if (m_Client->InitCore(audio, nullptr, &SIOSApp::OnLogicWait, this, nullptr, 1, "") == 0)
    {
        FailInit("", DataCause("the client core did not start"));
        return 0;
    }
    m_nLastUITime = SGetMilliSecondes();
    m_Log.Printf("%s", "Executing UIScripts.\n");
    std::string fault;
    {
        // The UI runs its texts in the state it was given: the client's.
        SStartScript script(SScriptEnv::FromLuaState(m_Client->GetScriptState()), UI_MAIN_SCRIPT);
        if (script.CanRun())
            m_pUIManager->ExecuteScriptString("dofile('./scripts/ui/tvk_main.lua')");
        fault = script.Fault();
    }
    if (!fault.empty())
    {
        // Without its main script the UI shows nothing and starts no login.
        FailInit("", DataFilePath(UI_MAIN_SCRIPT) + ": " + fault);
        return 0;
    }
    m_pUIManager->ExecuteScriptString("LoginMgr:ShowStartBackScence();");
    m_Log.Printf("%s", "End Execute UIScripts.\n");
    m_nLastUITime = SGetMilliSecondes();
    return 1;
}
