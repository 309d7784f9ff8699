#pragma once

#include <cfloat>
#include <cstdint>
#include <cstdlib>
#include <limits>

// Numbers at the start of table and configuration texts, read as the C
// library's atoi and atof read them, without their undefined corners.

/// The decimal integer at the start of the text (0 when there is none); a
/// value outside 32 bits keeps its low 32 bits, as stored files expect of a
/// 64-bit atoi (4294967295 reads as -1).
inline int32_t STextToInt32(const char* text)
{
    if (!text)
        return 0;
    long long value = std::strtoll(text, nullptr, 10);
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<unsigned long long>(value)));
}

/// The number at the start of the text as a float (0 when there is none);
/// values beyond the float range become infinities.
inline float STextToFloat(const char* text)
{
    if (!text)
        return 0.0f;
    double value = std::strtod(text, nullptr);
    if (value > FLT_MAX)
        return std::numeric_limits<float>::infinity();
    if (value < -FLT_MAX)
        return -std::numeric_limits<float>::infinity();
    return static_cast<float>(value);
}
