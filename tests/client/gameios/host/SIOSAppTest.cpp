/*
 * Runs the iOS host through its start, render turns, UI steps and application callbacks, and
 * compares the calls noted by the fakes, the log entries and the host's fields with exact values.
 * A test sets up files, fakes, core count and test clock first, because MakeHost and Init already
 * act on them; StartHost serves where only a started host matters. The fakes share one journal,
 * which Take reads and empties, so a test that looks at later calls takes once after the start.
 * Two tables, one of failing starts and one of stored settings, each run through a single test
 * body.
 */
#include "client/gameios/host/SIOSApp.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "client/gameios/host/DecodeImageFile.h"
#include "client/logic/core/SClientCoreValues.h"
#include "engine/base/pak/SPakfileMgr.h"
#include "tests/client/gameios/host/THostFixture.h"
#include "ui/gameui/config/SUIGameConfigs.h"

// The host on recording fakes of the facade, the audio system, the client,
// the UI manager and the settings store, on a single-core device unless a
// test says otherwise. Each test makes one host, in a process of its own.
namespace
{
using SIOSAppTest = THostTest;

// The log entries of a start that got through, in order.
const std::vector<std::string> READY_ENTRIES = {
    "App log ................", "Multithread:0",
    "Tolvek Game Logic done..", "Logo show\n",
    "Executing UIScripts.\n",   "End Execute UIScripts.\n",
    "Tolvek Game init done"};
} // namespace

