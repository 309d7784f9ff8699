/*
 * Runs the platform without a display: a script stands in for the user, and requests to the system
 * become console lines. Start turns the script's lines into loop timers counted from m_startMs and
 * sets off the chain of frames, in which one frame plans the next. Event timers end in Deliver,
 * which updates the application state and then calls the listeners, while alert lines wait in
 * m_alertReplies until ShowAlert takes them. Set the script before the first Run or RunUntil,
 * since Start plans it only once.
 */
#include "platform/driver/SPlatformHeadlessDriver.h"

#include <algorithm>

#include "platform/SPlatformApplication.h"
#include "platform/SPlatformView.h"
#include "platform/console/SConsole.h"
#include "platform/driver/SPlatformLocalNotification.h"
#include "platform/driver/SPlatformUrlOpener.h"

SPlatformHeadlessDriver::SPlatformHeadlessDriver()
    : m_appState(SPlatformApplication::STATE_INACTIVE)
{
    m_renderView.Adopt(SPlatformView::Alloc());
    SPlatformApplication::SetStateProvider(&SPlatformHeadlessDriver::ProvideState, this);
}

SPlatformHeadlessDriver::~SPlatformHeadlessDriver()
{
    // The constructor registered this object as the context of ProvideState; left registered, the
    // pointer would outlive the driver.
    SPlatformApplication::SetStateProvider(nullptr, nullptr);
}

int32_t SPlatformHeadlessDriver::ProvideState(void* driver)
{
    return static_cast<SPlatformHeadlessDriver*>(driver)->m_appState.load();
}

uint32_t SPlatformHeadlessDriver::LoadEventScript(const char* path, std::string* error)
{
    SPlatformEventScript script;
    // Loaded into a local first, so a script that is refused leaves the current one and its alert
    // replies as they were.
    if (script.Load(path, error) == 0)
        return 0;
    SetEventScript(script);
    return 1;
}

void SPlatformHeadlessDriver::SetEventScript(const SPlatformEventScript& script)
{
    m_script = script;
    m_alertReplies.clear();
    // The lines are sorted by time, so the queue holds the replies in the order in which alerts
    // will use them.
    for (const SPlatformEventScript::Line& line : m_script.GetLines())
        if (line.Kind == SPlatformEventScript::LINE_ALERT)
            m_alertReplies.push_back(AlertReply{line.TimeMs, line.Button});
}

uint32_t SPlatformHeadlessDriver::OpenWindow(std::string*)
{
    return 1;
}

void SPlatformHeadlessDriver::Start()
{
    // Run and RunUntil both come through here, also a RunUntil nested in a task of Run; a second
    // pass would plan the script and the frames twice and move the start time.
    if (m_started != 0)
        return;
    m_started = 1;
    // A launched application is active until an event says otherwise.
    m_appState.store(SPlatformApplication::STATE_ACTIVE);
    m_startMs = m_loop.Now();
    for (const SPlatformEventScript::Line& line : m_script.GetLines())
    {
        if (line.Kind == SPlatformEventScript::LINE_ALERT)
            continue; // answers wait for their alert
        const uint64_t due = m_startMs + line.TimeMs;
        // The event is captured by value, so a later SetEventScript does not change what this
        // timer delivers.
        if (line.Kind == SPlatformEventScript::LINE_QUIT)
            m_loop.AddTimerAt(due, [this] { Quit(); });
        else
            m_loop.AddTimerAt(due, [this, event = line.Event] { Deliver(event); });
    }
    ScheduleFrame();
}

void SPlatformHeadlessDriver::ScheduleFrame()
{
    // Frame n is due at n * 1000 / 60 ms after the start, so 60 frames take exactly one
    // second and no rounding error adds up.
    const uint64_t next = static_cast<uint64_t>(m_frameCount) + 1;
    // Each due time is worked out from the start: frames 1, 2 and 3 fall at 16, 33 and 50 ms, with
    // gaps of 16, 17 and 17.
    m_loop.AddTimerAt(m_startMs + next * 1000 / FRAMES_PER_SECOND, [this] { OnFrame(); });
}

void SPlatformHeadlessDriver::OnDisplayRefresh()
{
    // Without a window there is nothing to look at between the frames.
}

void SPlatformHeadlessDriver::OnFrame()
{
    ++m_frameCount;
    OnDisplayRefresh();
    if (m_displayLink)
    {
        Task frame = m_displayLink; // the frame may stop or replace the link
        frame();
    }
    // The count includes the frame just run: with a limit of 3 the third frame quits and plans no
    // fourth. A limit of 0 means no end.
    if (m_frameLimit != 0 && m_frameCount >= m_frameLimit)
    {
        Quit();
        return;
    }
    ScheduleFrame();
}

int32_t SPlatformHeadlessDriver::Run()
{
    Start();
    m_loop.Run();
    return 0;
}

uint32_t SPlatformHeadlessDriver::RunUntil(const std::atomic<uint32_t>& flag)
{
    Start();
    return m_loop.RunUntil(flag);
}

void SPlatformHeadlessDriver::Quit()
{
    m_loop.Quit();
}

uint32_t SPlatformHeadlessDriver::AddTimer(uint32_t delayMs, uint32_t periodMs, Task task)
{
    return m_loop.AddTimer(delayMs, periodMs, std::move(task));
}

void SPlatformHeadlessDriver::CancelTimer(uint32_t timerId)
{
    m_loop.CancelTimer(timerId);
}

void SPlatformHeadlessDriver::Post(Task task)
{
    m_loop.Post(std::move(task));
}

void SPlatformHeadlessDriver::StartDisplayLink(Task frame)
{
    m_displayLink = std::move(frame);
}

