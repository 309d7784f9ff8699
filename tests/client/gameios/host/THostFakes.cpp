/*
 * Stands in for the systems the host drives, so a test can steer their answers and read back what
 * was called. Calls become short texts that THostJournal keeps in one locked list. The host gets
 * the fakes from static creation functions that answer whatever the test put in s_instance, so
 * that must be set before the host starts; TRealGraphic instead builds a real facade and publishes
 * its own wrapper there. Results come from public members the test may change beforehand. The
 * statics and the journal belong to the whole process and outlast a single test.
 */
#include "tests/client/gameios/host/THostFakes.h"

#include <cstdio>

#include "engine/audio/SAudioSystem.h"
#include "engine/base/system/STime.h"
#include "engine/graphic/facade/SGraphic.h"
#include "engine/script/IScriptPrinter.h"
#include "engine/script/SScriptEnv.h"

namespace THostFakesState
{
std::mutex g_lock;
std::vector<std::string> g_calls;

// %g drops trailing zeros and keeps six significant digits, so 1.0f gives "1" and 0.5f gives
// "0.5"; expected texts in tests must be written that way.
std::string Number(float value)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%g", static_cast<double>(value));
    return text;
}
} // namespace THostFakesState

void THostJournal::Note(const std::string& call)
{
    std::lock_guard<std::mutex> guard(THostFakesState::g_lock);
    THostFakesState::g_calls.push_back(call);
}

// Empties the journal in the same locked step that reads it, so a call noted by another thread
// lands either in this result or in the next, and is not lost between.
std::vector<std::string> THostJournal::Take()
{
    std::lock_guard<std::mutex> guard(THostFakesState::g_lock);
    std::vector<std::string> calls;
    calls.swap(THostFakesState::g_calls);
    return calls;
}

// Copies and leaves the journal as it is, so a test can poll for an entry and still Take the whole
// list later.
std::vector<std::string> THostJournal::Peek()
{
    std::lock_guard<std::mutex> guard(THostFakesState::g_lock);
    return THostFakesState::g_calls;
}

// Matches whole entries, not parts of them. To check an order, pass the index found for the
// earlier call plus one as `from`; a `from` past the end gives -1.
int32_t THostJournal::Find(const std::vector<std::string>& calls, const std::string& call,
                           size_t from)
{
    for (size_t i = from; i < calls.size(); ++i)
    {
        if (calls[i] == call)
            return static_cast<int32_t>(i);
    }
    return -1;
}

// The audio system.

int32_t TFakeAudio::Init(uint32_t sourceCount, int32_t unused, int32_t useAudioSession,
                         float distanceScale)
{
    THostJournal::Note("audio.Init " + std::to_string(sourceCount) + " " + std::to_string(unused) +
                       " " + std::to_string(useAudioSession) + " " +
                       THostFakesState::Number(distanceScale));
    return 1;
}

void TFakeAudio::SetSoundVolumeFactor(float factor)
{
    // Kept for GetSoundVolumeFactor; the initial -1 shows that no factor has been set yet.
    m_sound = factor;
    THostJournal::Note("audio.SetSoundVolumeFactor " + THostFakesState::Number(factor));
}

void TFakeAudio::SetMusicVolumeFactor(float factor)
{
    m_music = factor;
    THostJournal::Note("audio.SetMusicVolumeFactor " + THostFakesState::Number(factor));
}

// The fake facade.

TFakeGraphic* TFakeGraphic::s_instance = nullptr;

// Hands out the test's own object, so nothing is allocated here. With s_instance left null the
// host sees a creation that failed, though the call is still noted.
IGraphic* TFakeGraphic::Create(SOutput* log)
{
    THostJournal::Note("graphic.Create");
    if (s_instance != nullptr)
        s_instance->m_log = log;
    return s_instance;
}

int32_t TFakeGraphic::Init(const SGraphicInitInfo* info)
{
    THostJournal::Note("graphic.Init");
    // A copy, so the test can look at the values after the caller's record is gone. `info` must
    // not be null.
    m_info = *info;
    return m_initResult;
}

