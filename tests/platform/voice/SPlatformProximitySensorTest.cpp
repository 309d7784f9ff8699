/*
 * Checks that the shared proximity sensor calls its observers only for real changes made while
 * monitoring is on.
 */
#include "platform/voice/SPlatformProximitySensor.h"

#include <gtest/gtest.h>

#include <vector>

TEST(SPlatformProximitySensorTest, AnnouncesChangesOnlyWhileMonitored)
{
    SPlatformProximitySensor& sensor = SPlatformProximitySensor::Shared();
    struct TSeen
    {
        std::vector<bool> states;
        static void Observer(void* userData)
        {
            // The callback carries no value, so the sensor must store the new state before it
            // calls its observers.
            static_cast<TSeen*>(userData)->states.push_back(
                SPlatformProximitySensor::Shared().GetProximityState());
        }
    } seen;
    const int32_t id = sensor.AddObserver(&TSeen::Observer, &seen);
    EXPECT_GT(id, 0);
    // Stored but not announced, which is why setting true again below is no change.
    sensor.SetProximityState(true); // not monitored
    sensor.SetMonitoringEnabled(true);
    sensor.SetProximityState(true); // no change
    sensor.SetProximityState(false);
    sensor.SetProximityState(true);
    sensor.RemoveObserver(id);
    // Comes after the removal, so it is not recorded, and it leaves the shared sensor at false.
    sensor.SetProximityState(false);
    sensor.SetMonitoringEnabled(false);
    EXPECT_EQ(seen.states, (std::vector<bool>{false, true}));
}
