/*
 * Declares a host for tests of code that works through IUIAppHelper. A test fills the public
 * tables, runs the code under test against the object, then compares TakeCalls with the lines it
 * expects. The overrides share a few private helpers: Record builds and stores the line, Show
 * turns one argument into text, and Number, Text and Out read the tables. The tables are read at
 * the moment of the call, so they must be prepared before it.
 */
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "ui/gameui/manager/IUIAppHelper.h"

/// A host's services that record every call as one line, the operation's name followed by its
/// arguments separated by blanks (a null text as "(null)"), and answer from tables: numbers and
/// texts by operation name (0 and "" when absent), out-values by operation name and position.
class FakeAppHelper : public IUIAppHelper
{
public:
    FakeAppHelper() = default;
    ~FakeAppHelper() override = default;

    /// The calls so far; they are forgotten.
    std::vector<std::string> TakeCalls() { return std::exchange(m_calls, {}); }

    // Filled by the test directly; the key is the bare operation name, such as "IsMute", without
    // arguments. int64_t holds int32_t and uint32_t answers alike.
    std::map<std::string, int64_t> m_numbers;
    // Holds one text per operation, whatever arguments it is called with.
    std::map<std::string, std::string> m_texts;
    // Holds a list per operation in the order of its out-parameters, so GetDisplaySize takes
    // {width, height}. A double represents every int32_t exactly and also the fractions
    // GetAccelerometer can return.
    std::map<std::string, std::vector<double>> m_outs;

