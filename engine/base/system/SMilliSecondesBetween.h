#pragma once

#include <cstdint>
#include <ctime>

/// The whole milliseconds from `base` to `now` (both of one clock, `now` not before `base`), cut
/// to 32 bits as SGetMilliSecondes counts them.
uint32_t SMilliSecondesBetween(const timespec& base, const timespec& now);
