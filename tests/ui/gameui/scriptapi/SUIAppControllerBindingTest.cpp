/*
 * Calls the app controller from Lua as UI scripts would and compares the results, then looks for
 * the effects in the settings store, the fake view controller's call list, the fake audio and the
 * logs. SetUp puts the store, the UI manager and the view controller in place, starts the host and
 * attaches it to the controller; TearDown detaches it before the host goes. Call runs one method
 * on the Lua global ctrl and reports the count and values of its results, while All runs a free
 * chunk. The controller is a single object, so what one call leaves in it is there for the next.
 */
#include "ui/gameui/manager/SUIAppController.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "client/gameios/host/SIOSApp.h"
#include "client/gameios/view/SGameViewController.h"
#include "client/gameios/voice/FileHelper.h"
#include "client/gameios/voice/SpeexUtil.h"
#include "engine/base/io/SOutput.h"
#include "engine/base/system/SDir.h"
#include "tests/client/gameios/host/THelperRoot.h"
#include "tests/client/gameios/host/THostFixture.h"
#include "tests/client/gameios/transfer/THttpServer.h"
#include "tests/engine/base/support/TFileBytes.h"
#include "tests/ui/gameui/scriptapi/GameUIScriptFixture.h"
#include "ui/gameui/config/SUIGameConfigs.h"
#include "ui/gameui/log/IUiLogger.h"
#include "ui/gameui/manager/SUIGuard.h"

// GameUI.SUIAppController from Lua: the UI's Lua state with both game packages open, the real
// controller attached to the real host started on its recording fakes, whose settings go to a
// real common store. The texts the host hands to the UI run in that state, as the UI manager
// runs them. One host per process: one shard per test.
namespace
{
// Everything the UI logger writes, in one text (main thread only).
class TTextOutput : public SOutput
{
public:
    TTextOutput() : SOutput(0) {}
    uint32_t Write(const void* bytes, uint32_t count) override
    {
        m_text.append(static_cast<const char*>(bytes), count);
        return count;
    }
    SOutput& EndLine(uint32_t /*continuation*/) override
    {
        m_text += '\n';
        return *this;
    }

    std::string m_text;
};

// The host's fixture, set up and torn down by the binding test around it.
class THostPart : public THostTest
{
public:
    // Test::TestBody is pure virtual, so the empty body is what lets the fixture be created as a
    // plain member. GoogleTest never runs this object itself; its SetUp and TearDown have to be
    // called by hand.
    void TestBody() override {}
};

// The host's UI manager without a UI: the script texts the host hands it run in the UI state
// through the UI system's script module, and the view-up position is asked of the scripts
// first, as the UI manager does both.
class TScriptingUiManager : public TFakeUiManager
{
public:
    // The base class sees the text first, then the scripts run it. GetViewUpPos reads the
    // controller right after this returns, so the text must have run to its end by then.
    void ExecuteScriptString(const char* text) override
    {
        TFakeUiManager::ExecuteScriptString(text);
        SUIGuard::Run([text] { CEGUI::System::getSingleton().executeScriptString(text); });
    }
    // The script gives its answer by calling SetViewUpPos on the controller, not by returning a
    // value. A script that sets 120 makes this return 120; one that sets nothing leaves the
    // position as it was.
    int32_t GetViewUpPos() override
    {
        ExecuteScriptString("MainUI:GetViewUpPos( )");
        return SUIAppController::Instance()->GetViewUpPos();
    }
};

class SUIAppControllerBindingTest : public GameUIScriptFixture
{
protected:
    void SetUp() override
    {
        TClearProxies();
        m_host.SetUp();
        // The voice files live in the test's folder.
        FileHelper::sharedInstance()->setDocumentPath(m_host.m_dir / "docs");
        FileHelper::sharedInstance()->setTemporaryPath(m_host.m_dir / "tmp");
        // The store, the UI manager and the view controller are members of the test that the code
        // under test reaches through global or host pointers, so they are installed before
        // StartHost and have to outlive the host.
        SSetGameCommonConfigs(&m_store);
        TFakeUiManager::s_instance = &m_ui;
        m_host.m_delegate->setViewController(&m_root);
        GetUiLogger()->SetOutput(&m_uiLog);
        m_app = m_host.StartHost();
        THostJournal::Take();
        m_controller->SetHelper(m_app);
        // The global ctrl is what Call puts in front of each method name. All gives an empty text
        // for a chunk without results and "error: ..." for one that fails, so comparing with ""
        // also catches a script error.
        ASSERT_EQ("", All("ctrl = GameUI.SUIAppController:Instance()"));
    }