TEST_F(SIOSAppTest, ASingleCoreStartRunsItsStepsInOrderAndBecomesReady)
{
    // The clock is set before the host exists, so that the time kept for the last UI step can be
    // compared with START_MS at the end of the test.
    STimeSetTestMilliSecondes(START_MS);
    // The token arrives while there is no host yet. The start still has to hand it on, which the
    // check of SGetDeviceTokenText below shows.
    m_delegate->didRegisterForRemoteNotifications("c0ffee");
    SIOSApp* app = MakeHost();
    EXPECT_EQ(app, g_App.load());
    EXPECT_EQ(nullptr, app->m_pRenderThread);
    EXPECT_EQ(0u, app->m_bMultiThread);
    EXPECT_EQ(64, app->m_nScreenWidth);
    EXPECT_EQ(48, app->m_nScreenHeight);
    EXPECT_TRUE(THostJournal::Peek().empty()) << "nothing starts before Init";

    app->Init();

    ASSERT_EQ(1u, app->m_bReady.load());
    EXPECT_EQ(1u, app->m_bGraphicReady.load());
    const std::string udid = m_delegate->udid();
    // The identifier is not a constant of the test, so the expected calls are built from it. Were
    // it empty, the comparison could pass with the identifier lost on its way to the client.
    ASSERT_FALSE(udid.empty());
    // The whole journal is compared, so an added, lost or moved call fails the test. The client's
    // two InitCore stages each wait once, and each wait runs the host's callback. No ui.Update
    // stands between KeepAlive and ProcessCallbacks here because the test clock has not moved;
    // after 50 ms one does, as the wait callback's own test shows.
    const std::vector<std::string> expected = {
        "graphic.Create",
        "graphic.Init",
        "graphic.GetAudioSystem",
        "audio.Init 32 0 0 1",
        "client.Create record 0 " + udid + " 0",
        "client.New",
        "client.Init",
        "configs.Load common_configs '' 0",
        "configs.GetString LoginInfo Account 'Unkown'",
        "configs.GetInt GameConfigs DisplayQuality 3",
        "configs.GetInt GameConfigs MusicVolume 100",
        "configs.GetInt GameConfigs SoundVolume 100",
        "configs.GetInt GameConfigs MainVolume 100",
        "configs.GetInt GameConfigs Mute 0",
        "graphic.SetRenderQuality 3",
        "audio.SetMusicVolumeFactor 1",
        "audio.SetSoundVolumeFactor 1",
        "graphic.GetUiRenderer",
        "ui.Create",
        "ui.Init 64x48 '' 0001",
        "ui.SetResourceLanguage en",
        "ui.SetDisplaySize 64x48 0",
        "ui.CreateDefaultSheet 1",
        "ui.Update 0.01",
        "ui.Render",
        "graphic.Tick",
        "client.InitCore 0 TestModel|" + udid + "|iOS9.0",
        "client.Wait",
        "client.KeepAlive",
        "graphic.ProcessCallbacks",
        "graphic.Tick",
        "client.WaitDone",
        "ui.Update 1",
        "ui.Render",
        "graphic.Tick",
        "client.InitCore 1 ",
        "client.Wait",
        "client.KeepAlive",
        "graphic.ProcessCallbacks",
        "graphic.Tick",
        "client.WaitDone",
        "ui.Execute dofile('./scripts/ui/tvk_main.lua')",
        "ui.Execute LoginMgr:ShowStartBackScence();",
    };
    EXPECT_EQ(expected, THostJournal::Take());
    EXPECT_EQ(READY_ENTRIES, LogEntries());

    // The graphics start record.
    const SGraphicInitInfo& info = m_graphic.m_info;
    EXPECT_EQ(64u, info.width);
    EXPECT_EQ(48u, info.height);
    EXPECT_EQ(0u, info.threaded);
    EXPECT_EQ(1u, info.displayMode);
    // One sum stands for three checks: the fields together give 0 when each of them is 0.
    EXPECT_EQ(0u, info.deviceValue + info.textureQuality + info.multisample);
    EXPECT_EQ(0u, info.lowDensityScreen) << "a low-density screen counts only with many cores";
    EXPECT_EQ(nullptr, info.progress);
    EXPECT_EQ(&SIOSApp::GraphicProgressCallback, info.displayHook);
    EXPECT_EQ(1u, info.downloadOnDemand) << "launcher.cfg names a resource address";
    EXPECT_EQ(&DecodeImageFile, info.loaderQueryHook);
    EXPECT_EQ(&FreeImageData, info.loaderNotifyHook);
    EXPECT_EQ(&GraphicScriptCallback, info.scriptCallback);
    EXPECT_EQ(app->m_pAudio.load(), &m_graphic.m_audio);

    // What the rest of the program finds.
    EXPECT_EQ(&m_graphic, m_client.m_graphic);
    // The client holds the address of a member of the host, not a copy, so it can use the pointer
    // only while the host exists.
    EXPECT_EQ(&app->m_Math, m_client.m_math);
    EXPECT_EQ(1, m_client.m_waitResult);
    EXPECT_EQ(static_cast<IUIAppHelper*>(app), m_ui.m_helper);
    EXPECT_EQ(&m_graphic.m_uiRenderer, m_ui.m_renderer);
    EXPECT_EQ(1, SGetCurNetState());
    EXPECT_STREQ("c0ffee", SGetDeviceTokenText());
    EXPECT_EQ(m_delegate->userDataPath() + "/users", SUIGameConfigs::GetUsersRoot());
    EXPECT_EQ(app->m_pPakfileMgr, SPakfileMgr::GetInstance());
    EXPECT_EQ(SIOSApp::SCRIPT_RING_SIZE, app->m_ScriptRing.GetCapacity());
    EXPECT_TRUE(m_console.Contains("Base iNIT\n"));
    EXPECT_TRUE(m_console.Contains("ui iNIT\n"));
    // The start leaves its own time here, so the first StepUI counts its frame interval from the
    // start and not from zero.
    EXPECT_EQ(START_MS, app->m_nLastUITime);
}

