#pragma once

// Recording fakes of what the host object drives: the graphics facade (fake,
// or the real one behind a forwarding wrapper), the audio system, the client
// interface, the UI manager and the settings store. Every call they note goes
// into one journal, in the order made, from any thread.
#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "client/logic/core/IClientInterface.h"
#include "engine/audio/IAudioSystem.h"
#include "engine/graphic/facade/IGraphic.h"
#include "engine/graphic/ui/IUiRenderer.h"
#include "tests/client/gameios/host/TStubGraphic.h"
#include "tests/ui/gameui/render/RecordingUiRenderer.h"
#include "ui/gameui/config/IGameConfigs.h"
#include "ui/gameui/manager/IUiManager.h"

class IScriptEnv;
class SGraphic;
class SAudioSystem;

// The calls noted so far, any thread.
class THostJournal
{
public:
    static void Note(const std::string& call);
    static std::vector<std::string> Take();
    static std::vector<std::string> Peek();
    // The index of the first entry equal to `call` at or after `from`, or -1.
    static int32_t Find(const std::vector<std::string>& calls, const std::string& call,
                        size_t from = 0);
};

// A UI renderer that stands in where the facade has none yet.
class TUiRendererStandIn : public RecordingUiRenderer
{
};

class TFakeAudio : public IAudioSystem
{
public:
    uint32_t AddRef() override { return 1; }
    uint32_t Release() override { return 1; }
    uint32_t GetRefCount() override { return 1; }
    int32_t Init(uint32_t sourceCount, int32_t unused, int32_t useAudioSession,
                 float distanceScale) override;
    int32_t PlaySound(const char*, int32_t, int32_t, int32_t, int32_t, float, float, float) override
    {
        return 1;
    }
    int32_t PlayNodeSound(const char*, int32_t, int32_t, int32_t, uint32_t, float, float) override
    {
        return 1;
    }
    int32_t StopSound(const char*, int32_t) override { return 1; }
    void IncreaseSound(const char*, int32_t, int32_t, int32_t, float) override {}
    void PauseSound(const char*, int32_t, int32_t) override {}
    void SetSoundVolumeFactor(float factor) override;
    void PauseAllSound(int32_t) override {}
    void StopAllSound() override {}
    void SetMusicVolumeFactor(float factor) override;
    float GetMusicVolumeFactor(int32_t) override { return m_music; }
    float GetSoundVolumeFactor(int32_t) override { return m_sound; }
    void BeginInterruption() override { THostJournal::Note("audio.BeginInterruption"); }
    void EndInterruption() override { THostJournal::Note("audio.EndInterruption"); }

    float m_music = -1.0f;
    float m_sound = -1.0f;
};

// A facade that notes its calls; what it answers is set by the test before the host uses it.
class TFakeGraphic : public TStubGraphic
{
public:
    static TFakeGraphic* s_instance;
    static IGraphic* Create(SOutput* log);

    int32_t Init(const SGraphicInitInfo* info) override;
    IAudioSystem* GetAudioSystem() override;
    IUiRenderer* GetUiRenderer() override;
    int32_t SetRenderQuality(int32_t level) override;
    uint32_t GetRenderQuality() const override { return m_quality; }
    uint32_t GetMaxRenderQuality() const override { return m_maxQuality; }
    void Tick() override;
    void ProcessCallbacks() override;
    uint32_t GetFrameInterval() const override { return m_frameInterval; }
    void EnableRender(int32_t enable) override;
    void SetApplicationState(int32_t state) override;
    void EnableSavePowerRender(int32_t enable) override;
    void HandleWindowTerm() override {}

    // The UI-effect operations the UI's effects post, noted as "graphic.<operation> <values>".
    int32_t PlayUiEffect(const SUiEffectDesc& desc, const SCallbackPair& callback) override;
    void StopUiEffect(int32_t id) override;
    void SetUiEffectPos(int32_t id, int32_t x, int32_t y) override;
    void MoveUiEffect(int32_t id, int32_t dx, int32_t dy, uint32_t time, int32_t speed,
                      const SCallbackPair& callback) override;
    void SetUiEffectScale(int32_t id, uint32_t percent) override;
    void SetUiEffectExactScale(int32_t id, float scale) override;
    void SetHideUiEffect(int32_t id, int32_t hide) override;
    void UpdateUiLineEffect(int32_t id, int32_t x, int32_t y) override;
    void ClearAllUiPlayOneceEffect() override;

    int32_t m_nextUiEffectId = 1;
    int32_t m_initResult = 1;
    uint32_t m_hasAudio = 1;
    uint32_t m_hasUiRenderer = 1;
    uint32_t m_quality = 0;
    uint32_t m_maxQuality = 3;
    uint32_t m_frameInterval = 33;
    uint32_t m_tickAdvanceMs = 0; // moves the test clock on by this much per tick
    SGraphicInitInfo m_info;
    SOutput* m_log = nullptr;
    TFakeAudio m_audio;
    TUiRendererStandIn m_uiRenderer;
};

// The real facade behind the interface: its UI renderer is the stand-in until the facade has
// one, and its last reference is dropped on the thread that ticks it once the test asks.
class TRealGraphic : public TStubGraphic
{
public:
    static std::atomic<TRealGraphic*> s_instance;
    static IGraphic* Create(SOutput* log);
    // Called with the real facade once it has started (null: nothing), before the host goes on.
    static void (*s_afterInit)(SGraphic* real);

    // Asks for the facade's release: the next Tick does it (or at once when unthreaded).
    void AskRelease();
    // 1 once released.
    uint32_t IsReleased() const { return m_released.load(); }
    SGraphic* Real() const { return m_real; }
    uint32_t Ticks() const { return m_ticks.load(); }

