/*
 * Lets UI scripts work the application host through one object that holds very little state of its
 * own. Requests go through ForwardToHost, which alone decides what a call does while m_host is
 * null. GetDisplaySettings differs: it tests m_host itself and gathers several host answers into
 * m_settings, one record shared by all its callers. SetHelper has to come first, since a request
 * made without a host is neither kept nor replayed later. Nothing here locks, so SetHelper and the
 * other calls belong on one thread.
 */
#include "ui/gameui/manager/SUIAppController.h"

#include "ui/gameui/manager/IUIAppHelper.h"

namespace
{
// Calls the host's operation with the arguments unchanged and hands back its result; without a
// host nothing happens and the result is 0 or the empty text.
template <typename Result, typename... Params, typename... Args>
Result ForwardToHost(IUIAppHelper* host, Result (IUIAppHelper::*operation)(Params...), Args... args)
{
    // Result() covers each return type used here: 0 for integers, an empty std::string, and for
    // void a void expression, which keeps both branches of the conditional the same type. Params
    // and Args are deduced separately, so an argument may convert to the host's parameter type at
    // the call. Texts travel as bare pointers; no copy is made and null is not tested.
    return host != nullptr ? (host->*operation)(args...) : Result();
}

// The highest display quality a player can choose; any other value shows as the middle one.
constexpr uint32_t QUALITY_COUNT = 4;
constexpr int32_t QUALITY_SHOWN_WHEN_OUT_OF_RANGE = 2;
} // namespace

// The constructor is protected, so the object can only be made in here. The function-local static
// is built once even if two threads arrive together. Its m_host starts as null, so calls made
// before SetHelper get 0 or the empty text.
SUIAppController* SUIAppController::Instance()
{
    static SUIAppController instance;
    return &instance;
}

// This and IsEnergyConservation are tied to host operations of another name, so keep the two in
// step: one writes the option that the other reads back.
void SUIAppController::EnergyConservation(int32_t enable)
{
    ForwardToHost(m_host, &IUIAppHelper::SetGraphicOption, enable);
}

int32_t SUIAppController::IsEnergyConservation()
{
    return ForwardToHost(m_host, &IUIAppHelper::GetGraphicOption);
}

// All eleven parameters have the same type, so the compiler accepts them in any order; keep the
// order equal to the host's when editing.
void SUIAppController::SDKPayment(const char* text1, const char* text2, const char* text3,
                                  const char* text4, const char* text5, const char* text6,
                                  const char* text7, const char* text8, const char* text9,
                                  const char* text10, const char* text11)
{
    ForwardToHost(m_host, &IUIAppHelper::SDKPayment, text1, text2, text3, text4, text5, text6,
                  text7, text8, text9, text10, text11);
}

// Both modes fill the same record. A caller that asks for the recommended values and then for the
// current ones holds the same pointer twice, so it must copy the fields it wants to compare before
// the second call.
SDisplaySettings* SUIAppController::GetDisplaySettings(int32_t recommended)
{
    // Without a host the record still shows its last filling, or the zeros of its initialisers if
    // it was never filled.
    if (m_host == nullptr)
        return &m_settings;
    SDisplaySettings& settings = m_settings;
    if (recommended != 0)
    {
        // The host writes sizes through int32_t pointers while the record's fields are uint32_t,
        // hence the locals. They start at 0, so no earlier size can show through.
        int32_t width = 0;
        int32_t height = 0;
        // The targets are quality, width, height, music, sound, main volume and mouse sensitivity.
        // They are all int32_t pointers, so a swapped pair would still compile.
        m_host->GetGraphicCaps(&settings.enQuality, &width, &height, &settings.nMusicVolume,
                               &settings.nSoundVolume, &settings.nMainVolume,
                               &settings.nMouseSensitivity);
        settings.uWidth = static_cast<uint32_t>(width);
        settings.uHeight = static_cast<uint32_t>(height);
        return &settings;
    }
    // The raw value is stored first and corrected in place. For example, 3 stays 3 and 4 becomes
    // 2; -1 reads as 4294967295 when unsigned, so it becomes 2 as well.
    settings.enQuality = m_host->GetDisplayQuality();
    // Compared unsigned: a negative quality is out of range too.
    if (static_cast<uint32_t>(settings.enQuality) >= QUALITY_COUNT)
        settings.enQuality = QUALITY_SHOWN_WHEN_OUT_OF_RANGE;
    // The only place that writes the full-screen flag; after a recommended query it still holds
    // what the last current query stored.
    settings.bFullScreen = m_host->IsFullScreen();
    settings.nMusicVolume = m_host->GetMusicVolumeFactor();
    settings.nSoundVolume = m_host->GetSoundVolumeFactor();
    settings.nMouseSensitivity = m_host->GetMouseSensitivity();
    settings.nMainVolume = m_host->GetMainVolume();
    int32_t width = 0;
    int32_t height = 0;
    m_host->GetDisplaySize(&width, &height);
    settings.uWidth = static_cast<uint32_t>(width);
    settings.uHeight = static_cast<uint32_t>(height);
    return &settings;
}