namespace
{
// A start that fails: what the test changes, then the log entry that ends the start, and the
// line that ends the run with status 1 (null: none), after the data folder and a "/" where it
// starts with "/".
struct SFailureCase
{
    // Becomes the last part of the test's name, so it must be unique in the table and made of
    // letters and digits.
    const char* name;
    // Runs before the host is made, so that the start meets the changed files and fakes. It works
    // from outside the class, so what it touches in the fixture has to be public.
    std::function<void(THostTest&)> arrange;
    // Compared with the whole last entry. Where a step's text and the closing text are joined by a
    // line break, both belong to that one entry.
    const char* lastEntry;
    const char* cause = nullptr;
};

class SIOSAppFailureTest : public THostTest, public ::testing::WithParamInterface<SFailureCase>
{
};

// The cause depends on the step that fails and on the files met before it. With the empty package
// list, a refused UI init reports /paklist.txt, while a missing renderer reports its own step,
// because that step reads no game file. A new row has to take the state of the package list into
// account.
const SFailureCase FAILURE_CASES[] = {
    {"NoGameSettings", [](THostTest& t) { t.RemoveFile("gamesettings.ini"); },
     "Load gamesettings failed.\nTolvekGame UI Init failed",
     "Game start failed: /gamesettings.ini: is missing"},
    {"GameSettingsAFolder",
     [](THostTest& t)
     {
         // The file has to go first, since create_directory cannot make a folder where a file has
         // that name. Afterwards the path exists, so a test for existence alone would not catch
         // this case, and the cause must differ from that of a missing file.
         t.RemoveFile("gamesettings.ini");
         std::filesystem::create_directory(t.m_data + "/gamesettings.ini");
     },
     "Load gamesettings failed.\nTolvekGame UI Init failed",
     "Game start failed: /gamesettings.ini: is a folder, not a file"},
    // A step that reads no game file is named itself, never a damaged file met before (the
    // test's package list is empty).
    {"NoUiRenderer", [](THostTest& t) { t.m_graphic.m_hasUiRenderer = 0; },
     "CreateUiRenderer failed.\nTolvekGame UI Init failed",
     "Game start failed: CreateUiRenderer failed (the client log /gameclient.log says more)"},
    {"NoUiManager", [](THostTest&) { SSetUiManagerCreator(nullptr); },
     "Create ui manager failed.\nTolvekGame UI Init failed",
     "Game start failed: Create ui manager failed (the client log /gameclient.log says more)"},
    // A step that reads the game's files: the first one the file system met damaged.
    {"UiInitRefused", [](THostTest& t) { t.m_ui.m_initResult = 0; },
     "Initialize ui manager failed.\nTolvekGame UI Init failed",
     "Game start failed: /paklist.txt: is empty"},
    {"UiInitRefusedWithSoundFiles",
     [](THostTest& t)
     {
         t.m_ui.m_initResult = 0;
         // A list with an entry removes the damaged file that the row above reports. The same
         // refusal must then name the step itself.
         t.WriteFile("paklist.txt", "[PakDir]\r\nres\r\n");
     },
     "Initialize ui manager failed.\nTolvekGame UI Init failed",
     "Game start failed: Initialize ui manager failed (the client log /gameclient.log says more)"},
    {"ClientInitRefused", [](THostTest& t) { t.m_client.m_initResult = 0; }, "Client create failed",
     "Game start failed: the game logic did not start (the client log /gameclient.log says more)"},
    {"NoClientInterface", [](THostTest&) { TFakeClient::Install(0); }, "Client create failed",
     "Game start failed: the game logic did not start (the client log /gameclient.log says more)"},
    {"NoClientModule", [](THostTest&) { SSetClientInterfaceCreators(nullptr); },
     "Client create failed",
     "Game start failed: the game logic did not start (the client log /gameclient.log says more)"},
    {"StageZeroRefused",
     [](THostTest& t)
     {
         t.m_client.m_stageResult[0] = 0;
         // The package list is filled here so that the cause names the tables. The next row
         // refuses stage 1 with the list left empty, and there the list is the cause.
         t.WriteFile("paklist.txt", "[PakDir]\r\nres\r\n");
     },
     "TolvekGame UI Init failed",
     "Game start failed: the game's tables did not load (the client log /gameclient.log says "
     "more)"},
    {"StageOneRefused", [](THostTest& t) { t.m_client.m_stageResult[1] = 0; },
     "TolvekGame UI Init failed", "Game start failed: /paklist.txt: is empty"},
    {"GraphicsInitRefused", [](THostTest& t) { t.m_graphic.m_initResult = 0; },
     "Graphics Init failed",
     "Game start failed: the graphics did not start (the client log /gameclient.log says more)"},
    {"NoAudioSystem", [](THostTest& t) { t.m_graphic.m_hasAudio = 0; }, "Graphics Init failed",
     "Game start failed: the graphics did not start (the client log /gameclient.log says more)"},
    {"NoGraphics", [](THostTest&) { TFakeGraphic::s_instance = nullptr; }, "Graphics Init failed",
     "Game start failed: the graphics did not start (the client log /gameclient.log says more)"},
};
} // namespace

