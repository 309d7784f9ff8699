#pragma once

#include <cstdint>
#include <string>

#include "engine/base/core/ITolvek.h"

/// The application host's services as the UI manager and its application
/// controller reach them: settings and their store, volumes, display quality,
/// the on-screen keyboard, web pages, voice messages, vibration, screen
/// density and the accelerometer. Many operations belong to other platforms
/// (mouse, cursor, input methods, desktop windows, publisher services) and do
/// nothing on this one. The slot order is fixed: the application controller
/// forwards each script function to the operation of the same name. Texts are
/// UTF-8; a null text counts as absent. Main thread.
class IUIAppHelper : public ITolvek
{
public:
    /// Runs the UI script's exit handler.
    virtual void Exit() = 0;
    virtual void ExitThenUpdate() = 0;
    /// Opens `url` in the in-game web page (`web` not 0) or fetches it and hands the reply to
    /// the scripts.
    virtual void OpenIE(const char* url, int32_t web) = 0;
    virtual void SetCursor(const char* name) = 0;
    virtual void ShowCursor() = 0;
    virtual void HideCursor() = 0;
    virtual void SetMouseWheelEnable(int32_t enable) = 0;
    /// Shows (`show` not 0) or hides the on-screen keyboard with `text` and the input `mask`.
    virtual void OpenInputBox(int32_t show, const char* text, int32_t mask) = 0;
    virtual void SetEnableIME(int32_t enable) = 0;
    virtual void BeginCapture(int32_t x, int32_t y) = 0;
    virtual void EndCapture() = 0;
    virtual int32_t IsCapturing() = 0;
    virtual void SetCursorImage(const char* name, const char* file) = 0;
    virtual int32_t GetIMENum() = 0;
    virtual std::string GetIMENameByIdx(int32_t index) = 0;
    virtual void SetIME(int32_t index) = 0;
    virtual void SetIMEByName(const char* name) = 0;
    virtual int32_t GetCurIME() = 0;
    virtual void ShowIEWindow() = 0;
    /// Hides the in-game web page.
    virtual void HideIEWindow() = 0;
    virtual void SetIEWindowRect(int32_t x, int32_t y, int32_t width, int32_t height) = 0;
    virtual void SetIEWindowURL(const char* url) = 0;
    virtual void SetIEWindowAccount(const char* account) = 0;
    virtual int32_t IsFullScreen() = 0;
    virtual void SetFullScreen(int32_t full) = 0;
    /// The screen's longer and shorter side in pixels; null places are skipped.
    virtual void GetDisplaySize(int32_t* width, int32_t* height) = 0;
    virtual void SetDisplaySize(int32_t width, int32_t height) = 0;
    /// The display quality, 0 to 3.
    virtual int32_t GetDisplayQuality() = 0;
    /// Applies and stores a quality below 4.
    virtual void SetDisplayQuality(uint32_t quality) = 0;
    virtual int32_t GetMouseSensitivity() = 0;
    virtual void SetMouseSensitivity(int32_t sensitivity) = 0;
    /// The music volume, 0 to 100.
    virtual int32_t GetMusicVolumeFactor() = 0;
    /// Applies and stores the music volume.
    virtual void SetMusicVolumeFactor(int32_t volume) = 0;
    /// The sound volume, 0 to 100.
    virtual int32_t GetSoundVolumeFactor() = 0;
    /// Applies and stores the sound volume.
    virtual void SetSoundVolumeFactor(int32_t volume) = 0;
    /// The recommended settings: quality, width, height, music, sound, main volume and mouse
    /// sensitivity; null places are skipped.
    virtual void GetGraphicCaps(int32_t* quality, int32_t* width, int32_t* height, int32_t* music,
                                int32_t* sound, int32_t* mainVolume, int32_t* reserved) = 0;
    /// The main volume, 0 to 100.
    virtual int32_t GetMainVolume() = 0;
    /// Applies and stores the main volume.
    virtual void SetMainVolume(int32_t volume) = 0;
    /// Applies and stores the mute flag.
    virtual void SetMute(uint32_t mute) = 0;
    virtual uint32_t IsMute() = 0;
    virtual void ScreenShoots() = 0;
    virtual void SetFPS(int32_t show) = 0;
    virtual int32_t IsFPS() = 0;
    /// The stored first-play flag (1 by default).
    virtual int32_t WhetherFirstPlays() = 0;
    virtual int32_t RecordAccount() = 0;
    /// The stored account name, or empty.
    virtual std::string Account() = 0;
    /// The stored password, or empty.
    virtual std::string Password() = 0;
    /// Writes the settings store.
    virtual void SaveConfigs() = 0;
    virtual void SetUIntConfig(const char* section, const char* key, uint32_t value) = 0;
    virtual void SetStringConfig(const char* section, const char* key, const char* value) = 0;
    virtual int32_t GetAppType() = 0;
    virtual void PostExitMessage() = 0;
    virtual void OpenRecharge(const char* text1, const char* text2) = 0;
    virtual int32_t ShowDownloadTip() = 0;
    virtual int32_t IsWeb() = 0;
    virtual int32_t IsTiny() = 0;
    virtual void SetMousePosition(int32_t x, int32_t y) = 0;
    virtual void InputLeftButton(int32_t x, int32_t y, int32_t down) = 0;
    virtual void InputRightButton(int32_t x, int32_t y, int32_t down) = 0;
    virtual std::string UrlEscape(const char* text) = 0;
    virtual std::string GetPlatformParam(int32_t index) = 0;
    /// Vibrates the device once.
    virtual void Shake(int32_t strength) = 0;
    /// The screen's horizontal and vertical dots per inch.
    virtual int32_t GetDpiX() = 0;
    virtual int32_t GetDpiY() = 0;
    /// The power-saving render switch.
    virtual void SetGraphicOption(int32_t option) = 0;
    virtual int32_t GetGraphicOption() = 0;
    /// Places the game view above the keyboard again.
    virtual void CaratYPositionChanged() = 0;
    // Voice messages.
    virtual void InitVoice(const char* gameId, const char* userId, const char* url) = 0;
    virtual void StartRecord(int32_t type) = 0;
    virtual void StopRecord() = 0;
    virtual void StartPlay(int32_t type, const char* voiceId) = 0;
    virtual void StopPlay() = 0;
    virtual void UploadRecord(int32_t type, const char* voiceId) = 0;
    virtual void ClearRecord(int32_t type, const char* voiceId) = 0;
    // Publisher services.
    virtual void SDKInit(const char* text1, const char* text2, const char* text3, const char* text4,
                         const char* text5) = 0;
    virtual void SDKLogin(const char* text) = 0;
    virtual void SDKUserCenter(const char* text) = 0;
    virtual void SDKEnterBBS(const char* text) = 0;
    virtual void SDKUserFeedback(const char* text) = 0;
    virtual void SDKGamePause() = 0;
    virtual void SDKPayment(const char* text1, const char* text2, const char* text3,
                            const char* text4, const char* text5, const char* text6,
                            const char* text7, const char* text8, const char* text9,
                            const char* text10, const char* text11) = 0;
    virtual void SDKLogout(const char* text) = 0;
    virtual void AppStoreSDKInit(const char* text) = 0;
    virtual void AppStoreSDKUserInit(const char* text1, const char* text2, const char* text3,
                                     const char* text4) = 0;
    virtual void AppStoreSDKAlertInfo(const char* text1, const char* text2) = 0;
    virtual void AppStoreSDKPayment(const char* text1, const char* text2, const char* text3,
                                    const char* text4, const char* text5) = 0;
    virtual void OnUserInput() = 0;
    /// 1 when the update check asked for the hidden servers, else 0.
    virtual int32_t ShowHiddenServer() = 0;
    /// Opens a web address in the system browser.
    virtual void SysTriggerURL(const char* url) = 0;
    virtual int32_t SDKDeinit() = 0;
    virtual void SDKReAuth(const char* text1, const char* text2) = 0;
    // Accelerometer.
    /// 1 once a sample arrived since the last EnableGyroscopeSensor.
    virtual uint32_t IsGyroscope() = 0;
    /// The last sample's angles, cut to whole radians; null places are skipped.
    virtual void GetAccelerometer(float* x, float* y, float* z) = 0;
    /// Switches the passing on of samples.
    virtual void EnableGyroscopeSensor(uint32_t enable) = 0;
    virtual void EnableDownLoadRes(int32_t enable) = 0;
    virtual void HandleTouchInput(int32_t kind, int32_t id, int32_t x, int32_t y, int32_t x2,
                                  int32_t y2) = 0;

protected:
    ~IUIAppHelper() override = default;
};
