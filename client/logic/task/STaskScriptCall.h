#pragma once

#include <cstdint>

#include "client/logic/core/SClientCallScript.h"

// The task system's calls into the scripts: `table.function(args...)` in the
// client environment (not as a method), each argument pushed by its type
// (unsigned ids and indexes as unsigned numbers, values as signed ones).
// Nothing is called without an environment or a function. Logic thread only.

/// Calls table.function(args...); 1 when the call ran, 0 when it could not be made or failed.
template <class... Args>
int32_t STaskCallScript(const char* table, const char* function, Args... args)
{
    return SClientCallScript(table, function, 0, args...);
}

/// The integer result of table.function(args...); 0 when the call cannot be made, fails or
/// gives no integer.
template <class... Args>
int32_t STaskCallScriptInt(const char* table, const char* function, Args... args)
{
    int32_t result = 0;
    SClientCallScriptWith(
        table, function, 0, SScriptNoMoreArgs(),
        [&result](SScriptCallHelper& call)
        {
            int32_t value = 0;
            if (call.GetResult(value))
                result = value;
        },
        args...);
    return result;
}
