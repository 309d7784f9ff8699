#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "client/gameios/launcher/ILauncherHost.h"
#include "engine/base/system/STime.h"
#include "platform/device/SPlatformLocalizedStrings.h"

// The host of the launcher in tests: main-loop timers on the test clock
// (Advance moves the clock from due timer to due timer and runs them), the
// host's calls written to a list, device facts and alert answers set by the
// test. Main thread only, except what the launcher thread asks of the host
// object (its flags, hostInit, prepareGameRate): the fields it reads are set
// before the thread starts or are atomic, and its calls are written to Calls
// under a lock (read Calls once the thread has ended).
class TLauncherFakeHost : public ILauncherHost
{
public:
    struct Alert
    {
        std::string Title;
        std::string Button1;
        std::string Button2;
    };

    // Runs inside queryWith (the alert's nested loop); returns the tapped button.
    std::function<int32_t(const Alert& alert)> OnAlert;
    // Runs inside hideLauncher (the root view controller destroys the screen there).
    std::function<void()> OnHideLauncher;
    // Runs inside prepareGameRate (the launcher thread's call; the root view controller posts
    // the progress through the launcher screen).
    std::function<void(int32_t percent, int32_t milliseconds)> OnPrepareGameRate;

    std::string AppDataPath = "/nonexistent";
    std::string BundlePath;
    std::string BundleVersion = "1.0.0";
    uint32_t IsJb = 0;
    int32_t NetState = 2;
    uint32_t HasHostApp = 0;
    int32_t MultiCore = 1;
    std::atomic<int32_t> GraphicPercent{0};
    std::atomic<int32_t> GraphicReady{0};
    // The thread hostInit last ran on.
    std::thread::id InitThread;
    SPlatformLocalizedStrings Strings;

    std::vector<std::string> Calls;
    std::vector<Alert> Alerts;
    std::vector<std::string> OpenedUrls;

    std::string appDataPath() override { return AppDataPath; }
    std::string dumpFolder() override { return AppDataPath.empty() ? "" : AppDataPath + "/dmp"; }
    std::string bundlePath() override { return BundlePath; }
    std::string bundleVersion() override { return BundleVersion; }
    uint32_t isJb() override { return IsJb; }
    int32_t netState() override { return NetState; }
    void switchToGame() override { Calls.push_back("switchToGame"); }
    std::string localizedString(const char* key) override { return Strings.Get(key); }
    void hideLogo() override { Calls.push_back("hideLogo"); }
    void hideLauncher() override
    {
        Calls.push_back("hideLauncher");
        if (OnHideLauncher)
            OnHideLauncher();
    }
    void startGame() override { Calls.push_back("startGame"); }
    void prepareGame() override { Calls.push_back("prepareGame"); }
    void switchGame() override { Calls.push_back("switchGame"); }
    void prepareGameRate(int32_t percent, int32_t milliseconds) override
    {
        if (OnPrepareGameRate)
            OnPrepareGameRate(percent, milliseconds);
    }
    uint32_t hasHostApp() override { return HasHostApp; }
    int32_t hostMultiCore() override { return HasHostApp != 0 ? MultiCore : 0; }
    int32_t hostGraphicPercent() override { return HasHostApp != 0 ? GraphicPercent.load() : 0; }
    int32_t hostGraphicReady() override { return HasHostApp != 0 ? GraphicReady.load() : 0; }
    int32_t hostInit() override
    {
        std::lock_guard<std::mutex> guard(m_callsLock);
        InitThread = std::this_thread::get_id();
        Calls.push_back("hostInit");
        return 1;
    }
    int32_t queryWith(const char* title, const char* button1, const char* button2) override
    {
        Alert alert{title != nullptr ? title : "", button1 != nullptr ? button1 : "",
                    button2 != nullptr ? button2 : ""};
        Alerts.push_back(alert);
        Calls.push_back("alert " + alert.Title);
        return OnAlert ? OnAlert(alert) : 0;
    }
    uint32_t openURL(const char* url) override
    {
        OpenedUrls.push_back(url != nullptr ? url : "");
        return 1;
    }
    void exitApplication(int32_t status) override
    {
        Calls.push_back("exit " + std::to_string(status));
    }
    void installFailed(const char* cause) override
    {
        Calls.push_back(std::string("installFailed ") + (cause != nullptr ? cause : ""));
    }
    void startFailed(const char* cause) override
    {
        Calls.push_back(std::string("startFailed ") + (cause != nullptr ? cause : ""));
    }
    void updateFailed(const char* cause) override
    {
        Calls.push_back(std::string("updateFailed ") + (cause != nullptr ? cause : ""));
    }
    uint32_t addTimer(uint32_t delayMs, uint32_t periodMs, Task task) override
    {
        const uint32_t id = m_nextId++;
        m_timers[id] = Timer{Now() + delayMs, m_nextOrder++, periodMs, std::move(task)};
        return id;
    }
    void cancelTimer(uint32_t timerId) override { m_timers.erase(timerId); }

    // The test clock as 64 bits (the tests stay far from its wrap).
    static uint64_t Now() { return SGetMilliSecondes(); }
    uint32_t TimerCount() const { return static_cast<uint32_t>(m_timers.size()); }
    // The due time of a timer, or 0 when it is not pending.
    uint64_t DueOf(uint32_t timerId) const
    {
        const auto found = m_timers.find(timerId);
        return found != m_timers.end() ? found->second.Due : 0;
    }

    // Runs every timer due up to `ms` from now, in due order, with the clock at each one's
    // time, and leaves the clock at the end.
    void Advance(uint32_t ms)
    {
        const uint64_t end = Now() + ms;
        for (;;)
        {
            auto next = m_timers.end();
            for (auto it = m_timers.begin(); it != m_timers.end(); ++it)
                if (it->second.Due <= end &&
                    (next == m_timers.end() || it->second.Due < next->second.Due ||
                     (it->second.Due == next->second.Due && it->second.Order < next->second.Order)))
                    next = it;
            if (next == m_timers.end())
                break;
            STimeSetTestMilliSecondes(static_cast<uint32_t>(next->second.Due));
            Task task = next->second.Work;
            if (next->second.Period != 0)
            {
                next->second.Due += next->second.Period;
                next->second.Order = m_nextOrder++;
            }
            else
                m_timers.erase(next);
            task(); // may add or cancel timers, or destroy what set them
        }
        // A nested advance (an alert's loop inside a timer) may have gone further.
        if (Now() < end)
            STimeSetTestMilliSecondes(static_cast<uint32_t>(end));
    }

private:
    struct Timer
    {
        uint64_t Due = 0;
        uint64_t Order = 0;
        uint32_t Period = 0;
        Task Work;
    };

    std::mutex m_callsLock; // guards Calls against the launcher thread's hostInit
    uint32_t m_nextId = 1;
    uint64_t m_nextOrder = 0;
    std::map<uint32_t, Timer> m_timers;
};
