/*
 * Calls the host's services for the UI and checks what reaches the graphics, the audio, the UI
 * scripts, the settings store, the root view controller and the voice files, and what the host
 * answers. Most tests begin with StartWithRoot; those that begin with MakeHost also look at
 * answers given before Init. Calls are kept in two places: the fakes write to the shared journal,
 * and the root view controller keeps its own list. Settings pass through the common store, and
 * several tests remove it to show which operations then do nothing.
 */
#include "client/gameios/host/SIOSApp.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "client/gameios/launcher/SIOSLauncher.h"
#include "client/gameios/voice/FileHelper.h"
#include "tests/client/gameios/host/THelperRoot.h"
#include "tests/client/gameios/host/THostFixture.h"
#include "ui/gameui/config/SUIGameConfigs.h"

// The host's services to the UI on recording fakes of the facade, the audio
// system, the client, the UI manager and the settings store. Each test makes
// one host, in a process of its own.
namespace
{
class SIOSAppUIHelperTest : public THostTest
{
protected:
    // A ready host whose root view controller notes the views' calls; the journal emptied.
    SIOSApp* StartWithRoot()
    {
        // The controller is in place before the start. Its own list is not emptied afterwards, so
        // a view call made during the start would show up in the tests that compare the whole
        // list.
        m_delegate->setViewController(&m_helperRoot);
        SIOSApp* app = StartHost();
        THostJournal::Take();
        return app;
    }

    // The delegate is given the address of this member, so it has to exist for as long as the host
    // may call its views.
    THelperRoot m_helperRoot;
};

using TCalls = std::vector<std::string>;
} // namespace

TEST_F(SIOSAppUIHelperTest, DisplayQualityBelowFourIsAppliedAndStoredElseNothing)
{
    // A stored 0 gives the start a known quality, so a refused value would show in the getter and
    // the later 3 is a real change.
    m_configs.m_values["DisplayQuality"] = 0;
    SIOSApp* app = StartWithRoot();
    ASSERT_EQ(0, app->GetDisplayQuality());

    app->SetDisplayQuality(4);
    // 4 is the first value out of range. This one would be -1 as a signed number and would slip
    // through a signed test for "below four".
    app->SetDisplayQuality(0xFFFFFFFFu);
    EXPECT_EQ(TCalls{}, THostJournal::Take());
    EXPECT_EQ(0, app->GetDisplayQuality());

    app->SetDisplayQuality(3);
    const TCalls applied = {"ui.SetFontQuality 3", "graphic.SetRenderQuality 3",
                            "configs.SetInt GameConfigs DisplayQuality 3"};
    EXPECT_EQ(applied, THostJournal::Take());
    EXPECT_EQ(3, app->GetDisplayQuality());

    // Without a store even a valid quality is neither applied nor remembered, so the getter still
    // gives 3.
    SSetGameCommonConfigs(nullptr);
    app->SetDisplayQuality(1);
    EXPECT_EQ(TCalls{}, THostJournal::Take()) << "no store: nothing";
    EXPECT_EQ(3, app->GetDisplayQuality());
}

