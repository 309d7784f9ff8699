#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "client/gameios/launcher/SLauncherMsg.h"

// One record of the launcher's ring as the screen would take it.
struct TRecord
{
    int32_t Type = 0;
    int32_t Param1 = 0;
    int32_t Param2 = 0;
    std::string Text;

    bool operator==(const TRecord& other) const
    {
        return Type == other.Type && Param1 == other.Param1 && Param2 == other.Param2 &&
               Text == other.Text;
    }
};

inline std::ostream& operator<<(std::ostream& out, const TRecord& record)
{
    return out << "{" << record.Type << ", " << record.Param1 << ", " << record.Param2 << ", \""
               << record.Text << "\"}";
}

using Records = std::vector<TRecord>;

inline TRecord Detail(const std::string& text)
{
    return {LMSG_DETAIL_TEXT, 0, 0, text};
}
inline TRecord Progress(int32_t percent, int32_t ms)
{
    return {LMSG_PROGRESS, percent, ms, ""};
}
inline TRecord Small(const std::string& text)
{
    return {LMSG_SMALL_TEXT, 0, 0, text};
}
inline TRecord Tips(int32_t on)
{
    return {LMSG_TIPS, on, 0, ""};
}
inline TRecord Kind(int32_t type)
{
    return {type, 0, 0, ""};
}
// The end of a run whose first-run install failed, with its cause.
inline TRecord InstallFailed(const std::string& cause)
{
    return {LMSG_FAILED, LMSG_FAILED_INSTALL, 0, "First-run install failed: " + cause};
}
// The end of a run whose game cannot start, with its cause.
inline TRecord StartFailed(const std::string& cause)
{
    return {LMSG_FAILED, LMSG_FAILED_START, 0, "Game start failed: " + cause};
}
// The end of a run whose resource update failed, with its cause.
inline TRecord UpdateFailed(const std::string& cause)
{
    return {LMSG_FAILED, LMSG_FAILED_UPDATE, 0,
            "Game start failed: the resource update failed: " + cause};
}