    void TearDown() override
    {
        // The controller outlives this test object, so it must let go of the host before the host
        // is torn down. The same goes for the logger, which still points at m_uiLog, a member of
        // this fixture.
        m_controller->SetHelper(nullptr);
        GetUiLogger()->SetOutput(nullptr);
        m_host.TearDown();
        SUIGameConfigs::SetUsersRoot(nullptr);
    }

    // All results of `chunk`, joined by ",".
    std::string All(const std::string& chunk)
    {
        const Result result = Run(chunk);
        if (!result.ok)
            return "error: " + result.error;
        std::string joined;
        // The comma depends on the text so far and not on the position, so empty results at the
        // front leave no trace: "" and "x" join to "x". Use Call where an empty first result
        // matters.
        for (const std::string& value : result.values)
            joined += (joined.empty() ? "" : ",") + value;
        return joined;
    }

    // The number of results of `call` on the controller, a colon, and the results joined by ",".
    std::string Call(const std::string& call)
    {
        // The text is pasted behind "return ctrl:", so it may go on after the call, as in
        // "GetDisplaySettings().enQuality". The count in front tells no result, "0:", from one
        // empty text, "1:".
        const Result result = Run("return ctrl:" + call);
        if (!result.ok)
            return "error: " + result.error;
        std::string joined = std::to_string(result.values.size()) + ":";
        // Commas go by index here, so empty texts keep their place: the results "" and "a b"
        // become "2:,a b".
        for (size_t i = 0; i < result.values.size(); ++i)
            joined += (i == 0 ? "" : ",") + result.values[i];
        return joined;
    }

