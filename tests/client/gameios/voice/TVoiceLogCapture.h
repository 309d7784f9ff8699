/*
 * Collects voice log lines in memory and lets a test wait for one by its prefix. The constructor
 * registers the object as the log's test sink and the destructor clears it; in between, Sink
 * stores what arrives and wakes the waiters.
 */
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "client/gameios/voice/SVoiceLog.h"

// Captures the voice log while it lives; lines may come from any thread.
class TVoiceLogCapture
{
public:
    TVoiceLogCapture() { SVoiceLogSetTestSink(&TVoiceLogCapture::Sink, this); }
    ~TVoiceLogCapture() { SVoiceLogSetTestSink(nullptr, nullptr); }
    // A copy's destructor would clear the sink while the original still captures.
    TVoiceLogCapture(const TVoiceLogCapture&) = delete;
    TVoiceLogCapture& operator=(const TVoiceLogCapture&) = delete;

    std::vector<std::string> Lines()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_lines;
    }

    // Lines that begin with `prefix`.
    size_t Count(const std::string& prefix)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return CountLocked(prefix);
    }

    // Waits (at most 30 s) until `count` lines begin with `prefix`; true when they do.
    bool WaitFor(const std::string& prefix, size_t count = 1)
    {
        std::unique_lock<std::mutex> lock(m_lock);
        return m_changed.wait_for(lock, std::chrono::seconds(30),
                                  [&] { return CountLocked(prefix) >= count; });
    }

private:
    static void Sink(const char* line, void* userData)
    {
        auto* self = static_cast<TVoiceLogCapture*>(userData);
        std::lock_guard<std::mutex> guard(self->m_lock);
        // Stores a copy of the text, so the line need not outlive the call.
        self->m_lines.emplace_back(line);
        self->m_changed.notify_all();
    }

    // The caller holds m_lock, which is not recursive; that is why Count and WaitFor share this
    // helper. An empty prefix matches all lines, and a line shorter than the prefix does not
    // match.
    size_t CountLocked(const std::string& prefix) const
    {
        size_t count = 0;
        for (const std::string& line : m_lines)
            count += line.compare(0, prefix.size(), prefix) == 0 ? 1 : 0;
        return count;
    }

    std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<std::string> m_lines;
};
