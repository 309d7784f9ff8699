#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

/// The name of a numbered column or key: `format` (a constant of the declaring table, holding one
/// "%d") with `n`.
inline std::string SCfgColName(const char* format, int32_t n)
{
    char name[128];
    std::snprintf(name, sizeof(name), format, n);
    return name;
}

/// The name of a column numbered twice: `format` (a constant holding two "%d") with `a` and `b`.
inline std::string SCfgColName(const char* format, int32_t a, int32_t b)
{
    char name[128];
    std::snprintf(name, sizeof(name), format, a, b);
    return name;
}
