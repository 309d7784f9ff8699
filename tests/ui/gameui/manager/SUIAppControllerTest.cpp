/*
 * Tests SUIAppController against a FakeAppHelper set as its host: what it asks of the host, in
 * which order, and what it makes of the answers. Functions that only pass a call on are listed in
 * one table, as rows of call, expected line and kind of result, and two tests walk through it,
 * with a host and without one. Separate tests cover the mute flag, omitted and null texts, the
 * display settings and the functions that need no host.
 */
#include "ui/gameui/manager/SUIAppController.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "tests/ui/gameui/manager/FakeAppHelper.h"

namespace
{
using TCalls = std::vector<std::string>;

// The controller is one instance for the program: each test gives it a host and takes it back.
class SUIAppControllerTest : public ::testing::Test
{
protected:
    // The body runs after m_controller and m_host are built, so both may be used here. GoogleTest
    // makes a new fixture for each test, so each starts with empty tables and no recorded calls.
    SUIAppControllerTest() { m_controller->SetHelper(&m_host); }
    // The controller outlives the fixture. A destructor's body runs before the members are
    // destroyed, so the host is taken away while m_host still exists and the controller is not
    // left with a pointer to a dead object.
    ~SUIAppControllerTest() override { m_controller->SetHelper(nullptr); }

