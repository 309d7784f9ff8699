/*
 * Finds the first battery among the kernel's power supplies and turns its text files into a state
 * and a percentage. Read walks the sorted supply names, takes the first whose type is "Battery"
 * and passes its status and capacity lines to ToState and ToPercent. An unreadable file gives an
 * empty line, which these map to unknown and -1, so a missing value needs no error path of its
 * own.
 */
#include "platform/device/SPlatformBattery.h"

#include <dirent.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <vector>

namespace
{
// The first line of a small kernel file, without its line end; empty when unreadable.
std::string FirstLine(const std::string& path)
{
    std::ifstream file(path);
    std::string line;
    if (!file || !std::getline(file, line))
        return std::string();
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r' || line.back() == ' '))
        line.pop_back();
    return line;
}

std::vector<std::string> SupplyNames(const std::string& root)
{
    std::vector<std::string> names;
    DIR* folder = opendir(root.c_str());
    if (folder == nullptr)
        return names;
    while (dirent* entry = readdir(folder))
        if (entry->d_name[0] != '.')
            names.push_back(entry->d_name);
    closedir(folder);
    // readdir promises no order; sorting makes the same battery win on each read, for example
    // "BAT0" before "BAT1".
    std::sort(names.begin(), names.end());
    return names;
}

SPlatformBattery::State ToState(const std::string& status)
{
    if (status == "Charging")
        return SPlatformBattery::STATE_CHARGING;
    if (status == "Full")
        return SPlatformBattery::STATE_FULL;
    if (status == "Discharging" || status == "Not charging")
        return SPlatformBattery::STATE_UNPLUGGED;
    return SPlatformBattery::STATE_UNKNOWN;
}

int32_t ToPercent(const std::string& capacity)
{
    // Three digits at most keep atoi far from overflow. "87" gives 87, while "101" passes here but
    // fails the range check below, and "-5" is refused for its sign.
    if (capacity.empty() || capacity.size() > 3 ||
        capacity.find_first_not_of("0123456789") != std::string::npos)
        return -1;
    const int32_t percent = std::atoi(capacity.c_str());
    return percent <= 100 ? percent : -1;
}
} // namespace

void SPlatformBattery::Read(const std::string& root, State* state, int32_t* percent)
{
    State foundState = STATE_UNKNOWN;
    int32_t foundPercent = -1;
    for (const std::string& name : SupplyNames(root))
    {
        const std::string folder = root + "/" + name;
        if (FirstLine(folder + "/type") != "Battery")
            continue;
        foundState = ToState(FirstLine(folder + "/status"));
        foundPercent = ToPercent(FirstLine(folder + "/capacity"));
        break;
    }
    if (state != nullptr)
        *state = foundState;
    if (percent != nullptr)
        *percent = foundPercent;
}