IAudioSystem* TFakeGraphic::GetAudioSystem()
{
    THostJournal::Note("graphic.GetAudioSystem");
    // Clearing m_hasAudio lets a test take the host through a start without audio.
    return m_hasAudio != 0 ? &m_audio : nullptr;
}

IUiRenderer* TFakeGraphic::GetUiRenderer()
{
    THostJournal::Note("graphic.GetUiRenderer");
    return m_hasUiRenderer != 0 ? &m_uiRenderer : nullptr;
}

int32_t TFakeGraphic::SetRenderQuality(int32_t level)
{
    THostJournal::Note("graphic.SetRenderQuality " + std::to_string(level));
    // Stored as given, with no clamp to m_maxQuality: a level of 5 reads back as 5 even though the
    // maximum answered is 3.
    m_quality = static_cast<uint32_t>(level);
    return 1;
}

void TFakeGraphic::Tick()
{
    THostJournal::Note("graphic.Tick");
    // Lets a test make frames take time without sleeping: with 40 here, code that reads the test
    // clock around a Tick sees 40 ms pass.
    if (m_tickAdvanceMs != 0)
        STimeAdvanceTestMilliSecondes(m_tickAdvanceMs);
}

void TFakeGraphic::ProcessCallbacks()
{
    THostJournal::Note("graphic.ProcessCallbacks");
}

void TFakeGraphic::EnableRender(int32_t enable)
{
    THostJournal::Note("graphic.EnableRender " + std::to_string(enable));
}

void TFakeGraphic::SetApplicationState(int32_t state)
{
    THostJournal::Note("graphic.SetApplicationState " + std::to_string(state));
}

// The real facade.

int32_t TFakeGraphic::PlayUiEffect(const SUiEffectDesc& desc, const SCallbackPair& /*callback*/)
{
    // An effect without a name is refused before an id is used up or a note made, so accepted
    // effects are numbered 1, 2, 3 without gaps. The callback is not kept, so no effect reports
    // its end.
    if (desc.name[0] == '\0')
        return -1;
    const int32_t id = m_nextUiEffectId++;
    THostJournal::Note("graphic.PlayUiEffect " + std::string(desc.name) + " " +
                       std::to_string(desc.startX) + " " + std::to_string(desc.startY) + " " +
                       std::to_string(id));
    return id;
}

// No list of live effects is held: this and the operations below note whatever id they get, even
// one PlayUiEffect did not give out.
void TFakeGraphic::StopUiEffect(int32_t id)
{
    THostJournal::Note("graphic.StopUiEffect " + std::to_string(id));
}

void TFakeGraphic::SetUiEffectPos(int32_t id, int32_t x, int32_t y)
{
    THostJournal::Note("graphic.SetUiEffectPos " + std::to_string(id) + " " + std::to_string(x) +
                       " " + std::to_string(y));
}

void TFakeGraphic::MoveUiEffect(int32_t id, int32_t dx, int32_t dy, uint32_t time, int32_t speed,
                                const SCallbackPair& /*callback*/)
{
    THostJournal::Note("graphic.MoveUiEffect " + std::to_string(id) + " " + std::to_string(dx) +
                       " " + std::to_string(dy) + " " + std::to_string(time) + " " +
                       std::to_string(speed));
}

void TFakeGraphic::SetUiEffectScale(int32_t id, uint32_t percent)
{
    THostJournal::Note("graphic.SetUiEffectScale " + std::to_string(id) + " " +
                       std::to_string(percent));
}

void TFakeGraphic::SetUiEffectExactScale(int32_t id, float scale)
{
    // std::to_string writes six decimals, so 0.5f is noted as "0.500000" here, where Number would
    // give "0.5".
    THostJournal::Note("graphic.SetUiEffectExactScale " + std::to_string(id) + " " +
                       std::to_string(scale));
}

void TFakeGraphic::SetHideUiEffect(int32_t id, int32_t hide)
{
    THostJournal::Note("graphic.SetHideUiEffect " + std::to_string(id) + " " +
                       std::to_string(hide));
}

void TFakeGraphic::UpdateUiLineEffect(int32_t id, int32_t x, int32_t y)
{
    THostJournal::Note("graphic.UpdateUiLineEffect " + std::to_string(id) + " " +
                       std::to_string(x) + " " + std::to_string(y));
}

