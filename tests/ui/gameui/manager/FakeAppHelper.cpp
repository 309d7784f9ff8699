/*
 * Implements the host services as a test double: an operation does no real work, it notes that it
 * was called and with what, then hands back what the test prepared. A call goes first to Record,
 * which appends one line to the call list, and then, where there is a result, to Number, Text or
 * Out, which look it up under the operation's name. The literal given to Record and the one used
 * for the lookup must match the key the test uses, or the default comes back. Setters do not feed
 * getters, as no operation here changes the tables.
 */
#include "tests/ui/gameui/manager/FakeAppHelper.h"

// Uses find rather than operator[], so asking for an unprepared answer adds no entry and yields 0.
// The result is 64 bits wide so that int32_t and uint32_t answers both fit; callers narrow it, so
// a prepared value should lie in the range of the operation's return type.
int64_t FakeAppHelper::Number(const char* name) const
{
    const auto found = m_numbers.find(name);
    return found != m_numbers.end() ? found->second : 0;
}

// Returns a copy, so the caller's string stays valid when the test later changes m_texts. A name
// without an entry reads the same as an entry prepared as empty.
std::string FakeAppHelper::Text(const char* name) const
{
    const auto found = m_texts.find(name);
    return found != m_texts.end() ? found->second : std::string();
}

// Picks one out-value by operation and position, counted from 0. With GetDisplaySize prepared as
// {1136, 640}, index 1 gives 640 and index 2 gives 0.
double FakeAppHelper::Out(const char* name, size_t index) const
{
    const auto found = m_outs.find(name);
    // The missing entry is tested first because found->second may not be read at end(). A list
    // shorter than the operation's out-parameters is allowed: positions past its end read as 0.
    if (found == m_outs.end() || index >= found->second.size())
        return 0;
    return found->second[index];
}

// Only notes the request and returns, so the test process goes on and can check the line
// afterwards. ExitThenUpdate and PostExitMessage work the same way.
void FakeAppHelper::Exit()
{
    Record("Exit");
}

void FakeAppHelper::ExitThenUpdate()
{
    Record("ExitThenUpdate");
}

// Mixes a text and a number: OpenIE("u", 1) is recorded as "OpenIE u 1", and a null url as "OpenIE
// (null) 1".
void FakeAppHelper::OpenIE(const char* url, int32_t web)
{
    Record("OpenIE", url, web);
}

void FakeAppHelper::SetCursor(const char* name)
{
    Record("SetCursor", name);
}

void FakeAppHelper::ShowCursor()
{
    Record("ShowCursor");
}

void FakeAppHelper::HideCursor()
{
    Record("HideCursor");
}

void FakeAppHelper::SetMouseWheelEnable(int32_t enable)
{
    Record("SetMouseWheelEnable", enable);
}

void FakeAppHelper::OpenInputBox(int32_t show, const char* text, int32_t mask)
{
    Record("OpenInputBox", show, text, mask);
}

void FakeAppHelper::SetEnableIME(int32_t enable)
{
    Record("SetEnableIME", enable);
}

void FakeAppHelper::BeginCapture(int32_t x, int32_t y)
{
    Record("BeginCapture", x, y);
}

void FakeAppHelper::EndCapture()
{
    Record("EndCapture");
}

// Answers from m_numbers, not from earlier BeginCapture and EndCapture calls; a test that needs 1
// after BeginCapture must set the entry itself. The query is recorded too, so it belongs in a list
// of expected calls.
int32_t FakeAppHelper::IsCapturing()
{
    Record("IsCapturing");
    return static_cast<int32_t>(Number("IsCapturing"));
}

void FakeAppHelper::SetCursorImage(const char* name, const char* file)
{
    Record("SetCursorImage", name, file);
}

int32_t FakeAppHelper::GetIMENum()
{
    Record("GetIMENum");
    return static_cast<int32_t>(Number("GetIMENum"));
}

// The index goes into the recorded line but not into the lookup: index 0 and index 3 return the
// same text unless the test changes m_texts between the calls.
std::string FakeAppHelper::GetIMENameByIdx(int32_t index)
{
    Record("GetIMENameByIdx", index);
    return Text("GetIMENameByIdx");
}

void FakeAppHelper::SetIME(int32_t index)
{
    Record("SetIME", index);
}

void FakeAppHelper::SetIMEByName(const char* name)
{
    Record("SetIMEByName", name);
}

// After SetIME(2) this still returns the prepared number, or 0 without one, since SetIME and
// SetIMEByName only leave a line.
int32_t FakeAppHelper::GetCurIME()
{
    Record("GetCurIME");
    return static_cast<int32_t>(Number("GetCurIME"));
}

void FakeAppHelper::ShowIEWindow()
{
    Record("ShowIEWindow");
}

