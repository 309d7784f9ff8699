#pragma once

#include <cstdint>
#include <string>

/// One local notification for the platform to plan: when it fires, whether it
/// repeats, and how the system shows it while the application is not in front.
struct SPlatformLocalNotification
{
    /// Repetition by calendar unit, in the platform's values: none, every day, every weekday.
    static constexpr uint32_t REPEAT_NONE = 0;
    static constexpr uint32_t REPEAT_DAY = 16;
    static constexpr uint32_t REPEAT_WEEKDAY = 512;

    /// Seconds since 1970-01-01 00:00 UTC.
    int64_t fireTime = 0;
    /// REPEAT_NONE, REPEAT_DAY or REPEAT_WEEKDAY.
    uint32_t repeatInterval = REPEAT_NONE;
    /// 1: the repetition follows the system time zone, 0: it keeps to UTC.
    uint32_t systemTimeZone = 1;
    /// The number shown on the application's icon once it fires.
    int32_t badgeNumber = 0;
    /// 1: the system's default sound plays, 0: silent.
    uint32_t defaultSound = 0;
    /// The text shown, UTF-8.
    std::string alertBody;
};