TEST_F(SIOSAppUIHelperTest, VolumesScaleByTheMainVolumeAndMuteHoldsBothFactorsAtZero)
{
    SIOSApp* app = StartWithRoot();
    // Music and sound are both still at 100, so each factor becomes 80 x 100 / 10,000 = 0.8.
    // Changing the main volume sets both factors, while the two setters after it set one each.
    app->SetMainVolume(80);
    TCalls expected = {"audio.SetMusicVolumeFactor 0.8", "audio.SetSoundVolumeFactor 0.8",
                       "configs.SetInt GameConfigs MainVolume 80"};
    EXPECT_EQ(expected, THostJournal::Take());
    app->SetMusicVolumeFactor(50);
    expected = {"audio.SetMusicVolumeFactor 0.4", "configs.SetInt GameConfigs MusicVolume 50"};
    EXPECT_EQ(expected, THostJournal::Take());
    app->SetSoundVolumeFactor(25);
    expected = {"audio.SetSoundVolumeFactor 0.2", "configs.SetInt GameConfigs SoundVolume 25"};
    EXPECT_EQ(expected, THostJournal::Take());

    app->SetMute(1);
    expected = {"audio.SetMusicVolumeFactor 0", "audio.SetSoundVolumeFactor 0",
                "configs.SetInt GameConfigs Mute 1"};
    EXPECT_EQ(expected, THostJournal::Take());
    EXPECT_EQ(1u, app->IsMute());
    app->SetMainVolume(50);
    expected = {"audio.SetMusicVolumeFactor 0", "audio.SetSoundVolumeFactor 0",
                "configs.SetInt GameConfigs MainVolume 50"};
    EXPECT_EQ(expected, THostJournal::Take()) << "muted: stored, factors stay 0";
    app->SetMusicVolumeFactor(60);
    expected = {"audio.SetMusicVolumeFactor 0", "configs.SetInt GameConfigs MusicVolume 60"};
    EXPECT_EQ(expected, THostJournal::Take());

    // The volumes changed during the mute take effect now: 50 x 60 / 10,000 = 0.3 for music and 50
    // x 25 / 10,000 = 0.125 for sound. This works only because the setters store their values
    // while muted.
    app->SetMute(0);
    expected = {"audio.SetMusicVolumeFactor 0.3", "audio.SetSoundVolumeFactor 0.125",
                "configs.SetInt GameConfigs Mute 0"};
    EXPECT_EQ(expected, THostJournal::Take()) << "factors from the stored volumes";
    EXPECT_EQ(50, app->GetMainVolume());
    EXPECT_EQ(60, app->GetMusicVolumeFactor());
    EXPECT_EQ(25, app->GetSoundVolumeFactor());

    // Volumes beyond 0..100 from a script do not overflow the product.
    app->SetMainVolume(100000);
    // The product is 10,000,000,000, too large for 32 bits, and divided by 10,000 it gives
    // 1,000,000. The values are not cut to 100 on the way.
    app->SetMusicVolumeFactor(100000);
    EXPECT_FLOAT_EQ(1000000.0f, m_graphic.m_audio.m_music);

    SSetGameCommonConfigs(nullptr);
    app->SetMainVolume(10);
    app->SetMusicVolumeFactor(10);
    app->SetSoundVolumeFactor(10);
    app->SetMute(1);
    THostJournal::Take();
    EXPECT_EQ(100000, app->GetMainVolume()) << "no store: nothing";
    // SetMute keeps its flag before it needs the store, but the factors are left as they were. The
    // host therefore answers muted while the music factor is still 1,000,000.
    EXPECT_EQ(1u, app->IsMute()) << "the flag itself is kept";
    EXPECT_FLOAT_EQ(1000000.0f, m_graphic.m_audio.m_music);
}

TEST_F(SIOSAppUIHelperTest, GraphicCapsAreTheDefaultsUntilTheFacadeGivesItsBestQuality)
{
    // 1 differs from the default of 2, so the answers before and after Init can be told apart.
    m_graphic.m_maxQuality = 1;
    SIOSApp* app = MakeHost();
    // -1 is not among the expected answers, so an output that the host did not write would be
    // noticed.
    int32_t values[7] = {-1, -1, -1, -1, -1, -1, -1};
    app->GetGraphicCaps(&values[0], &values[1], &values[2], &values[3], &values[4], &values[5],
                        &values[6]);
    const std::vector<int32_t> defaults = {2, 800, 480, 100, 100, 100, 0};
    EXPECT_EQ(defaults, std::vector<int32_t>(values, values + 7));

    app->Init();
    ASSERT_EQ(1u, app->m_bReady.load());
    app->GetGraphicCaps(&values[0], &values[1], &values[2], &values[3], &values[4], &values[5],
                        &values[6]);
    const std::vector<int32_t> withFacade = {1, 800, 480, 100, 100, 100, 0};
    EXPECT_EQ(withFacade, std::vector<int32_t>(values, values + 7));
    // Each output may be null. There is nothing to compare here; the call just has to return.
    app->GetGraphicCaps(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);

    int32_t width = 0;
    int32_t height = 0;
    // This is the real size of the screen, 64 x 48, unlike the fixed 800 x 480 that the caps
    // report.
    app->GetDisplaySize(&width, &height);
    EXPECT_EQ(64, width);
    EXPECT_EQ(48, height);
    app->GetDisplaySize(nullptr, nullptr);
}

