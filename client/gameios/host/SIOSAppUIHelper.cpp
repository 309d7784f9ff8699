// The host's services to the UI and the game (IUIAppHelper): settings with
// their store, volumes, display quality, keyboard, web pages, voice messages,
// vibration, density and accelerometer. Main thread.
#include "client/gameios/host/SIOSApp.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "client/gameios/host/IRootViewController.h"
#include "client/gameios/host/SAppDelegate.h"
#include "client/gameios/launcher/SIOSLauncher.h"
#include "client/gameios/transfer/SHttpGet.h"
#include "client/gameios/voice/SpeexUtil.h"
#include "client/logic/core/IClientInterface.h"
#include "engine/audio/IAudioSystem.h"
#include "engine/base/system/SConvert.h"
#include "engine/graphic/facade/IGraphic.h"
#include "engine/script/SLuaQuote.h"
#include "platform/console/SConsole.h"
#include "platform/driver/IPlatformDriver.h"
#include "platform/driver/SPlatformUrlOpener.h"
#include "ui/gameui/config/IGameConfigs.h"
#include "ui/gameui/manager/IUiManager.h"

namespace
{
// The display qualities a player may choose: 0 to 3.
constexpr uint32_t QUALITY_COUNT = 4;
// OpenIE's fetch: its time-out, and the longest reply the scripts are given.
constexpr uint32_t FETCH_TIMEOUT_MS = 5000;
constexpr size_t FETCH_MAX_BYTES = 64 * 1024;
// The longest text the keyboard takes in place of one that is not UTF-8.
constexpr size_t INPUT_BLANKS_MAX = 255;

// 1 when the bytes are well-formed UTF-8 (the platform's text conversion accepts them).
uint32_t IsUtf8(const char* text, size_t length)
{
    // Empty text passes without a conversion, so an empty reply still reaches the script and an
    // empty input text stays empty.
    if (length == 0)
        return 1;
    std::vector<char> out(length + 1);
    // The converted copy in out is thrown away; only the sign of the result matters, a negative
    // one meaning that the bytes were refused.
    return SConvertToUtf8(text, static_cast<uint32_t>(length), out.data(),
                          static_cast<uint32_t>(out.size()), "utf-8") >= 0
               ? 1
               : 0;
}

// Null counts as not UTF-8, so callers that test the result first may then use the pointer without
// a null check of their own.
uint32_t IsUtf8(const char* text)
{
    return text != nullptr && IsUtf8(text, std::strlen(text)) != 0 ? 1 : 0;
}

// main × volume / 10000 as the audio system takes it; the product is taken in 64 bits so that
// volumes beyond 0..100 from a script cannot overflow it.
float VolumeFactor(int32_t mainVolume, int32_t volume)
{
    // Main 80 and volume 50 give 4000 / 10000 = 0.4; 100 and 100 give the full 1.0.
    return static_cast<float>(static_cast<int64_t>(mainVolume) * volume) / 10000.0f;
}

// The voice kit takes the message type as decimal text: 2 becomes "2".
std::string TypeText(int32_t type)
{
    return std::to_string(type);
}
} // namespace

void SIOSApp::Exit()
{
    RunUIScript("SExit()");
}

// A nonzero web has the root view controller show the page. With 0 the address is fetched right
// here, which blocks the main thread until the reply or the time-out, and the text goes to the
// script's OnPlayerEvent.IERet. A failed fetch or a reply that is not UTF-8 makes no IERet call,
// so a script must not count on an answer.
void SIOSApp::OpenIE(const char* url, int32_t web)
{
    if (m_pDelegate == nullptr || IsUtf8(url) == 0)
        return;
    if (web != 0)
    {
        if (IRootViewController* root = m_pDelegate->viewController())
            root->triggerWebFromGame(1, url);
        return;
    }
    // Only the two web protocols are fetched: another scheme could read local files or reach
    // other services.
    if (SPlatformUrlOpener::IsWebAddress(url) == 0)
    {
        m_Log.Printf("OpenIE refused address: %s", url);
        return;
    }
    std::string reply;
    if (SHttpGet(url, FETCH_TIMEOUT_MS, FETCH_MAX_BYTES, &reply) != 0 &&
        IsUtf8(reply.data(), reply.size()) != 0)
    {
        // The reply is outside text: it reaches the script as one quoted string, never as code.
        const std::string script = "OnPlayerEvent.IERet(" + SLuaQuote(reply) + ")";
        // The console gets the same script text that the UI then runs, so a reply is seen there
        // even without a UI manager.
        SConsoleWrite((script + "\n").c_str());
        if (m_pUIManager != nullptr)
            m_pUIManager->ExecuteScriptString(script.c_str());
    }
    // The wait blocked the frames: the connection must not count it as silence.
    if (m_Client != nullptr)
        m_Client->KeepAlive();
}

