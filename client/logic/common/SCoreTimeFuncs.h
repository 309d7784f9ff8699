#pragma once

#include <cstdint>

#include "engine/base/system/STime.h"

// The calendar and clock helpers of the logic core. Calendar conversions use
// local time; "the frame's time" is SUnixTimeStamp, "the device's date" the
// current local date (SGetDateTime). Logic thread only: the texts come back in
// static buffers that the next call of the same function overwrites.

/// The server's unix time as the player set keeps it; 0 while no player set feeds it.
uint32_t SSvrUnixTimeStamp();
/// The engine's microsecond clock (SGetMicroSecondes).
uint64_t SGetMicroSecondesTime();
/// The weekday (0 = Sunday) of the frame's time.
int32_t SGetWeakday();
/// The local calendar time of `seconds`; all fields 0 when the system cannot convert it.
SDATETIME SFixCurDateTime(uint32_t seconds);
/// The unix time of a local calendar time (fields normalised, weekday ignored); 0xFFFFFFFF when
/// it cannot be represented.
uint32_t SFixFromDataTime(const SDATETIME& record);
/// `offset` plus the latest local time at hour:00:00 not after `seconds`: of the same day when
/// its hour is at least `hour`, else of the day before.
uint32_t SFixCurPointDayTime(int32_t offset, uint32_t seconds, int32_t hour);
/// 1 when the frame's time lies from m1/d1 00:00:00 to m2/d2 23:59:00 of the yearly range that
/// the device's date selects (across the year end when m1/d1 comes after m2/d2), else 0.
int32_t SChkInMonthDayRange(int32_t m1, int32_t d1, int32_t m2, int32_t d2);
/// 1 when the server's time lies from h1:min1:00 to h2:min2:00 of the device's date, both ends
/// included; 0 when h1 > h2 (no range crosses midnight) or without the server's time.
int32_t SChkInHourMinuteRange(int32_t h1, int32_t min1, int32_t h2, int32_t min2);
/// "<month><date unit 1><day><date unit 2> <day period> <hour>:<minute, two digits>" of the local
/// time of `seconds` with the names of "StringRes"; "" without that table. Static buffer of 256
/// bytes: a longer period word or text is cut at a UTF-8 character boundary.
const char* STimeToTimeStr(uint32_t seconds);
/// The interval as whole days or whole hours, or as minutes and the remaining seconds, each
/// number followed by its unit name of "StringRes" (0 gives ""); "" without that table. Static
/// buffer.
const char* STimeIntrvalToStr(uint32_t seconds);