// Each case is arranged before MakeHost, then Init runs up to the failing step. The log is checked
// from its end: the last entry is the failure's, the one before it the cause. A short run of the
// driver then has to bring the same cause and the status to the delegate.
TEST_P(SIOSAppFailureTest, EndsTheStartWithItsEntryAndStaysNotReady)
{
    GetParam().arrange(*this);
    SIOSApp* app = MakeHost();
    app->Init();
    EXPECT_EQ(0u, app->m_bReady.load());
    const std::vector<std::string> entries = LogEntries();
    // front() and back() below are undefined on an empty vector, so the test stops here if nothing
    // was logged.
    ASSERT_FALSE(entries.empty());
    EXPECT_EQ(GetParam().lastEntry, entries.back());
    EXPECT_EQ("App log ................", entries.front());
    // The failure text and the closing text are one entry; no entry follows it.
    size_t failed = 0;
    for (const std::string& entry : entries)
        failed += entry.find("TolvekGame") != std::string::npos ? 1 : 0;
    const std::string last = GetParam().lastEntry;
    // The normal entries write "Tolvek Game" with a space and are not counted. NoUiRenderer
    // therefore expects 1, from its closing text, and ClientInitRefused expects 0, since its entry
    // does not hold the word.
    EXPECT_EQ(last.find("TolvekGame") != std::string::npos ? 1u : 0u, failed);
    // The run ends with the cause, which the log holds before the failure's entry; the data
    // folder stands where the cause has a "/".
    if (GetParam().cause == nullptr)
        return;
    std::string cause = GetParam().cause;
    // The data folder is known only at run time, so it goes in before the first slash: "Game start
    // failed: /gamesettings.ini: is missing" becomes the same text with the full path. This works
    // because a cause in the table has just one slash.
    const size_t slash = cause.find('/');
    if (slash != std::string::npos)
        cause.insert(slash, m_data);
    ASSERT_GE(entries.size(), 2u);
    EXPECT_EQ(cause, entries[entries.size() - 2]);
    m_driver.SetFrameLimit(2);
    m_driver.Run();
    EXPECT_EQ(SAppDelegate::STATUS_CANNOT_START, m_delegate->startFailure());
    EXPECT_EQ(cause, m_delegate->startFailureCause());
}

INSTANTIATE_TEST_SUITE_P(Failures, SIOSAppFailureTest, ::testing::ValuesIn(FAILURE_CASES),
                         [](const ::testing::TestParamInfo<SFailureCase>& info)
                         { return std::string(info.param.name); });

// On many cores Init waits for the render thread's graphics: graphics that do not start there
// end the run with their cause, where the launcher would otherwise wait for them for ever.
TEST_F(SIOSAppTest, GraphicsThatDoNotStartOnTheRenderThreadEndTheRun)
{
    m_graphic.m_initResult = 0;
    // The core count decides whether the host gets a render thread, so it is set before MakeHost.
    // With one core m_pRenderThread stays null, as the first test shows.
    SDeviceSetTestCpuCount(2);
    SIOSApp* app = MakeHost();
    ASSERT_NE(nullptr, app->m_pRenderThread);
    // Init is not called: the thread tries to start the graphics by itself. Joining it first makes
    // sure that the flag and the log entries read below are final.
    EXPECT_EQ(1, app->m_pRenderThread->Join());
    EXPECT_EQ(0u, app->m_bGraphicReady.load());
    const std::string cause = "Game start failed: the graphics did not start (the client log " +
                              m_data + "/gameclient.log says more)";
    const std::vector<std::string> entries = LogEntries();
    ASSERT_GE(entries.size(), 2u);
    EXPECT_EQ(cause, entries[entries.size() - 2]);
    EXPECT_EQ("Graphics Init failed", entries.back());
    m_driver.SetFrameLimit(2);
    m_driver.Run();
    EXPECT_EQ(SAppDelegate::STATUS_CANNOT_START, m_delegate->startFailure());
    EXPECT_EQ(cause, m_delegate->startFailureCause());
}