TEST_F(SIOSAppUIHelperTest, StoreAnswersAndWritesGoThroughTheCommonStore)
{
    SIOSApp* app = MakeHost();
    app->Exit();
    EXPECT_EQ(TCalls{}, THostJournal::Take()) << "no UI manager yet: no exit script";

    // The store has no such key yet, so the 1 comes from the default that the host passes along.
    // Once 0 is stored, that wins.
    EXPECT_EQ(1, app->WhetherFirstPlays());
    m_configs.m_values["WhetherFirstPlays"] = 0;
    EXPECT_EQ(0, app->WhetherFirstPlays());
    m_configs.m_texts["Account"] = "player";
    m_configs.m_texts["Password"] = "secret";
    EXPECT_EQ("player", app->Account());
    EXPECT_EQ("secret", app->Password());
    TCalls expected = {"configs.GetBool LoginInfo WhetherFirstPlays 1",
                       "configs.GetBool LoginInfo WhetherFirstPlays 1",
                       "configs.GetString LoginInfo Account ''",
                       "configs.GetString LoginInfo Password ''"};
    EXPECT_EQ(expected, THostJournal::Take());

    app->SaveConfigs();
    // The value is above the largest signed 32-bit number. Passed through a signed type it would
    // arrive as -294967296.
    app->SetUIntConfig("Sec", "Key", 4000000000u);
    app->SetStringConfig("Sec", "Name", "value");
    // A null section, key or value drops the write, so none of these three calls appears in the
    // expected list.
    app->SetUIntConfig(nullptr, "Key", 1);
    app->SetStringConfig("Sec", nullptr, "x");
    app->SetStringConfig("Sec", "Name", nullptr);
    // Saved, the account is handed to the crash handler again.
    expected = {"configs.Save", "configs.GetString LoginInfo Account 'Unkown'",
                "configs.SetUInt Sec Key 4000000000", "configs.SetString Sec Name value"};
    EXPECT_EQ(expected, THostJournal::Take());

    SSetGameCommonConfigs(nullptr);
    // With no store the answer is 0, not the default of 1 that a store without the key gives.
    EXPECT_EQ(0, app->WhetherFirstPlays());
    EXPECT_EQ("", app->Account());
    EXPECT_EQ("", app->Password());
    app->SaveConfigs();
    app->SetUIntConfig("Sec", "Key", 1);
    app->SetStringConfig("Sec", "Name", "v");
    EXPECT_EQ(TCalls{}, THostJournal::Take());

    // The store has to be back before Init, which reads the settings. After the start there is a
    // UI manager, so Exit now runs the exit script that it left out at the top of the test.
    SSetGameCommonConfigs(&m_configs);
    app->Init();
    ASSERT_EQ(1u, app->m_bReady.load());
    THostJournal::Take();
    app->Exit();
    EXPECT_EQ(TCalls{"ui.Execute SExit()"}, THostJournal::Take());
}

