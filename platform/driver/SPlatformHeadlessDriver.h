#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "platform/SPlatformObject.h"
#include "platform/driver/IPlatformDriver.h"
#include "platform/driver/SPlatformEventScript.h"
#include "platform/driver/SPlatformRunLoop.h"

class SPlatformView;

/// The driver without a display (the default, and the one tests use): a
/// display link of 60 frames per second on the millisecond clock, input and
/// life-cycle events from an event script, alerts answered by the script (or
/// with the first button), and system services written to the console.
/// Life-cycle events drive the application state that SPlatformApplication
/// reports while the driver lives. With the test clock installed the driver
/// never sleeps: it moves the clock to the next frame, timer or event.
class SPlatformHeadlessDriver : public IPlatformDriver
{
public:
    /// Display refreshes per second.
    static constexpr uint32_t FRAMES_PER_SECOND = 60;

    SPlatformHeadlessDriver();
    ~SPlatformHeadlessDriver() override;

    /// Reads the event script before Run; 1, or 0 with `error` naming the file and line (the
    /// script is refused whole and the driver keeps none). Says nothing itself: the caller
    /// tells the user.
    uint32_t LoadEventScript(const char* path, std::string* error);
    /// Takes a parsed script before Run.
    void SetEventScript(const SPlatformEventScript& script);
    /// Ends Run after `frames` display refreshes (0: no limit, the start).
    void SetFrameLimit(uint32_t frames) { m_frameLimit = frames; }
    /// Display refreshes so far.
    uint32_t GetFrameCount() const { return m_frameCount; }
    /// Opens the driver's window for the main screen's facts before Run: 1, or 0 with `error`
    /// set. Without a display there is none to open: 1.
    virtual uint32_t OpenWindow(std::string* error);

    int32_t Run() override;
    uint32_t RunUntil(const std::atomic<uint32_t>& flag) override;
    void Quit() override;
    uint32_t AddTimer(uint32_t delayMs, uint32_t periodMs, Task task) override;
    void CancelTimer(uint32_t timerId) override;
    void Post(Task task) override;
    void StartDisplayLink(Task frame) override;
    void StopDisplayLink() override;
    void AddEventListener(IPlatformEventListener* listener) override;
    void RemoveEventListener(IPlatformEventListener* listener) override;
    SPlatformView* GetRenderView() override;
    uint32_t HasAccelerometer() override;
    void ShowAlert(const char* title, const char* button1, const char* button2,
                   AlertAnswer answer) override;
    uint32_t OpenURL(const char* url) override;
    void RegisterUserNotificationSettings(uint32_t types) override;
    void RegisterForRemoteNotifications(uint32_t types) override;
    void ScheduleLocalNotification(const SPlatformLocalNotification& notification) override;
    void CancelLocalNotifications() override;
    void SetBadgeNumber(int32_t number) override;
    void Vibrate() override;

    /// Delivers `event` to the listeners now, as a scripted one is (tests and other drivers).
    void Deliver(const SPlatformEvent& event);

protected:
    /// Runs at each display refresh, before the display link: a driver with a window looks
    /// at its events here, in the wake-up the refresh makes anyway.
    virtual void OnDisplayRefresh();

private:
    struct AlertReply
    {
        uint64_t TimeMs = 0;
        int32_t Button = 0;
    };

    static int32_t ProvideState(void* driver);
    void Start();
    void ScheduleFrame();
    void OnFrame();
    void ApplyLifeCycle(SPlatformEventKind kind);

    SPlatformRunLoop m_loop;
    SPlatformRef<SPlatformView> m_renderView;
    SPlatformEventScript m_script;
    std::deque<AlertReply> m_alertReplies;
    std::vector<IPlatformEventListener*> m_listeners;
    Task m_displayLink;
    uint32_t m_started = 0;
    uint64_t m_startMs = 0;
    uint32_t m_frameLimit = 0;
    uint32_t m_frameCount = 0;
    std::atomic<int32_t> m_appState; // read by SPlatformApplication from any thread
};