TEST_F(SIOSAppTest, AMissingPackageListIsLoggedAndTheStartGoesOn)
{
    RemoveFile("paklist.txt");
    SIOSApp* app = StartHost();
    std::vector<std::string> expected = READY_ENTRIES;
    // The extra entry comes second, right after the opening one, and the rest of a good start
    // follows unchanged. Unlike missing game settings, a missing package list does not end the
    // start.
    expected.insert(expected.begin() + 1, "PakfileMgr Init failed");
    EXPECT_EQ(expected, LogEntries());
    // The manager is installed for the rest of the program even though its own Init failed.
    EXPECT_EQ(app->m_pPakfileMgr, SPakfileMgr::GetInstance());
}

TEST_F(SIOSAppTest, AnEmptyResourceAddressLeavesDownloadsOff)
{
    // The key is present but has no value, which has to count as no address. Both the host's flag
    // and the record given to the graphics must then be 0.
    WriteFile("launcher.cfg", "[Cfg]\r\nGameResUrl=\r\n");
    SIOSApp* app = StartHost();
    EXPECT_EQ(0u, app->m_bDownloadRes);
    EXPECT_EQ(0u, m_graphic.m_info.downloadOnDemand);
}

namespace
{
// Stored settings, the facade's current quality, and the calls that apply the settings.
struct SSettingsCase
{
    const char* name;
    // Holds just the keys that are stored. A key left out gets the default that the host passes
    // with its question: 100 for a volume, 0 for Mute, 3 for DisplayQuality.
    std::map<std::string, int32_t> stored;
    // The volume rows use 3 here, equal to the default quality, so that no SetRenderQuality call
    // mixes with the audio calls.
    uint32_t currentQuality;
    std::vector<std::string> calls;
};

class SIOSAppSettingsTest : public THostTest, public ::testing::WithParamInterface<SSettingsCase>
{
};

// A factor is the main volume times its own volume, divided by 10,000: 80 x 50 gives 0.4 and 80 x
// 25 gives 0.2, while Mute makes both 0. A quality is applied only if it is in range and differs
// from the current one, so 5 is passed over although the facade is at 0, and 2 is passed over when
// it is already 2.
const SSettingsCase SETTINGS_CASES[] = {
    {"Muted",
     {{"Mute", 1}, {"MainVolume", 80}, {"MusicVolume", 50}, {"SoundVolume", 25}},
     3,
     {"audio.SetMusicVolumeFactor 0", "audio.SetSoundVolumeFactor 0"}},
    {"Volumes",
     {{"MainVolume", 80}, {"MusicVolume", 50}, {"SoundVolume", 25}},
     3,
     {"audio.SetMusicVolumeFactor 0.4", "audio.SetSoundVolumeFactor 0.2"}},
    {"QualityOutOfRange",
     {{"DisplayQuality", 5}},
     0,
     {"audio.SetMusicVolumeFactor 1", "audio.SetSoundVolumeFactor 1"}},
    {"QualityAlreadyCurrent",
     {{"DisplayQuality", 2}},
     2,
     {"audio.SetMusicVolumeFactor 1", "audio.SetSoundVolumeFactor 1"}},
    {"QualityChanged",
     {{"DisplayQuality", 2}},
     0,
     {"graphic.SetRenderQuality 2", "audio.SetMusicVolumeFactor 1",
      "audio.SetSoundVolumeFactor 1"}},
};
} // namespace