TEST_F(SIOSAppUIHelperTest, OperationsOfOtherPlatformsDoNothingAndAnswerTheirFixedValues)
{
    SIOSApp* app = StartWithRoot();
    // The calls go through the interface, as the UI makes them, so the test also covers that the
    // host overrides each one.
    IUIAppHelper* helper = app;
    helper->ExitThenUpdate();
    helper->SetCursor("arrow");
    helper->ShowCursor();
    helper->HideCursor();
    helper->SetMouseWheelEnable(1);
    helper->SetEnableIME(1);
    helper->BeginCapture(1, 2);
    helper->EndCapture();
    helper->SetCursorImage("a", "b");
    helper->SetIME(1);
    helper->SetIMEByName("x");
    helper->ShowIEWindow();
    helper->SetIEWindowRect(1, 2, 3, 4);
    helper->SetIEWindowURL("http://127.0.0.1/");
    helper->SetIEWindowAccount("a");
    helper->SetFullScreen(0);
    helper->SetDisplaySize(1, 2);
    helper->SetMouseSensitivity(5);
    helper->ScreenShoots();
    helper->SetFPS(1);
    helper->PostExitMessage();
    helper->OpenRecharge("a", "b");
    helper->SetMousePosition(1, 2);
    helper->InputLeftButton(1, 2, 1);
    helper->InputRightButton(1, 2, 1);
    helper->SDKInit("1", "2", "3", "4", "5");
    helper->SDKLogin("");
    helper->SDKUserCenter("");
    helper->SDKEnterBBS("");
    helper->SDKUserFeedback("");
    helper->SDKGamePause();
    helper->SDKPayment("1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11");
    helper->SDKLogout("");
    helper->AppStoreSDKInit("a");
    helper->AppStoreSDKUserInit("1", "2", "3", "4");
    helper->AppStoreSDKAlertInfo("1", "2");
    helper->AppStoreSDKPayment("1", "2", "3", "4", "5");
    helper->OnUserInput();
    helper->SDKReAuth("1", "2");
    helper->EnableDownLoadRes(1);
    helper->HandleTouchInput(1, 2, 3, 4, 5, 6);
    EXPECT_EQ(TCalls{}, THostJournal::Take());
    EXPECT_EQ(TCalls{}, m_helperRoot.m_calls);

    const std::vector<int32_t> answers = {helper->IsCapturing(),
                                          helper->GetIMENum(),
                                          helper->GetCurIME(),
                                          helper->IsFullScreen(),
                                          helper->GetMouseSensitivity(),
                                          helper->IsFPS(),
                                          helper->RecordAccount(),
                                          helper->GetAppType(),
                                          helper->ShowDownloadTip(),
                                          helper->IsWeb(),
                                          helper->IsTiny(),
                                          helper->SDKDeinit()};
    // The two 1s belong to IsFullScreen and RecordAccount. The setters called above have no effect
    // on the answers: full screen stays 1 after SetFullScreen(0), and IsFPS stays 0 after
    // SetFPS(1).
    const std::vector<int32_t> fixed = {0, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0};
    EXPECT_EQ(fixed, answers);
    EXPECT_EQ("", helper->GetIMENameByIdx(0));
    EXPECT_EQ("", helper->UrlEscape("a b"));
    EXPECT_EQ("", helper->GetPlatformParam(1));
    // This answer is not fixed but comes from the launcher, so it is compared with the launcher's
    // own value.
    EXPECT_EQ(SIOSLauncher::ShowHiddenServer(), helper->ShowHiddenServer());
    // The host does not count references: all three calls give 0, so AddRef does not keep it
    // alive.
    EXPECT_EQ(0u, helper->AddRef() + helper->Release() + helper->GetRefCount());
}

TEST_F(SIOSAppUIHelperTest, InputBoxPassesItsTextOrBlanksForTextThatIsNotUtf8)
{
    SIOSApp* app = StartWithRoot();
    app->OpenInputBox(1, "h\xC3\xA9llo", 2);
    app->OpenInputBox(0, "x", 0);
    // A null text opens nothing, so the expected list has no entry for this call.
    app->OpenInputBox(7, nullptr, 0);
    // Text that is not valid UTF-8 is replaced by one blank for each byte, up to 255. These 300
    // bytes therefore become 255 blanks.
    const std::string invalid300(300, '\xFF');
    app->OpenInputBox(1, invalid300.c_str(), 0);
    // The last byte begins a character that never ends, which makes the whole text invalid. The
    // two good letters turn into blanks as well, three in all.
    app->OpenInputBox(1, "ab\xC3", 1);
    const TCalls expected = {"keyboard 1 0 h\xC3\xA9llo 2", "keyboard 0 0 x 0",
                             "keyboard 1 0 " + std::string(255, ' ') + " 0",
                             "keyboard 1 0 " + std::string(3, ' ') + " 1"};
    EXPECT_EQ(expected, m_helperRoot.m_calls);
}