// Needs no host, so the answer is the same before and after SetHelper.
int64_t SUIAppController::AppBreak(int32_t n)
{
    // Wider than the argument: the largest number has a successor too.
    return static_cast<int64_t>(n) + 1;
}

void SUIAppController::CopyStringToClipboard(const char*)
{
}

// The bindings reach this function and the two energy functions through the virtual table, so
// their declaration order in the class must stay as it is. Returning a void call is valid C++; the
// other void forwarders use the same form.
void SUIAppController::SetMainVolume(int32_t volume)
{
    return ForwardToHost(m_host, &IUIAppHelper::SetMainVolume, volume);
}

void SUIAppController::Exit()
{
    return ForwardToHost(m_host, &IUIAppHelper::Exit);
}

void SUIAppController::ExitThenUpdate()
{
    return ForwardToHost(m_host, &IUIAppHelper::ExitThenUpdate);
}

// A separate host operation from Exit and ExitThenUpdate, not a combination of them. Without a
// host, a request to leave is dropped silently.
void SUIAppController::PostExitMessage()
{
    return ForwardToHost(m_host, &IUIAppHelper::PostExitMessage);
}

// The 0 given without a host cannot be told from a host that answers 0; use GetHelper where the
// difference matters.
int32_t SUIAppController::GetAppType()
{
    return ForwardToHost(m_host, &IUIAppHelper::GetAppType);
}

int32_t SUIAppController::IsWeb()
{
    return ForwardToHost(m_host, &IUIAppHelper::IsWeb);
}

int32_t SUIAppController::IsTiny()
{
    return ForwardToHost(m_host, &IUIAppHelper::IsTiny);
}

int32_t SUIAppController::ShowDownloadTip()
{
    return ForwardToHost(m_host, &IUIAppHelper::ShowDownloadTip);
}

void SUIAppController::EnableDownLoadRes(int32_t enable)
{
    return ForwardToHost(m_host, &IUIAppHelper::EnableDownLoadRes, enable);
}

int32_t SUIAppController::ShowHiddenServer()
{
    return ForwardToHost(m_host, &IUIAppHelper::ShowHiddenServer);
}

void SUIAppController::OnUserInput()
{
    return ForwardToHost(m_host, &IUIAppHelper::OnUserInput);
}

void SUIAppController::OpenIE(const char* url, int32_t web)
{
    return ForwardToHost(m_host, &IUIAppHelper::OpenIE, url, web);
}

void SUIAppController::SysTriggerURL(const char* url)
{
    return ForwardToHost(m_host, &IUIAppHelper::SysTriggerURL, url);
}

void SUIAppController::OpenRecharge(const char* text1, const char* text2)
{
    return ForwardToHost(m_host, &IUIAppHelper::OpenRecharge, text1, text2);
}

// The result is a string of the caller's own. Without a host it is empty, not the unescaped input,
// so it cannot serve as a fallback.
std::string SUIAppController::UrlEscape(const char* text)
{
    return ForwardToHost(m_host, &IUIAppHelper::UrlEscape, text);
}

// The index is not checked on this side; its valid range is the host's affair.
std::string SUIAppController::GetPlatformParam(int32_t index)
{
    return ForwardToHost(m_host, &IUIAppHelper::GetPlatformParam, index);
}

void SUIAppController::Shake(int32_t strength)
{
    return ForwardToHost(m_host, &IUIAppHelper::Shake, strength);
}

