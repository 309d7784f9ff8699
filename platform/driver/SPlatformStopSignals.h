#pragma once

#include <signal.h>

#include <atomic>
#include <cstdint>
#include <thread>

class IPlatformDriver;

/// Ends a driver's run on SIGINT or SIGTERM while it watches: the signal
/// handler only writes the signal's number into a pipe (all it may safely
/// do); a watcher thread reads it and asks the driver to quit. One watches
/// per process at a time; Stop puts the earlier handlers back.
class SPlatformStopSignals
{
public:
    SPlatformStopSignals() = default;
    /// Stops watching.
    ~SPlatformStopSignals();
    SPlatformStopSignals(const SPlatformStopSignals&) = delete;
    SPlatformStopSignals& operator=(const SPlatformStopSignals&) = delete;

    /// Starts watching for `driver` (borrowed, outlives the watching); 1, or 0 when another
    /// one watches or the pipe or thread cannot be made (then nothing changed).
    uint32_t Start(IPlatformDriver* driver);
    /// Puts the earlier handlers back and joins the watcher; again or unstarted does nothing.
    void Stop();
    /// The last signal that ended the run, or 0.
    int32_t Received() const { return m_received.load(); }

private:
    static void OnSignal(int signal);
    void Watch();

    IPlatformDriver* m_driver = nullptr;
    int m_pipe[2] = {-1, -1};
    std::thread m_watcher;
    std::atomic<int32_t> m_received{0};
    struct sigaction m_oldInt = {};
    struct sigaction m_oldTerm = {};
};