void SIOSApp::OpenInputBox(int32_t show, const char* text, int32_t mask)
{
    if (text == nullptr || m_pDelegate == nullptr)
        return;
    const size_t length = std::strlen(text);
    // Well-formed text is passed whole, whatever its length. Other text becomes one blank per byte
    // up to the limit: 10 bad bytes give 10 blanks, 300 give 255.
    const std::string shown = IsUtf8(text, length) != 0
                                  ? std::string(text, length)
                                  : std::string(std::min(length, INPUT_BLANKS_MAX), ' ');
    if (IRootViewController* root = m_pDelegate->viewController())
        root->keyboard(show != 0 ? 1 : 0, 0, shown.c_str(), mask);
}

// Uses the same controller call as OpenIE's page, with 0 and an empty address in place of 1 and
// the address.
void SIOSApp::HideIEWindow()
{
    if (m_pDelegate == nullptr)
        return;
    if (IRootViewController* root = m_pDelegate->viewController())
        root->triggerWebFromGame(0, "");
}

// Either pointer may be null when the caller wants only the other measure.
void SIOSApp::GetDisplaySize(int32_t* width, int32_t* height)
{
    if (width != nullptr)
        *width = m_nScreenWidth;
    if (height != nullptr)
        *height = m_nScreenHeight;
}

// All or nothing: without settings or graphics, or with a quality above 3, no part is changed. The
// parameter is unsigned, so a script's -1 arrives as a huge number and is refused too.
void SIOSApp::SetDisplayQuality(uint32_t quality)
{
    IGameConfigs* configs = GetGameCommonConfigs();
    // Loaded once into a local, so the pointer that is tested is the one used below.
    IGraphic* graphic = m_pGraphic.load();
    if (configs == nullptr || graphic == nullptr || quality >= QUALITY_COUNT)
        return;
    const int32_t level = static_cast<int32_t>(quality);
    if (m_pUIManager != nullptr)
        m_pUIManager->SetFontQuality(level);
    graphic->SetRenderQuality(level);
    configs->SetInt(CONFIGS_SECTION, "DisplayQuality", level);
    m_nDisplayQuality = level;
}

// Works out both factors anew from the volume fields. Muting sends 0 but leaves those fields
// alone, so unmuting brings the former loudness back without any other record of it.
void SIOSApp::ApplyVolumes()
{
    IAudioSystem* audio = m_pAudio.load();
    if (audio == nullptr)
        return;
    audio->SetMusicVolumeFactor(m_bMute != 0 ? 0.0f : VolumeFactor(m_nMainVolume, m_nMusicVolume));
    audio->SetSoundVolumeFactor(m_bMute != 0 ? 0.0f : VolumeFactor(m_nMainVolume, m_nSoundVolume));
}

// Without settings nothing changes. Without an audio system the volume is still stored and
// remembered, and a later ApplyVolumes can send it.
void SIOSApp::SetMusicVolumeFactor(int32_t volume)
{
    IGameConfigs* configs = GetGameCommonConfigs();
    if (configs == nullptr)
        return;
    if (IAudioSystem* audio = m_pAudio.load())
        audio->SetMusicVolumeFactor(m_bMute != 0 ? 0.0f : VolumeFactor(m_nMainVolume, volume));
    // The player's own number is stored, not the factor: a volume of 70 set while muted is kept as
    // 70 although 0 was sent.
    configs->SetInt(CONFIGS_SECTION, "MusicVolume", volume);
    m_nMusicVolume = volume;
}

