/*
 * Holds a near/far state and a monitoring switch, and tells observers of changes through
 * SetProximityState. Only an actual change made while monitoring is on is announced; observers get
 * no value and read it with GetProximityState.
 */
#include "platform/voice/SPlatformProximitySensor.h"

#include <algorithm>

SPlatformProximitySensor& SPlatformProximitySensor::Shared()
{
    static SPlatformProximitySensor sensor;
    return sensor;
}

void SPlatformProximitySensor::SetMonitoringEnabled(bool enabled)
{
    std::lock_guard<std::mutex> guard(m_lock);
    // Switching on announces nothing by itself, even if the state changed while monitoring was
    // off.
    m_monitoring = enabled;
}

bool SPlatformProximitySensor::IsMonitoringEnabled()
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_monitoring;
}

bool SPlatformProximitySensor::GetProximityState()
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_near;
}

int32_t SPlatformProximitySensor::AddObserver(SPlatformProximityObserver observer, void* userData)
{
    std::lock_guard<std::mutex> guard(m_lock);
    const int32_t id = m_nextId++;
    m_observers.push_back(SObserver{id, observer, userData});
    return id;
}

void SPlatformProximitySensor::RemoveObserver(int32_t id)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_observers.erase(std::remove_if(m_observers.begin(), m_observers.end(),
                                     [id](const SObserver& entry) { return entry.id == id; }),
                      m_observers.end());
}

void SPlatformProximitySensor::SetProximityState(bool near)
{
    std::vector<SObserver> toCall;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        const bool changed = m_near != near;
        // Stored even when unmonitored. If near is set while monitoring is off, setting near again
        // after switching it on stays silent, because nothing changed.
        m_near = near;
        if (!changed || !m_monitoring)
            return;
        toCall = m_observers;
    }
    // Without the lock: observers read the state and may change monitoring.
    for (const SObserver& entry : toCall)
    {
        if (entry.observer != nullptr)
            entry.observer(entry.userData);
    }
}
