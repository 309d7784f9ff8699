#pragma once

#include <cstdint>
#include <string>
#include <vector>

/// The machine's network as the game sees it, from the kernel's interface
/// list (getifaddrs). Any thread.
class SPlatformNetwork
{
public:
    /// The network state: none, Wi-Fi, or another network.
    enum State : int32_t
    {
        STATE_NONE = 0,
        STATE_WIFI = 1,
        STATE_OTHER = 2,
    };

    /// What the state depends on, per interface.
    struct Interface
    {
        std::string Name;
        uint32_t Up = 0;       ///< up and running
        uint32_t Loopback = 0; ///< the loopback interface
        uint32_t Wireless = 0; ///< a wireless device (/sys/class/net/<name>/wireless)
        uint32_t HasAddress = 0;
    };

    /// The machine's network state (ReadInterfaces, then Classify).
    static State GetState();
    /// The interfaces in the kernel's order.
    static std::vector<Interface> ReadInterfaces();
    /// No interface up with an address, loopback aside: none; any such wireless one: Wi-Fi;
    /// else another network.
    static State Classify(const std::vector<Interface>& interfaces);

    /// The first interface that is not the loopback one, in the kernel's order: its hardware
    /// address as "%02X:%02X:%02X:%02X:%02X:%02X" and its first IPv4 address in dotted form
    /// (empty when it has none). 1, or 0 (both empty) when there is no such interface with a
    /// hardware address.
    static uint32_t GetFirstAddress(std::string* hardwareAddress, std::string* ipv4);
};
