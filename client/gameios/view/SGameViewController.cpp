/*
 * Runs the program's main frame on the main thread and routes platform notifications into the host
 * object g_App. The first call to view() builds the game view, and start() hooks update() to the
 * driver's display link. Life-cycle handlers set the host's m_bPaused, which update() tests before
 * each frame's work. Keyboard events record a height and a shown flag, from which refKeyView()
 * works out how far to shift the view. Voice reports are parsed, quoted and queued as Lua calls.
 * g_App is loaded afresh by nearly every handler and tested for null, since events can arrive
 * without a host.
 */
#include "client/gameios/view/SGameViewController.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "client/gameios/host/SAppDelegate.h"
#include "client/gameios/host/SIOSApp.h"
#include "client/gameios/view/SGameView.h"
#include "client/gameios/voice/SpeexUtil.h"
#include "client/logic/core/IClientInterface.h"
#include "client/logic/core/SClientCoreValues.h"
#include "engine/audio/IAudioSystem.h"
#include "engine/base/system/STime.h"
#include "engine/graphic/facade/IGraphic.h"
#include "engine/script/SLuaQuote.h"
#include "platform/SPlatformScreen.h"
#include "platform/SPlatformView.h"
#include "platform/driver/IPlatformDriver.h"
#include "ui/gameui/manager/IUiManager.h"

namespace
{
// Reads a decimal number as "%d" does: white space, an optional sign, digits (kept inside the
// range of int32_t). Moves `at` past it; false (and `at` unchanged) when no digit follows.
bool ReadNumber(const char*& at, int32_t* value)
{
    // Works on a copy of the cursor, so a failed read leaves the caller's position untouched.
    const char* start = at;
    // The cast matters: isspace is undefined for negative char values, which bytes above 127 can
    // be.
    while (std::isspace(static_cast<unsigned char>(*start)) != 0)
        ++start;
    char* end = nullptr;
    errno = 0;
    const long parsed = std::strtol(start, &end, 10);
    if (end == start)
        return false;
    // strtol saturates at the range of long, which may be wider than 32 bits, so the result is
    // clamped again: "3000000000" gives 2147483647 instead of a wrapped negative number.
    if (parsed > INT32_MAX)
        *value = INT32_MAX;
    else if (parsed < INT32_MIN)
        *value = INT32_MIN;
    else
        *value = static_cast<int32_t>(parsed);
    at = end;
    return true;
}
} // namespace

SGameViewController::SGameViewController(IPlatformDriver* driver, SViewController* parent)
    : m_driver(driver), m_parent(parent)
{
    // Registration hands out a raw pointer to this object, so the destructor has to take it back.
    if (m_driver != nullptr)
        m_driver->AddEventListener(this);
}

SGameViewController::~SGameViewController()
{
    if (m_driver != nullptr)
    {
        m_driver->RemoveEventListener(this);
        // The display link's callback captures this; it is stopped only if start() got it running
        // here.
        if (m_timer != 0)
            m_driver->StopDisplayLink();
    }
    // The voice service must not report to a controller that is gone.
    if (m_voiceDelegate)
        SpeexUtil::defaultSpeexSDK()->setDelegate(nullptr);
}

SPlatformView* SGameViewController::view()
{
    if (!m_gameView)
    {
        // The order is fixed: viewDidLoad dereferences the m_gameView that loadView creates.
        loadView();
        viewDidLoad();
    }
    return m_gameView->view();
}

void SGameViewController::loadView()
{
    // Without a driver the render view is null and SGameView makes its own platform view, so
    // view() still has something to return.
    SPlatformView* renderView = m_driver != nullptr ? m_driver->GetRenderView() : nullptr;
    m_gameView = std::make_unique<SGameView>(m_driver, renderView);
    m_gameView->view()->SetMultipleTouchEnabled(1);
    // refKeyView needs this pointer and does nothing while it is null; update() refreshes it every
    // frame.
    m_appCGate = g_App.load();
}

void SGameViewController::viewDidLoad()
{
    m_keyboardshowing = false;
    m_curKeyboardViewOffset = 0;
    m_curKeyboardHight = 0;
    // The keyboard's notifications reach this controller as driver events (it listens from
    // its construction on).
    m_gameView->view()->SetUserInteractionEnabled(1);
}