TEST_F(SIOSAppUIHelperTest, ViewOperationsReachTheRootViewController)
{
    SIOSApp* app = StartWithRoot();
    app->HideIEWindow();
    app->CaratYPositionChanged();
    app->OpenIE("http://127.0.0.1:9/page", 1);
    // An address that is not valid UTF-8 does not reach the view, so the list ends with the page
    // before it.
    app->OpenIE("\xFF", 1);
    const TCalls expected = {"web 0 ", "refkeyView", "web 1 http://127.0.0.1:9/page"};
    EXPECT_EQ(expected, m_helperRoot.m_calls);
    EXPECT_EQ(TCalls{}, THostJournal::Take()) << "the web page needs no keep-alive";
}

TEST_F(SIOSAppUIHelperTest, VoiceOperationsReachTheVoiceService)
{
    FileHelper* files = FileHelper::sharedInstance();
    // The voice folders are moved into the test's own directory before any file is made, because
    // clearing with "all" further down deletes both folders.
    files->setDocumentPath(m_dir / "docs");
    files->setTemporaryPath(m_dir / "tmp");
    for (const char* name : {"v1", "v2"})
    {
        // The stream is a temporary that closes at the end of the statement, so the file is
        // complete on disk before the host looks for it.
        std::ofstream(files->defaultFileName(name)) << "voice";
        std::ofstream(files->defaultTempFileName(name)) << "voice";
    }
    SIOSApp* app = StartWithRoot();
    app->InitVoice("game", "user", "http://127.0.0.1:9/voice");
    EXPECT_EQ(TCalls{"reinitVoice"}, m_helperRoot.m_calls);

    // Removes the named voice from the lasting and the temporary folder and leaves the other
    // voices alone.
    app->ClearRecord(5, "v1");
    EXPECT_FALSE(std::filesystem::exists(files->persistentFolder() + "/v1"));
    EXPECT_FALSE(std::filesystem::exists(files->temporaryFolder() + "/v1"));
    EXPECT_TRUE(std::filesystem::exists(files->persistentFolder() + "/v2"));
    app->ClearRecord(5, nullptr);
    // The name "all" clears everything, including the two folders themselves. It comes last
    // because nothing is left to test with afterwards.
    app->ClearRecord(9, "all");
    EXPECT_FALSE(std::filesystem::exists(files->persistentFolder()));
    EXPECT_FALSE(std::filesystem::exists(files->temporaryFolder()));
}

TEST_F(SIOSAppUIHelperTest, SystemURLsOpenOnlyForWebAddressesAndShakeVibrates)
{
    SIOSApp* app = StartWithRoot();
    app->SysTriggerURL("https://example.com/news");
    app->SysTriggerURL("file:///etc/passwd");
    app->SysTriggerURL("http://\xFF");
    app->SysTriggerURL(nullptr);
    EXPECT_TRUE(m_console.Contains("Open URL: https://example.com/news\n"));
    EXPECT_FALSE(m_console.Contains("etc/passwd")) << "never handed to the platform";
    EXPECT_FALSE(m_console.Contains("http://\xFF"));
    const std::vector<std::string> entries = LogEntries();
    ASSERT_FALSE(entries.empty());
    // This is the last entry although two more addresses were tried after it, so the invalid text
    // and the null are dropped without a log entry.
    EXPECT_EQ("SysTriggerURL refused address: file:///etc/passwd", entries.back());

    app->Shake(3);
    EXPECT_TRUE(m_console.Contains("Vibrate\n"));
}

