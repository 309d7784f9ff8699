#pragma once

#include <atomic>
#include <cstdint>
#include <functional>

class IPlatformEventListener;
class SPlatformViewCompositor;
class SPlatformView;
struct SPlatformLocalNotification;

/// The platform driver: the main run loop with its timers, the display link,
/// input and life-cycle events, the render surface and the system services an
/// application asks of its platform (alerts, opening addresses, notifications,
/// vibration). One driver exists per process; the thread that calls Run is the
/// main thread. Everything is called on the main thread except Post and Quit,
/// which any thread may call.
class IPlatformDriver
{
public:
    /// A piece of work run on the main thread.
    using Task = std::function<void()>;
    /// The answer of an alert: the index of the chosen button (0 the first).
    using AlertAnswer = std::function<void(int32_t button)>;

    virtual ~IPlatformDriver() = default;

    /// Runs the main loop until Quit, the last scripted frame or terminate; returns the
    /// program's result (0).
    virtual int32_t Run() = 0;
    /// Runs the loop inside the current task until `flag` is not 0 (a modal wait: timers,
    /// posted tasks, frames and events go on meanwhile). 1 when the flag was set, 0 when the
    /// loop was told to quit first. Set the flag on the main thread or from a posted task.
    virtual uint32_t RunUntil(const std::atomic<uint32_t>& flag) = 0;
    /// Ends Run (and every nested RunUntil) after the task that is running; any thread.
    virtual void Quit() = 0;

    /// Runs `task` after `delayMs`, then every `periodMs` when that is not 0; returns the
    /// timer's id (never 0). A repeating timer is not run again while its task runs.
    virtual uint32_t AddTimer(uint32_t delayMs, uint32_t periodMs, Task task) = 0;
    /// Stops a timer (also from its own task); an unknown id does nothing.
    virtual void CancelTimer(uint32_t timerId) = 0;
    /// Queues `task` for the main thread, before any timer that is due later; any thread.
    virtual void Post(Task task) = 0;

    /// Calls `frame` once per display refresh from now on (replacing an earlier one).
    virtual void StartDisplayLink(Task frame) = 0;
    /// Stops the frame calls.
    virtual void StopDisplayLink() = 0;

    /// Adds a receiver of input and life-cycle events (borrowed; remove it before it dies).
    virtual void AddEventListener(IPlatformEventListener* listener) = 0;
    /// Removes a receiver; also safe while an event is being delivered.
    virtual void RemoveEventListener(IPlatformEventListener* listener) = 0;

    /// The render surface: the view the game draws into (borrowed, alive as long as the
    /// driver), allocated but not initialised; the graphics device gives it its frame.
    virtual SPlatformView* GetRenderView() = 0;
    /// 1 when the platform delivers accelerometer samples, else 0.
    virtual uint32_t HasAccelerometer() = 0;

    /// Shows an alert with a title and one or two buttons (`button2` may be null) and
    /// answers through `answer` on the main thread once a button is chosen.
    virtual void ShowAlert(const char* title, const char* button1, const char* button2,
                           AlertAnswer answer) = 0;
    /// Opens an http or https address in the system's browser; 1 when it was handed on, 0
    /// for any other address or when the browser cannot be started.
    virtual uint32_t OpenURL(const char* url) = 0;

    /// Asks for permission to notify with `types` (1 badge, 2 sound, 4 alert).
    virtual void RegisterUserNotificationSettings(uint32_t types) = 0;
    /// Asks for a push token for `types`; the answer, if any, comes later.
    virtual void RegisterForRemoteNotifications(uint32_t types) = 0;
    /// Plans a local notification.
    virtual void ScheduleLocalNotification(const SPlatformLocalNotification& notification) = 0;
    /// Cancels every scheduled local notification.
    virtual void CancelLocalNotifications() = 0;
    /// Sets the number shown on the application's icon.
    virtual void SetBadgeNumber(int32_t number) = 0;
    /// Vibrates the device once.
    virtual void Vibrate() = 0;
    /// Shows a short status line (the launcher's progress) where the platform has room for it:
    /// a window's title. Nothing by default.
    virtual void SetStatusText(const char* /*text*/) {}
    /// The in-game web page started loading `address`: a platform without a page of its own
    /// shows it elsewhere (the system's browser) and delivers the page's events
    /// (SPLATFORM_EVENT_WEB_*). Nothing by default: the event script plays the page.
    virtual void ShowWebPage(const char* /*address*/) {}
    /// Where the platform draws the application's views itself (a window): what draws the
    /// root view's subviews over the render view's frames (borrowed, lives as long as the
    /// driver). Null by default: nothing is drawn, the screens only keep their state.
    virtual SPlatformViewCompositor* GetCompositor() { return nullptr; }
};
