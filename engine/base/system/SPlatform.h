#pragma once

#include <cstdint>

/// The system statistics snapshot; nothing on this platform fills it.
struct SSYSSNAPSHOT
{
    uint32_t Counters[16] = {}; ///< system counters
    uint32_t Filled = 0;        ///< 1 when the counters were filled
    uint32_t Reserved0 = 0;
    uint32_t TimeMs = 0; ///< when it was taken, in milliseconds
    uint32_t Reserved1 = 0;
};

/// The network adapter snapshot; nothing on this platform fills it.
struct SNETSNAPSHOT
{
    uint8_t HardwareAddress[6] = {}; ///< the adapter's hardware address
    uint8_t Padding[2] = {};
    uint64_t Counters[8] = {}; ///< traffic counters
    uint32_t Filled = 0;       ///< 1 when the counters were filled
    uint32_t TimeSec = 0;      ///< when it was taken, in seconds since 1970
    uint32_t Reserved0 = 0;
    uint32_t Reserved1 = 0;
};

/// The calling thread's last system error number.
int32_t SGetLastError();
/// Writes the text to the system debug console (standard error); no line end is added.
void SOutputDebugString(const char* text);
/// Start-up hook: takes the clock bases, then the statistics snapshots; 1.
int32_t SPlatformInit();
/// Network clean-up hook at shut-down; nothing to do on this platform.
void SNetCleanup();
/// Takes the system snapshot; this platform has none, so the record is left as it is.
void SGetSysSnapshot(SSYSSNAPSHOT* snapshot);
/// Takes the network adapter snapshot: an unfilled record is emptied; the record's time is stamped.
void SGetNetSnapshot(SNETSNAPSHOT* snapshot);
/// The statistics hook: takes both snapshots and discards them.
void SStatSnapshot();