    int32_t Init(const SGraphicInitInfo* info) override;
    IAudioSystem* GetAudioSystem() override;
    IUiRenderer* GetUiRenderer() override;
    int32_t SetRenderQuality(int32_t level) override;
    uint32_t GetRenderQuality() const override;
    uint32_t GetMaxRenderQuality() const override;
    void Tick() override;
    void ProcessCallbacks() override;
    uint32_t GetFrameInterval() const override;
    void EnableRender(int32_t enable) override;
    void SetApplicationState(int32_t state) override;
    void EnableSavePowerRender(int32_t enable) override;
    void HandleWindowTerm() override;

private:
    void ReleaseReal();

    SGraphic* m_real = nullptr;
    SAudioSystem* m_audio = nullptr;
    std::atomic<uint32_t> m_threaded{0};
    std::atomic<uint32_t> m_releaseAsked{0};
    std::atomic<uint32_t> m_released{0};
    std::atomic<uint32_t> m_ticks{0};
    TUiRendererStandIn m_uiRenderer;
};

class TFakeClient : public IClientInterface
{
public:
    static TFakeClient* s_instance;
    static int32_t s_createResult;
    static uint32_t s_made;
    static int32_t Create(SOutput* log, const SClientStartupInfo* info, int32_t appType,
                          const char* udid, int32_t isJb);
    static IClientInterface* NewInterface();
    // Installs the creators (`withInterface` 0: Create only, no object).
    static void Install(uint32_t withInterface);

    // A script environment "Client" of its own, as the client's, whose state GetScriptState
    // answers: the host's start runs the UI's main script there.
    TFakeClient();
    ~TFakeClient() override;
    TFakeClient(const TFakeClient&) = delete;
    TFakeClient& operator=(const TFakeClient&) = delete;

    uint32_t AddRef() override { return 1; }
    uint32_t Release() override { return 1; }
    uint32_t GetRefCount() override { return 1; }
    int32_t Init(IGraphic* graphic, SLogicMath* math) override;
    int32_t InitCore(IAudioSystem* audio, void* editor, SHostWaitCallback wait, void* waitData,
                     SHostFlashCallback flash, int32_t stage, const char* deviceText) override;
    lua_State* GetScriptState() override;
    void Update() override;
    void KeepAlive() override;
    void RefreshTime() override {}
    void Shutdown() override { THostJournal::Note("client.Shutdown"); }
    void SetGraphicFlag(int32_t flag) override
    {
        THostJournal::Note("client.SetGraphicFlag " + std::to_string(flag));
    }

    int32_t m_initResult = 1;
    int32_t m_stageResult[2] = {1, 1};
    uint32_t m_callWait = 1; // InitCore calls the host's wait callback once
    int32_t m_waitResult = -1;
    std::atomic<uint32_t> m_updates{0};
    IGraphic* m_graphic = nullptr;
    SLogicMath* m_math = nullptr;
    IScriptEnv* m_env = nullptr;  // one reference
    lua_State* m_state = nullptr; // what GetScriptState answers (the environment's, or the test's)
};

class TFakeUiManager : public IUiManager
{
public:
    static TFakeUiManager* s_instance;
    static IUiManager* Create();

    int32_t Init(SOutput* log, IUiRenderer* renderer, lua_State* state, int32_t reserved0,
                 IGraphic* graphic, IAudioSystem* audio, int32_t width, int32_t height,
                 const char* text, IUIAppHelper* helper, SLogicMath* math, int32_t reserved1,
                 int32_t reserved2, int32_t reserved3) override;
    void SetFontQuality(int32_t level) override;
    void SetResourceLanguage(const char* language) override;
    bool SetDisplaySize(int32_t width, int32_t height, int32_t reserved) override;
    void CreateDefaultSheet(int32_t flag) override;
    void Update(float seconds) override;
    void Render() override;
    void ExecuteScriptString(const char* text) override;
    int32_t OnGyroscopeChanged(float x, float y, float z) override;
    int32_t OnKeyEvent(int32_t kind, int32_t code) override;
    int32_t OnTouchEvent(int32_t kind, uint32_t id, int32_t x, int32_t y, int32_t reserved0,
                         int32_t reserved1) override;
    int32_t GetViewUpPos() override;

    int32_t m_initResult = 1;
    int32_t m_viewUpPos = 0;
    lua_State* m_state = nullptr; // the state Init gave: the texts run in its environment
    IUiRenderer* m_renderer = nullptr;
    IUIAppHelper* m_helper = nullptr;
    std::vector<float> m_gyro;
};

class TFakeConfigs : public IGameConfigs
{
public:
    uint32_t AddRef() override { return 0; }
    uint32_t Release() override { return 0; }
    uint32_t GetRefCount() override { return 0; }
    int32_t Load(const char* name, const char* folder, int32_t force) override;
    int32_t Save() override;
    void Reset() override;
    int32_t GetInt(const char* section, const char* key, int32_t defaultValue) override;
    void SetInt(const char* section, const char* key, int32_t value) override;
    uint32_t GetUInt(const char* section, const char* key, uint32_t defaultValue) override;
    void SetUInt(const char* section, const char* key, uint32_t value) override;
    std::string GetString(const char* section, const char* key, const char* defaultValue) override;
    void SetString(const char* section, const char* key, const char* value) override;
    int32_t GetBool(const char* section, const char* key, int32_t defaultValue) override;
    void SetBool(const char* section, const char* key, uint32_t value) override;
    int32_t HasKey(const char* section, const char* key) override;

    std::map<std::string, int32_t> m_values;    // by key
    std::map<std::string, std::string> m_texts; // by key
};