void FakeAppHelper::HideIEWindow()
{
    Record("HideIEWindow");
}

void FakeAppHelper::SetIEWindowRect(int32_t x, int32_t y, int32_t width, int32_t height)
{
    Record("SetIEWindowRect", x, y, width, height);
}

void FakeAppHelper::SetIEWindowURL(const char* url)
{
    Record("SetIEWindowURL", url);
}

void FakeAppHelper::SetIEWindowAccount(const char* account)
{
    Record("SetIEWindowAccount", account);
}

int32_t FakeAppHelper::IsFullScreen()
{
    Record("IsFullScreen");
    return static_cast<int32_t>(Number("IsFullScreen"));
}

void FakeAppHelper::SetFullScreen(int32_t full)
{
    Record("SetFullScreen", full);
}

// The recorded line carries no arguments, because the pointers are only places to write to. Width
// comes from position 0 and height from position 1 of the same m_outs entry.
void FakeAppHelper::GetDisplaySize(int32_t* width, int32_t* height)
{
    Record("GetDisplaySize");
    // Each pointer is tested by itself, so a caller may ask for one of the two sizes and pass null
    // for the other. An unprepared size is written as 0, not left untouched.
    if (width != nullptr)
        *width = static_cast<int32_t>(Out("GetDisplaySize", 0));
    if (height != nullptr)
        *height = static_cast<int32_t>(Out("GetDisplaySize", 1));
}

void FakeAppHelper::SetDisplaySize(int32_t width, int32_t height)
{
    Record("SetDisplaySize", width, height);
}

int32_t FakeAppHelper::GetDisplayQuality()
{
    Record("GetDisplayQuality");
    return static_cast<int32_t>(Number("GetDisplayQuality"));
}

void FakeAppHelper::SetDisplayQuality(uint32_t quality)
{
    // The argument is unsigned and picks the uint32_t overload of Show, so 0xFFFFFFFF would be
    // recorded as 4294967295 and not as -1.
    Record("SetDisplayQuality", quality);
}

int32_t FakeAppHelper::GetMouseSensitivity()
{
    Record("GetMouseSensitivity");
    return static_cast<int32_t>(Number("GetMouseSensitivity"));
}

void FakeAppHelper::SetMouseSensitivity(int32_t sensitivity)
{
    Record("SetMouseSensitivity", sensitivity);
}

int32_t FakeAppHelper::GetMusicVolumeFactor()
{
    Record("GetMusicVolumeFactor");
    return static_cast<int32_t>(Number("GetMusicVolumeFactor"));
}

void FakeAppHelper::SetMusicVolumeFactor(int32_t volume)
{
    Record("SetMusicVolumeFactor", volume);
}

int32_t FakeAppHelper::GetSoundVolumeFactor()
{
    Record("GetSoundVolumeFactor");
    return static_cast<int32_t>(Number("GetSoundVolumeFactor"));
}

void FakeAppHelper::SetSoundVolumeFactor(int32_t volume)
{
    Record("SetSoundVolumeFactor", volume);
}

// Fills up to seven results from one m_outs entry, whose order must follow the parameters. From
// {3, 800, 480, 70, 80, 90, 5} the caller gets quality 3, height 480 and reserved 5. The cast cuts
// off fractions, so 70.9 would arrive as 70.
void FakeAppHelper::GetGraphicCaps(int32_t* quality, int32_t* width, int32_t* height,
                                   int32_t* music, int32_t* sound, int32_t* mainVolume,
                                   int32_t* reserved)
{
    Record("GetGraphicCaps");
    // A null pointer skips its own value only; the positions are fixed, so later parameters do not
    // move up.
    if (quality != nullptr)
        *quality = static_cast<int32_t>(Out("GetGraphicCaps", 0));
    if (width != nullptr)
        *width = static_cast<int32_t>(Out("GetGraphicCaps", 1));
    if (height != nullptr)
        *height = static_cast<int32_t>(Out("GetGraphicCaps", 2));
    if (music != nullptr)
        *music = static_cast<int32_t>(Out("GetGraphicCaps", 3));
    if (sound != nullptr)
        *sound = static_cast<int32_t>(Out("GetGraphicCaps", 4));
    if (mainVolume != nullptr)
        *mainVolume = static_cast<int32_t>(Out("GetGraphicCaps", 5));
    // Position 6 is filled like the others, whatever the parameter's name suggests: the
    // controller's tests expect this value as nMouseSensitivity in the recommended settings.
    if (reserved != nullptr)
        *reserved = static_cast<int32_t>(Out("GetGraphicCaps", 6));
}

int32_t FakeAppHelper::GetMainVolume()
{
    Record("GetMainVolume");
    return static_cast<int32_t>(Number("GetMainVolume"));
}

void FakeAppHelper::SetMainVolume(int32_t volume)
{
    Record("SetMainVolume", volume);
}

