#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

/// Called on the announcing thread when the proximity state changes while monitored.
using SPlatformProximityObserver = void (*)(void* userData);

/// The device's proximity sensor: whether the device is held close to the user. A desktop has
/// none; the state is set by whoever stands in for it (tests), and a change is announced to the
/// observers while monitoring is on. Any thread; observers run on the thread that set the state,
/// with no lock held.
class SPlatformProximitySensor
{
public:
    /// The process's sensor.
    static SPlatformProximitySensor& Shared();

    /// Turns monitoring on or off (off at the start).
    void SetMonitoringEnabled(bool enabled);
    /// Whether monitoring is on.
    bool IsMonitoringEnabled();
    /// Whether the device is close to the user (not at the start).
    bool GetProximityState();
    /// Registers an observer of changes; its id (above 0). The observer must stay valid until it
    /// is removed.
    int32_t AddObserver(SPlatformProximityObserver observer, void* userData);
    /// Removes the observer with that id; an announcement already under way may still reach it.
    void RemoveObserver(int32_t id);
    /// Sets the state; when it changed and monitoring is on, announces it to every observer.
    void SetProximityState(bool near);

private:
    struct SObserver
    {
        int32_t id;
        SPlatformProximityObserver observer;
        void* userData;
    };

    SPlatformProximitySensor() = default;

    std::mutex m_lock; // guards everything below
    bool m_monitoring = false;
    bool m_near = false;
    int32_t m_nextId = 1;
    std::vector<SObserver> m_observers;
};