TEST_P(SIOSAppSettingsTest, StoredSettingsReachTheGraphicsAndTheAudio)
{
    m_configs.m_values = GetParam().stored;
    m_graphic.m_quality = GetParam().currentQuality;
    StartHost();
    const std::vector<std::string> calls = THostJournal::Take();
    // Mute is the last setting read and GetUiRenderer the first call after the settings are
    // applied, so the calls between these two are the ones that apply them. A change to either
    // neighbour in the start order moves this window.
    const int32_t from = THostJournal::Find(calls, "configs.GetInt GameConfigs Mute 0");
    const int32_t to = THostJournal::Find(calls, "graphic.GetUiRenderer");
    // Both entries must be there, in this order, before their positions are used as bounds.
    // Otherwise the range built below would be invalid.
    ASSERT_GE(from, 0);
    ASSERT_GT(to, from);
    EXPECT_EQ(GetParam().calls,
              std::vector<std::string>(calls.begin() + from + 1, calls.begin() + to));
}

INSTANTIATE_TEST_SUITE_P(Settings, SIOSAppSettingsTest, ::testing::ValuesIn(SETTINGS_CASES),
                         [](const ::testing::TestParamInfo<SSettingsCase>& info)
                         { return std::string(info.param.name); });

TEST_F(SIOSAppTest, WithoutAStoreTheDefaultsHold)
{
    // The store is taken away before the start, so there is nothing to read. With main, music and
    // sound volume at 100, both factors come out as 100 x 100 / 10,000 = 1.
    SSetGameCommonConfigs(nullptr);
    SIOSApp* app = StartHost();
    EXPECT_EQ(3, app->m_nDisplayQuality) << "the device's best quality";
    EXPECT_EQ(100, app->m_nMainVolume);
    EXPECT_EQ(1.0f, m_graphic.m_audio.m_music);
    EXPECT_EQ(1.0f, m_graphic.m_audio.m_sound);
    EXPECT_EQ(3u, m_graphic.m_quality);
}

TEST_F(SIOSAppTest, TheProgressCallbackStoresPercentsOfKnownTotals)
{
    SIOSApp* app = MakeHost();
    // The callback gets two counters, the done part and then the total: 3 x 100 / 4 = 75. It needs
    // a host that has been made, but not Init.
    const uint32_t threeOfFour[2] = {3, 4};
    SIOSApp::GraphicProgressCallback(threeOfFour);
    EXPECT_EQ(75, app->m_nLoadPercent.load());
    // A total of 0 cannot be divided by, so the report is dropped and the 75 from before stays.
    const uint32_t noTotal[2] = {5, 0};
    SIOSApp::GraphicProgressCallback(noTotal);
    EXPECT_EQ(75, app->m_nLoadPercent.load());
    // In 32 bits this product would wrap to 4,294,967,196, and dividing that by the total would
    // give 0 instead of 100.
    const uint32_t large[2] = {0xFFFFFFFFu, 0xFFFFFFFFu};
    SIOSApp::GraphicProgressCallback(large);
    EXPECT_EQ(100, app->m_nLoadPercent.load()) << "no overflow in done x 100";
}

namespace
{
// The poll hook is a plain function without a context argument, so the delegate reaches it through
// this pointer. It does not own the delegate and must be set before the start begins to poll.
SAppDelegate* g_pollDelegate = nullptr;

// Notes each poll, so that the journal shows the waiting before the first graphics call, and ends
// the background state at the third poll. Without that, a start on a single core would go on
// waiting inside StartHost.
void ForegroundAfterThreePolls(uint32_t polls)
{
    THostJournal::Note("poll " + std::to_string(polls));
    if (polls == 3)
        g_pollDelegate->applicationWillEnterForeground();
}
} // namespace

TEST_F(SIOSAppTest, TheGraphicsWaitWhileTheApplicationIsInTheBackground)
{
    m_delegate->applicationDidEnterBackground();
    g_pollDelegate = m_delegate.get();
    SIOSApp::SetBackgroundPollHook(&ForegroundAfterThreePolls);
    StartHost();
    const std::vector<std::string> calls = THostJournal::Take();
    ASSERT_GE(calls.size(), 4u);
    EXPECT_EQ((std::vector<std::string>{"poll 1", "poll 2", "poll 3", "graphic.Create"}),
              std::vector<std::string>(calls.begin(), calls.begin() + 4));
}

