#pragma once

#include <cstdint>

/// One game server of the server list, as read from "./serverlist.cfg".
/// Texts are NUL-terminated and cut to their fields.
struct SClientSvrInfo
{
    char ServerName[256];      ///< attribute N of the server element
    char ServerIP[256];        ///< attribute A
    int32_t ServerPort;        ///< attribute P, 1 to 65535 (a server without one is left out)
    int32_t ServerState;       ///< attribute S (0 when missing)
    int32_t ServerFlag;        ///< attribute F (0 when missing)
    uint32_t StopingTimeBegin; ///< begin of the stop window (the server's M, else its group's)
    uint32_t StopingTimeEnd;   ///< end of the stop window
    char StopingTip[256];      ///< the tip text the server's T (else its group's T) chooses
};