void SUIAppController::ScreenShoots()
{
    return ForwardToHost(m_host, &IUIAppHelper::ScreenShoots);
}

// The setting is not remembered here. After SetFPS(1) without a host, IsFPS still gives 0, and a
// host set later is not told.
void SUIAppController::SetFPS(int32_t show)
{
    return ForwardToHost(m_host, &IUIAppHelper::SetFPS, show);
}

int32_t SUIAppController::IsFPS()
{
    return ForwardToHost(m_host, &IUIAppHelper::IsFPS);
}

void SUIAppController::SetCursor(const char* name)
{
    return ForwardToHost(m_host, &IUIAppHelper::SetCursor, name);
}

void SUIAppController::ShowCursor()
{
    return ForwardToHost(m_host, &IUIAppHelper::ShowCursor);
}

void SUIAppController::HideCursor()
{
    return ForwardToHost(m_host, &IUIAppHelper::HideCursor);
}

// The name comes first and the file second; both are plain texts, so swapping them would compile.
void SUIAppController::SetCursorImage(const char* name, const char* file)
{
    return ForwardToHost(m_host, &IUIAppHelper::SetCursorImage, name, file);
}

void SUIAppController::SetMouseWheelEnable(int32_t enable)
{
    return ForwardToHost(m_host, &IUIAppHelper::SetMouseWheelEnable, enable);
}

void SUIAppController::SetMousePosition(int32_t x, int32_t y)
{
    return ForwardToHost(m_host, &IUIAppHelper::SetMousePosition, x, y);
}

// Both button states go through this one function, told apart by `down`, which follows the
// position.
void SUIAppController::InputLeftButton(int32_t x, int32_t y, int32_t down)
{
    return ForwardToHost(m_host, &IUIAppHelper::InputLeftButton, x, y, down);
}

void SUIAppController::InputRightButton(int32_t x, int32_t y, int32_t down)
{
    return ForwardToHost(m_host, &IUIAppHelper::InputRightButton, x, y, down);
}

// Begin and end are not paired or counted here; IsCapturing asks the host each time.
void SUIAppController::BeginCapture(int32_t x, int32_t y)
{
    return ForwardToHost(m_host, &IUIAppHelper::BeginCapture, x, y);
}

void SUIAppController::EndCapture()
{
    return ForwardToHost(m_host, &IUIAppHelper::EndCapture);
}

int32_t SUIAppController::IsCapturing()
{
    return ForwardToHost(m_host, &IUIAppHelper::IsCapturing);
}

// Six int32_t values in a row: kind and id, then two points. None is interpreted here, so their
// order must match the host's.
void SUIAppController::HandleTouchInput(int32_t kind, int32_t id, int32_t x, int32_t y, int32_t x2,
                                        int32_t y2)
{
    return ForwardToHost(m_host, &IUIAppHelper::HandleTouchInput, kind, id, x, y, x2, y2);
}

void SUIAppController::OpenInputBox(int32_t show, const char* text, int32_t mask)
{
    return ForwardToHost(m_host, &IUIAppHelper::OpenInputBox, show, text, mask);
}

void SUIAppController::SetEnableIME(int32_t enable)
{
    return ForwardToHost(m_host, &IUIAppHelper::SetEnableIME, enable);
}

// Without a host the count is 0, so a loop over the input methods simply does not run.
int32_t SUIAppController::GetIMENum()
{
    return ForwardToHost(m_host, &IUIAppHelper::GetIMENum);
}

std::string SUIAppController::GetIMENameByIdx(int32_t index)
{
    return ForwardToHost(m_host, &IUIAppHelper::GetIMENameByIdx, index);
}

void SUIAppController::SetIME(int32_t index)
{
    return ForwardToHost(m_host, &IUIAppHelper::SetIME, index);
}

// The name goes straight to the host; no search through GetIMENameByIdx takes place here.
void SUIAppController::SetIMEByName(const char* name)
{
    return ForwardToHost(m_host, &IUIAppHelper::SetIMEByName, name);
}

int32_t SUIAppController::GetCurIME()
{
    return ForwardToHost(m_host, &IUIAppHelper::GetCurIME);
}