void SIOSApp::SetSoundVolumeFactor(int32_t volume)
{
    IGameConfigs* configs = GetGameCommonConfigs();
    if (configs == nullptr)
        return;
    // The new volume is passed directly because m_nSoundVolume still holds the former one here.
    if (IAudioSystem* audio = m_pAudio.load())
        audio->SetSoundVolumeFactor(m_bMute != 0 ? 0.0f : VolumeFactor(m_nMainVolume, volume));
    configs->SetInt(CONFIGS_SECTION, "SoundVolume", volume);
    m_nSoundVolume = volume;
}

void SIOSApp::SetMainVolume(int32_t volume)
{
    IGameConfigs* configs = GetGameCommonConfigs();
    if (configs == nullptr)
        return;
    if (IAudioSystem* audio = m_pAudio.load())
    {
        // The main volume scales both channels, so both are sent again. ApplyVolumes would not do
        // here: it reads m_nMainVolume, which is updated only at the end.
        audio->SetMusicVolumeFactor(m_bMute != 0 ? 0.0f : VolumeFactor(volume, m_nMusicVolume));
        audio->SetSoundVolumeFactor(m_bMute != 0 ? 0.0f : VolumeFactor(volume, m_nSoundVolume));
    }
    configs->SetInt(CONFIGS_SECTION, "MainVolume", volume);
    m_nMainVolume = volume;
}

void SIOSApp::SetMute(uint32_t mute)
{
    // Set before the checks, so a mute asked for before the audio system exists is remembered; it
    // must also precede ApplyVolumes, which reads it. The setting itself is written only when
    // audio and settings are both there.
    m_bMute = mute;
    IGameConfigs* configs = GetGameCommonConfigs();
    if (m_pAudio.load() == nullptr || configs == nullptr)
        return;
    ApplyVolumes();
    configs->SetInt(CONFIGS_SECTION, "Mute", static_cast<int32_t>(mute));
}

int32_t SIOSApp::WhetherFirstPlays()
{
    IGameConfigs* configs = GetGameCommonConfigs();
    // A missing entry counts as a first play (1), but missing settings give 0.
    return configs != nullptr ? configs->GetBool(LOGIN_SECTION, "WhetherFirstPlays", 1) : 0;
}

// An empty result means either no settings or no stored account; callers cannot tell the two
// apart.
std::string SIOSApp::Account()
{
    IGameConfigs* configs = GetGameCommonConfigs();
    return configs != nullptr ? configs->GetString(LOGIN_SECTION, "Account", "") : std::string();
}

std::string SIOSApp::Password()
{
    IGameConfigs* configs = GetGameCommonConfigs();
    return configs != nullptr ? configs->GetString(LOGIN_SECTION, "Password", "") : std::string();
}

// The setters in this file change settings without calling Save, so this is the step that saves
// them. KeepCrashAccount runs even when there are no settings.
void SIOSApp::SaveConfigs()
{
    if (IGameConfigs* configs = GetGameCommonConfigs())
        configs->Save();
    KeepCrashAccount();
}

void SIOSApp::SetUIntConfig(const char* section, const char* key, uint32_t value)
{
    IGameConfigs* configs = GetGameCommonConfigs();
    if (configs != nullptr && section != nullptr && key != nullptr)
        configs->SetUInt(section, key, value);
}

// A null value is ignored and the entry stays as it was; an empty string is a value and replaces
// it.
void SIOSApp::SetStringConfig(const char* section, const char* key, const char* value)
{
    IGameConfigs* configs = GetGameCommonConfigs();
    if (configs != nullptr && section != nullptr && key != nullptr && value != nullptr)
        configs->SetString(section, key, value);
}

// The strength is not used: a weak and a strong shake ask the driver for the same vibration.
void SIOSApp::Shake(int32_t /*strength*/)
{
    if (m_pDelegate != nullptr && m_pDelegate->driver() != nullptr)
        m_pDelegate->driver()->Vibrate();
}