void TFakeGraphic::ClearAllUiPlayOneceEffect()
{
    THostJournal::Note("graphic.ClearAllUiPlayOneceEffect");
}

// Atomic, so a test thread can watch for the wrapper while another thread creates it.
std::atomic<TRealGraphic*> TRealGraphic::s_instance{nullptr};
void (*TRealGraphic::s_afterInit)(SGraphic* real) = nullptr;

IGraphic* TRealGraphic::Create(SOutput* log)
{
    SGraphic* real = CreateGraphic(log);
    if (real == nullptr)
        return nullptr;
    auto* graphic = new TRealGraphic();
    graphic->m_real = real;
    // Published after m_real is set, so whoever reads a non-null pointer here also finds the real
    // facade in it. If creation failed above, the earlier value stays.
    s_instance.store(graphic);
    THostJournal::Note("graphic.Create");
    return graphic;
}

int32_t TRealGraphic::Init(const SGraphicInitInfo* info)
{
    THostJournal::Note("graphic.Init");
    // Set ahead of the real Init, so that a Tick or AskRelease made during it already sees the
    // right mode.
    m_threaded.store(info->threaded);
    const int32_t result = m_real->Init(info);
    // No scene module draws yet: frames only clear.
    if (result != 0)
        m_real->SetSceneRenderEnable(0);
    // Runs inside Init, after scene drawing was turned off, so the hook can turn it on again or
    // set up more before the host continues. A failed start skips it.
    if (result != 0 && s_afterInit != nullptr)
        s_afterInit(m_real);
    return result;
}

IAudioSystem* TRealGraphic::GetAudioSystem()
{
    // Remembered because ReleaseReal gives back one reference on it before the facade goes.
    m_audio = m_real->GetAudioSystem();
    return m_audio;
}

IUiRenderer* TRealGraphic::GetUiRenderer()
{
    IUiRenderer* renderer = m_real->GetUiRenderer();
    return renderer != nullptr ? renderer : &m_uiRenderer;
}

int32_t TRealGraphic::SetRenderQuality(int32_t level)
{
    THostJournal::Note("graphic.SetRenderQuality " + std::to_string(level));
    return m_real->SetRenderQuality(level);
}

uint32_t TRealGraphic::GetRenderQuality() const
{
    return m_real->GetRenderQuality();
}

uint32_t TRealGraphic::GetMaxRenderQuality() const
{
    return m_real->GetMaxRenderQuality();
}

// When threaded this only raises the flag, and the release happens in a later Tick on the ticking
// thread, so a test must wait for IsReleased. Unthreaded, the release is done on the caller's
// thread before this returns.
void TRealGraphic::AskRelease()
{
    m_releaseAsked.store(1);
    if (m_threaded.load() == 0)
        ReleaseReal();
}

void TRealGraphic::ReleaseReal()
{
    // Makes a second request harmless: without it the references would be given back twice.
    if (m_released.load() != 0)
        return;
    if (m_audio != nullptr)
        m_audio->Release();
    m_audio = nullptr;
    m_real->Release();
    // Set last, so a thread that reads 1 from IsReleased knows both releases are over. m_real
    // keeps its old value, so calls that forward to it without checking this flag belong before
    // the release.
    m_released.store(1);
}

void TRealGraphic::Tick()
{
    if (m_released.load() != 0)
        return;
    // Checked before the real Tick, so the frame that releases draws nothing and is not counted in
    // m_ticks.
    if (m_releaseAsked.load() != 0)
    {
        ReleaseReal();
        return;
    }
    m_real->Tick();
    m_ticks.fetch_add(1);
    // Threaded frames come at their own pace and would land between other entries at random, so
    // they are counted but not journaled.
    if (m_threaded.load() == 0)
        THostJournal::Note("graphic.Tick");
}

void TRealGraphic::ProcessCallbacks()
{
    if (m_released.load() == 0)
        m_real->ProcessCallbacks();
}

uint32_t TRealGraphic::GetFrameInterval() const
{
    return m_real->GetFrameInterval();
}