// A bare notice: no position goes with it, and m_viewUpPos is neither read nor changed.
void SUIAppController::CaratYPositionChanged()
{
    return ForwardToHost(m_host, &IUIAppHelper::CaratYPositionChanged);
}

// Leaves m_settings alone; a record already handed out shows the change only after
// GetDisplaySettings(0) has asked the host again.
void SUIAppController::SetFullScreen(int32_t full)
{
    return ForwardToHost(m_host, &IUIAppHelper::SetFullScreen, full);
}

void SUIAppController::SetDisplaySize(int32_t width, int32_t height)
{
    return ForwardToHost(m_host, &IUIAppHelper::SetDisplaySize, width, height);
}

// The range is not checked on the way in. A 7 is passed on as 7, and if the host then reports 7,
// GetDisplaySettings(0) shows 2.
void SUIAppController::SetDisplayQuality(uint32_t quality)
{
    return ForwardToHost(m_host, &IUIAppHelper::SetDisplayQuality, quality);
}

void SUIAppController::SetMouseSensitivity(int32_t sensitivity)
{
    return ForwardToHost(m_host, &IUIAppHelper::SetMouseSensitivity, sensitivity);
}

void SUIAppController::SetMusicVolumeFactor(int32_t volume)
{
    return ForwardToHost(m_host, &IUIAppHelper::SetMusicVolumeFactor, volume);
}

void SUIAppController::SetSoundVolumeFactor(int32_t volume)
{
    return ForwardToHost(m_host, &IUIAppHelper::SetSoundVolumeFactor, volume);
}

// Passes the value on without reducing it to 0 or 1; that happens only on reading, in IsMute.
void SUIAppController::SetMute(uint32_t mute)
{
    return ForwardToHost(m_host, &IUIAppHelper::SetMute, mute);
}

// Any nonzero answer becomes 1, so a host answer of 4 still passes a script's test against 1.
// Without a host the result is 0.
uint32_t SUIAppController::IsMute()
{
    // Scripts compare the flag with 1.
    return ForwardToHost(m_host, &IUIAppHelper::IsMute) != 0 ? 1 : 0;
}

void SUIAppController::ShowIEWindow()
{
    return ForwardToHost(m_host, &IUIAppHelper::ShowIEWindow);
}

void SUIAppController::HideIEWindow()
{
    return ForwardToHost(m_host, &IUIAppHelper::HideIEWindow);
}

// Takes a corner and a size, not two corners.
void SUIAppController::SetIEWindowRect(int32_t x, int32_t y, int32_t width, int32_t height)
{
    return ForwardToHost(m_host, &IUIAppHelper::SetIEWindowRect, x, y, width, height);
}

void SUIAppController::SetIEWindowURL(const char* url)
{
    return ForwardToHost(m_host, &IUIAppHelper::SetIEWindowURL, url);
}

void SUIAppController::SetIEWindowAccount(const char* account)
{
    return ForwardToHost(m_host, &IUIAppHelper::SetIEWindowAccount, account);
}

int32_t SUIAppController::WhetherFirstPlays()
{
    return ForwardToHost(m_host, &IUIAppHelper::WhetherFirstPlays);
}

int32_t SUIAppController::RecordAccount()
{
    return ForwardToHost(m_host, &IUIAppHelper::RecordAccount);
}

std::string SUIAppController::Account()
{
    return ForwardToHost(m_host, &IUIAppHelper::Account);
}

// Returned by value, like Account; the controller keeps neither text in a member.
std::string SUIAppController::Password()
{
    return ForwardToHost(m_host, &IUIAppHelper::Password);
}

// The two config setters below do not call this, so a caller that wants a save must ask for it
// separately.
void SUIAppController::SaveConfigs()
{
    return ForwardToHost(m_host, &IUIAppHelper::SaveConfigs);
}

void SUIAppController::SetUIntConfig(const char* section, const char* key, uint32_t value)
{
    return ForwardToHost(m_host, &IUIAppHelper::SetUIntConfig, section, key, value);
}

void SUIAppController::SetStringConfig(const char* section, const char* key, const char* value)
{
    return ForwardToHost(m_host, &IUIAppHelper::SetStringConfig, section, key, value);
}

// That this comes before recording or playing is not enforced here; StartRecord and StartPlay are
// forwarded whether or not it was called.
void SUIAppController::InitVoice(const char* gameId, const char* userId, const char* url)
{
    return ForwardToHost(m_host, &IUIAppHelper::InitVoice, gameId, userId, url);
}