void SPlatformHeadlessDriver::StopDisplayLink()
{
    m_displayLink = nullptr;
}

void SPlatformHeadlessDriver::AddEventListener(IPlatformEventListener* listener)
{
    // Null is ignored and a listener is kept once, so adding it twice does not deliver an event
    // twice.
    if (listener != nullptr &&
        std::find(m_listeners.begin(), m_listeners.end(), listener) == m_listeners.end())
        m_listeners.push_back(listener);
}

void SPlatformHeadlessDriver::RemoveEventListener(IPlatformEventListener* listener)
{
    m_listeners.erase(std::remove(m_listeners.begin(), m_listeners.end(), listener),
                      m_listeners.end());
}

SPlatformView* SPlatformHeadlessDriver::GetRenderView()
{
    return m_renderView.Get();
}

uint32_t SPlatformHeadlessDriver::HasAccelerometer()
{
    return m_script.HasAccelerometer();
}

void SPlatformHeadlessDriver::ApplyLifeCycle(SPlatformEventKind kind)
{
    switch (kind)
    {
    // Coming to the foreground gives inactive, not active: a script needs become-active after it
    // to reach the active state.
    case SPLATFORM_EVENT_RESIGN_ACTIVE:
    case SPLATFORM_EVENT_ENTER_FOREGROUND:
        m_appState.store(SPlatformApplication::STATE_INACTIVE);
        break;
    case SPLATFORM_EVENT_ENTER_BACKGROUND:
        m_appState.store(SPlatformApplication::STATE_BACKGROUND);
        break;
    case SPLATFORM_EVENT_BECOME_ACTIVE:
        m_appState.store(SPlatformApplication::STATE_ACTIVE);
        break;
    default:
        break;
    }
}

void SPlatformHeadlessDriver::Deliver(const SPlatformEvent& event)
{
    ApplyLifeCycle(event.Kind);
    // A copy: a listener may add or remove listeners while it handles the event.
    const std::vector<IPlatformEventListener*> listeners = m_listeners;
    // A listener removed by an earlier one during this event may already be destroyed, so its
    // pointer is only compared, not called. One added meanwhile is not in the copy and waits for
    // the next event.
    for (IPlatformEventListener* listener : listeners)
        if (std::find(m_listeners.begin(), m_listeners.end(), listener) != m_listeners.end())
            listener->OnPlatformEvent(event);
    if (event.Kind == SPLATFORM_EVENT_TERMINATE)
        Quit();
}

void SPlatformHeadlessDriver::ShowAlert(const char* title, const char* button1, const char* button2,
                                        AlertAnswer answer)
{
    // Null texts are replaced before printing, since %s must not be given a null pointer.
    SConsolePrintf("Alert: %s [%s]%s%s%s\n", title != nullptr ? title : "",
                   button1 != nullptr ? button1 : "", button2 != nullptr ? " [" : "",
                   button2 != nullptr ? button2 : "", button2 != nullptr ? "]" : "");
    // Without a scripted reply the first button is chosen, with no delay.
    int32_t button = 0;
    uint64_t due = m_loop.Now();
    if (!m_alertReplies.empty())
    {
        const AlertReply reply = m_alertReplies.front();
        m_alertReplies.pop_front();
        button = reply.Button;
        // With a reply for 500 ms, an alert shown at 200 ms is answered at 500, and one shown at
        // 800 is due immediately.
        due = std::max(due, m_startMs + reply.TimeMs);
        if (button == 1 && button2 == nullptr)
        {
            SConsoleWrite("Alert has one button: answered with 0\n");
            button = 0;
        }
    }
    // Answered from the loop, never inside ShowAlert: the caller is still setting up its wait.
    m_loop.AddTimerAt(due,
                      [button, answer = std::move(answer)]
                      {
                          SConsolePrintf("Alert answered: %d\n", button);
                          // Calling an empty std::function would throw, so a caller may pass no
                          // answer.
                          if (answer)
                              answer(button);
                      });
}

uint32_t SPlatformHeadlessDriver::OpenURL(const char* url)
{
    // The same rule as with a browser, so that tests see what a desktop would refuse.
    if (SPlatformUrlOpener::IsWebAddress(url) == 0)
    {
        SConsolePrintf("Open URL refused: %s\n", url != nullptr ? url : "");
        return 0;
    }
    // No browser without a display: the address is only written down.
    SConsolePrintf("Open URL: %s\n", url);
    return 1;
}

void SPlatformHeadlessDriver::RegisterUserNotificationSettings(uint32_t types)
{
    SConsolePrintf("Notification settings registered: types %u\n", types);
}

void SPlatformHeadlessDriver::RegisterForRemoteNotifications(uint32_t types)
{
    // There is no push service here: the registration is never answered.
    SConsolePrintf("Remote notifications registered: types %u\n", types);
}

void SPlatformHeadlessDriver::ScheduleLocalNotification(
    const SPlatformLocalNotification& notification)
{
    // Only printed: no timer is set, so nothing happens when the fire time comes, and
    // CancelLocalNotifications has nothing to undo.
    SConsolePrintf("Local notification at %lld, repeat %u, badge %d%s: %s\n",
                   static_cast<long long>(notification.fireTime), notification.repeatInterval,
                   notification.badgeNumber, notification.defaultSound != 0 ? ", sound" : "",
                   notification.alertBody.c_str());
}

void SPlatformHeadlessDriver::CancelLocalNotifications()
{
    SConsoleWrite("Local notifications cancelled\n");
}

void SPlatformHeadlessDriver::SetBadgeNumber(int32_t number)
{
    SConsolePrintf("Badge number %d\n", number);
}

void SPlatformHeadlessDriver::Vibrate()
{
    SConsoleWrite("Vibrate\n");
}