void TRealGraphic::EnableRender(int32_t enable)
{
    // Forwarded without a note, unlike the fake's version, so a test on the real facade cannot
    // look for this call in the journal.
    m_real->EnableRender(enable);
}

void TRealGraphic::SetApplicationState(int32_t state)
{
    m_real->SetApplicationState(state);
}

void TRealGraphic::EnableSavePowerRender(int32_t enable)
{
    m_real->EnableSavePowerRender(enable);
}

void TRealGraphic::HandleWindowTerm()
{
    m_real->HandleWindowTerm();
}

// The client interface.

namespace
{
class TSilentPrinter : public IScriptPrinter
{
public:
    void PrintMsg(const char*) override {}
};
// Has no state, so all fake clients can share it; being static, it outlives the environments that
// tests create and release.
TSilentPrinter s_silentPrinter;
} // namespace

TFakeClient::TFakeClient() : m_env(SCreateScriptEnv("Client"))
{
    if (m_env != nullptr)
    {
        // What its scripts print stays out of the test's output.
        m_env->SetPrinter(&s_silentPrinter);
        // Borrowed from the environment and valid while m_env is held. If no environment could be
        // made it stays null, and GetScriptState answers null.
        m_state = m_env->GetLuaState();
    }
}

TFakeClient::~TFakeClient()
{
    // Gives back the constructor's reference; m_state is not closed here, since it belongs to the
    // environment or to the test that replaced it.
    if (m_env != nullptr)
        m_env->Release();
}

TFakeClient* TFakeClient::s_instance = nullptr;
// Nothing here puts these statics back, so a changed result or a raised count carries over to a
// later test in the same process.
int32_t TFakeClient::s_createResult = 1;
uint32_t TFakeClient::s_made = 0;

int32_t TFakeClient::Create(SOutput* /*log*/, const SClientStartupInfo* info, int32_t appType,
                            const char* udid, int32_t isJb)
{
    // With a record, type 2, udid "abc" and isJb 0 this reads "client.Create record 2 abc 0"; a
    // missing record gives "none".
    THostJournal::Note(std::string("client.Create ") + (info != nullptr ? "record " : "none ") +
                       std::to_string(appType) + " " + (udid != nullptr ? udid : "null") + " " +
                       std::to_string(isJb));
    return s_createResult;
}

IClientInterface* TFakeClient::NewInterface()
{
    THostJournal::Note("client.New");
    // Counts requests, not objects: it goes up even when s_instance is null, and repeated requests
    // get the same object.
    ++s_made;
    return s_instance;
}

void TFakeClient::Install(uint32_t withInterface)
{
    SClientInterfaceCreators creators;
    creators.Create = &TFakeClient::Create;
    if (withInterface != 0)
        creators.NewInterface = &TFakeClient::NewInterface;
    SSetClientInterfaceCreators(&creators);
}

int32_t TFakeClient::Init(IGraphic* graphic, SLogicMath* math)
{
    THostJournal::Note("client.Init");
    m_graphic = graphic;
    m_math = math;
    return m_initResult;
}

int32_t TFakeClient::InitCore(IAudioSystem* /*audio*/, void* editor, SHostWaitCallback wait,
                              void* waitData, SHostFlashCallback flash, int32_t stage,
                              const char* deviceText)
{
    // " extra" shows up only if an editor or flash callback was passed, so an exact match on the
    // plain text also proves that both were null.
    THostJournal::Note("client.InitCore " + std::to_string(stage) + " " +
                       (deviceText != nullptr ? deviceText : "null") +
                       (editor != nullptr || flash != nullptr ? " extra" : ""));
    if (m_callWait != 0 && wait != nullptr)
    {
        // The callback runs here, before InitCore returns. The two notes bracket it, so whatever
        // the host does while waiting appears between them in the journal.
        THostJournal::Note("client.Wait");
        m_waitResult = wait(waitData);
        THostJournal::Note("client.WaitDone");
    }
    // The mask keeps the index inside the two entries: stage 0 reads the first, 1 the second, 2
    // the first again. A test can thus fail one stage alone.
    return m_stageResult[stage & 1];
}

lua_State* TFakeClient::GetScriptState()
{
    return m_state;
}