    // Not owned by the fixture. What a test stores in this shared object can still be there in the
    // next test.
    SUIAppController* m_controller = SUIAppController::Instance();
    FakeAppHelper m_host;
};

// Tells the table tests how to check a row: None has no result to compare, Number is compared in
// decimal form and Text as it stands.
enum class TResult
{
    None,
    Number,
    Text
};

// One row of the table. The call runs one controller function and gives its result as a string, so
// that functions with different return types fit one signature; expectedCall is the full line the
// host must record, arguments included.
struct TForward
{
    std::function<std::string(SUIAppController&)> call;
    const char* expectedCall;
    TResult result;
};

// int64_t takes int32_t and uint32_t results without loss, so one function serves both. Prepared
// answers go through it too, which puts both sides of a comparison in the same form.
std::string Shown(int64_t value)
{
    return std::to_string(value);
}

// Every plain forwarding function: the call it must make, with its arguments in order.
std::vector<TForward> Forwards()
{
    using C = SUIAppController;
    const TResult none = TResult::None;
    const TResult number = TResult::Number;
    const TResult text = TResult::Text;
    // Functions without a result use the comma operator: the call runs first and "" becomes the
    // row's result. A line starts with the host's operation name, which can differ from the
    // controller's: EnergyConservation(1) must arrive as "SetGraphicOption 1". Arguments of one
    // type within a call have different values, so swapped ones show up. IsMute has no row because
    // it changes the host's answer.
    return {
        {[](C& c) { return c.Exit(), ""; }, "Exit", none},
        {[](C& c) { return c.ExitThenUpdate(), ""; }, "ExitThenUpdate", none},
        {[](C& c) { return c.PostExitMessage(), ""; }, "PostExitMessage", none},
        {[](C& c) { return Shown(c.GetAppType()); }, "GetAppType", number},
        {[](C& c) { return Shown(c.IsWeb()); }, "IsWeb", number},
        {[](C& c) { return Shown(c.IsTiny()); }, "IsTiny", number},
        {[](C& c) { return Shown(c.ShowDownloadTip()); }, "ShowDownloadTip", number},
        {[](C& c) { return c.EnableDownLoadRes(3), ""; }, "EnableDownLoadRes 3", none},
        {[](C& c) { return Shown(c.ShowHiddenServer()); }, "ShowHiddenServer", number},
        {[](C& c) { return c.OnUserInput(), ""; }, "OnUserInput", none},
        {[](C& c) { return c.OpenIE("u", 1), ""; }, "OpenIE u 1", none},
        {[](C& c) { return c.SysTriggerURL("u"), ""; }, "SysTriggerURL u", none},
        {[](C& c) { return c.OpenRecharge("a", "b"), ""; }, "OpenRecharge a b", none},
        {[](C& c) { return c.UrlEscape("a b"); }, "UrlEscape a b", text},
        {[](C& c) { return c.GetPlatformParam(4); }, "GetPlatformParam 4", text},
        {[](C& c) { return c.Shake(2), ""; }, "Shake 2", none},
        {[](C& c) { return c.ScreenShoots(), ""; }, "ScreenShoots", none},
        {[](C& c) { return c.SetFPS(1), ""; }, "SetFPS 1", none},
        {[](C& c) { return Shown(c.IsFPS()); }, "IsFPS", number},
        {[](C& c) { return c.SetCursor("n"), ""; }, "SetCursor n", none},
        {[](C& c) { return c.ShowCursor(), ""; }, "ShowCursor", none},
        {[](C& c) { return c.HideCursor(), ""; }, "HideCursor", none},
        {[](C& c) { return c.SetCursorImage("a", "b"), ""; }, "SetCursorImage a b", none},
        {[](C& c) { return c.SetMouseWheelEnable(1), ""; }, "SetMouseWheelEnable 1", none},
        {[](C& c) { return c.SetMousePosition(5, -6), ""; }, "SetMousePosition 5 -6", none},
        {[](C& c) { return c.InputLeftButton(1, 2, 3), ""; }, "InputLeftButton 1 2 3", none},
        {[](C& c) { return c.InputRightButton(3, 2, 1), ""; }, "InputRightButton 3 2 1", none},
        {[](C& c) { return c.BeginCapture(7, 8), ""; }, "BeginCapture 7 8", none},
        {[](C& c) { return c.EndCapture(), ""; }, "EndCapture", none},
        {[](C& c) { return Shown(c.IsCapturing()); }, "IsCapturing", number},
        {[](C& c) { return c.HandleTouchInput(1, 2, 3, 4, 5, 6), ""; },
         "HandleTouchInput 1 2 3 4 5 6", none},
        {[](C& c) { return c.OpenInputBox(1, "t", 2), ""; }, "OpenInputBox 1 t 2", none},
        {[](C& c) { return c.SetEnableIME(0), ""; }, "SetEnableIME 0", none},
        {[](C& c) { return Shown(c.GetIMENum()); }, "GetIMENum", number},
        {[](C& c) { return c.GetIMENameByIdx(3); }, "GetIMENameByIdx 3", text},
        {[](C& c) { return c.SetIME(2), ""; }, "SetIME 2", none},
        {[](C& c) { return c.SetIMEByName("n"), ""; }, "SetIMEByName n", none},
        {[](C& c) { return Shown(c.GetCurIME()); }, "GetCurIME", number},
        {[](C& c) { return c.CaratYPositionChanged(), ""; }, "CaratYPositionChanged", none},
        {[](C& c) { return c.SetFullScreen(1), ""; }, "SetFullScreen 1", none},
        {[](C& c) { return c.SetDisplaySize(800, 480), ""; }, "SetDisplaySize 800 480", none},
        {[](C& c) { return c.SetDisplayQuality(3), ""; }, "SetDisplayQuality 3", none},
        {[](C& c) { return c.SetMouseSensitivity(9), ""; }, "SetMouseSensitivity 9", none},
        {[](C& c) { return c.SetMusicVolumeFactor(50), ""; }, "SetMusicVolumeFactor 50", none},
        {[](C& c) { return c.SetSoundVolumeFactor(40), ""; }, "SetSoundVolumeFactor 40", none},
        {[](C& c) { return c.SetMainVolume(30), ""; }, "SetMainVolume 30", none},
        {[](C& c) { return c.SetMute(1), ""; }, "SetMute 1", none},
        {[](C& c) { return c.EnergyConservation(1), ""; }, "SetGraphicOption 1", none},
        {[](C& c) { return Shown(c.IsEnergyConservation()); }, "GetGraphicOption", number},
        {[](C& c) { return c.ShowIEWindow(), ""; }, "ShowIEWindow", none},
        {[](C& c) { return c.HideIEWindow(), ""; }, "HideIEWindow", none},
        {[](C& c) { return c.SetIEWindowRect(1, 2, 3, 4), ""; }, "SetIEWindowRect 1 2 3 4", none},
        {[](C& c) { return c.SetIEWindowURL("u"), ""; }, "SetIEWindowURL u", none},
        {[](C& c) { return c.SetIEWindowAccount("a"), ""; }, "SetIEWindowAccount a", none},
        {[](C& c) { return Shown(c.WhetherFirstPlays()); }, "WhetherFirstPlays", number},
        {[](C& c) { return Shown(c.RecordAccount()); }, "RecordAccount", number},
        {[](C& c) { return c.Account(); }, "Account", text},
        {[](C& c) { return c.Password(); }, "Password", text},
        {[](C& c) { return c.SaveConfigs(), ""; }, "SaveConfigs", none},
        {[](C& c) { return c.SetUIntConfig("A", "B", 5), ""; }, "SetUIntConfig A B 5", none},
        {[](C& c) { return c.SetStringConfig("A", "B", "v"), ""; }, "SetStringConfig A B v", none},
        {[](C& c) { return c.InitVoice("g", "u", "w"), ""; }, "InitVoice g u w", none},
        {[](C& c) { return c.StartRecord(1), ""; }, "StartRecord 1", none},
        {[](C& c) { return c.StopRecord(), ""; }, "StopRecord", none},
        {[](C& c) { return c.StartPlay(2, "v"), ""; }, "StartPlay 2 v", none},
        {[](C& c) { return c.StopPlay(), ""; }, "StopPlay", none},
        {[](C& c) { return c.UploadRecord(3, "v"), ""; }, "UploadRecord 3 v", none},
        {[](C& c) { return c.ClearRecord(4, "v"), ""; }, "ClearRecord 4 v", none},
        {[](C& c) { return c.SDKInit("1", "2", "3", "4", "5"), ""; }, "SDKInit 1 2 3 4 5", none},
        {[](C& c) { return c.SDKLogin("x"), ""; }, "SDKLogin x", none},
        {[](C& c) { return c.SDKUserCenter("x"), ""; }, "SDKUserCenter x", none},
        {[](C& c) { return c.SDKEnterBBS("x"), ""; }, "SDKEnterBBS x", none},
        {[](C& c) { return c.SDKUserFeedback("x"), ""; }, "SDKUserFeedback x", none},
        {[](C& c) { return c.SDKGamePause(), ""; }, "SDKGamePause", none},
        {[](C& c)
         { return c.SDKPayment("1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11"), ""; },
         "SDKPayment 1 2 3 4 5 6 7 8 9 10 11", none},
        {[](C& c) { return c.SDKLogout("x"), ""; }, "SDKLogout x", none},
        {[](C& c) { return Shown(c.SDKDeinit()); }, "SDKDeinit", number},
        {[](C& c) { return c.SDKReAuth("a", "b"), ""; }, "SDKReAuth a b", none},
        {[](C& c) { return c.AppStoreSDKInit("a"), ""; }, "AppStoreSDKInit a", none},
        {[](C& c) { return c.AppStoreSDKUserInit("a", "b", "c", "d"), ""; },
         "AppStoreSDKUserInit a b c d", none},
        {[](C& c) { return c.AppStoreSDKAlertInfo("a", "b"), ""; }, "AppStoreSDKAlertInfo a b",
         none},
        {[](C& c) { return c.AppStoreSDKPayment("a", "b", "c", "d", "e"), ""; },
         "AppStoreSDKPayment a b c d e", none},
        {[](C& c) { return Shown(c.IsGyroscope()); }, "IsGyroscope", number},
        {[](C& c) { return c.EnableGyroscopeSensor(1), ""; }, "EnableGyroscopeSensor 1", none},
    };
}

// The host operation's name: the recorded call up to its first blank.
std::string OperationOf(const std::string& call)
{
    // Without a blank, find returns npos and substr keeps the whole text: "Exit" stays "Exit",
    // while "OpenIE u 1" becomes "OpenIE".
    return call.substr(0, call.find(' '));
}

// Walks the table twice, first to prepare an answer for each operation, then to call the
// functions. The answers differ and are all in place beforehand, so a result taken from the wrong
// operation cannot match by chance.
TEST_F(SUIAppControllerTest, EveryForwardingFunctionCallsItsHostOperationAndReturnsItsAnswer)
{
    const std::vector<TForward> forwards = Forwards();
    // The first row gets 101, and GetAppType, the fourth, gets 104. Values above 1 also expose a
    // function that cuts its answer down to 0 or 1.
    int64_t answer = 100;
    for (const TForward& forward : forwards)
    {
        const std::string operation = OperationOf(forward.expectedCall);
        // A row gets both a number and a text whatever its kind; the host reads only the table its
        // operation uses.
        m_host.m_numbers[operation] = ++answer;
        m_host.m_texts[operation] = "answer of " + operation;
    }
    for (const TForward& forward : forwards)
    {
        // Adds the row to the failure message; otherwise a wrong result would not tell which row
        // it came from.
        SCOPED_TRACE(forward.expectedCall);
        const std::string operation = OperationOf(forward.expectedCall);
        const std::string result = forward.call(*m_controller);
        // Compares the whole list, so a function that makes an extra call, or none, fails.
        // TakeCalls also clears the list for the next row.
        EXPECT_EQ(m_host.TakeCalls(), TCalls{forward.expectedCall});
        // None rows are not compared, as their "" comes from the lambda and not from the
        // controller.
        if (forward.result == TResult::Number)
        {
            EXPECT_EQ(result, Shown(m_host.m_numbers[operation]));
        }
        else if (forward.result == TResult::Text)
        {
            EXPECT_EQ(result, m_host.m_texts[operation]);
        }
    }
}

// A non-zero host value must become 1, so passing the value straight on would fail at 7. The value
// 0xFFFFFFFF is held in m_numbers as 4294967295 and survives the cast back to uint32_t, which
// covers the top of the range.
TEST_F(SUIAppControllerTest, TheMuteFlagIsZeroOrOne)
{
    const struct
    {
        uint32_t host;
        uint32_t shown;
    } cases[] = {{0, 0}, {1, 1}, {7, 1}, {0xFFFFFFFFu, 1}};
    for (const auto& c : cases)
    {
        m_host.m_numbers["IsMute"] = c.host;
        EXPECT_EQ(m_controller->IsMute(), c.shown) << c.host;
    }
}

// Runs the same table with the host removed, so each listed function must cope with having none.
// The fixture's destructor then sets null a second time, which SetHelper has to accept.
TEST_F(SUIAppControllerTest, WithoutAHostNothingIsCalledAndResultsAreZeroOrEmpty)
{
    m_controller->SetHelper(nullptr);
    for (const TForward& forward : Forwards())
    {
        SCOPED_TRACE(forward.expectedCall);
        const std::string result = forward.call(*m_controller);
        // Number rows give "0" through Shown, and Text rows must be empty. None rows are empty by
        // their lambdas, so for them the point is that the call returns at all.
        const char* expected = forward.result == TResult::Number ? "0" : "";
        EXPECT_EQ(result, expected);
    }
    // m_host still exists here; a line in it would mean that the controller went on using the host
    // it had been told to drop.
    EXPECT_EQ(m_host.TakeCalls(), TCalls{});
    EXPECT_EQ(m_controller->Account(), "");
    // Has no row in the table, so the case without a host is checked here.
    EXPECT_EQ(m_controller->IsMute(), 0u);
    EXPECT_EQ(m_controller->GetIMENameByIdx(3), "");
}

TEST_F(SUIAppControllerTest, OptionalTextsArePassedEmpty)
{
    // Six of the eleven texts are left out, so the recorded line ends in six blanks. A default of
    // null instead of an empty text would show up as "(null)".
    m_controller->SDKPayment("1", "2", "3", "4", "5");
    m_controller->SDKLogin();
    m_controller->SDKUserCenter();
    m_controller->SDKEnterBBS();
    m_controller->SDKUserFeedback();
    m_controller->SDKLogout();
    // Empty texts show as nothing between the blanks.
    const TCalls expected = {
        "SDKPayment 1 2 3 4 5      ", "SDKLogin ", "SDKUserCenter ", "SDKEnterBBS ",
        "SDKUserFeedback ",           "SDKLogout "};
    EXPECT_EQ(m_host.TakeCalls(), expected);
}

TEST_F(SUIAppControllerTest, TextsPassUnchangedNullIncluded)
{
    // The key must stay null and not turn into an empty text. The percent signs would come out
    // changed if the value were ever used as a format string.
    m_controller->SetStringConfig("S", nullptr, "%s%n");
    m_controller->OpenIE(nullptr, -1);
    const TCalls expected = {"SetStringConfig S (null) %s%n", "OpenIE (null) -1"};
    EXPECT_EQ(m_host.TakeCalls(), expected);
}

// GetDisplaySettings(0) gathers the present settings from seven host queries. The prepared quality
// 7 lies outside 0 to 3 and must be shown as 2, while the other values pass through unchanged.
TEST_F(SUIAppControllerTest, CurrentDisplaySettingsShowAQualityOutOfRangeAsTwo)
{
    m_host.m_numbers = {{"GetDisplayQuality", 7},     {"IsFullScreen", 1},
                        {"GetMusicVolumeFactor", 60}, {"GetSoundVolumeFactor", 50},
                        {"GetMouseSensitivity", 4},   {"GetMainVolume", 90}};
    m_host.m_outs["GetDisplaySize"] = {1136, 640};
    const SDisplaySettings* settings = m_controller->GetDisplaySettings(0);
    // ASSERT ends the test here on null, since the lines below read through the pointer.
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->enQuality, 2);
    EXPECT_EQ(settings->bFullScreen, 1);
    EXPECT_EQ(settings->nMusicVolume, 60);
    EXPECT_EQ(settings->nSoundVolume, 50);
    EXPECT_EQ(settings->nMouseSensitivity, 4);
    EXPECT_EQ(settings->nMainVolume, 90);
    EXPECT_EQ(settings->uWidth, 1136u);
    EXPECT_EQ(settings->uHeight, 640u);
    // The order is part of the check: the same seven queries in another sequence would fail.
    const TCalls expected = {"GetDisplayQuality",    "IsFullScreen",        "GetMusicVolumeFactor",
                             "GetSoundVolumeFactor", "GetMouseSensitivity", "GetMainVolume",
                             "GetDisplaySize"};
    EXPECT_EQ(m_host.TakeCalls(), expected);

