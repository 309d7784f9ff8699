#pragma once

#include <cstdint>
#include <string>

class IUIAppHelper;

/// The display and sound settings as the UI scripts read them (fields visible to scripts).
struct SDisplaySettings
{
    int32_t enQuality = 0; ///< display quality 0 to 3
    uint32_t uWidth = 0;
    uint32_t uHeight = 0;
    int32_t nMusicVolume = 0;
    int32_t nSoundVolume = 0;
    int32_t nMainVolume = 0;
    int32_t nMouseSensitivity = 0;
    int32_t bFullScreen = 0;
};

/// The UI scripts' door to the application host's services (IUIAppHelper). Each forwarding
/// function passes its arguments unchanged to the host operation of the same name and returns
/// its result; without a host it does nothing and returns 0 or "". One instance (Instance), given
/// the host by the UI manager. Main thread.
class SUIAppController
{
public:
    /// The one instance, made on first use.
    static SUIAppController* Instance();

    // The script bindings call these three through the table.
    /// Forwards to the host's SetMainVolume.
    virtual void SetMainVolume(int32_t volume);
    /// Forwards to the host's SetGraphicOption.
    virtual void EnergyConservation(int32_t enable);
    /// The host's GetGraphicOption.
    virtual int32_t IsEnergyConservation();

    /// Sets the host's services (borrowed; null: none).
    void SetHelper(IUIAppHelper* host) { m_host = host; }
    IUIAppHelper* GetHelper() const { return m_host; }

    void Exit();
    void ExitThenUpdate();
    void PostExitMessage();
    int32_t GetAppType();
    int32_t IsWeb();
    int32_t IsTiny();
    int32_t ShowDownloadTip();
    void EnableDownLoadRes(int32_t enable);
    int32_t ShowHiddenServer();
    void OnUserInput();
    void OpenIE(const char* url, int32_t web);
    void SysTriggerURL(const char* url);
    void OpenRecharge(const char* text1, const char* text2);
    std::string UrlEscape(const char* text);
    std::string GetPlatformParam(int32_t index);
    void Shake(int32_t strength);
    void ScreenShoots();
    void SetFPS(int32_t show);
    int32_t IsFPS();
    void SetCursor(const char* name);
    void ShowCursor();
    void HideCursor();
    void SetCursorImage(const char* name, const char* file);
    void SetMouseWheelEnable(int32_t enable);
    void SetMousePosition(int32_t x, int32_t y);
    void InputLeftButton(int32_t x, int32_t y, int32_t down);
    void InputRightButton(int32_t x, int32_t y, int32_t down);
    void BeginCapture(int32_t x, int32_t y);
    void EndCapture();
    int32_t IsCapturing();
    void HandleTouchInput(int32_t kind, int32_t id, int32_t x, int32_t y, int32_t x2, int32_t y2);
    void OpenInputBox(int32_t show, const char* text, int32_t mask);
    void SetEnableIME(int32_t enable);
    int32_t GetIMENum();
    std::string GetIMENameByIdx(int32_t index);
    void SetIME(int32_t index);
    void SetIMEByName(const char* name);
    int32_t GetCurIME();
    void CaratYPositionChanged();
    void SetFullScreen(int32_t full);
    void SetDisplaySize(int32_t width, int32_t height);
    void SetDisplayQuality(uint32_t quality);
    void SetMouseSensitivity(int32_t sensitivity);
    void SetMusicVolumeFactor(int32_t volume);
    void SetSoundVolumeFactor(int32_t volume);
    void SetMute(uint32_t mute);
    uint32_t IsMute();
    void ShowIEWindow();
    void HideIEWindow();
    void SetIEWindowRect(int32_t x, int32_t y, int32_t width, int32_t height);
    void SetIEWindowURL(const char* url);
    void SetIEWindowAccount(const char* account);
    int32_t WhetherFirstPlays();
    int32_t RecordAccount();
    std::string Account();
    std::string Password();
    void SaveConfigs();
    void SetUIntConfig(const char* section, const char* key, uint32_t value);
    void SetStringConfig(const char* section, const char* key, const char* value);
    void InitVoice(const char* gameId, const char* userId, const char* url);
    void StartRecord(int32_t type);
    void StopRecord();
    void StartPlay(int32_t type, const char* voiceId);
    void StopPlay();
    void UploadRecord(int32_t type, const char* voiceId);
    void ClearRecord(int32_t type, const char* voiceId);
    void SDKInit(const char* text1, const char* text2, const char* text3, const char* text4,
                 const char* text5);
    void SDKLogin(const char* text = "");
    void SDKUserCenter(const char* text = "");
    void SDKEnterBBS(const char* text = "");
    void SDKUserFeedback(const char* text = "");
    void SDKGamePause();
    /// Always passes eleven texts: the ones not given are empty.
    void SDKPayment(const char* text1, const char* text2, const char* text3, const char* text4,
                    const char* text5, const char* text6 = "", const char* text7 = "",
                    const char* text8 = "", const char* text9 = "", const char* text10 = "",
                    const char* text11 = "");
    void SDKLogout(const char* text = "");
    int32_t SDKDeinit();
    void SDKReAuth(const char* text1, const char* text2);
    void AppStoreSDKInit(const char* text);
    void AppStoreSDKUserInit(const char* text1, const char* text2, const char* text3,
                             const char* text4);
    void AppStoreSDKAlertInfo(const char* text1, const char* text2);
    void AppStoreSDKPayment(const char* text1, const char* text2, const char* text3,
                            const char* text4, const char* text5);
    uint32_t IsGyroscope();
    void EnableGyroscopeSensor(uint32_t enable);

    /// Fills the controller's own record, with the host's recommended values (`recommended`
    /// not 0; the full-screen flag kept) or the current ones, and returns it; later calls
    /// overwrite it. Without a host the record is returned unchanged.
    SDisplaySettings* GetDisplaySettings(int32_t recommended);
    void SetViewUpPos(int32_t position) { m_viewUpPos = position; }
    int32_t GetViewUpPos() const { return m_viewUpPos; }
    /// n + 1, exact for every n (2147483648 for the largest); touches nothing.
    int64_t AppBreak(int32_t n);
    /// Does nothing on this platform.
    void CopyStringToClipboard(const char* text);

protected:
    SUIAppController() = default;
    ~SUIAppController() = default;

private:
    IUIAppHelper* m_host = nullptr; // borrowed
    SDisplaySettings m_settings;
    int32_t m_viewUpPos = 0;
};