TEST_F(SIOSAppUIHelperTest, AccelerometerDensityAndPowerSavingAnswerFromTheHost)
{
    SIOSApp* app = MakeHost();
    app->SetGraphicOption(1);
    EXPECT_EQ(0, app->GetGraphicOption()) << "no facade yet: nothing";
    EXPECT_EQ(m_delegate->dpiX(), app->GetDpiX());
    EXPECT_EQ(m_delegate->dpiY(), app->GetDpiY());
    EXPECT_GT(app->GetDpiX(), app->GetDpiY());

    app->EnableGyroscopeSensor(1);
    // Switching the sensor on is not enough. The answer turns to 1 only when a first sample has
    // arrived.
    EXPECT_EQ(0u, app->IsGyroscope());
    const float angles[3] = {1.5f, 2.5f, 0.5f};
    const int32_t whole[3] = {1, 2, 0};
    app->OnAccelerometer(angles, whole);
    EXPECT_EQ(1u, app->IsGyroscope());
    float x = -1.0f;
    float y = -1.0f;
    float z = -1.0f;
    // The answers come from the whole numbers, not from the exact angles: 1, 2 and 0 instead of
    // 1.5, 2.5 and 0.5.
    app->GetAccelerometer(&x, &y, &z);
    EXPECT_EQ(1.0f, x);
    EXPECT_EQ(2.0f, y);
    EXPECT_EQ(0.0f, z);
    app->GetAccelerometer(nullptr, nullptr, nullptr);
    // Switching off also discards the sample already taken, so the answer falls back to 0 at once.
    app->EnableGyroscopeSensor(0);
    EXPECT_EQ(0u, app->IsGyroscope());
    app->OnAccelerometer(angles, whole);
    EXPECT_EQ(0u, app->IsGyroscope()) << "switched off: samples are not taken";

    app->Init();
    ASSERT_EQ(1u, app->m_bReady.load());
    THostJournal::Take();
    // With the facade present the option is passed on and remembered. The same call before Init
    // left it at 0.
    app->SetGraphicOption(1);
    EXPECT_EQ(TCalls{"graphic.EnableSavePowerRender 1"}, THostJournal::Take());
    EXPECT_EQ(1, app->GetGraphicOption());
}

TEST_F(SIOSAppUIHelperTest, TheRealCommonStoreKeepsTheSettingsOnDisk)
{
    const std::string users = m_delegate->userDataPath() + "/users";
    std::filesystem::create_directories(users);
    // The file has to be complete before the start, because that is when the store loads it. The
    // stream closes at the end of this statement.
    std::ofstream(users + "/common_configs.cfg")
        << "<Root><Section Name=\"GameConfigs\"><Key Name=\"DisplayQuality\" Value=\"2\"/>"
           "</Section><Section Name=\"LoginInfo\"><Key Name=\"Account\" Value=\"player\"/>"
           "<Key Name=\"Password\" Value=\"old plain\"/></Section></Root>";
    // The store is a local object and the program keeps just its address, so the test sets the
    // address back to null before the object goes out of scope.
    SUIGameConfigs store;
    SSetGameCommonConfigs(&store);
    SIOSApp* app = StartWithRoot();
    EXPECT_EQ(users + "/common_configs.cfg", store.GetPath());
    EXPECT_EQ(2, app->GetDisplayQuality());
    EXPECT_EQ("player", app->Account());
    EXPECT_EQ("old plain", app->Password());
    // The file has no such key, so this is the default.
    EXPECT_EQ(1, app->WhetherFirstPlays());

    app->SetUIntConfig("Sec", "Key", 7);
    app->SaveConfigs();
    std::ifstream in(users + "/common_configs.cfg");
    const std::string file((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(std::string::npos, file.find("<Key Name=\"Key\" Value=\"7\" />"));
    EXPECT_NE(std::string::npos, file.find("Value=\"player\""));
    // Saving leaves the password out of the file, although it was loaded from there. The next
    // check shows that the store still has it in memory.
    EXPECT_EQ(std::string::npos, file.find("Password"));
    EXPECT_EQ("old plain", app->Password());
    SSetGameCommonConfigs(nullptr);
}