void FakeAppHelper::SetMute(uint32_t mute)
{
    Record("SetMute", mute);
}

// Returns the prepared value unreduced, 7 as 7, which lets a test see that it is the controller
// that turns it into 0 or 1.
uint32_t FakeAppHelper::IsMute()
{
    Record("IsMute");
    return static_cast<uint32_t>(Number("IsMute"));
}

void FakeAppHelper::ScreenShoots()
{
    Record("ScreenShoots");
}

void FakeAppHelper::SetFPS(int32_t show)
{
    Record("SetFPS", show);
}

int32_t FakeAppHelper::IsFPS()
{
    Record("IsFPS");
    return static_cast<int32_t>(Number("IsFPS"));
}

int32_t FakeAppHelper::WhetherFirstPlays()
{
    Record("WhetherFirstPlays");
    return static_cast<int32_t>(Number("WhetherFirstPlays"));
}

// Stores no account: it is a query that returns the number prepared under "RecordAccount".
int32_t FakeAppHelper::RecordAccount()
{
    Record("RecordAccount");
    return static_cast<int32_t>(Number("RecordAccount"));
}

std::string FakeAppHelper::Account()
{
    Record("Account");
    return Text("Account");
}

std::string FakeAppHelper::Password()
{
    Record("Password");
    return Text("Password");
}

void FakeAppHelper::SaveConfigs()
{
    Record("SaveConfigs");
}

// Section, key and value survive only in the recorded line, as in "SetUIntConfig A B 5"; there is
// no stored setting behind it.
void FakeAppHelper::SetUIntConfig(const char* section, const char* key, uint32_t value)
{
    Record("SetUIntConfig", section, key, value);
}

void FakeAppHelper::SetStringConfig(const char* section, const char* key, const char* value)
{
    Record("SetStringConfig", section, key, value);
}

int32_t FakeAppHelper::GetAppType()
{
    Record("GetAppType");
    return static_cast<int32_t>(Number("GetAppType"));
}

void FakeAppHelper::PostExitMessage()
{
    Record("PostExitMessage");
}

void FakeAppHelper::OpenRecharge(const char* text1, const char* text2)
{
    Record("OpenRecharge", text1, text2);
}

int32_t FakeAppHelper::ShowDownloadTip()
{
    Record("ShowDownloadTip");
    return static_cast<int32_t>(Number("ShowDownloadTip"));
}

int32_t FakeAppHelper::IsWeb()
{
    Record("IsWeb");
    return static_cast<int32_t>(Number("IsWeb"));
}

int32_t FakeAppHelper::IsTiny()
{
    Record("IsTiny");
    return static_cast<int32_t>(Number("IsTiny"));
}

void FakeAppHelper::SetMousePosition(int32_t x, int32_t y)
{
    Record("SetMousePosition", x, y);
}

void FakeAppHelper::InputLeftButton(int32_t x, int32_t y, int32_t down)
{
    Record("InputLeftButton", x, y, down);
}

void FakeAppHelper::InputRightButton(int32_t x, int32_t y, int32_t down)
{
    Record("InputRightButton", x, y, down);
}

// Escapes nothing: the text is recorded as it came and the prepared answer is returned.
// UrlEscape("a b") gives the line "UrlEscape a b", where the blank inside the text looks just like
// a separator.
std::string FakeAppHelper::UrlEscape(const char* text)
{
    Record("UrlEscape", text);
    return Text("UrlEscape");
}

// As with GetIMENameByIdx, one prepared text serves every index.
std::string FakeAppHelper::GetPlatformParam(int32_t index)
{
    Record("GetPlatformParam", index);
    return Text("GetPlatformParam");
}

void FakeAppHelper::Shake(int32_t strength)
{
    Record("Shake", strength);
}

int32_t FakeAppHelper::GetDpiX()
{
    Record("GetDpiX");
    return static_cast<int32_t>(Number("GetDpiX"));
}

int32_t FakeAppHelper::GetDpiY()
{
    Record("GetDpiY");
    return static_cast<int32_t>(Number("GetDpiY"));
}

void FakeAppHelper::SetGraphicOption(int32_t option)
{
    Record("SetGraphicOption", option);
}

int32_t FakeAppHelper::GetGraphicOption()
{
    Record("GetGraphicOption");
    return static_cast<int32_t>(Number("GetGraphicOption"));
}

void FakeAppHelper::CaratYPositionChanged()
{
    Record("CaratYPositionChanged");
}

void FakeAppHelper::InitVoice(const char* gameId, const char* userId, const char* url)
{
    Record("InitVoice", gameId, userId, url);
}

void FakeAppHelper::StartRecord(int32_t type)
{
    Record("StartRecord", type);
}

void FakeAppHelper::StopRecord()
{
    Record("StopRecord");
}

