#pragma once

#include <cstdio>
#include <cstring>
#include <deque>
#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "engine/base/pak/IDownload.h"

// A scripted stand-in for the HTTP downloader, installed as the engine's
// download factory. A started transfer whose URL has a body writes it to the
// record's path and reports, after the events queued for it, SDTE_FILE_DONE
// with the path; a URL marked "held" never ends but reports progress at every
// poll, as a stalled transfer does, until cancelled; a URL marked "refused"
// does not start (UnblockDownload gives 0); any other URL fails
// (SDTE_FAILED). Clear (the cancel) reports SDTE_FAILED.
// The worker thread calls the fake while the test thread scripts it: the
// script is shared under a mutex.
struct TFakeScript
{
    std::mutex lock;
    std::map<std::string, std::string> bodies;              // URL -> bytes
    std::map<std::string, std::vector<SDTaskEvent>> before; // URL -> events before the done
    std::vector<std::string> held;
    std::vector<std::string> refused;
    std::vector<SDTaskInfo> started;         // every UnblockDownload's record
    std::vector<std::vector<int32_t>> flags; // its resume and resetSet flags
    int clears = 0;
    int pauses = 0;
    int made = 0;
    int released = 0;

    size_t StartedCount()
    {
        std::lock_guard<std::mutex> guard(lock);
        return started.size();
    }
    std::vector<std::string> StartedUrls()
    {
        std::lock_guard<std::mutex> guard(lock);
        std::vector<std::string> urls;
        for (const SDTaskInfo& task : started)
            urls.push_back(task.url);
        return urls;
    }
};

inline TFakeScript* g_fakeScript = nullptr;

inline SDTaskEvent TEvent(int32_t type, const std::string& name, int64_t a = 0, int64_t b = 0,
                          int64_t c = 0)
{
    SDTaskEvent event = {};
    event.type = type;
    snprintf(event.name, sizeof(event.name), "%s", name.c_str());
    event.value1 = a;
    event.value2 = b;
    event.value3 = c;
    return event;
}

class TFakeDownload final : public IDownload
{
public:
    static IDownload* Create()
    {
        std::lock_guard<std::mutex> guard(g_fakeScript->lock);
        ++g_fakeScript->made;
        return new TFakeDownload();
    }

    uint32_t AddRef() override { return 1; }
    uint32_t Release() override
    {
        {
            std::lock_guard<std::mutex> guard(g_fakeScript->lock);
            ++g_fakeScript->released;
        }
        delete this;
        return 1;
    }
    uint32_t GetRefCount() override { return 1; }
    int32_t Init(SOutput*) override { return 1; }
    void Clear() override
    {
        std::lock_guard<std::mutex> guard(g_fakeScript->lock);
        ++g_fakeScript->clears;
        m_events.clear();
        m_events.push_back(TEvent(SDTE_FAILED, ""));
        m_held.clear();
    }
    int32_t BlockDownload(const SDTaskInfo*, int32_t) override { return 0; }
    int32_t UnblockDownload(const SDTaskInfo* tasks, int32_t count, int32_t resume,
                            int32_t resetSet) override
    {
        std::lock_guard<std::mutex> guard(g_fakeScript->lock);
        m_events.clear();
        if (count != 1)
            return 0;
        g_fakeScript->started.push_back(tasks[0]);
        g_fakeScript->flags.push_back({resume, resetSet});
        const std::string url = tasks[0].url;
        for (const std::string& refused : g_fakeScript->refused)
        {
            if (refused == url)
                return 0;
        }
        for (const std::string& held : g_fakeScript->held)
        {
            if (held == url)
            {
                m_held = tasks[0].path;
                return 1;
            }
        }
        m_held.clear();
        auto body = g_fakeScript->bodies.find(url);
        if (body == g_fakeScript->bodies.end())
        {
            m_events.push_back(TEvent(SDTE_FAILED, ""));
            return 1;
        }
        std::ofstream(tasks[0].path, std::ios::binary | std::ios::trunc) << body->second;
        for (const SDTaskEvent& event : g_fakeScript->before[url])
            m_events.push_back(event);
        m_events.push_back(TEvent(SDTE_FILE_DONE, tasks[0].path));
        return 1;
    }
    int32_t Stop() override { return 1; }
    double GetSpeed() override { return 0; }
    void SetTryTimes(int32_t, int32_t) override {}
    int32_t SetMaxRecvSpeed(int32_t) override { return 0; }
    int32_t PopTaskEvent(SDTaskEvent* out) override
    {
        std::lock_guard<std::mutex> guard(g_fakeScript->lock);
        if (m_events.empty() && !m_held.empty())
            m_events.push_back(TEvent(SDTE_PROGRESS, m_held, 1, 2));
        if (m_events.empty())
            return 0;
        *out = m_events.front();
        m_events.pop_front();
        return 1;
    }
    int32_t SetMaxConnections(int64_t) override { return 0; }
    int32_t Resume() override { return 0; }
    int32_t Pause() override
    {
        std::lock_guard<std::mutex> guard(g_fakeScript->lock);
        ++g_fakeScript->pauses;
        return 1;
    }
    int32_t IsPaused() override { return 0; }
    int32_t GetLastError() override { return 0; }

private:
    ~TFakeDownload() override = default;
    std::deque<SDTaskEvent> m_events;
    std::string m_held; // the local path of a held transfer
};