    std::string StoreFile() const
    {
        // Reads the raw bytes on disk, not the store's memory, so rows show up after SaveConfigs
        // has written them. A file that can't be opened gives an empty text, which would satisfy a
        // check that something is absent.
        std::ifstream file(m_store.GetPath(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }

    THostPart m_host;
    SUIGameConfigs m_store;
    TScriptingUiManager m_ui;
    THelperRoot m_root;
    TTextOutput m_uiLog;
    SIOSApp* m_app = nullptr;
    SUIAppController* m_controller = SUIAppController::Instance();
};

using TCalls = std::vector<std::string>;
} // namespace

// Pins the result list of each binding entry. Whether a text argument comes back as an extra
// result differs by entry and scripts can see it: SetCursor('hand') gives "1:hand",
// CopyStringToClipboard('copied') gives "0:".
TEST_F(SUIAppControllerBindingTest, EveryEntryAnswersAsTheHostDoesInRegistrationOrder)
{
    ASSERT_EQ("", All("exits = 0 function SExit() exits = exits + 1 end"));
    struct Case
    {
        const char* call;
        const char* results;
    };
    // Each name once, with its simplest valid arguments, in the order of registration.
    const Case cases[] = {
        {"Exit()", "0:"},
        {"ExitThenUpdate()", "0:"},
        {"OpenIE('http://127.0.0.1:9/page', 1)", "1:http://127.0.0.1:9/page"},
        {"SetCursor('hand')", "1:hand"},
        {"SetMouseWheelEnable(1)", "0:"},
        {"OpenInputBox(1, 'name', 2)", "1:name"},
        {"SetEnableIME(1)", "0:"},
        {"BeginCapture(1, 2)", "0:"},
        {"EndCapture()", "0:"},
        {"IsCapturing()", "1:0"},
        {"SetCursorImage('hand', 'hand.png')", "2:hand,hand.png"},
        {"GetIMENum()", "1:0"},
        {"GetIMENameByIdx(0)", "1:"},
        {"SetIME(0)", "0:"},
        {"SetFullScreen(0)", "0:"},
        {"SetDisplaySize(800, 480)", "0:"},
        {"SetDisplayQuality(1)", "0:"},
        {"SetMouseSensitivity(5)", "0:"},
        {"SetMusicVolumeFactor(80)", "0:"},
        {"SetSoundVolumeFactor(60)", "0:"},
        {"SetIMEByName('pinyin')", "1:pinyin"},
        {"GetCurIME()", "1:0"},
        {"GetDisplaySettings().enQuality", "1:1"},
        {"SetMainVolume(50)", "0:"},
        {"SetMute(0)", "0:"},
        {"ShowIEWindow()", "0:"},
        {"HideIEWindow()", "0:"},
        {"SetIEWindowRect(1, 2, 3, 4)", "0:"},
        {"SetIEWindowURL('http://127.0.0.1:9/u')", "0:"},
        {"ScreenShoots()", "0:"},
        {"SetIEWindowAccount('player')", "0:"},
        {"SetFPS(1)", "0:"},
        {"IsFPS()", "1:0"},
        {"ShowCursor()", "0:"},
        {"HideCursor()", "0:"},
        {"CopyStringToClipboard('copied')", "0:"},
        {"GetAppType()", "1:0"},
        {"PostExitMessage()", "0:"},
        {"OpenRecharge('a', 'b')", "0:"},
        {"IsWeb()", "1:0"},
        {"IsTiny()", "1:0"},
        {"SetMousePosition(1, 2)", "0:"},
        {"InputLeftButton(1, 2, 1)", "0:"},
        {"InputRightButton(1, 2, 1)", "0:"},
        {"UrlEscape('a b')", "2:,a b"},
        {"GetPlatformParam(1)", "1:"},
        {"AppBreak(41)", "1:42"},
        {"Shake(3)", "0:"},
        {"EnergyConservation(1)", "0:"},
        {"IsEnergyConservation()", "1:1"},
        {"CaratYPositionChanged()", "0:"},
        {"SetViewUpPos(7)", "0:"},
        {"WhetherFirstPlays()", "1:1"},
        {"RecordAccount()", "1:1"},
        {"ShowDownloadTip()", "1:0"},
        {"IsMute()", "1:0"},
        {"Account()", "1:"},
        {"Password()", "1:"},
        {"SaveConfigs()", "0:"},
        {"SetUIntConfig('Sec', 'n', 5)", "2:Sec,n"},
        {"SetStringConfig('Sec', 't', 'v')", "3:Sec,t,v"},
        {"InitVoice('game', 'user', 'http://127.0.0.1:9/voice')",
         "3:game,user,http://127.0.0.1:9/voice"},
        {"StartRecord(1)", "0:"},
        {"StopRecord()", "0:"},
        // Ids that are no file names: the service refuses them at once and starts no transfer.
        {"StartPlay(1, 'no file')", "1:no file"},
        {"StopPlay()", "0:"},
        {"UploadRecord(1, 'no file')", "1:no file"},
        {"ClearRecord(0, 'all')", "1:all"},
        {"SDKInit('1', '2', '3', '4', '5')", "5:1,2,3,4,5"},
        {"SDKLogin()", "0:"},
        {"SDKUserCenter()", "0:"},
        {"SDKEnterBBS()", "0:"},
        {"SDKUserFeedback()", "0:"},
        {"SDKGamePause()", "0:"},
        {"SDKPayment('1', '2', '3', '4', '5')", "5:1,2,3,4,5"},
        {"SDKLogout()", "0:"},
        {"AppStoreSDKInit('a')", "1:a"},
        {"AppStoreSDKUserInit('1', '2', '3', '4')", "4:1,2,3,4"},
        {"AppStoreSDKAlertInfo('1', '2')", "2:1,2"},
        {"AppStoreSDKPayment('1', '2', '3', '4', '5')", "5:1,2,3,4,5"},
        {"OnUserInput()", "0:"},
        {"ShowHiddenServer()", "1:0"},
        {"SysTriggerURL('https://example.com/news')", "1:https://example.com/news"},
        {"SDKDeinit()", "1:0"},
        {"SDKReAuth('1', '2')", "2:1,2"},
        {"EnableGyroscopeSensor(0)", "0:"},
        {"IsGyroscope()", "1:0"},
        {"EnableDownLoadRes(1)", "0:"},
        {"HandleTouchInput(1)", "0:"},
    };
    // The rows run on one host and some lean on earlier ones: GetDisplaySettings().enQuality is 1
    // because SetDisplayQuality(1) ran before it, and IsEnergyConservation() is 1 because of the
    // row above it. Moving a row can change what a later one returns.
    for (const Case& c : cases)
        EXPECT_EQ(c.results, Call(c.call)) << c.call;

    // The count is taken after the whole table, so it also shows that ExitThenUpdate and
    // PostExitMessage did not run SExit a second time.
    EXPECT_EQ("1", Eval("exits")) << "Exit ran the scripts' SExit before returning";
    EXPECT_EQ("true", Eval("ctrl == GameUI.SUIAppController:Instance()"));
    // The whole list is compared, in order, so a call that newly reaches the view controller fails
    // here too. OpenIE with 1 gives the first entry, OpenInputBox the second and InitVoice the
    // last.
    const TCalls views = {"web 1 http://127.0.0.1:9/page", "keyboard 1 0 name 2", "web 0 ",
                          "refkeyView", "reinitVoice"};
    EXPECT_EQ(views, m_root.m_calls);
    EXPECT_TRUE(m_host.m_console.Contains("Vibrate\n"));
    EXPECT_TRUE(m_host.m_console.Contains("Open URL: https://example.com/news\n"));
    EXPECT_EQ(7, m_controller->GetViewUpPos());
    EXPECT_EQ(5u, m_store.GetUInt("Sec", "n", 0));
    EXPECT_EQ("v", m_store.GetString("Sec", "t", ""));
}

// Argument numbers in the messages count the object before the colon as #1, so the first written
// argument is #2. ctrl:SetMute('on') is therefore reported as a fault in argument #2.
TEST_F(SUIAppControllerBindingTest, ErrorsAndOverloadsFollowTheBindingRules)
{
    EXPECT_EQ(ErrorOf("GameUI.SUIAppController.Instance()"),
              "run:1: error in function 'Instance'.\n     argument #1 is '[no object]'; "
              "'SUIAppController' expected.\n");
    // A nil object gets past the argument type check and is stopped by the separate check for
    // self, hence the different message. With no argument at all, as for Instance above, the type
    // check itself fails.
    EXPECT_EQ(ErrorOf("GameUI.SUIAppController.SetMute(nil, 1)"),
              "run:1: invalid 'self' in function 'SetMute'");
    EXPECT_EQ(ErrorOf("ctrl:HandleTouchInput()"),
              "run:1: error in function 'HandleTouchInput'.\n     argument #2 is '[no object]'; "
              "'number' expected.\n");
    EXPECT_EQ(ErrorOf("ctrl:AppBreak(1, 2)"),
              "run:1: error in function 'AppBreak'.\n     argument #3 is 'number'; "
              "'[no object]' expected.\n");
    EXPECT_EQ(
        ErrorOf("ctrl:SetMute('on')"),
        "run:1: error in function 'SetMute'.\n     argument #2 is 'string'; 'number' expected.\n");
    // Lua's number check accepts a text that reads as a number, so '41' works where 'on' is
    // refused.
    EXPECT_EQ(Call("AppBreak('41')"), "1:42");
    // The answer is one more than the argument and must not wrap at 32 bits: 2147483647 gives
    // 2147483648, which a signed 32-bit result could not hold.
    EXPECT_EQ(Call("AppBreak(2147483647)"), "1:2147483648");
    EXPECT_EQ(Call("AppBreak(-2147483648)"), "1:-2147483647");
    EXPECT_EQ(Call("HandleTouchInput(1, 2, 3, 4, 5, 6)"), "0:");

    // One text or none; nil and numbers pass as texts.
    for (const char* name :
         {"SDKLogin", "SDKUserCenter", "SDKEnterBBS", "SDKUserFeedback", "SDKLogout"})
    {
        // These entries have two forms, one without and one with a text. When neither fits, the
        // error is that of the form without a text, so for ('a', 'b') it blames 'a', argument #2,
        // although one text alone would be accepted.
        const std::string call = name;
        EXPECT_EQ(Call(call + "()"), "0:") << name;
        EXPECT_EQ(Call(call + "('t')"), "1:t") << name;
        EXPECT_EQ(Call(call + "(nil)"), "1:") << name;
        EXPECT_EQ(Call(call + "(12)"), "1:12") << name;
        EXPECT_EQ(ErrorOf("ctrl:" + call + "('a', 'b')"),
                  "run:1: error in function '" + call +
                      "'.\n     argument #2 is 'string'; '[no object]' expected.\n");
    }
    // A nil text comes back as an empty one rather than as nil, so there are still three results:
    // "", "k" and "".
    EXPECT_EQ(Call("SetStringConfig(nil, 'k', nil)"), "3:,k,");

    // Five to eleven texts, exactly those given back; the five-text entry's error otherwise.
    EXPECT_EQ(Call("SDKPayment('1', '2', '3', '4', '5', '6', '7')"), "7:1,2,3,4,5,6,7");
    EXPECT_EQ(Call("SDKPayment('1', '2', '3', '4', '5', '6', '7', '8', '9', '10', '11')"),
              "11:1,2,3,4,5,6,7,8,9,10,11");
    // With the object as #1 the four texts are #2 to #5, so the missing fifth is #6. Twelve texts
    // fail against the same five-text form, whose first surplus argument is the sixth text, #7.
    EXPECT_EQ(ErrorOf("ctrl:SDKPayment('1', '2', '3', '4')"),
              "run:1: error in function 'SDKPayment'.\n     argument #6 is '[no object]'; "
              "'string' expected.\n");
    EXPECT_EQ(ErrorOf("ctrl:SDKPayment('1', '2', '3', '4', '5', '6', '7', '8', '9', '10', "
                      "'11', '12')"),
              "run:1: error in function 'SDKPayment'.\n     argument #7 is 'string'; "
              "'[no object]' expected.\n");
    EXPECT_EQ(ErrorOf("ctrl:SDKPayment('1', '2', {}, '4', '5', '6')"),
              "run:1: error in function 'SDKPayment'.\n     argument #4 is 'table'; "
              "'string' expected.\n");
}

// A detached controller raises no script errors: queries answer 0, texts are still handed back and
// nothing is stored. AppBreak still adds one to its argument.
TEST_F(SUIAppControllerBindingTest, WithoutAHostOnlyInstanceAndAppBreakAnswer)
{
    // Done while the host is attached, so that the record holds a known quality. The 2 read after
    // detaching is this value left over, not a fresh answer.
    ASSERT_EQ("0:", Call("SetDisplayQuality(2)"));
    ASSERT_EQ("1:2", Call("GetDisplaySettings().enQuality"));
    m_controller->SetHelper(nullptr);
    EXPECT_EQ(Call("IsEnergyConservation()"), "1:0");
    EXPECT_EQ(Call("WhetherFirstPlays()"), "1:0");
    EXPECT_EQ(Call("UrlEscape('x')"), "2:,x");
    EXPECT_EQ(Call("AppBreak(1)"), "1:2");
    EXPECT_EQ(Call("SetStringConfig('Sec', 'k', 'v')"), "3:Sec,k,v");
    // The call returned its three texts as usual, so the script can't tell that the row was
    // dropped. The store shows it by giving the fallback.
    EXPECT_EQ("", m_store.GetString("Sec", "k", ""));
    EXPECT_EQ(Call("GetDisplaySettings(1).enQuality"), "1:2") << "the record unchanged";
    EXPECT_EQ("true", Eval("ctrl == GameUI.SUIAppController:Instance()"));
}

TEST_F(SUIAppControllerBindingTest, DisplaySettingsAreOneRecordRefilledByEachCall)
{
    // Capping the graphics at 1 separates the two meanings of quality. After SetDisplayQuality(3),
    // a call with no argument or 0 reports the 3 that was set, while a call with 1 reports the 1
    // in force.
    m_host.m_graphic.m_maxQuality = 1;
    ASSERT_EQ("0:", Call("SetDisplayQuality(3)"));
    EXPECT_EQ(All("a = ctrl:GetDisplaySettings() b = ctrl:GetDisplaySettings(0) "
                  "return a == b, a.enQuality, a.bFullScreen, a.uWidth, a.uHeight, "
                  "a.nMainVolume, a.nMouseSensitivity"),
              "true,3,1,64,48,100,0");
    // Script writes stay in the record until the next call, and change no setting.
    EXPECT_EQ(All("a.enQuality = 0 a.bFullScreen = 7 return ctrl:GetDisplaySettings(1) == a, "
                  "a.enQuality, a.bFullScreen, a.uWidth, a.uHeight, a.nMusicVolume"),
              "true,1,7,800,480,100");
    // The results are worked out from left to right, so the call refills the record before
    // a.bFullScreen is read. The 7 written by the script is then replaced by 1; the call with 1
    // above had left that field alone.
    EXPECT_EQ(All("return ctrl:GetDisplaySettings().enQuality, a.bFullScreen"), "3,1");

    // Out of range: neither the current nor the stored quality changes.
    for (const char* call : {"SetDisplayQuality(4)", "SetDisplayQuality(-1)"})
    {
        EXPECT_EQ("0:", Call(call));
        EXPECT_EQ("1:3", Call("GetDisplaySettings().enQuality")) << call;
        // The fallback of -1 differs from the expected 3, so a missing row could not pass for an
        // unchanged one.
        EXPECT_EQ(3, m_store.GetInt("GameConfigs", "DisplayQuality", -1)) << call;
    }
}

// GetDisplaySettings(1) does not write bFullScreen, so a fresh record still shows 0. This needs a
// process in which no earlier call without an argument, or with 0, has filled the record;
// otherwise a 1 could be left in it.
TEST_F(SUIAppControllerBindingTest, FullScreenIsZeroUntilTheFirstCurrentSettings)
{
    EXPECT_EQ(All("local d = ctrl:GetDisplaySettings(1) return d.bFullScreen, d.enQuality"), "0,3");
}

TEST_F(SUIAppControllerBindingTest, MuteHoldsTheMusicSilentAndVolumesAreStored)
{
    ASSERT_EQ("0:", Call("SetMute(1)"));
    EXPECT_EQ("1:1", Call("IsMute()"));
    // The type matters to scripts: in Lua the number 0 counts as true, so "if ctrl:IsMute()" would
    // take the branch even when sound is on.
    EXPECT_EQ("number", Eval("type(ctrl:IsMute())"));
    ASSERT_EQ("0:", Call("SetMusicVolumeFactor(50)"));
    EXPECT_EQ(50, m_store.GetInt("GameConfigs", "MusicVolume", -1));
    // While muted, the new volume goes to the store but the audio stays at 0. Unmuting then
    // applies it: main volume 100 times music volume 50, divided by 10000, is 0.5.
    EXPECT_EQ(0.0f, m_host.m_graphic.m_audio.m_music);
    ASSERT_EQ("0:", Call("SetMute(0)"));
    EXPECT_EQ("1:0", Call("IsMute()"));
    EXPECT_FLOAT_EQ(100 * 50 / 10000.0f, m_host.m_graphic.m_audio.m_music);
    EXPECT_EQ(All("return ctrl:GetDisplaySettings().nMusicVolume"), "50");
}

TEST_F(SUIAppControllerBindingTest, StoreRowsComeBackAndThePasswordIsNeverWrittenOut)
{
    EXPECT_EQ(Call("SetUIntConfig('Sec', 'n', 5)"), "2:Sec,n");
    EXPECT_EQ(Call("SetUIntConfig('Sec', 'm', -5)"), "2:Sec,m");
    EXPECT_EQ(Call("SetStringConfig('LoginInfo', 'Account', 'player')"),
              "3:LoginInfo,Account,player");
    EXPECT_EQ(Call("SetStringConfig('LoginInfo', 'Password', 'pw')"), "3:LoginInfo,Password,pw");
    EXPECT_EQ(Call("SetStringConfig('LoginInfo', 'WhetherFirstPlays', '0')"),
              "3:LoginInfo,WhetherFirstPlays,0");
    EXPECT_EQ(Call("SaveConfigs()"), "0:");
    EXPECT_EQ(Call("Password()"), "1:pw");
    EXPECT_EQ(Call("Account()"), "1:player");
    EXPECT_EQ(Call("WhetherFirstPlays()"), "1:0");
    // A negative number becomes 0 instead of wrapping to a huge unsigned value. The fallback of 9
    // shows that the row exists and really holds 0.
    EXPECT_EQ(0u, m_store.GetUInt("Sec", "m", 9));

    const std::string file = StoreFile();
    // The rows that must be in the file are checked first. Without them, an empty or unwritten
    // file would let the search for the password below succeed for the wrong reason.
    EXPECT_NE(std::string::npos, file.find("Name=\"n\" Value=\"5\"")) << file;
    EXPECT_NE(std::string::npos, file.find("Value=\"player\"")) << file;
    EXPECT_EQ(std::string::npos, file.find("pw")) << file;
    EXPECT_EQ(std::string::npos, m_uiLog.m_text.find("pw")) << m_uiLog.m_text;
    for (const std::string& entry : m_host.LogEntries())
        EXPECT_EQ(std::string::npos, entry.find("pw")) << entry;
}

TEST_F(SUIAppControllerBindingTest, InputBoxViewUpPositionAndMotionSamples)
{
    EXPECT_EQ(Call("OpenInputBox(1, 'abc', 2)"), "1:abc");
    EXPECT_EQ(Call("OpenInputBox(1, 'abc', 3)"), "1:abc");
    EXPECT_EQ(Call("OpenInputBox(0, 'x', 0)"), "1:x");
    EXPECT_EQ(Call("OpenInputBox(1, nil, 1)"), "1:");
    // Each call is passed on, even when the text repeats. A nil text arrives as an empty one,
    // which leaves the two spaces in "keyboard 1 0  1".
    const TCalls keyboards = {"keyboard 1 0 abc 2", "keyboard 1 0 abc 3", "keyboard 0 0 x 0",
                              "keyboard 1 0  1"};
    EXPECT_EQ(keyboards, m_root.m_calls);
    EXPECT_EQ(Call("GetIMENum()"), "1:0");
    EXPECT_EQ(Call("GetIMENameByIdx(0)"), "1:");

    // The scripts' GetViewUpPos that never sets a position leaves it 0.
    ASSERT_EQ("",
              All("MainUI = {} asked = 0 function MainUI:GetViewUpPos() asked = asked + 1 end"));
    EXPECT_EQ(0, m_ui.GetViewUpPos());
    ASSERT_EQ("", All("function MainUI:GetViewUpPos() "
                      "GameUI.SUIAppController:Instance():SetViewUpPos(120) end"));
    EXPECT_EQ(120, m_ui.GetViewUpPos());
    // Still 1, because the second definition of MainUI:GetViewUpPos replaced the counting one
    // before the second question.
    EXPECT_EQ("1", Eval("asked"));

    EXPECT_EQ(Call("EnableGyroscopeSensor(1)"), "0:");
    EXPECT_EQ(Call("IsGyroscope()"), "1:0");
    const float angles[3] = {1.5f, 2.5f, 0.5f};
    const int32_t whole[3] = {1, 2, 0};
    // Switching the sensor on is not enough: IsGyroscope turns 1 with the first sample after that.
    // Once it is off, a further sample is ignored and the answer stays 0.
    m_app->OnAccelerometer(angles, whole);
    EXPECT_EQ(Call("IsGyroscope()"), "1:1");
    EXPECT_EQ(Call("EnableGyroscopeSensor(0)"), "0:");
    m_app->OnAccelerometer(angles, whole);
    EXPECT_EQ(Call("IsGyroscope()"), "1:0");
}

TEST_F(SUIAppControllerBindingTest, AFetchedReplyReachesIERetIntactBeforeOpenIEReturns)
{
    SDirCreate((m_host.m_dir / "srv").c_str(), 0);
    auto server = std::make_unique<THttpServer>(m_host.m_dir / "srv", m_host.m_dir.Path());
    ASSERT_GT(server->Port(), 0);
    // The quote and the line end would break a Lua text literal if the reply were pasted unescaped
    // into a script, so they show whether IERet gets the exact bytes.
    TWriteFileBytes(m_host.m_dir / "srv/reply.txt", "ok'\n");
    ASSERT_EQ("", All("OnPlayerEvent = {} got = {} "
                      "function OnPlayerEvent.IERet(text) got[#got + 1] = text end"));
    const std::string url = server->Url("/reply.txt");
    EXPECT_EQ(All("local a = ctrl:OpenIE('" + url + "', 0) return a, #got, got[1] == 'ok\\'\\n'"),
              url + ",1,true");

    // The address is taken while the server still exists, because it is built from the server. The
    // failed fetch must still return the address and must not call IERet, so got stays empty.
    const std::string closed = server->Url("/reply.txt");
    server.reset(); // nothing listens on that port any more
    EXPECT_EQ(All("got = {} return ctrl:OpenIE('" + closed + "', 0), #got"), closed + ",0");
    EXPECT_EQ(Call("OpenIE('file:///etc/passwd', 0)"), "1:file:///etc/passwd");
    EXPECT_EQ("0", Eval("#got"));
    EXPECT_EQ(Call("UrlEscape('a&b')"), "2:,a&b");
    EXPECT_EQ(Call("SetIEWindowURL('http://127.0.0.1:9/u')"), "0:");
}

// The game view controller becomes the voice service's receiver when the scripts set up the
// voice, as under the real root view controller.
class TVoiceRoot : public THelperRoot
{
public:
    // InitVoice leads here, so m_game has to be set before a script calls it. The base class runs
    // first to record the call that the test compares.
    void reinitVoice() override
    {
        THelperRoot::reinitVoice();
        m_game->reinitVoice();
    }