void FakeAppHelper::StartPlay(int32_t type, const char* voiceId)
{
    Record("StartPlay", type, voiceId);
}

void FakeAppHelper::StopPlay()
{
    Record("StopPlay");
}

void FakeAppHelper::UploadRecord(int32_t type, const char* voiceId)
{
    Record("UploadRecord", type, voiceId);
}

void FakeAppHelper::ClearRecord(int32_t type, const char* voiceId)
{
    Record("ClearRecord", type, voiceId);
}

void FakeAppHelper::SDKInit(const char* text1, const char* text2, const char* text3,
                            const char* text4, const char* text5)
{
    Record("SDKInit", text1, text2, text3, text4, text5);
}

void FakeAppHelper::SDKLogin(const char* text)
{
    Record("SDKLogin", text);
}

void FakeAppHelper::SDKUserCenter(const char* text)
{
    Record("SDKUserCenter", text);
}

void FakeAppHelper::SDKEnterBBS(const char* text)
{
    Record("SDKEnterBBS", text);
}

void FakeAppHelper::SDKUserFeedback(const char* text)
{
    Record("SDKUserFeedback", text);
}

void FakeAppHelper::SDKGamePause()
{
    Record("SDKGamePause");
}

// The eleven texts share one type, so two of them swapped would still compile. The order in the
// recorded line is what shows a mix-up, provided the test passes a different text for each.
void FakeAppHelper::SDKPayment(const char* text1, const char* text2, const char* text3,
                               const char* text4, const char* text5, const char* text6,
                               const char* text7, const char* text8, const char* text9,
                               const char* text10, const char* text11)
{
    Record("SDKPayment", text1, text2, text3, text4, text5, text6, text7, text8, text9, text10,
           text11);
}

void FakeAppHelper::SDKLogout(const char* text)
{
    Record("SDKLogout", text);
}

void FakeAppHelper::AppStoreSDKInit(const char* text)
{
    Record("AppStoreSDKInit", text);
}

void FakeAppHelper::AppStoreSDKUserInit(const char* text1, const char* text2, const char* text3,
                                        const char* text4)
{
    Record("AppStoreSDKUserInit", text1, text2, text3, text4);
}

void FakeAppHelper::AppStoreSDKAlertInfo(const char* text1, const char* text2)
{
    Record("AppStoreSDKAlertInfo", text1, text2);
}

void FakeAppHelper::AppStoreSDKPayment(const char* text1, const char* text2, const char* text3,
                                       const char* text4, const char* text5)
{
    Record("AppStoreSDKPayment", text1, text2, text3, text4, text5);
}

void FakeAppHelper::OnUserInput()
{
    Record("OnUserInput");
}

int32_t FakeAppHelper::ShowHiddenServer()
{
    Record("ShowHiddenServer");
    return static_cast<int32_t>(Number("ShowHiddenServer"));
}

void FakeAppHelper::SysTriggerURL(const char* url)
{
    Record("SysTriggerURL", url);
}

// Unlike SDKInit or SDKLogout, this one has a result, so a test can prepare a number for it;
// otherwise it answers 0.
int32_t FakeAppHelper::SDKDeinit()
{
    Record("SDKDeinit");
    return static_cast<int32_t>(Number("SDKDeinit"));
}

void FakeAppHelper::SDKReAuth(const char* text1, const char* text2)
{
    Record("SDKReAuth", text1, text2);
}

uint32_t FakeAppHelper::IsGyroscope()
{
    Record("IsGyroscope");
    return static_cast<uint32_t>(Number("IsGyroscope"));
}

// Reads x, y and z from positions 0, 1 and 2 and keeps the fraction, since the doubles become
// float and not int32_t: {0.5, 0, -1} arrives as 0.5, 0 and -1. Null pointers are skipped one by
// one.
void FakeAppHelper::GetAccelerometer(float* x, float* y, float* z)
{
    Record("GetAccelerometer");
    if (x != nullptr)
        *x = static_cast<float>(Out("GetAccelerometer", 0));
    if (y != nullptr)
        *y = static_cast<float>(Out("GetAccelerometer", 1));
    if (z != nullptr)
        *z = static_cast<float>(Out("GetAccelerometer", 2));
}

void FakeAppHelper::EnableGyroscopeSensor(uint32_t enable)
{
    Record("EnableGyroscopeSensor", enable);
}

void FakeAppHelper::EnableDownLoadRes(int32_t enable)
{
    Record("EnableDownLoadRes", enable);
}

// All six arguments are int32_t, so only their place in the line tells them apart; x and y come
// before x2 and y2.
void FakeAppHelper::HandleTouchInput(int32_t kind, int32_t id, int32_t x, int32_t y, int32_t x2,
                                     int32_t y2)
{
    Record("HandleTouchInput", kind, id, x, y, x2, y2);
}