// 0 means that there is no delegate to ask, so a caller must check before dividing by it.
int32_t SIOSApp::GetDpiX()
{
    return m_pDelegate != nullptr ? m_pDelegate->dpiX() : 0;
}

int32_t SIOSApp::GetDpiY()
{
    return m_pDelegate != nullptr ? m_pDelegate->dpiY() : 0;
}

void SIOSApp::SetGraphicOption(int32_t option)
{
    IGraphic* graphic = m_pGraphic.load();
    if (graphic == nullptr)
        return;
    // Remembered only once graphics exist, so an option set earlier is dropped and not applied
    // later.
    m_nGraphicOption = option;
    graphic->EnableSavePowerRender(option);
}

void SIOSApp::CaratYPositionChanged()
{
    if (m_pDelegate == nullptr)
        return;
    if (IRootViewController* root = m_pDelegate->viewController())
        root->refkeyView();
}

// Null texts become empty ones before they reach the voice kit. Its init comes first and happens
// even without a delegate; only then is the view controller told to reinitialise its voice part.
void SIOSApp::InitVoice(const char* gameId, const char* userId, const char* url)
{
    SpeexUtil::defaultSpeexSDK()->init(gameId != nullptr ? gameId : "",
                                       userId != nullptr ? userId : "", url != nullptr ? url : "");
    if (m_pDelegate == nullptr)
        return;
    if (IRootViewController* root = m_pDelegate->viewController())
        root->reinitVoice();
}

void SIOSApp::StartRecord(int32_t type)
{
    SpeexUtil::defaultSpeexSDK()->startRecord(TypeText(type));
}

void SIOSApp::StopRecord()
{
    SpeexUtil::defaultSpeexSDK()->stopRecord();
}

void SIOSApp::StartPlay(int32_t type, const char* voiceId)
{
    if (voiceId != nullptr)
        SpeexUtil::defaultSpeexSDK()->startPlay(TypeText(type), voiceId);
}

void SIOSApp::StopPlay()
{
    SpeexUtil::defaultSpeexSDK()->stopPlay();
}

void SIOSApp::UploadRecord(int32_t type, const char* voiceId)
{
    if (voiceId != nullptr)
        SpeexUtil::defaultSpeexSDK()->uploadRecord(TypeText(type), voiceId);
}

void SIOSApp::ClearRecord(int32_t type, const char* voiceId)
{
    if (voiceId == nullptr)
        return;
    // The id "all" is reserved: it clears everything and the type is ignored. Other ids clear one
    // record of the given type.
    if (std::strcmp(voiceId, "all") == 0)
        SpeexUtil::defaultSpeexSDK()->clearAll();
    else
        SpeexUtil::defaultSpeexSDK()->clearRecord(voiceId, TypeText(type));
}

int32_t SIOSApp::ShowHiddenServer()
{
    // A static call, so it needs no launcher object and works after the launcher screen is gone.
    return SIOSLauncher::ShowHiddenServer();
}

void SIOSApp::SysTriggerURL(const char* url)
{
    // The UTF-8 test also refuses null, so the address check and the log line below get a real
    // string.
    if (IsUtf8(url) == 0 || m_pDelegate == nullptr || m_pDelegate->driver() == nullptr)
        return;
    // Opening another scheme (a file, a desktop entry) could start a program.
    if (SPlatformUrlOpener::IsWebAddress(url) == 0)
    {
        m_Log.Printf("SysTriggerURL refused address: %s", url);
        return;
    }
    m_pDelegate->driver()->OpenURL(url);
}

void SIOSApp::GetAccelerometer(float* x, float* y, float* z)
{
    float* targets[3] = {x, y, z};
    for (int i = 0; i < 3; ++i)
    {
        // Copies the last values held, without looking at m_bAccelValid.
        if (targets[i] != nullptr)
            *targets[i] = static_cast<float>(m_nAccel[i]);
    }
}

void SIOSApp::EnableGyroscopeSensor(uint32_t enable)
{
    // Cleared on switching off as well as on, and before the new state is stored, so a mark set
    // after the switch is not wiped here.
    m_bAccelValid = 0;
    m_bAccelEnabled.store(enable);
}