TEST_F(SIOSAppTest, RenderTurnsKeepTheLongestTickOfAThreeSecondWindow)
{
    STimeSetTestMilliSecondes(START_MS);
    SIOSApp* app = StartHost();
    THostJournal::Take();

    // Statistics off: ticks run, nothing is measured.
    m_graphic.m_tickAdvanceMs = 7;
    app->RenderTurn();
    EXPECT_EQ(0u, app->m_GraphicTime.GetMax());
    EXPECT_EQ(0u, app->m_GraphicTime.GetStart());
    EXPECT_EQ(std::vector<std::string>{"graphic.Tick"}, THostJournal::Take());

    // The window begins with the first measured turn.
    app->m_bStatEnabled.store(1);
    // The window starts at the end of the first measured tick, so its start is the present time
    // plus the 7 ms by which the fake tick moves the clock. It has to be worked out before the
    // turn runs.
    const uint32_t windowStart = SGetMilliSecondes() + 7;
    app->RenderTurn();
    EXPECT_EQ(7u, app->m_GraphicTime.GetMax());
    m_graphic.m_tickAdvanceMs = 5;
    app->RenderTurn();
    // A tick of 5 ms is shorter than the 7 ms already kept, so the maximum stays.
    EXPECT_EQ(7u, app->m_GraphicTime.GetMax());

    // Exactly 3,000 ms after the window began it is kept.
    m_graphic.m_tickAdvanceMs = 0;
    // The tick no longer moves the clock, so the turn happens at exactly this time. The limit
    // itself still belongs to the window.
    STimeSetTestMilliSecondes(windowStart + 3000);
    app->RenderTurn();
    EXPECT_EQ(7u, app->m_GraphicTime.GetMax());
    // At 3,001 it begins again, cleared.
    STimeSetTestMilliSecondes(windowStart + 3001);
    app->RenderTurn();
    EXPECT_EQ(0u, app->m_GraphicTime.GetMax());
    // A start of 0 means that no window is open, the same state as before the first measured turn.
    EXPECT_EQ(0u, app->m_GraphicTime.GetStart());

    // Paused: no tick.
    THostJournal::Take();
    app->m_bPaused.store(1);
    app->RenderTurn();
    EXPECT_TRUE(THostJournal::Take().empty());
}

TEST_F(SIOSAppTest, StepUIWaitsForTheFrameIntervalAndSurvivesAClockGoingBack)
{
    STimeSetTestMilliSecondes(START_MS);
    SIOSApp* app = StartHost();
    THostJournal::Take();
    m_graphic.m_frameInterval = 33;

    STimeSetTestMilliSecondes(START_MS + 32);
    app->StepUI();
    EXPECT_TRUE(THostJournal::Take().empty());
    // A call that comes too early must leave the last time alone. If it moved the time, frequent
    // calls would keep putting the step off and 33 ms would never be reached.
    EXPECT_EQ(START_MS, app->m_nLastUITime);

    STimeSetTestMilliSecondes(START_MS + 33);
    app->StepUI();
    EXPECT_EQ((std::vector<std::string>{"ui.Update 0.033", "ui.Render"}), THostJournal::Take());
    EXPECT_EQ(START_MS + 33, app->m_nLastUITime);

    // A clock behind the last step: the step starts counting again from it.
    STimeSetTestMilliSecondes(START_MS - 1000);
    // An unsigned difference would be huge here and would pass as a very long frame. No step may
    // run, and only the stored time moves back.
    app->StepUI();
    EXPECT_TRUE(THostJournal::Take().empty());
    EXPECT_EQ(START_MS - 1000, app->m_nLastUITime);
    // 40 ms after the new base is past the interval of 33. The update gets the full time that went
    // by, 0.04 s, not the interval.
    STimeSetTestMilliSecondes(START_MS - 1000 + 40);
    app->StepUI();
    EXPECT_EQ((std::vector<std::string>{"ui.Update 0.04", "ui.Render"}), THostJournal::Take());
}