    SGameViewController* m_game = nullptr;
};

TEST_F(SUIAppControllerBindingTest, VoiceCallsReachTheServiceAndReportsRunInALaterFrame)
{
    SGameViewController game(&m_host.m_driver, nullptr);
    game.view();
    TVoiceRoot root;
    root.m_game = &game;
    m_host.m_delegate->setViewController(&root);
    FileHelper* files = FileHelper::sharedInstance();
    for (const char* name : {"v1", "v2"})
    {
        // The unnamed stream is closed at the end of the statement, so the file is complete on
        // disk before any voice call looks for it.
        std::ofstream(files->defaultFileName(name)) << "voice";
        std::ofstream(files->defaultTempFileName(name)) << "voice";
    }
    // Joining the arguments with '|' keeps empty ones visible: "|0|0" is three arguments, the
    // first of them an empty voice id.
    ASSERT_EQ("", All("got = {} OnRecordEvent = {} function OnRecordEvent.RecFinish(...) "
                      "got[#got + 1] = table.concat({...}, '|') end"));

    EXPECT_EQ(Call("InitVoice('7', '10234', 'http://127.0.0.1:9/voice')"),
              "3:7,10234,http://127.0.0.1:9/voice");
    EXPECT_EQ(TCalls{"reinitVoice"}, root.m_calls);
    EXPECT_EQ(Call("ClearRecord(0, 'v1')"), "1:v1");
    EXPECT_FALSE(files->isExistPath(files->defaultFileName("v1")));
    EXPECT_FALSE(files->isExistPath(files->defaultTempFileName("v1")));
    EXPECT_TRUE(files->isExistPath(files->defaultFileName("v2")));

    // An upload without a file reports status 0 for the current voice id (none yet), queued:
    // the scripts hear of it in the next frame, not inside the call.
    EXPECT_EQ(Call("UploadRecord(1, 'v1')"), "1:v1");
    EXPECT_EQ("0", Eval("#got"));
    game.update();
    EXPECT_EQ("1", Eval("#got"));
    EXPECT_EQ("|0|0", Eval("got[1]"));

    // An id that is no file name is refused by the service; the call still returns it intact.
    EXPECT_EQ(Call("UploadRecord(1, \"a') os.exit() --\")"), "1:a') os.exit() --");
    game.update();
    EXPECT_EQ("2", Eval("#got"));
    EXPECT_EQ("|0|0", Eval("got[2]"));

    EXPECT_EQ(Call("ClearRecord(0, 'all')"), "1:all");
    EXPECT_FALSE(files->isExistPath(files->defaultFileName("v2")));
    // root and game are locals and end with this function, so the host and the voice service must
    // stop pointing at them first.
    m_host.m_delegate->setViewController(&m_root);
    SpeexUtil::defaultSpeexSDK()->setDelegate(nullptr);
}