    // Tries both sides of each limit: 0 and 3 are kept, 4 and -1 become 2.
    for (int64_t quality : {0, 3, 4, -1})
    {
        m_host.m_numbers["GetDisplayQuality"] = quality;
        const int32_t shown = quality >= 0 && quality < 4 ? static_cast<int32_t>(quality) : 2;
        EXPECT_EQ(m_controller->GetDisplaySettings(0)->enQuality, shown) << quality;
    }
}

// GetDisplaySettings(1) takes its values from a single GetGraphicCaps call. The present settings
// are read first because the full-screen flag has to come from there.
TEST_F(SUIAppControllerTest, RecommendedDisplaySettingsComeFromTheCapsAndKeepFullScreen)
{
    m_host.m_numbers["IsFullScreen"] = 1;
    const SDisplaySettings* current = m_controller->GetDisplaySettings(0);
    // Drops the lines of the first read, so that the comparison below sees only what the second
    // one asks.
    m_host.TakeCalls();
    // The order is quality, width, height, music, sound, main volume and, last, the 5 that must
    // end up as mouse sensitivity.
    m_host.m_outs["GetGraphicCaps"] = {3, 800, 480, 70, 80, 90, 5};
    const SDisplaySettings* recommended = m_controller->GetDisplaySettings(1);
    // Both pointers lead to the same record, so the second call has overwritten what current
    // shows. Code that needs the earlier values must copy them before asking again.
    EXPECT_EQ(recommended, current) << "the controller's one record";
    EXPECT_EQ(m_host.TakeCalls(), TCalls{"GetGraphicCaps"});
    EXPECT_EQ(recommended->enQuality, 3);
    EXPECT_EQ(recommended->uWidth, 800u);
    EXPECT_EQ(recommended->uHeight, 480u);
    EXPECT_EQ(recommended->nMusicVolume, 70);
    EXPECT_EQ(recommended->nSoundVolume, 80);
    EXPECT_EQ(recommended->nMainVolume, 90);
    EXPECT_EQ(recommended->nMouseSensitivity, 5);
    // The caps carry no full-screen value and IsFullScreen was not asked again, so this 1 is left
    // over from GetDisplaySettings(0).
    EXPECT_EQ(recommended->bFullScreen, 1);
}

// Covers functions the controller handles without its host: AppBreak, the view position and
// CopyStringToClipboard must leave the call list empty.
TEST_F(SUIAppControllerTest, OwnFunctionsTouchNoHost)
{
    EXPECT_EQ(m_controller->AppBreak(41), 42);
    // INT_MAX + 1 does not fit in an int, so the addition has to be done in a wider type to give
    // 2147483648 and not overflow.
    EXPECT_EQ(m_controller->AppBreak(INT_MAX), 2147483648LL);
    EXPECT_EQ(m_controller->AppBreak(INT_MIN), -2147483647LL);
    m_controller->SetViewUpPos(-120);
    EXPECT_EQ(m_controller->GetViewUpPos(), -120);
    m_controller->CopyStringToClipboard("text");
    EXPECT_EQ(m_host.TakeCalls(), TCalls{});
    EXPECT_EQ(SUIAppController::Instance(), m_controller);
    // The position lives in the shared controller, so it is set back to 0 for later tests. The
    // checks above are EXPECT and not ASSERT, so this line is reached even when one of them fails.
    m_controller->SetViewUpPos(0);
}
} // namespace