    // There is no reference counting: these three functions return 0 and Release deletes nothing.
    // The object belongs to whoever created it and must outlive its use as a helper. They also
    // leave no line, so taking or giving up a reference does not disturb a comparison of calls.
    uint32_t AddRef() override { return 0; }
    uint32_t Release() override { return 0; }
    uint32_t GetRefCount() override { return 0; }
    void Exit() override;
    void ExitThenUpdate() override;
    void OpenIE(const char* url, int32_t web) override;
    void SetCursor(const char* name) override;
    void ShowCursor() override;
    void HideCursor() override;
    void SetMouseWheelEnable(int32_t enable) override;
    void OpenInputBox(int32_t show, const char* text, int32_t mask) override;
    void SetEnableIME(int32_t enable) override;
    void BeginCapture(int32_t x, int32_t y) override;
    void EndCapture() override;
    int32_t IsCapturing() override;
    void SetCursorImage(const char* name, const char* file) override;
    int32_t GetIMENum() override;
    std::string GetIMENameByIdx(int32_t index) override;
    void SetIME(int32_t index) override;
    void SetIMEByName(const char* name) override;
    int32_t GetCurIME() override;
    void ShowIEWindow() override;
    void HideIEWindow() override;
    void SetIEWindowRect(int32_t x, int32_t y, int32_t width, int32_t height) override;
    void SetIEWindowURL(const char* url) override;
    void SetIEWindowAccount(const char* account) override;
    int32_t IsFullScreen() override;
    void SetFullScreen(int32_t full) override;
    void GetDisplaySize(int32_t* width, int32_t* height) override;
    void SetDisplaySize(int32_t width, int32_t height) override;
    int32_t GetDisplayQuality() override;
    void SetDisplayQuality(uint32_t quality) override;
    int32_t GetMouseSensitivity() override;
    void SetMouseSensitivity(int32_t sensitivity) override;
    int32_t GetMusicVolumeFactor() override;
    void SetMusicVolumeFactor(int32_t volume) override;
    int32_t GetSoundVolumeFactor() override;
    void SetSoundVolumeFactor(int32_t volume) override;
    void GetGraphicCaps(int32_t* quality, int32_t* width, int32_t* height, int32_t* music,
                        int32_t* sound, int32_t* mainVolume, int32_t* reserved) override;
    int32_t GetMainVolume() override;
    void SetMainVolume(int32_t volume) override;
    void SetMute(uint32_t mute) override;
    uint32_t IsMute() override;
    void ScreenShoots() override;
    void SetFPS(int32_t show) override;
    int32_t IsFPS() override;
    int32_t WhetherFirstPlays() override;
    int32_t RecordAccount() override;
    std::string Account() override;
    std::string Password() override;
    void SaveConfigs() override;
    void SetUIntConfig(const char* section, const char* key, uint32_t value) override;
    void SetStringConfig(const char* section, const char* key, const char* value) override;
    int32_t GetAppType() override;
    void PostExitMessage() override;
    void OpenRecharge(const char* text1, const char* text2) override;
    int32_t ShowDownloadTip() override;
    int32_t IsWeb() override;
    int32_t IsTiny() override;
    void SetMousePosition(int32_t x, int32_t y) override;
    void InputLeftButton(int32_t x, int32_t y, int32_t down) override;
    void InputRightButton(int32_t x, int32_t y, int32_t down) override;
    std::string UrlEscape(const char* text) override;
    std::string GetPlatformParam(int32_t index) override;
    void Shake(int32_t strength) override;
    int32_t GetDpiX() override;
    int32_t GetDpiY() override;
    void SetGraphicOption(int32_t option) override;
    int32_t GetGraphicOption() override;
    void CaratYPositionChanged() override;
    void InitVoice(const char* gameId, const char* userId, const char* url) override;
    void StartRecord(int32_t type) override;
    void StopRecord() override;
    void StartPlay(int32_t type, const char* voiceId) override;
    void StopPlay() override;
    void UploadRecord(int32_t type, const char* voiceId) override;
    void ClearRecord(int32_t type, const char* voiceId) override;
    void SDKInit(const char* text1, const char* text2, const char* text3, const char* text4,
                 const char* text5) override;
    void SDKLogin(const char* text) override;
    void SDKUserCenter(const char* text) override;
    void SDKEnterBBS(const char* text) override;
    void SDKUserFeedback(const char* text) override;
    void SDKGamePause() override;
    void SDKPayment(const char* text1, const char* text2, const char* text3, const char* text4,
                    const char* text5, const char* text6, const char* text7, const char* text8,
                    const char* text9, const char* text10, const char* text11) override;
    void SDKLogout(const char* text) override;
    void AppStoreSDKInit(const char* text) override;
    void AppStoreSDKUserInit(const char* text1, const char* text2, const char* text3,
                             const char* text4) override;
    void AppStoreSDKAlertInfo(const char* text1, const char* text2) override;
    void AppStoreSDKPayment(const char* text1, const char* text2, const char* text3,
                            const char* text4, const char* text5) override;
    void OnUserInput() override;
    int32_t ShowHiddenServer() override;
    void SysTriggerURL(const char* url) override;
    int32_t SDKDeinit() override;
    void SDKReAuth(const char* text1, const char* text2) override;
    uint32_t IsGyroscope() override;
    void GetAccelerometer(float* x, float* y, float* z) override;
    void EnableGyroscopeSensor(uint32_t enable) override;
    void EnableDownLoadRes(int32_t enable) override;
    void HandleTouchInput(int32_t kind, int32_t id, int32_t x, int32_t y, int32_t x2,
                          int32_t y2) override;

private:
    // Each argument picks a Show overload by its type. A type that fits several overloads equally
    // well, such as int64_t or float, does not compile; it needs an overload of its own.
    template <typename... Args> void Record(const char* name, Args... args)
    {
        // The fold over the comma operator runs from left to right, so the arguments keep their
        // order, and each puts a blank before its text. Record("SetCursorImage", "a", "b") gives
        // "SetCursorImage a b"; without arguments the line is the bare name with no trailing
        // blank.
        std::string line = name;
        ((line += ' ', line += Show(args)), ...);
        m_calls.push_back(line);
    }
    // A std::string may not be built from a null pointer, so null gets its own mark. This also
    // keeps null apart from an empty text, which adds nothing after its blank.
    static std::string Show(const char* text) { return text != nullptr ? text : "(null)"; }
    // Signed and unsigned numbers have separate overloads, so -1 is shown as "-1" and 4294967295
    // as "4294967295".
    static std::string Show(int32_t value) { return std::to_string(value); }
    static std::string Show(uint32_t value) { return std::to_string(value); }
    int64_t Number(const char* name) const;
    std::string Text(const char* name) const;
    double Out(const char* name, size_t index) const;

    // Grows by one line per recorded call, oldest first, until TakeCalls moves the lines out and
    // leaves the list empty.
    std::vector<std::string> m_calls;
};