TEST_F(SIOSAppTest, TheWaitCallbackKeepsTheGameGoingUnlessPausedOrQuitting)
{
    STimeSetTestMilliSecondes(START_MS);
    SIOSApp* app = StartHost();
    THostJournal::Take();

    STimeSetTestMilliSecondes(START_MS + 50);
    // The answer 1 tells the client to go on waiting and 0 to stop. 50 ms have passed since the
    // start, so a UI step of 0.05 s runs between the keep-alive and the graphics calls.
    EXPECT_EQ(1, SIOSApp::OnLogicWait(app));
    EXPECT_EQ((std::vector<std::string>{"client.KeepAlive", "ui.Update 0.05", "ui.Render",
                                        "graphic.ProcessCallbacks", "graphic.Tick"}),
              THostJournal::Take());

    app->m_bPaused.store(1);
    EXPECT_EQ(1, SIOSApp::OnLogicWait(app));
    EXPECT_TRUE(THostJournal::Take().empty());

    app->m_bQuit.store(1);
    // Quitting is stronger than pausing: the answer is 0 while both flags are set and stays 0 with
    // the pause lifted, and no work is done in either case.
    EXPECT_EQ(0, SIOSApp::OnLogicWait(app));
    app->m_bPaused.store(0);
    EXPECT_EQ(0, SIOSApp::OnLogicWait(app));
    EXPECT_TRUE(THostJournal::Take().empty());
}

TEST_F(SIOSAppTest, TheDelegatePassesAccelerometerAnglesAndTheBackgroundToTheHost)
{
    SIOSApp* app = StartHost();
    THostJournal::Take();

    // Disabled: nothing is kept or passed on.
    m_delegate->accelerometerDidAccelerate(0.0f, 0.0f, -1.0f);
    EXPECT_EQ(0u, app->m_bAccelValid);
    EXPECT_TRUE(THostJournal::Take().empty());

    app->m_bAccelEnabled.store(1);
    m_delegate->accelerometerDidAccelerate(0.0f, 0.0f, -1.0f);
    EXPECT_EQ(1u, app->m_bAccelValid);
    // The host keeps the angles cut to whole numbers, so 1.5708 becomes 1, while the UI gets them
    // uncut.
    EXPECT_EQ(1, app->m_nAccel[0]);
    EXPECT_EQ(1, app->m_nAccel[1]);
    EXPECT_EQ(0, app->m_nAccel[2]);
    ASSERT_EQ(3u, m_ui.m_gyro.size());
    EXPECT_NEAR(1.5708f, m_ui.m_gyro[0], 1e-4f);
    EXPECT_NEAR(1.5708f, m_ui.m_gyro[1], 1e-4f);
    EXPECT_NEAR(0.0f, m_ui.m_gyro[2], 1e-4f);
    THostJournal::Take();

    m_delegate->applicationDidEnterBackground();
    EXPECT_EQ(std::vector<std::string>{"ui.Execute collectgarbage('collect')"},
              THostJournal::Take());

    // The graphics' script texts run in the UI state.
    GraphicScriptCallback("print(1)", nullptr);
    EXPECT_EQ(std::vector<std::string>{"ui.Execute print(1)"}, THostJournal::Take());
}

TEST_F(SIOSAppTest, BeforeTheHostIsReadyTheUiGetsNothingFromTheMainThread)
{
    // A refusal at this step leaves a host that is not ready although its UI manager has already
    // been created. The manager could be called, so the ready flag is what has to hold the calls
    // back.
    m_ui.m_initResult = 0;
    SIOSApp* app = MakeHost();
    app->Init();
    ASSERT_EQ(0u, app->m_bReady.load());
    THostJournal::Take();
    app->m_bAccelEnabled.store(1);
    m_delegate->accelerometerDidAccelerate(1.0f, 0.0f, 0.0f);
    EXPECT_EQ(1u, app->m_bAccelValid) << "the angles are kept";
    m_delegate->applicationDidEnterBackground();
    EXPECT_TRUE(THostJournal::Take().empty());
}