void SGameViewController::prePareView()
{
    // With a null driver this second view listens to no events, and with a null view it gets a
    // platform view of its own.
    m_pView = std::make_unique<SGameView>(nullptr, nullptr);
}

void SGameViewController::viewWillUnload()
{
    SIOSApp* app = g_App.load();
    IGraphic* graphic = app != nullptr ? app->m_pGraphic.load() : nullptr;
    if (graphic != nullptr)
        graphic->HandleWindowTerm();
}

void SGameViewController::start()
{
    // m_timer is a started flag, not a handle. Repeated calls return here, and a call without a
    // driver leaves it at 0.
    if (m_timer != 0 || m_driver == nullptr)
        return;
    m_timer = 1;
    m_driver->StartDisplayLink([this] { update(); });
}

void SGameViewController::enableUpdate(bool enable)
{
    SIOSApp* app = g_App.load();
    IGraphic* graphic = app != nullptr ? app->m_pGraphic.load() : nullptr;
    // Leaves m_bPaused alone, so logic and UI frames go on while rendering is off.
    if (graphic != nullptr)
        graphic->EnableRender(enable ? 1 : 0);
}

void SGameViewController::notifyApplicationWillResignActive()
{
    SIOSApp* app = g_App.load();
    IGraphic* graphic = app != nullptr ? app->m_pGraphic.load() : nullptr;
    if (graphic != nullptr)
        graphic->SetApplicationState(1);
}

void SGameViewController::notifyApplicationDidBecomeActive()
{
    SIOSApp* app = g_App.load();
    IGraphic* graphic = app != nullptr ? app->m_pGraphic.load() : nullptr;
    if (graphic != nullptr)
        graphic->SetApplicationState(0);
}

void SGameViewController::notifyApplicationDidEnterBackground()
{
    SIOSApp* app = g_App.load();
    // The flag makes the switch happen once per trip to the background: a repeated notification
    // returns here. It is set below even when there is no graphics object, so update() still
    // stops.
    if (app == nullptr || app->m_bPaused.load() != 0)
        return;
    if (IGraphic* graphic = app->m_pGraphic.load())
    {
        app->m_Log.Printf("%s", "EnableRender False");
        graphic->EnableRender(0);
    }
    app->m_bPaused.store(1);
}

void SGameViewController::notifyApplicationWillEnterForeground()
{
    SIOSApp* app = g_App.load();
    if (app == nullptr || app->m_bPaused.load() == 0)
        return;
    // Mirrors the background step in reverse: the pause is lifted first, then rendering resumes.
    app->m_bPaused.store(0);
    if (IGraphic* graphic = app->m_pGraphic.load())
    {
        app->m_Log.Printf("%s", "EnableRender True");
        graphic->EnableRender(1);
    }
}

void SGameViewController::notifyAudioBeginInterruption()
{
    SIOSApp* app = g_App.load();
    IAudioSystem* audio = app != nullptr ? app->m_pAudio.load() : nullptr;
    // An interruption that arrives before the graphics are ready is dropped, not kept for later.
    if (audio != nullptr && app->m_bGraphicReady.load(std::memory_order_acquire) != 0)
        audio->BeginInterruption();
}

void SGameViewController::notifyAudioEndInterruption()
{
    SIOSApp* app = g_App.load();
    IAudioSystem* audio = app != nullptr ? app->m_pAudio.load() : nullptr;
    if (audio != nullptr && app->m_bGraphicReady.load(std::memory_order_acquire) != 0)
        audio->EndInterruption();
}

void SGameViewController::reinitVoice()
{
    SpeexUtil::defaultSpeexSDK()->setDelegate(this);
    // Remembered so that the destructor clears the service's delegate only if this controller had
    // registered itself.
    m_voiceDelegate = true;
}

