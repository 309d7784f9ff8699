/*
 * Answers two questions from the kernel's interface list: what kind of network is up, and which
 * addresses the first real interface has. GetState passes the merged records of ReadInterfaces to
 * Classify, which asks the system nothing and so works on any list given to it. GetFirstAddress
 * walks the kernel's list itself, because the merged records hold no addresses.
 */
#include "platform/device/SPlatformNetwork.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netpacket/packet.h>
#include <sys/stat.h>

#include <cstdio>

namespace
{
bool IsWireless(const std::string& name)
{
    struct stat info;
    const std::string path = "/sys/class/net/" + name + "/wireless";
    // Any failure of stat counts as not wireless.
    return stat(path.c_str(), &info) == 0;
}

// The pointer goes into the vector and is invalid after the next push_back, so ReadInterfaces
// looks the record up anew for each entry.
SPlatformNetwork::Interface* FindInterface(std::vector<SPlatformNetwork::Interface>& list,
                                           const char* name)
{
    for (SPlatformNetwork::Interface& item : list)
        if (item.Name == name)
            return &item;
    return nullptr;
}
} // namespace

SPlatformNetwork::State SPlatformNetwork::GetState()
{
    return Classify(ReadInterfaces());
}

std::vector<SPlatformNetwork::Interface> SPlatformNetwork::ReadInterfaces()
{
    std::vector<Interface> list;
    ifaddrs* all = nullptr;
    // The empty list of a failed call becomes STATE_NONE in Classify.
    if (getifaddrs(&all) != 0)
        return list;
    // One entry per interface and address family: merge them by name.
    for (ifaddrs* entry = all; entry != nullptr; entry = entry->ifa_next)
    {
        if (entry->ifa_name == nullptr)
            continue;
        Interface* item = FindInterface(list, entry->ifa_name);
        if (item == nullptr)
        {
            list.push_back(Interface());
            item = &list.back();
            item->Name = entry->ifa_name;
            item->Wireless = IsWireless(item->Name) ? 1 : 0;
        }
        const unsigned flags = entry->ifa_flags;
        // IFF_UP alone only says the interface is switched on; IFF_RUNNING adds that it is
        // operational. The flags are rewritten by each entry of the interface, whereas HasAddress
        // is only ever set, so a later entry without an IP address cannot clear it.
        item->Up = (flags & IFF_UP) != 0 && (flags & IFF_RUNNING) != 0 ? 1 : 0;
        item->Loopback = (flags & IFF_LOOPBACK) != 0 ? 1 : 0;
        if (entry->ifa_addr != nullptr &&
            (entry->ifa_addr->sa_family == AF_INET || entry->ifa_addr->sa_family == AF_INET6))
            item->HasAddress = 1;
    }
    freeifaddrs(all);
    return list;
}

SPlatformNetwork::State SPlatformNetwork::Classify(const std::vector<Interface>& interfaces)
{
    State state = STATE_NONE;
    for (const Interface& item : interfaces)
    {
        if (item.Up == 0 || item.Loopback != 0 || item.HasAddress == 0)
            continue;
        // Wi-Fi wins wherever it stands: a wired interface first sets STATE_OTHER, and a usable
        // wireless one after it still returns STATE_WIFI.
        if (item.Wireless != 0)
            return STATE_WIFI;
        state = STATE_OTHER;
    }
    return state;
}

uint32_t SPlatformNetwork::GetFirstAddress(std::string* hardwareAddress, std::string* ipv4)
{
    std::string hardware;
    std::string address;
    std::string chosen;
    ifaddrs* all = nullptr;
    if (getifaddrs(&all) == 0)
    {
        // The link-level entries come first; the chosen interface is the first of them that
        // is not the loopback one.
        for (ifaddrs* entry = all; entry != nullptr && chosen.empty(); entry = entry->ifa_next)
        {
            if (entry->ifa_name == nullptr || entry->ifa_addr == nullptr ||
                entry->ifa_addr->sa_family != AF_PACKET || (entry->ifa_flags & IFF_LOOPBACK) != 0)
                continue;
            const sockaddr_ll* link = reinterpret_cast<const sockaddr_ll*>(entry->ifa_addr);
            // The format below needs exactly six bytes; an interface with another address length
            // is passed over and the search goes on.
            if (link->sll_halen != 6)
                continue;
            // Six pairs of digits, five colons and the final zero: 12 + 5 + 1 = 18.
            char text[18];
            snprintf(text, sizeof(text), "%02X:%02X:%02X:%02X:%02X:%02X", link->sll_addr[0],
                     link->sll_addr[1], link->sll_addr[2], link->sll_addr[3], link->sll_addr[4],
                     link->sll_addr[5]);
            hardware = text;
            chosen = entry->ifa_name;
        }
        for (ifaddrs* entry = all; entry != nullptr && !chosen.empty(); entry = entry->ifa_next)
        {
            if (entry->ifa_name == nullptr || chosen != entry->ifa_name ||
                entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_INET)
                continue;
            char text[INET_ADDRSTRLEN];
            const sockaddr_in* inet = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr);
            if (inet_ntop(AF_INET, &inet->sin_addr, text, sizeof(text)) != nullptr)
            {
                address = text;
                break;
            }
        }
        freeifaddrs(all);
    }
    if (hardwareAddress != nullptr)
        *hardwareAddress = hardware;
    if (ipv4 != nullptr)
        *ipv4 = address;
    // An interface without an IPv4 address still counts as found.
    return chosen.empty() ? 0 : 1;
}