void TFakeClient::Update()
{
    // Counted instead of noted, to keep frequent updates out of the journal; atomic, so another
    // thread can read the count.
    m_updates.fetch_add(1);
}

void TFakeClient::KeepAlive()
{
    THostJournal::Note("client.KeepAlive");
}

// The UI manager.

TFakeUiManager* TFakeUiManager::s_instance = nullptr;

IUiManager* TFakeUiManager::Create()
{
    THostJournal::Note("ui.Create");
    return s_instance;
}

int32_t TFakeUiManager::Init(SOutput* /*log*/, IUiRenderer* renderer, lua_State* state,
                             int32_t reserved0, IGraphic* /*graphic*/, IAudioSystem* /*audio*/,
                             int32_t width, int32_t height, const char* text, IUIAppHelper* helper,
                             SLogicMath* /*math*/, int32_t reserved1, int32_t reserved2,
                             int32_t reserved3)
{
    // The quotes make an empty text visible, and the four reserved values run together: 1024 by
    // 768 with an empty text and zeros gives "ui.Init 1024x768 '' 0000".
    THostJournal::Note("ui.Init " + std::to_string(width) + "x" + std::to_string(height) + " '" +
                       (text != nullptr ? text : "null") + "' " + std::to_string(reserved0) +
                       std::to_string(reserved1) + std::to_string(reserved2) +
                       std::to_string(reserved3));
    m_renderer = renderer;
    m_helper = helper;
    m_state = state;
    return m_initResult;
}

void TFakeUiManager::SetFontQuality(int32_t level)
{
    THostJournal::Note("ui.SetFontQuality " + std::to_string(level));
}

void TFakeUiManager::SetResourceLanguage(const char* language)
{
    // Unlike the text given to Init, `language` must not be null, as it is appended directly.
    THostJournal::Note(std::string("ui.SetResourceLanguage ") + language);
}

bool TFakeUiManager::SetDisplaySize(int32_t width, int32_t height, int32_t reserved)
{
    THostJournal::Note("ui.SetDisplaySize " + std::to_string(width) + "x" + std::to_string(height) +
                       " " + std::to_string(reserved));
    return true;
}

void TFakeUiManager::CreateDefaultSheet(int32_t flag)
{
    THostJournal::Note("ui.CreateDefaultSheet " + std::to_string(flag));
}

void TFakeUiManager::Update(float seconds)
{
    THostJournal::Note("ui.Update " + THostFakesState::Number(seconds));
}

void TFakeUiManager::Render()
{
    THostJournal::Note("ui.Render");
}

void TFakeUiManager::ExecuteScriptString(const char* text)
{
    // Noted before it runs, so entries caused by the script follow it. Before Init has given a
    // state, the text is noted but not run.
    THostJournal::Note(std::string("ui.Execute ") + text);
    // As the UI manager runs a text in the state it was given (errors are printed).
    if (IScriptEnv* env = m_state != nullptr ? SScriptEnv::FromLuaState(m_state) : nullptr)
        env->DoString(text);
}

int32_t TFakeUiManager::OnGyroscopeChanged(float x, float y, float z)
{
    // Holds the latest reading alone; the journal entry carries no values, so tests read them
    // here. Empty means no reading has come.
    m_gyro = {x, y, z};
    THostJournal::Note("ui.OnGyroscopeChanged");
    return 0;
}

int32_t TFakeUiManager::OnKeyEvent(int32_t kind, int32_t code)
{
    THostJournal::Note("ui.OnKeyEvent " + std::to_string(kind) + " " + std::to_string(code));
    return 0;
}

int32_t TFakeUiManager::OnTouchEvent(int32_t kind, uint32_t id, int32_t x, int32_t y,
                                     int32_t reserved0, int32_t reserved1)
{
    THostJournal::Note("ui.OnTouchEvent " + std::to_string(kind) + " " + std::to_string(id) + " " +
                       std::to_string(x) + " " + std::to_string(y) + " " +
                       std::to_string(reserved0) + " " + std::to_string(reserved1));
    return 0;
}

int32_t TFakeUiManager::GetViewUpPos()
{
    THostJournal::Note("ui.GetViewUpPos");
    return m_viewUpPos;
}

// The settings store.