void SGameViewController::update()
{
    SIOSApp* app = g_App.load();
    m_appCGate = app;
    // The acquire load makes whatever was written before a matching release store visible to the
    // rest of the frame.
    if (app == nullptr || app->m_bReady.load(std::memory_order_acquire) == 0)
        return;
    // A paused frame does nothing; like every frame it ends by giving the thread back to the
    // driver's loop, which waits for the next display refresh, timer, posted task or input.
    if (app->m_bPaused.load() != 0)
        return;
    // Read once per frame, so each Begin below gets its matching Update even if the switch changes
    // midway.
    const uint32_t statistics = app->m_bStatEnabled.load();
    if (statistics != 0)
        app->m_LogicTime.Begin(SGetMilliSecondes());
    if (app->m_Client != nullptr)
        app->m_Client->Update();
    if (statistics != 0)
        app->m_LogicTime.Update(SGetMilliSecondes());

    IUiManager* ui = app->m_pUIManager;
    // Without a UI manager the frame ends after the logic step; callbacks, queued scripts and the
    // network state wait for a later frame.
    if (ui == nullptr)
        return;
    if (statistics != 0)
        app->m_UITime.Begin(SGetMilliSecondes());
    app->StepUI();
    if (statistics != 0)
        app->m_UITime.Update(SGetMilliSecondes());

    if (IGraphic* graphic = app->m_pGraphic.load())
    {
        graphic->ProcessCallbacks();
        // Callbacks are processed in both modes, but the graphics tick runs here only when the
        // host is not multi-threaded.
        if (app->m_bMultiThread == 0)
            graphic->Tick();
    }

    // Drains the ring completely, so scripts queued before this point run in this frame, after the
    // UI step.
    for (;;)
    {
        uint32_t length = 0;
        const uint8_t* packet = app->m_ScriptRing.GetPacket(&length);
        if (packet == nullptr)
            break;
        // Copied out first: the packet's bytes are only valid until the ring moves on, and a
        // packet that lost its terminator still ends inside its own length.
        const char* text = reinterpret_cast<const char*>(packet);
        const std::string script(text, strnlen(text, length));
        ui->ExecuteScriptString(script.c_str());
    }

    const uint32_t now = SGetMilliSecondes();
    // A clock behind the last refresh starts the count again rather than waiting for ever.
    if (app->m_nLastNetStateTime > now)
        app->m_nLastNetStateTime = now;
    // Example: with the last refresh at 100000, a frame at 159999 waits and one at 160000
    // refreshes. After a clock step back from 500 to 200 the count restarts at 200 and the next
    // refresh is due at 60200.
    if (now - app->m_nLastNetStateTime >= NET_STATE_PERIOD_MS)
    {
        if (app->m_pDelegate != nullptr)
            SSetCurNetState(app->m_pDelegate->netState());
        // Stamped even without a delegate, so the next attempt comes a full period later.
        app->m_nLastNetStateTime = now;
    }

    // The window is consulted only while statistics are on; when it restarts, all three recorders
    // start from empty together.
    if (statistics != 0 && m_statWindow.Restart(now) != 0)
    {
        app->m_LogicTime.Clear();
        app->m_UITime.Clear();
        app->m_KeyTime.Clear();
    }
}

void SGameViewController::keyboardWillShow(float height)
{
    // Whole points are kept, the fraction is cut off. Height and flag must be set before
    // refKeyView, which reads both.
    m_curKeyboardHight = static_cast<int32_t>(height);
    m_keyboardshowing = true;
    refKeyView();
}

void SGameViewController::keyboardWillHide()
{
    m_curKeyboardHight = 0;
    m_keyboardshowing = false;
    refKeyView();
}

void SGameViewController::MoveView(int32_t originY)
{
    SPlatformView* platformView = m_gameView ? m_gameView->view() : nullptr;
    if (platformView == nullptr)
        return;
    // Only the vertical origin changes; the horizontal origin and the size are carried over from
    // the current frame.
    SPlatformRect frame = platformView->GetFrame();
    frame.Y = static_cast<float>(originY);
    platformView->SetFrame(frame);
    platformView->SetFrameAnimated(frame, RESIZE_ANIMATION, RESIZE_SECONDS);
}

void SGameViewController::refKeyView()
{
    if (m_appCGate == nullptr)
        return;
    const float scale = SPlatformScreen::GetMain().Scale;
    if (m_keyboardshowing)
    {
        IUiManager* ui = SIOSApp::ReadyUi(m_appCGate);
        // Without a ready UI the position counts as 0, so the view rises by the full keyboard
        // height.
        const float caret = ui != nullptr ? static_cast<float>(ui->GetViewUpPos()) : 0.0f;
        // The keyboard height is in points and the UI's position in pixels, so the comparison is
        // made in pixels and the shift converted back. At scale 2, a 250-point keyboard covers 500
        // pixels; a position of 300 gives (500 - 300) / 2 = 100, and the view's origin moves to
        // -100.
        const float covered = scale * static_cast<float>(m_curKeyboardHight);
        if (caret < covered)
        {
            m_curKeyboardViewOffset = static_cast<int32_t>((covered - caret) / scale);
            MoveView(-m_curKeyboardViewOffset);
        }
        else
        {
            MoveView(0);
            m_curKeyboardViewOffset = 0;
        }
        return;
    }
    // A hidden keyboard moves the view back only if it had been shifted, which avoids a needless
    // animation.
    if (m_curKeyboardViewOffset != 0)
    {
        MoveView(0);
        m_curKeyboardViewOffset = 0;
    }
}

