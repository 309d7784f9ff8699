#pragma once

#include <cstdint>
#include <string>

/// The battery as the kernel reports it under /sys/class/power_supply: the
/// first supply of type "Battery" in name order. Any thread.
class SPlatformBattery
{
public:
    /// The battery's state, numbered as the game's platform numbers it.
    enum State : int32_t
    {
        STATE_UNKNOWN = 0,
        STATE_UNPLUGGED = 1,
        STATE_CHARGING = 2,
        STATE_FULL = 3,
    };

    /// The kernel's folder of power supplies.
    static constexpr const char* DEFAULT_ROOT = "/sys/class/power_supply";

    /// Reads state and charge (0 to 100, or -1 when unknown) from `root`; without a battery
    /// STATE_UNKNOWN and -1.
    static void Read(const std::string& root, State* state, int32_t* percent);
};