int32_t TFakeConfigs::Load(const char* name, const char* folder, int32_t force)
{
    // Reads no file: the values stay what the test or earlier setters put in the maps, and the
    // answer is 1 for any name.
    THostJournal::Note(std::string("configs.Load ") + name + " '" + folder + "' " +
                       std::to_string(force));
    return 1;
}

int32_t TFakeConfigs::GetInt(const char* section, const char* key, int32_t defaultValue)
{
    THostJournal::Note(std::string("configs.GetInt ") + section + " " + key + " " +
                       std::to_string(defaultValue));
    // The section is noted but plays no part in the lookup, so one key name under two sections
    // shares one value. A missing key answers the default and stores nothing.
    const auto found = m_values.find(key);
    return found != m_values.end() ? found->second : defaultValue;
}

int32_t TFakeConfigs::Save()
{
    THostJournal::Note("configs.Save");
    return 1;
}

void TFakeConfigs::Reset()
{
    THostJournal::Note("configs.Reset");
    m_values.clear();
    m_texts.clear();
}

uint32_t TFakeConfigs::GetUInt(const char* section, const char* key, uint32_t defaultValue)
{
    THostJournal::Note(std::string("configs.GetUInt ") + section + " " + key + " " +
                       std::to_string(defaultValue));
    const auto found = m_values.find(key);
    return found != m_values.end() ? static_cast<uint32_t>(found->second) : defaultValue;
}

void TFakeConfigs::SetBool(const char* section, const char* key, uint32_t value)
{
    THostJournal::Note(std::string("configs.SetBool ") + section + " " + key + " " +
                       std::to_string(value));
    // Stored unchanged: a 2 reads back as 2 through GetInt but as 1 through GetBool.
    m_values[key] = static_cast<int32_t>(value);
}

int32_t TFakeConfigs::HasKey(const char* section, const char* key)
{
    THostJournal::Note(std::string("configs.HasKey ") + section + " " + key);
    // Looks in both maps, since numbers and texts are kept apart and setting one does not remove
    // the other.
    return m_values.count(key) != 0 || m_texts.count(key) != 0 ? 1 : 0;
}

void TFakeConfigs::SetInt(const char* section, const char* key, int32_t value)
{
    THostJournal::Note(std::string("configs.SetInt ") + section + " " + key + " " +
                       std::to_string(value));
    m_values[key] = value;
}

void TFakeConfigs::SetUInt(const char* section, const char* key, uint32_t value)
{
    THostJournal::Note(std::string("configs.SetUInt ") + section + " " + key + " " +
                       std::to_string(value));
    // Shares the signed map with SetInt: 4294967295 is held as -1, which GetUInt turns back into
    // 4294967295 while GetInt answers -1.
    m_values[key] = static_cast<int32_t>(value);
}

std::string TFakeConfigs::GetString(const char* section, const char* key, const char* defaultValue)
{
    THostJournal::Note(std::string("configs.GetString ") + section + " " + key + " '" +
                       defaultValue + "'");
    // Numbers are not converted: a key set only through SetInt answers the default here. The
    // default must not be null even if the key exists, because the note uses it.
    const auto found = m_texts.find(key);
    return found != m_texts.end() ? found->second : std::string(defaultValue);
}

void TFakeConfigs::SetString(const char* section, const char* key, const char* value)
{
    THostJournal::Note(std::string("configs.SetString ") + section + " " + key + " " + value);
    m_texts[key] = value;
}

int32_t TFakeConfigs::GetBool(const char* section, const char* key, int32_t defaultValue)
{
    THostJournal::Note(std::string("configs.GetBool ") + section + " " + key + " " +
                       std::to_string(defaultValue));
    const auto found = m_values.find(key);
    // A stored value becomes 0 or 1, but the default passes through untouched, so a default of -1
    // tells a missing key from a false one.
    return found != m_values.end() ? (found->second != 0 ? 1 : 0) : defaultValue;
}

void TFakeGraphic::EnableSavePowerRender(int32_t enable)
{
    // Has no further effect: GetFrameInterval goes on answering m_frameInterval.
    THostJournal::Note("graphic.EnableSavePowerRender " + std::to_string(enable));
}