void SGameViewController::keyboard(bool show, int32_t cursor, const std::string& text, int32_t mask)
{
    // A request made before the view is loaded is dropped.
    if (m_gameView)
        m_gameView->keyboard(show, cursor, text, mask);
}

bool SGameViewController::shouldAutorotateToInterfaceOrientation(int32_t orientation) const
{
    // Agrees with the ORIENTATIONS mask: bits 3 and 4 are 8 + 16 = 24.
    return orientation == 3 || orientation == 4;
}

void SGameViewController::onRecordStart(const std::string& voiceId)
{
    (void)voiceId;
}

void SGameViewController::onPlayerStart(const std::string& voiceId)
{
    (void)voiceId;
}

void SGameViewController::onPlayFinish(const std::string& voiceId)
{
    (void)voiceId;
}

uint32_t SGameViewController::ParseRecordResult(const std::string& result, int32_t* status,
                                                int32_t* seconds, std::string* voiceId)
{
    *status = 0;
    *seconds = 0;
    // Outputs are reset first, so parsing can stop anywhere and leave defaults: "3:12:abc" gives
    // 3, 12 and "abc", "3:12" gives 3, 12 and an empty id, and "x" gives 0, 0 and an empty id. All
    // of these return 1.
    voiceId->clear();
    const char* at = result.c_str();
    if (!ReadNumber(at, status) || *at != ':')
        return 1;
    ++at;
    if (!ReadNumber(at, seconds) || *at != ':')
        return 1;
    ++at;
    while (std::isspace(static_cast<unsigned char>(*at)) != 0)
        ++at;
    const char* end = at;
    while (*end != '\0' && std::isspace(static_cast<unsigned char>(*end)) == 0)
        ++end;
    // An id of exactly 255 bytes passes. At 256 the result is 0 with the id left empty, though
    // status and seconds are already filled in.
    if (static_cast<size_t>(end - at) > VOICE_ID_LIMIT)
        return 0;
    voiceId->assign(at, end);
    return 1;
}

void SGameViewController::onRecordFinish(const std::string& result)
{
    SIOSApp* app = g_App.load();
    // A report that arrives before the UI is ready is discarded. ReadyUi also covers a null host,
    // so app can be used below.
    if (SIOSApp::ReadyUi(app) == nullptr)
        return;
    int32_t status = 0;
    int32_t seconds = 0;
    std::string voiceId;
    if (ParseRecordResult(result, &status, &seconds, &voiceId) == 0)
    {
        app->m_Log.Printf("Voice record report dropped: its voice id is longer than %u bytes",
                          VOICE_ID_LIMIT);
        return;
    }
    // The Lua call puts the id first, unlike the report: "3:12:abc" becomes RecFinish with abc, 3,
    // 12. SLuaQuote supplies the string quoting, so the id is never pasted in raw.
    app->QueueUIScript("OnRecordEvent.RecFinish(" + SLuaQuote(voiceId) + "," +
                       std::to_string(status) + "," + std::to_string(seconds) + ")");
}

void SGameViewController::onPlayerFinish(const std::string& voiceId)
{
    SIOSApp* app = g_App.load();
    if (SIOSApp::ReadyUi(app) == nullptr)
        return;
    // The whole argument is taken as the id here, with neither parsing nor the length limit of the
    // record report.
    app->QueueUIScript("OnRecordEvent.PlayFinish(" + SLuaQuote(voiceId) + ")");
}

void SGameViewController::OnPlatformEvent(const SPlatformEvent& event)
{
    // Other event kinds are ignored here; the game view listens to the driver itself for touches
    // and text.
    if (event.Kind == SPLATFORM_EVENT_KEYBOARD_SHOWN)
        keyboardWillShow(event.Height);
    else if (event.Kind == SPLATFORM_EVENT_KEYBOARD_HIDDEN)
        keyboardWillHide();
}