void SUIAppController::StartRecord(int32_t type)
{
    return ForwardToHost(m_host, &IUIAppHelper::StartRecord, type);
}

void SUIAppController::StopRecord()
{
    return ForwardToHost(m_host, &IUIAppHelper::StopRecord);
}

void SUIAppController::StartPlay(int32_t type, const char* voiceId)
{
    return ForwardToHost(m_host, &IUIAppHelper::StartPlay, type, voiceId);
}

void SUIAppController::StopPlay()
{
    return ForwardToHost(m_host, &IUIAppHelper::StopPlay);
}

void SUIAppController::UploadRecord(int32_t type, const char* voiceId)
{
    return ForwardToHost(m_host, &IUIAppHelper::UploadRecord, type, voiceId);
}

void SUIAppController::ClearRecord(int32_t type, const char* voiceId)
{
    return ForwardToHost(m_host, &IUIAppHelper::ClearRecord, type, voiceId);
}

void SUIAppController::SDKInit(const char* text1, const char* text2, const char* text3,
                               const char* text4, const char* text5)
{
    return ForwardToHost(m_host, &IUIAppHelper::SDKInit, text1, text2, text3, text4, text5);
}

// A caller that leaves the text out sends the declaration's default, a pointer to an empty text
// and not null.
void SUIAppController::SDKLogin(const char* text)
{
    return ForwardToHost(m_host, &IUIAppHelper::SDKLogin, text);
}

void SUIAppController::SDKUserCenter(const char* text)
{
    return ForwardToHost(m_host, &IUIAppHelper::SDKUserCenter, text);
}

void SUIAppController::SDKEnterBBS(const char* text)
{
    return ForwardToHost(m_host, &IUIAppHelper::SDKEnterBBS, text);
}

void SUIAppController::SDKUserFeedback(const char* text)
{
    return ForwardToHost(m_host, &IUIAppHelper::SDKUserFeedback, text);
}

void SUIAppController::SDKGamePause()
{
    return ForwardToHost(m_host, &IUIAppHelper::SDKGamePause);
}

void SUIAppController::SDKLogout(const char* text)
{
    return ForwardToHost(m_host, &IUIAppHelper::SDKLogout, text);
}

// Unlike the other SDK forwarders it reports a result; 0 may also mean that no host is set.
int32_t SUIAppController::SDKDeinit()
{
    return ForwardToHost(m_host, &IUIAppHelper::SDKDeinit);
}

void SUIAppController::SDKReAuth(const char* text1, const char* text2)
{
    return ForwardToHost(m_host, &IUIAppHelper::SDKReAuth, text1, text2);
}

void SUIAppController::AppStoreSDKInit(const char* text)
{
    return ForwardToHost(m_host, &IUIAppHelper::AppStoreSDKInit, text);
}

void SUIAppController::AppStoreSDKUserInit(const char* text1, const char* text2, const char* text3,
                                           const char* text4)
{
    return ForwardToHost(m_host, &IUIAppHelper::AppStoreSDKUserInit, text1, text2, text3, text4);
}

void SUIAppController::AppStoreSDKAlertInfo(const char* text1, const char* text2)
{
    return ForwardToHost(m_host, &IUIAppHelper::AppStoreSDKAlertInfo, text1, text2);
}

// All five texts must be given, as there are no defaults like those of SDKPayment.
void SUIAppController::AppStoreSDKPayment(const char* text1, const char* text2, const char* text3,
                                          const char* text4, const char* text5)
{
    return ForwardToHost(m_host, &IUIAppHelper::AppStoreSDKPayment, text1, text2, text3, text4,
                         text5);
}

// The host's value comes back as it is, not reduced to 1 as in IsMute, so test it against 0.
uint32_t SUIAppController::IsGyroscope()
{
    return ForwardToHost(m_host, &IUIAppHelper::IsGyroscope);
}

// Does not consult IsGyroscope first; the request goes to the host either way.
void SUIAppController::EnableGyroscopeSensor(uint32_t enable)
{
    return ForwardToHost(m_host, &IUIAppHelper::EnableGyroscopeSensor, enable);
}
